// How benchmark child processes tell the parent where they are: one line
// per stage on an inherited descriptor, stamped with the monotonic clock,
// which parent and child share.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <initializer_list>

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

// A measurement rather than a stage: "name v1 v2 ...".
inline void report_values(int fd, const char* name, std::initializer_list<long long> values) {
    char line[256];
    int n = std::snprintf(line, sizeof line, "%s", name);
    for (long long v : values)
        if (n > 0 && n < static_cast<int>(sizeof line)) n += std::snprintf(line + n, sizeof line - n, " %lld", v);
    if (fd >= 0 && n > 0 && n < static_cast<int>(sizeof line) - 1) {
        line[n++] = '\n';
        ssize_t ignored = write(fd, line, static_cast<size_t>(n));
        (void)ignored;
    }
}

// Resident memory of this process in kB, as /proc/self/status counts it:
// all of it, the anonymous part and the part backed by files.
struct ResidentMemory {
    long long rss = -1, anon = -1, file = -1;
};

inline ResidentMemory resident_memory() {
    ResidentMemory m;
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return m;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long long kb = 0;
        if (std::sscanf(line, "VmRSS: %lld", &kb) == 1) m.rss = kb;
        if (std::sscanf(line, "RssAnon: %lld", &kb) == 1) m.anon = kb;
        if (std::sscanf(line, "RssFile: %lld", &kb) == 1) m.file = kb;
    }
    std::fclose(f);
    return m;
}

inline void report_memory(int fd) {
    ResidentMemory m = resident_memory();
    report_values(fd, "rss", {m.rss, m.anon, m.file});
}
