/*
 * Lets a test run callback-style fetches against a loopback HTTP server and then look at what came
 * back. SetUp writes the server's port and a key into the launch settings, and the three callback
 * builders share one Calls record, so the order, values and errors of a fetch can be checked
 * together afterwards.
 */
#pragma once

#include "base/Error.h"
#include "base/LaunchSettings.h"
#include "base/Value.h"

#include "support/RadioTest.h"
#include "support/TestHttpServer.h"

#include <memory>
#include <string>
#include <vector>

namespace radio::test {

// The web service on loopback: the settings point at the test server, with
// a service key that needs escaping.
class ServiceTest : public RadioTest {
protected:
    static constexpr const char* kKey = "test key&=1";
    // The same key percent-encoded: space becomes %20, & becomes %26 and = becomes %3D. Sent raw,
    // the & would end the parameter after "test key".
    static constexpr const char* kEscapedKey = "test%20key%26%3D1";

    void SetUp() override {
        RadioTest::SetUp();
        base::LaunchSettings::set("contentPort", std::to_string(server.port()));
        base::LaunchSettings::set("apiKey", kKey);
    }

    // What the callbacks of one fetch saw, in order.
    struct Calls {
        std::vector<std::string> order;  // "success", "failure", "finally"
        base::Value result;              // what success got, as a Value
        base::ErrorPtr failureError;
        base::ErrorPtr finallyError;
        base::Value finallyValue;
    };

    static base::Value asValue(const base::Value& v) { return v; }
    template <class T>
    static base::Value asValue(const std::shared_ptr<T>& record) {
        return base::Value(record);
    }
    template <class T>
    static base::Value asValue(const std::vector<std::shared_ptr<T>>& records) {
        // Starting from an explicit array makes an empty list arrive as an empty array, not as a
        // default Value.
        base::Value array = base::Value::array();
        for (const auto& r : records) array.append(base::Value(r));
        return array;
    }

    // The lambda is generic, so overload resolution on asValue picks the conversion; holding the
    // shared pointer keeps Calls alive for late callbacks.
    static auto onSuccess(const std::shared_ptr<Calls>& calls) {
        return [calls](const auto& result) {
            calls->order.push_back("success");
            calls->result = asValue(result);
        };
    }
    static auto onFailure(const std::shared_ptr<Calls>& calls) {
        return [calls](const base::ErrorPtr& error) {
            calls->order.push_back("failure");
            calls->failureError = error;
        };
    }
    static auto onFinally(const std::shared_ptr<Calls>& calls) {
        return [calls](const base::Value& value, const base::ErrorPtr& error) {
            calls->order.push_back("finally");
            calls->finallyValue = value;
            calls->finallyError = error;
        };
    }

    TestHttpServer server;
};

}  // namespace radio::test
