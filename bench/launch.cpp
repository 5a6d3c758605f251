// tarvex_launch: starts a program for the start-up on X and reports its
// peak memory. A child's ru_maxrss also holds the peak of the process that
// started it (the kernel keeps the old address space's peak across exec),
// so the bench, tens of megabytes itself, cannot start the programs it
// weighs; this small program can.
//
//   tarvex_launch PROGRAM [ARG...]
//
// On descriptor 3: "spawned <monotonic ns> <pid>" just before the program
// starts, "ended <wait status> <ru_maxrss kB>" once it has ended. SIGTERM,
// and the end of whoever started it, are passed on to the program as SIGTERM.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "report.h"

extern char** environ;

namespace {

volatile sig_atomic_t program = 0;

void pass_on(int sig) {
    if (program > 0) kill(program, sig);
}

void say(const char* line, int n) {
    if (n > 0) {
        ssize_t ignored = write(3, line, static_cast<size_t>(n));
        (void)ignored;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvex_launch PROGRAM [ARG...]\n");
        return 2;
    }
    fcntl(3, F_SETFD, FD_CLOEXEC);
    struct sigaction sa {};
    sa.sa_handler = pass_on;
    sigaction(SIGTERM, &sa, nullptr);

    char line[96];
    pid_t pid = -1;
    int64_t at = monotonic_ns();
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) return 127;
    program = pid;
    say(line, std::snprintf(line, sizeof line, "spawned %lld %d\n", static_cast<long long>(at), static_cast<int>(pid)));

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) return 126;
    say(line, std::snprintf(line, sizeof line, "ended %d %ld\n", status, usage.ru_maxrss));
    return 0;
}
