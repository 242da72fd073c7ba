#pragma once

#include "support/RadioTest.h"

#include "fixtures/ContentService.h"

#include "core/RuntimeSettings.h"

#include "net/HttpClient.h"

#include "base/LaunchSettings.h"
#include "base/Shared.h"
#include "base/Value.h"

#include <memory>
#include <string>

namespace radio::test {

// The fixture of tests that talk to the content service: the service of the
// running edition on a free port of 127.0.0.1 for each case, its clock
// pinned at the virtual clock's date, wanting the key that the bundle's
// property list ships. The application's settings point at it.
class LocalContentServiceTest : public RadioTest {
protected:
    struct Fetched {
        long status = 0;  // 0 when no answer came
        std::string body;
        std::string contentType;
        base::ErrorPtr error;  // also for a status outside 200-299
        base::Value json;      // the parsed body, absent when it is no JSON
    };

    void SetUp() override {
        RadioTest::SetUp();
        apiKey = RuntimeSettings::shared()->API_KEY().value_or("");
        fixtures::ContentServiceOptions options;
        options.edition = RuntimeSettings::isYox() ? fixtures::Edition::yox : fixtures::Edition::kalo;
        options.apiKey = apiKey;
        options.pinnedStart = now();
        auto started = fixtures::ContentService::start(options);
        ASSERT_TRUE(started.ok()) << started.error()->description();
        service = started.value();
        base::LaunchSettings::set("contentPort", std::to_string(service->port()));
        base::Shared::resetAll();  // the settings read the port again
    }

    void TearDown() override {
        if (service) service->stop();
        RadioTest::TearDown();
    }

    // A GET of an address, or of a path of the service; waits for the answer.
    Fetched get(const std::string& pathOrURL, double timeout = 10) {
        net::HttpRequest request(pathOrURL.rfind("http", 0) == 0 ? pathOrURL : service->url(pathOrURL));
        request.timeout = timeout;
        auto result = std::make_shared<std::optional<net::HttpResult>>();
        net::HttpClient::shared()->send(request, [result](const net::HttpResult& r) { *result = r; });
        EXPECT_TRUE(runUntil([&] { return result->has_value(); }, timeout + 5)) << pathOrURL;
        Fetched f;
        if (!result->has_value()) return f;
        const auto& r = **result;
        f.error = r.error;
        if (r.response) {
            f.status = r.response->statusCode;
            f.body = r.response->body;
            f.contentType = r.response->mimeType();
            auto parsed = base::Value::parseJSON(f.body);
            if (parsed.ok()) f.json = parsed.value;
        }
        return f;
    }

    // An endpoint with the service key added to its query.
    Fetched endpoint(const std::string& path, const std::string& query = "") {
        std::string separator = path.find('?') == std::string::npos ? "?" : "&";
        return get(path + separator + (query.empty() ? "" : query + "&") + "APIKey=" + apiKey);
    }

    // Lays a fault on the service's paths through its fault control: a JSON
    // object such as {"path": "/mediaelement/yox1", "status": 503, "times": 1}.
    void layFault(const std::string& json) {
        net::HttpRequest request(service->url("/control/faults"));
        request.method = "POST";
        request.body = json;
        auto status = std::make_shared<long>(-1);
        net::HttpClient::shared()->send(request, [status](const net::HttpResult& r) {
            *status = r.response ? r.response->statusCode : 0;
        });
        ASSERT_TRUE(runUntil([&] { return *status >= 0; })) << json;
        ASSERT_EQ(*status, 201) << json;
    }

    std::string apiKey;
    std::shared_ptr<fixtures::ContentService> service;
};

}  // namespace radio::test
