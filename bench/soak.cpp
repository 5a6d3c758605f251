// tarvex_soak: the demonstration run for a long time through the testing
// surface, to show that memory and handles do not creep up. Prints one line;
// exits non-zero only when something did not work, never because memory grew.
//
// Then the same in kiosk mode: documents left open, and the show coming
// back once nobody touches it.
//
//   tarvex_soak [--ticks N] [--cycles N] [--arrange N] [--returns N]
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "soak_loop.h"
#include "xvt_test.h"

namespace {

// Resident memory in KB; -1 when it cannot be read. Freed memory that the
// allocator keeps for reuse (a closed document's image, say) is handed back
// first: it comes and goes by megabytes and would hide real growth.
long resident_kb() {
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

bool parse(int argc, char** argv, SoakCounts& counts, long& returns) {
    for (int i = 1; i < argc; ++i) {
        long* target = nullptr;
        if (std::strcmp(argv[i], "--returns") == 0) target = &returns;
        if (std::strcmp(argv[i], "--ticks") == 0) target = &counts.ticks;
        if (std::strcmp(argv[i], "--cycles") == 0) target = &counts.cycles;
        if (std::strcmp(argv[i], "--arrange") == 0) target = &counts.arrange;
        if (!target || i + 1 >= argc) {
            std::fprintf(stderr, "usage: tarvex_soak [--ticks N] [--cycles N] [--arrange N] [--returns N]\n");
            return false;
        }
        char* end = nullptr;
        *target = std::strtol(argv[++i], &end, 10);
        if (*end != '\0' || *target < 0) {
            std::fprintf(stderr, "tarvex_soak: %s wants a count, not '%s'\n", argv[i - 1], argv[i]);
            return false;
        }
    }
    return true;
}

bool kiosk_soak(long returns) {
    if (!soak_kiosk_start()) {
        std::fprintf(stderr, "tarvex_soak: the demonstration did not open its task window in kiosk mode\n");
        return false;
    }
    SoakHandles start = soak_handles();
    long warm_kb = -1;
    SoakKioskResult r = soak_kiosk_run(returns, [&] { warm_kb = resident_kb(); });
    if (warm_kb < 0) warm_kb = resident_kb();
    xvt_test_process_events();
    long end_kb = resident_kb();
    SoakHandles end = soak_handles();
    soak_kiosk_end();
    bool ok = r.problem.empty();
    if (!ok) std::fprintf(stderr, "tarvex_soak: kiosk: %s\n", r.problem.c_str());
    bool back = end == start;
    if (!back)
        std::fprintf(stderr, "tarvex_soak: kiosk handles at start: %s\ntarvex_soak: kiosk handles at end:   %s\n",
                     describe(start).c_str(), describe(end).c_str());
    std::printf("kiosk soak: returns %ld; rss growth %ld KB; handles back to start: %s\n", r.returns, end_kb - warm_kb,
                back ? "yes" : "no");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    SoakCounts counts;
    long returns = 10000;  // kiosk mode's returns to the show
    if (!parse(argc, argv, counts, returns)) return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qt_argc = 1;
    xvt_test_init(&qt_argc, argv);

    if (!soak_start()) {
        std::fprintf(stderr, "tarvex_soak: the demonstration did not open its task window\n");
        return 1;
    }
    SoakHandles start = soak_handles();
    long warm_kb = -1;
    SoakResult r = soak_run(counts, [&] { warm_kb = resident_kb(); });
    if (warm_kb < 0) warm_kb = resident_kb();  // nothing to warm up on
    xvt_test_process_events();
    long end_kb = resident_kb();
    SoakHandles end = soak_handles();

    bool ok = r.problem.empty();
    if (!ok) std::fprintf(stderr, "tarvex_soak: %s\n", r.problem.c_str());
    if (warm_kb < 0 || end_kb < 0) {
        std::fprintf(stderr, "tarvex_soak: cannot read VmRSS from /proc/self/status\n");
        ok = false;
    }
    bool back = end == start;
    if (!back)
        std::fprintf(stderr, "tarvex_soak: handles at start: %s\ntarvex_soak: handles at end:   %s\n",
                     describe(start).c_str(), describe(end).c_str());
    std::printf("soak: ticks %ld, open/close %ld, arrange %ld; rss growth %ld KB; handles back to start: %s\n", r.ticks,
                r.cycles, r.arrange, end_kb - warm_kb, back ? "yes" : "no");
    std::fflush(stdout);
    if (returns > 0 && !kiosk_soak(returns)) ok = false;
    return ok ? 0 : 1;
}
