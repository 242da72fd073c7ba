// Start-up: the application started on the console with a content service
// on loopback, until its first screen is printed, and until the channel
// cards are on it, each on an empty home and on a home with a last-played
// channel, beside their anchor: curl fetching the channel list from the
// same service once (a process started, a connection made, an answer read).
#include "StartupBench.h"

#include "fixtures/ContentService.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Started at the first round, stopped by stopStartupBenchService().
std::shared_ptr<radio::fixtures::ContentService>& runningService() {
    static std::shared_ptr<radio::fixtures::ContentService> running;
    return running;
}

std::shared_ptr<radio::fixtures::ContentService> startService() {
    base::LaunchSettings::set("bundle", RADIO_BENCH_BUNDLE_DIR);
    radio::fixtures::ContentServiceOptions options;
    options.edition = radio::fixtures::Edition::yox;
    options.apiKey = base::Bundle::main()->propertyListResource("YoxServiceDefinitions")["API_KEY"].string().value_or("");
    auto started = radio::fixtures::ContentService::start(options);
    if (!started.ok()) {
        std::fprintf(stderr, "The content service did not start: %s\n", started.error()->description().c_str());
        return nullptr;
    }
    return started.value();
}

std::shared_ptr<radio::fixtures::ContentService> service() {
    static const bool once = [] {
        runningService() = startService();
        return true;
    }();
    (void)once;
    return runningService();
}

struct Child {
    pid_t pid = -1;
    int in = -1;   // its standard input
    int out = -1;  // its standard output
};

Child spawn(const std::vector<std::string>& args, bool pipes) {
    Child child;
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipes && pipe(in) == 0 && pipe(out) == 0) {
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (!pipes) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pipes) {
        close(in[0]);
        close(out[1]);
        child.in = in[1];
        child.out = out[0];
    }
    return child;
}

int finish(Child& child) {
    if (child.in >= 0) close(child.in);
    if (child.out >= 0) close(child.out);
    int status = 0;
    if (child.pid > 0) waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The homes a round starts on: an empty one (the first start after
// installing), and one left by a run that played a channel (the start of
// every day after), which restores that channel into the player.
enum Home : int { kEmptyHome = 0, kLastPlayedHome = 1 };

// A channel's card on the front page, which shows once the channel list and
// its guide have come.
constexpr const char* kCardLabel = "Start Yox 2 direkte";

std::vector<std::string> appArguments(const std::string& home, int port) {
    return {RADIO_BENCH_APP, "--home=" + home, "--contentPort=" + std::to_string(port)};
}

// Runs the application with these lines on its input until the echo of the
// last one ("quit"), which comes once every earlier line has printed its
// screen; what it printed until then, or none when it ended before.
std::optional<std::string> runUntilQuit(const std::vector<std::string>& args, const std::string& lines) {
    Child app = spawn(args, true);
    if (app.pid < 0) return std::nullopt;
    std::string seen;
    if (write(app.in, lines.data(), lines.size()) == ssize_t(lines.size())) {
        char buffer[8192];
        for (;;) {
            const ssize_t n = read(app.out, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, std::size_t(n));
            if (seen.find("\n> quit") != std::string::npos) break;
        }
    }
    finish(app);
    if (seen.find("\n> quit") == std::string::npos) return std::nullopt;
    return seen;
}

// The home a played channel leaves, made once by a run that plays it (on
// the model renderer: nothing needs to be heard); null when that failed.
const std::string* lastPlayedTemplate(int port) {
    static const std::string* made = [port]() -> const std::string* {
        static const std::string folder = std::string(RADIO_BENCH_HOME) + "-last-played";
        base::FileSystem::removeItem(folder);
        base::FileSystem::createDirectories(folder);
        auto args = appArguments(folder, port);
        args.push_back("--audio=model");
        const std::string lines = std::string("wait until \"") + kCardLabel + "\" 20\ntap " + kCardLabel + "\nwait 3\nquit\n";
        auto seen = runUntilQuit(args, lines);
        if (!seen || seen->find("did not show") != std::string::npos) return nullptr;
        return &folder;
    }();
    return made;
}

// Lays out the round's home afresh: what an earlier round left there (a
// channel to restore on the empty home, a newer position on the other)
// would make rounds differ.
bool prepareHome(Home kind, const std::string& home, int port) {
    base::FileSystem::removeItem(home);
    if (kind == kEmptyHome) return base::FileSystem::createDirectories(home);
    const std::string* from = lastPlayedTemplate(port);
    if (!from) return false;
    std::error_code error;
    std::filesystem::copy(*from, home, std::filesystem::copy_options::recursive, error);
    return !error;
}

// From the spawn until the screen is printed after the given lines ran:
// the first screen with no lines, the cards after a wait for them.
void timeStart(benchmark::State& state, const std::string& lines, const char* mustShow) {
    auto running = service();
    if (!running) return state.SkipWithError("no content service");
    const Home kind = Home(state.range(0));
    const std::string home = RADIO_BENCH_HOME;
    const auto args = appArguments(home, running->port());
    for (auto _ : state) {
        state.PauseTiming();
        if (!prepareHome(kind, home, running->port())) return state.SkipWithError("the home could not be laid out");
        state.ResumeTiming();
        // The quit line runs once the earlier lines (and before them the
        // first screen) are out; its echo marks the end of their screen.
        auto seen = runUntilQuit(args, lines + "quit\n");
        state.PauseTiming();
        const bool shown = seen && seen->find("[0] ") != std::string::npos &&
                           seen->find("did not show") == std::string::npos &&
                           (!mustShow || seen->find(mustShow) != std::string::npos);
        state.ResumeTiming();
        if (!shown) return state.SkipWithError("the screen did not show");
    }
}

void FirstScreen(benchmark::State& state) { timeStart(state, "", nullptr); }

void ChannelCards(benchmark::State& state) {
    timeStart(state, std::string("wait until \"") + kCardLabel + "\" 20\n", kCardLabel);
}

// curl fetching the channel list from the same service once: a process
// started, a connection made, an answer read. The anchor of every start.
void fetchChannelList(benchmark::State& state) {
    auto running = service();
    if (!running) return state.SkipWithError("no content service");
    const std::string key = base::Bundle::main()->propertyListResource("YoxServiceDefinitions")["API_KEY"].string().value_or("");
    const std::vector<std::string> args = {"/usr/bin/curl", "-sf", "-o", "/dev/null",
                                           running->url("/medium/radio/channels?APIKey=" + key)};
    for (auto _ : state) {
        Child curl = spawn(args, false);
        if (curl.pid < 0) return state.SkipWithError("curl did not start");
        if (finish(curl) != 0) return state.SkipWithError("curl got no channel list");
    }
}

void FirstScreenAnchor(benchmark::State& state) { fetchChannelList(state); }
void ChannelCardsAnchor(benchmark::State& state) { fetchChannelList(state); }

}  // namespace

// Before the process's statics are torn down: a connection still being
// served at exit would read the service's tables after they are gone.
void stopStartupBenchService() {
    if (auto& running = runningService()) {
        running->stop();
        running.reset();
    }
}

// The argument is the home: 0 empty, 1 with a last-played channel.
BENCHMARK(FirstScreenAnchor)->Arg(kEmptyHome)->Arg(kLastPlayedHome)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FirstScreen)->Arg(kEmptyHome)->Arg(kLastPlayedHome)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChannelCardsAnchor)->Arg(kEmptyHome)->Arg(kLastPlayedHome)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChannelCards)->Arg(kEmptyHome)->Arg(kLastPlayedHome)->Unit(benchmark::kMillisecond)->UseRealTime();
