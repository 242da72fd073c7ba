// A radio-guide day step in the running application, from the tap on a day
// button to the new day's rows drawn (laid out and printed as the console
// prints the screen), beside its anchor: curl fetching that day's guide
// from the same content service once (a process started, a connection
// made, the answer read).
//
// The guide's own animations come after the rows and are not counted: the
// table fades in over 0.5 s (0.3 s after a pause of 0.2 s), and the loader
// it showed while it waited ends its current 1.5 s pulse before it goes,
// which is why the console, which waits for what moves on the screen,
// prints the new day about 1.5 s after the tap. Each line says so
// (fade_s, loader_pulse_s) beside the split of the step: the tap until the
// answer was asked for (tap_ms), until the answer's rows were in the table
// (answered_ms, which holds the fetch and the reading of the answer), and
// the rest to the printed screen (drawn_ms), and the application's own
// client fetching the same day on the same loop (client_fetch_ms, outside
// the timing). Steps are 0.6 s apart (outside the timing too, as a
// person's are), so --benchmark_min_time=0.1 makes a dozen of them.
#include "AnchorRatios.h"

#include "pages/live/RadioGuideTableViewController.h"
#include "playback/PlaybackSeams.h"
#include "services/EpgForChannelDayAPIService.h"
#include "services/ServiceSeams.h"
#include "shell/AppDelegatePhone.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/UIKitSeams.h"
#include "uikit/YoxLoader.h"

#include "fixtures/ContentService.h"

#include "base/Bundle.h"
#include "base/Device.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "net/HttpClient.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/ScreenDriver.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCardButton = "radio guide for Yox 2";
constexpr double kWait = 10;

struct Running {
    std::shared_ptr<radio::fixtures::ContentService> service;
    std::shared_ptr<radio::AppDelegatePhone> delegate;
    std::string error;
};

const std::shared_ptr<radio::RadioGuideTableViewController>& guide() {
    return radio::RadioGuideTableViewController::shared();
}

// The guide's day is in: its loader is gone from it (the answer dismisses
// it) and its rows are the day's.
bool dayIsIn() {
    return guide()->view() && !radio::LoaderEnabled::getLoader(*guide()->view()) && !guide()->epgList().empty();
}

// The application as the console starts it, on a content service of its
// own, with the guide of the card's channel open on today.
Running& application() {
    static Running running = [] {
        Running r;
        radio::ServiceSeams::install();
        radio::UIKitSeams::install();
        radio::PlaybackSeams::install();
        // The application's console lines stay out of the report.
        base::SystemConsole::setEcho(false);
        const std::string home = RADIO_BENCH_HOME;
        base::FileSystem::removeItem(home);
        base::FileSystem::createDirectories(home);
        base::LaunchSettings::set("bundle", RADIO_BENCH_BUNDLE_DIR);
        base::LaunchSettings::set("home", home);
        base::LaunchSettings::set("audio", "model");
        base::RunLoop::main().useRealClock();
        radio::fixtures::ContentServiceOptions options;
        options.edition = radio::fixtures::Edition::yox;
        options.apiKey = base::Bundle::main()->propertyListResource("YoxServiceDefinitions")["API_KEY"].string().value_or("");
        auto started = radio::fixtures::ContentService::start(options);
        if (!started.ok()) {
            r.error = "the content service did not start: " + started.error()->description();
            return r;
        }
        r.service = started.value();
        base::LaunchSettings::set("contentPort", std::to_string(r.service->port()));

        const auto screen = base::Device::mainScreenBounds();
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, screen.width, screen.height));
        ui::Screen::main()->setScale(base::Device::mainScreenScale());
        r.delegate = std::make_shared<radio::AppDelegatePhone>();
        ui::Application::shared()->launch(r.delegate, {});
        auto& loop = base::RunLoop::main();
        if (!loop.runUntil([] { return ui::ScreenDriver::isOnScreen(kCardButton); }, kWait)) {
            r.error = "no card with a guide button";
            return r;
        }
        if (auto why = ui::ScreenDriver::tap(kCardButton); !why.empty()) {
            r.error = why;
            return r;
        }
        if (!loop.runUntil(dayIsIn, kWait)) r.error = "the guide showed no day";
        return r;
    }();
    return running;
}

constexpr double kDay = 86400;

// The day the steps start from: today, or as many days back.
base::Date firstDay(benchmark::State& state) {
    return base::Date::now().addingTimeInterval(-kDay * static_cast<double>(state.range(0)));
}

// The day button to tap: back from the first day, forward again from the
// day before it, so that every step lands on a day with programmes.
std::shared_ptr<ui::Button> nextStep(base::Date first) {
    const bool onFirst = (guide()->displayDate().timeIntervalSince1970() - first.timeIntervalSince1970()) > -kDay / 2;
    return onFirst ? guide()->previousButton() : guide()->nextButton();
}

bool waitFor(const std::function<bool()>& condition) { return base::RunLoop::main().runUntil(condition, kWait); }

// The address the guide asks for the day shown (with the service's key).
std::string dayAddress(base::Date day) {
    return radio::EpgForChannelDayAPIService::endPointStringForChannel(guide()->getChannelID().value_or(""), day);
}

// The same day fetched by the application's own HTTP client, on the same
// loop: the part of the step that is the fetch alone. Seconds, or a
// negative number when no answer came.
double clientFetch(const std::string& url) {
    auto done = std::make_shared<bool>(false);
    auto ok = std::make_shared<bool>(false);
    const auto start = Clock::now();
    net::HttpClient::shared()->send(net::HttpRequest(url), [done, ok](const net::HttpResult& result) {
        *ok = result.ok();
        *done = true;
    });
    if (!waitFor([done] { return *done; }) || !*ok) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void GuideDayStep(benchmark::State& state) {
    Running& app = application();
    if (!app.error.empty()) return state.SkipWithError(app.error.c_str());
    auto& loop = base::RunLoop::main();
    double tapSeconds = 0, answeredSeconds = 0, drawnSeconds = 0, fetchSeconds = 0;
    // A day picked in the calendar, when the steps start further back.
    const base::Date first = firstDay(state);
    if (std::fabs((guide()->displayDate().timeIntervalSince1970() - first.timeIntervalSince1970())) > kDay / 2) {
        guide()->userSelectedDate(first);
        if (!waitFor(dayIsIn)) return state.SkipWithError("the picked day did not come");
    }
    for (auto _ : state) {
        // The steps a person makes are seconds apart: the previous day's
        // fade is over (its loader may still end its pulse).
        state.PauseTiming();
        loop.runUntil([] { return false; }, 0.6);
        auto button = nextStep(first);
        auto* window = ui::Application::shared()->keyWindow();
        const std::string path = button && window ? ui::ViewTree::pathOf(*window, *button) : "";
        const double fetched = clientFetch(dayAddress(guide()->displayDate()));
        if (fetched < 0) return state.SkipWithError("the application's client got no guide");
        fetchSeconds += fetched;
        state.ResumeTiming();

        const auto start = Clock::now();
        if (auto why = ui::ScreenDriver::tap(path); !why.empty()) return state.SkipWithError(why.c_str());
        const auto tapped = Clock::now();
        if (!waitFor(dayIsIn)) return state.SkipWithError("the new day did not come");
        const auto answered = Clock::now();
        // Drawn: laid out, and the screen as the console prints it.
        ui::Application::shared()->keyWindow()->layoutIfNeeded();
        const std::string screen = ui::ScreenDriver::screen();
        benchmark::DoNotOptimize(screen.data());
        const auto drawn = Clock::now();
        tapSeconds += std::chrono::duration<double>(tapped - start).count();
        answeredSeconds += std::chrono::duration<double>(answered - tapped).count();
        drawnSeconds += std::chrono::duration<double>(drawn - answered).count();
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["tap_ms"] = tapSeconds / rounds * 1e3;
    state.counters["answered_ms"] = answeredSeconds / rounds * 1e3;
    state.counters["drawn_ms"] = drawnSeconds / rounds * 1e3;
    state.counters["client_fetch_ms"] = fetchSeconds / rounds * 1e3;
    // Not counted above: the animations the guide runs after the rows.
    state.counters["fade_s"] = 0.5;
    state.counters["loader_pulse_s"] = radio::YoxLoader::kPulseDuration;
}

void GuideDayStepAnchor(benchmark::State& state) {
    Running& app = application();
    if (!app.error.empty()) return state.SkipWithError(app.error.c_str());
    // The guide of the day before the first day, one of the two days the
    // steps show.
    const std::string url = dayAddress(firstDay(state).addingTimeInterval(-kDay));
    const std::vector<std::string> args = {"/usr/bin/curl", "-sf", "-o", "/dev/null", url};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return state.SkipWithError("curl did not start");
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("curl got no guide");
    }
}

}  // namespace

// Between today and yesterday, and between days 300 and 301 back (where
// the list's scroll to its top is animated, far from today).
BENCHMARK(GuideDayStepAnchor)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GuideDayStep)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    const int status = bench::runWithAnchorRatios(argc, argv);
    // Before the process's statics go: the service's threads still serve.
    Running& app = application();
    if (app.service) app.service->stop();
    std::_Exit(status);
}
