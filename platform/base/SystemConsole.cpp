/*
 * Writes console lines to standard error and keeps the newest in one process-wide buffer. Each
 * method holds the same mutex for its whole work, so readers get a consistent copy.
 */
#include "base/SystemConsole.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace base {

namespace {
constexpr std::size_t kTailLines = 2000;
struct ConsoleState {
    std::mutex mu;
    std::deque<std::string> lines;
    bool echo = true;
};
ConsoleState& state() {
    // Never deleted, so code that logs during static destruction still finds a live mutex and
    // buffer.
    static auto* s = new ConsoleState();
    return *s;
}
}  // namespace

void SystemConsole::log(const std::string& line) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    s.lines.push_back(line);
    // The 2001st line pushes out the oldest, which bounds the number of lines kept, not their
    // length.
    if (s.lines.size() > kTailLines) s.lines.pop_front();
}

std::vector<std::string> SystemConsole::tail() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    return {s.lines.begin(), s.lines.end()};
}

bool SystemConsole::contains(const std::string& fragment) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    for (auto& l : s.lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void SystemConsole::clear() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    s.lines.clear();
}

void SystemConsole::setEcho(bool echo) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    s.echo = echo;
}

}  // namespace base
