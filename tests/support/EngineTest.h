#pragma once

#include "support/LocalContentService.h"
#include "support/VirtualDisplay.h"

#include "base/RunLoop.h"
#include "web/WebView.h"

#include <memory>
#include <optional>
#include <string>

namespace radio::test {

// The fixture of tests on the web engine: a virtual display of the
// process's own, the content service with its radio site, and the real
// clock (the engine keeps time of its own). Waits are for what the test
// waits for, with a limit in seconds of real time that a busy machine
// stays well inside: a wait that is met returns at once.
class EngineTest : public LocalContentServiceTest {
protected:
    static constexpr double kWait = 60;

    void SetUp() override {
        const std::string problem = startVirtualDisplay();
        ASSERT_EQ(problem, "");
        LocalContentServiceTest::SetUp();
        base::RunLoop::main().useRealClock();
        ASSERT_TRUE(web::WebView::hasEngine()) << "the web engine does not start";
    }

    bool waitFor(const std::function<bool()>& condition, double seconds = kWait) { return runUntil(condition, seconds); }

    // Loads the address and waits until the page has finished.
    bool load(web::WebView& view, const std::string& url) {
        view.loadRequest(web::URLRequest(url));
        return waitFor([&] { return !view.isLoading() && view.url(); });
    }

    struct Answer {
        base::Value value;
        base::ErrorPtr error;
        bool came = false;
    };
    // The page's answer to a script, waited for.
    Answer evaluate(web::WebView& view, const std::string& script, double seconds = kWait) {
        auto answer = std::make_shared<Answer>();
        view.evaluateJavaScript(script, [answer](base::Value v, base::ErrorPtr e) {
            answer->value = std::move(v);
            answer->error = std::move(e);
            answer->came = true;
        });
        waitFor([&] { return answer->came; }, seconds);
        return *answer;
    }
};

}  // namespace radio::test
