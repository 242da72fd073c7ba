// A web view on the engine loading the radio site's front page, from
// loadRequest to its finished navigation, beside its anchor: curl fetching
// the same page the same way (through the engine's proxy, as a secure page
// of the site's host).
#include "AnchorRatios.h"

#include "fixtures/ContentService.h"
#include "fixtures/RadioSite.h"
#include "support/VirtualDisplay.h"

#include "base/Bundle.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "web/SiteProxy.h"
#include "web/WebSite.h"
#include "web/WebView.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this; it is passed on so that curl runs with this
// process's environment.
extern char** environ;

namespace {

// What both benchmarks share: the local service, the view under test and the address they both
// fetch.
struct Scene {
    std::shared_ptr<radio::fixtures::ContentService> service;
    std::shared_ptr<web::WebView> view;
    std::string front;
};

// Started at the first round, for the whole run.
Scene* scene() {
    // The lambda runs on the first call only, and its result is kept even when it is null: after a
    // failed start every later caller gets null again instead of another try.
    static Scene* made = []() -> Scene* {
        const std::string problem = radio::test::startVirtualDisplay();
        if (!problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return nullptr;
        }
        base::RunLoop::main().useRealClock();
        base::LaunchSettings::set("bundle", RADIO_BENCH_BUNDLE_DIR);
        radio::fixtures::ContentServiceOptions options;
        options.apiKey = base::Bundle::main()->propertyListResource("YoxServiceDefinitions")["API_KEY"].string().value_or("");
        auto started = radio::fixtures::ContentService::start(options);
        if (!started.ok() || !web::WebView::hasEngine()) return nullptr;
        auto* s = new Scene();
        s->service = started.value();
        const std::string host = radio::fixtures::RadioSite::hostOf(radio::fixtures::Edition::yox);
        // Ties the site's host name to the local service before anything is loaded; the address
        // below is then built on that same host.
        web::WebSite::shared()->addServer(host, s->service->baseURL());
        s->front = "https://" + host + "/";
        s->view = ui::View::make<web::WebView>(gfx::Rect(0, 0, 820, 1125));
        return s;
    }();
    return made;
}

void FrontPageLoad(benchmark::State& state) {
    Scene* s = scene();
    if (!s) return state.SkipWithError("no web engine");
    bool finished = false, failed = false;
    s->view->did_finish_navigation = [&](web::WebView&) { finished = true; };
    s->view->did_fail_provisional_navigation = [&](web::WebView&, const base::Error&) { failed = true; };
    for (auto _ : state) {
        // Cleared before the request goes out, or the flag left by the previous round would end
        // the next wait at once.
        finished = failed = false;
        s->view->loadRequest(web::URLRequest(s->front));
        // Either flag ends the wait, so a failed navigation also satisfies it and has to be told
        // apart afterwards.
        if (!base::RunLoop::main().runUntil([&] { return finished || failed; }, 30) || failed)
            return state.SkipWithError("the front page did not load");
    }
    s->view->did_finish_navigation = nullptr;
    s->view->did_fail_provisional_navigation = nullptr;
}

void FrontPageLoadAnchor(benchmark::State& state) {
    Scene* s = scene();
    if (!s) return state.SkipWithError("no web engine");
    const std::string proxy = "http://127.0.0.1:" + std::to_string(web::SiteProxy::shared()->port());
    // The proxy's certificate is made for this run: curl is told to take it.
    const std::vector<std::string> args = {"/usr/bin/curl", "-sfk", "-o", "/dev/null", "--proxy", proxy, s->front};
    for (auto _ : state) {
        // The pointers borrow from args, which outlives the loop, and the list must end in a null
        // pointer.
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        // The path is absolute, so no PATH search is needed. Errors come back as the return value,
        // not through errno.
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        // Released before the result is checked, so that the early return does not leak it.
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return state.SkipWithError("curl did not start");
        int status = 0;
        // Waiting makes the round cover curl's whole run and reaps the child.
        waitpid(pid, &status, 0);
        // With -f curl exits non-zero on an HTTP error status, so an error page is not timed as a
        // load; death by a signal counts as failure too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("curl got no page");
    }
}

}  // namespace

// Wall time is what counts here: the work is done in a child process, which this thread's CPU time
// would miss.
BENCHMARK(FrontPageLoadAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FrontPageLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    const int status = bench::runWithAnchorRatios(argc, argv);
    if (Scene* s = scene()) {
        // The scene is never deleted, so its parts are ended by hand, the view first, while the
        // service it loads from is still running.
        s->view.reset();
        s->service->stop();
    }
    return status;
}
