/*
 * Runs Xvfb as a child process and points DISPLAY at it. The child reports its display number
 * through a pipe that start reads, and an exit handler ends the child with the tests.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace radio::test {

namespace {

// Zero when there is no server to stop.
pid_t server = 0;

void stopServer() {
    if (server > 0) {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
        server = 0;
    }
}

std::string start() {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe for the virtual display";
    const pid_t pid = ::fork();
    if (pid < 0) return "cannot start the virtual display";
    if (pid == 0) {
        // The server goes when the test process does, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        // The write end stays open across exec, and the server gets its number as an argument.
        const std::string fd = std::to_string(fds[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1920x24", "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    server = pid;
    std::atexit(stopServer);
    ::close(fds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Waits up to 15 seconds for each byte. Should the server exit early, its end of the pipe
    // closes and read returns 0.
    while (::poll(&p, 1, 15000) > 0) {
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        // "99" and a newline give DISPLAY ":99".
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) return "the virtual display (Xvfb) did not start: is the package xvfb installed?";
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return "";
}

}  // namespace

std::string startVirtualDisplay() {
    // Initialised once, so later calls return the first outcome, a failure too.
    static const std::string problem = start();
    return problem;
}

}  // namespace radio::test
