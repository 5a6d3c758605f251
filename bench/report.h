// How benchmark child processes tell the parent where they are: one line
// per stage on an inherited descriptor, stamped with the monotonic clock,
// which parent and child share.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

inline int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

inline void report_stage(int fd, const char* stage) {
    char line[64];
    int n = std::snprintf(line, sizeof line, "%s %lld\n", stage, static_cast<long long>(monotonic_ns()));
    if (fd >= 0 && n > 0) {
        ssize_t ignored = write(fd, line, static_cast<size_t>(n));
        (void)ignored;
    }
}
