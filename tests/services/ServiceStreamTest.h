#pragma once

#include "core/RuntimeSettings.h"

#include "base/Error.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "net/HttpClient.h"
#include "rx/Observable.h"

#include "support/RadioTest.h"
#include "support/TestHttpServer.h"

#include <memory>
#include <string>
#include <vector>

namespace radio::test {

// Services against a loopback server: the settings' server address points
// at it and the service key is kKey.
class ServiceStreamTest : public RadioTest {
public:
    static constexpr const char* kKey = "test-key";

protected:
    void SetUp() override {
        RadioTest::SetUp();
        base::LaunchSettings::set("contentPort", std::to_string(server.port()));
        base::LaunchSettings::set("apiKey", kKey);
    }

    // What one subscriber heard, and its subscription.
    template <class T>
    struct Heard {
        std::vector<T> values;
        base::ErrorPtr error;
        int errors = 0;
        int completions = 0;
        rx::Disposable subscription;

        int events() const { return static_cast<int>(values.size()) + errors + completions; }
    };

    template <class T>
    std::shared_ptr<Heard<T>> listen(const rx::Observable<T>& stream) {
        auto heard = std::make_shared<Heard<T>>();
        std::weak_ptr<Heard<T>> weak = heard;
        heard->subscription = stream.subscribe(
            [weak](const T& value) {
                if (auto h = weak.lock()) h->values.push_back(value);
            },
            [weak](const base::ErrorPtr& error) {
                if (auto h = weak.lock()) {
                    ++h->errors;
                    h->error = error;
                }
            },
            [weak] {
                if (auto h = weak.lock()) ++h->completions;
            });
        return heard;
    }

    // Subscribes and runs the loop until the first event.
    template <class T>
    std::shared_ptr<Heard<T>> listenUntilHeard(const rx::Observable<T>& stream) {
        auto heard = listen(stream);
        EXPECT_TRUE(runUntil([&] { return heard->events() > 0; }));
        return heard;
    }

    // Answers arrive in order: once a later request has been answered,
    // whatever was owed to earlier ones has been delivered too. Virtual time
    // moves on as well, for anything planned on a timer.
    void drain() {
        TestHttpServer::Answer after = TestHttpServer::Answer::text("after");
        after.delay = 0.1;
        server.answer("/drain", after);
        auto done = std::make_shared<bool>(false);
        net::HttpClient::shared()->send(net::HttpRequest(server.url("/drain")),
                                        [done](const net::HttpResult&) { *done = true; });
        EXPECT_TRUE(runUntil([&] { return *done; }));
        advance(3600);
    }

    // The URL of a path on the settings' server with the service key.
    std::string endpoint(const std::string& pathAndQuery) const {
        auto question = pathAndQuery.find('?');
        std::string key = std::string("APIKey=") + kKey;
        if (question == std::string::npos) return server.url(pathAndQuery) + "?" + key;
        return server.url(pathAndQuery.substr(0, question)) + "?" + key + "&" + pathAndQuery.substr(question + 1);
    }

    // A sample answer of tests/core/fixtures/ or tests/core/answers/, as text.
    static std::string fixture(const std::string& name) { return sample("fixtures/" + name); }
    static std::string answer(const std::string& name) { return sample("answers/" + name); }
    static std::string sample(const std::string& path) {
        auto text = base::FileSystem::readFile(std::string(RADIO_SOURCE_DIR) + "/tests/core/" + path);
        EXPECT_TRUE(text) << path;
        return text.value_or("");
    }

    TestHttpServer server;
};

}  // namespace radio::test
