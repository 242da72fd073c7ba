// Start-up: the application started on the console with a content service
// on loopback, until its first screen is printed, and until the channel
// cards are on it, each on an empty home and on a home with a last-played
// channel, beside their anchor: curl fetching the channel list from the
// same service once (a process started, a connection made, an answer read).
// And the front page left standing: how often each thread of the
// application wakes over 30 s (RADIO_BENCH_IDLE_SECONDS), by thread.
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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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

// The application on its input and output, and what it printed so far.
struct Run {
    Child app;
    std::string seen;
    std::size_t read = 0;  // how much of seen the waits have looked at

    bool say(const std::string& lines) { return write(app.in, lines.data(), lines.size()) == ssize_t(lines.size()); }
    // Reads until the text has come after what was looked at before; false
    // when the application ended first.
    bool waitFor(const std::string& text) {
        char buffer[8192];
        for (;;) {
            if (const auto at = seen.find(text, read); at != std::string::npos) {
                read = at + text.size();
                return true;
            }
            const ssize_t n = ::read(app.out, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, std::size_t(n));
        }
    }
    // The next whole line after what was looked at before.
    std::optional<std::string> nextLine() {
        const std::size_t from = read;
        if (!waitFor("\n")) return std::nullopt;
        return seen.substr(from, read - 1 - from);
    }
};

// The home a played channel leaves, made once by a run that plays it (on
// the model renderer: nothing needs to be heard); null when that failed.
const std::string* lastPlayedTemplate(int port) {
    static const std::string* made = [port]() -> const std::string* {
        static const std::string folder = std::string(RADIO_BENCH_HOME) + "-last-played";
        base::FileSystem::removeItem(folder);
        base::FileSystem::createDirectories(folder);
        auto args = appArguments(folder, port);
        args.push_back("--audio=model");
        Run run{spawn(args, true), {}, 0};
        const bool played = run.app.pid > 0 &&
                            run.say(std::string("wait until \"") + kCardLabel + "\" 20\ntap " + kCardLabel + "\nwait 3\nquit\n") &&
                            run.waitFor("\n> quit") && run.seen.find("did not show") == std::string::npos;
        finish(run.app);
        return played ? &folder : nullptr;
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

// The first screen: lines run once it is printed, so the echo of the first
// one marks its end.
bool firstScreen(Run& run) { return run.say("quit\n") && run.waitFor("[0] Window ") && run.waitFor("\n> quit"); }

// The cards: the screen is asked for one of them again and again (each
// question once the last one is answered), until it is there. Asked, not
// waited for: a wait ends once the screen stands still, so a picture that
// arrives just before and fades in over 0.3 s would count in.
bool channelCards(Run& run) {
    const std::string ask = std::string("screen ") + kCardLabel;
    const std::string card = std::string("label \"") + kCardLabel + "\"";
    for (int asked = 0; asked < 100000; ++asked) {
        if (!run.say(ask + "\n") || !run.waitFor("> " + ask + "\n")) return false;
        auto answer = run.nextLine();
        if (!answer) return false;
        if (answer->rfind("[", 0) == 0 && answer->find(card) != std::string::npos) return true;
    }
    return false;
}

// From the spawn until the application has printed what until looks for.
void timeStart(benchmark::State& state, bool (*until)(Run&)) {
    auto running = service();
    if (!running) return state.SkipWithError("no content service");
    const Home kind = Home(state.range(0));
    const std::string home = RADIO_BENCH_HOME;
    const auto args = appArguments(home, running->port());
    for (auto _ : state) {
        state.PauseTiming();
        if (!prepareHome(kind, home, running->port())) return state.SkipWithError("the home could not be laid out");
        state.ResumeTiming();
        Run run{spawn(args, true), {}, 0};
        if (run.app.pid < 0) return state.SkipWithError("the application did not start");
        const bool shown = until(run);
        state.PauseTiming();
        finish(run.app);
        state.ResumeTiming();
        if (!shown) return state.SkipWithError("the screen did not show");
    }
}

void FirstScreen(benchmark::State& state) { timeStart(state, firstScreen); }
void ChannelCards(benchmark::State& state) { timeStart(state, channelCards); }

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

// A thread of a process: its name and how often it has gone to sleep of
// its own accord (each such sleep ends in a wake-up).
struct ThreadSleeps {
    std::string name;
    long long sleeps = 0;
};

std::map<long, ThreadSleeps> threadSleeps(pid_t pid) {
    std::map<long, ThreadSleeps> threads;
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
        const std::string tid = entry.path().filename().string();
        ThreadSleeps t;
        std::ifstream comm(entry.path() / "comm");
        std::getline(comm, t.name);
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) t.sleeps = std::atoll(line.c_str() + 24);
        threads[std::atol(tid.c_str())] = t;
    }
    return threads;
}

double idleSeconds() {
    const char* given = std::getenv("RADIO_BENCH_IDLE_SECONDS");
    const double seconds = given ? std::atof(given) : 30;
    return seconds > 0 ? seconds : 30;
}

// The front page with its cards, left alone: each thread's wake-ups over
// the time, printed by thread (the main thread is the process's own id).
// The main thread's are the run loop's timers: on the front page the cards'
// play-state ticks (every 0.5 s) and guide ticks (every 10 s). Every other
// thread should sleep until something is asked of it.
void IdleWakeUps(benchmark::State& state) {
    auto running = service();
    if (!running) return state.SkipWithError("no content service");
    const std::string home = RADIO_BENCH_HOME "-idle";
    const double seconds = idleSeconds();
    for (auto _ : state) {
        if (!prepareHome(kEmptyHome, home, running->port())) return state.SkipWithError("the home could not be laid out");
        Run run{spawn(appArguments(home, running->port()), true), {}, 0};
        if (run.app.pid < 0) return state.SkipWithError("the application did not start");
        // The cards on screen, and a second for what their arrival started.
        if (!channelCards(run) || !run.say("wait 1\nscreen\n") || !run.waitFor("> screen\n")) {
            finish(run.app);
            return state.SkipWithError("the cards did not show");
        }
        const auto before = threadSleeps(run.app.pid);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const auto after = threadSleeps(run.app.pid);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.say("quit\n");
        finish(run.app);
        state.SetIterationTime(took);
        double mainWakes = 0, otherWakes = 0;
        std::printf("\nWake-ups over %.1f s on the front page, by thread:\n", took);
        for (const auto& [tid, t] : after) {
            const auto was = before.find(tid);
            const long long wakes = t.sleeps - (was == before.end() ? 0 : was->second.sleeps);
            const bool main = tid == long(run.app.pid);
            (main ? mainWakes : otherWakes) += double(wakes);
            std::printf("  %-16s %7ld %s %6lld  %6.2f/s\n", t.name.c_str(), tid, main ? "(main)" : "      ", wakes,
                        double(wakes) / took);
        }
        std::fflush(stdout);
        state.counters["main_per_s"] = mainWakes / took;
        state.counters["others_per_s"] = otherWakes / took;
    }
}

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
BENCHMARK(IdleWakeUps)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
