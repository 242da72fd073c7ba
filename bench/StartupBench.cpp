// Start-up: the application started on the console with a content service
// on loopback, until its first screen is printed, beside its anchor: curl
// fetching the channel list from the same service once (a process started,
// a connection made, an answer read).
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
#include <memory>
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

void FirstScreen(benchmark::State& state) {
    auto running = service();
    if (!running) return state.SkipWithError("no content service");
    const std::string home = RADIO_BENCH_HOME;
    const std::vector<std::string> args = {RADIO_BENCH_APP, "--home=" + home, "--contentPort=" + std::to_string(running->port())};
    for (auto _ : state) {
        // Every round is a first start on an empty home: what an earlier
        // round left there (a channel to restore, which starts playing and
        // keeps the screen moving) would make rounds differ.
        state.PauseTiming();
        base::FileSystem::removeItem(home);
        base::FileSystem::createDirectories(home);
        state.ResumeTiming();
        Child app = spawn(args, true);
        if (app.pid < 0) return state.SkipWithError("the application did not start");
        // The line runs once the first screen is out; its echo marks the end
        // of that screen.
        const char quit[] = "quit\n";
        if (write(app.in, quit, sizeof quit - 1) < 0) return state.SkipWithError("no input");
        std::string seen;
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(app.out, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, std::size_t(n));
            if (seen.find("\n> quit") != std::string::npos) break;
        }
        state.PauseTiming();
        const bool printed = seen.find("\n> quit") != std::string::npos && seen.find("[0] ") != std::string::npos;
        finish(app);
        state.ResumeTiming();
        if (!printed) return state.SkipWithError("no first screen");
    }
}

void FirstScreenAnchor(benchmark::State& state) {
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

}  // namespace

// Before the process's statics are torn down: a connection still being
// served at exit would read the service's tables after they are gone.
void stopStartupBenchService() {
    if (auto& running = runningService()) {
        running->stop();
        running.reset();
    }
}

BENCHMARK(FirstScreenAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
