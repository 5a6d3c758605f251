// The benchmarks, one file each, and what each finds for the table.
#pragma once

#include <string>
#include <vector>

#include "bare_qt.h"
#include "report.h"
#include "runner.h"

namespace bench {

// Start-up to the first slide painted, in child processes (startup.cpp):
// the demonstration against the fair child (`total`), and the slide-only
// child (`floor`).
struct StartupResult {
    Timed total, before_main;
    Spread floor;
    double floor_before_main = 0;
    int runs = 0;
};
StartupResult bench_startup(const Options& opt);
// A start-up child: the program's own start-up, reported once painted.
int demo_startup_child(int argc, char** argv, int report_fd);

// Start-up on a real X server, exec to the first slide on screen, and peak
// memory, for the real program and the baselines (startup_x11.cpp).
struct X11Line {
    bool measured = false;
    Spread ms;
    double rss_kb = 0;  // median of the peaks
};
struct X11Result {
    bool measured = false, feh_found = false;
    int rounds = 0, display = -1;
    X11Line demo, fair, slide, feh;
};
X11Result bench_startup_x11(const Options& opt);

// Resident memory with the four documents open, in child processes (memory.cpp).
struct MemoryResult {
    bool measured = false;
    ResidentMemory demo, bare;  // medians, kB
    int runs = 0;
};
MemoryResult bench_memory();
// Opens the four documents as a user would, one after the other, each
// painted before the next; reports where they went, then the memory.
int demo_documents_child(int argc, char** argv, int report_fd);
// The bare child's documents from the layout the demo child reported.
bool parse_layout(const char* text, int& width, int& height, std::vector<BareDocument>& docs);

// The real program's CPU time while it waits (idle.cpp).
struct IdleResult {
    bool measured = false;
    double cpu_ms = 0, sched_ms = -1;
    int threads = 0;
};
IdleResult bench_idle(const Options& opt);

// What one program costs while a show runs by itself, per minute: wake-ups
// as the kernel counts them (context switches of all its threads) and CPU
// time (idle.cpp).
struct IdleCost {
    bool measured = false;
    double wakeups = 0, cpu_ms = 0, sched_ms = -1;
    double screen_changes = 0;                              // damage seen on its display
    std::vector<std::pair<std::string, double>> by_thread;  // wake-ups by thread name
    int threads_gone = 0;                                   // ended during the run: their switches are lost

    // The scheduler's count where it holds every thread: the clock ticks,
    // 10 ms each and cut off at both ends, are off by up to 20 ms a run,
    // half of what feh spends in ten minutes.
    bool cpu_to_the_ns() const { return sched_ms >= 0 && threads_gone == 0; }
    double cpu_judged() const { return cpu_to_the_ns() ? sched_ms : cpu_ms; }
};
// The program in kiosk mode, its watchdog on, against feh showing the same
// ten slides, both at once, each on a private Xvfb of its own.
struct KioskIdleResult {
    bool measured = false;
    double minutes = 0;
    int displays[2] = {-1, -1};
    IdleCost demo, feh;
    double watchdog_pings = 0;  // per minute
};
KioskIdleResult bench_kiosk_idle(const Options& opt);

// One slide advance, in this process (slide.cpp).
struct AdvanceResult {
    bool measured = false;
    Timed slide;
    int width = 0, height = 0;
};
AdvanceResult bench_advance(const Options& opt);

// Opening the press review and changing its font, in this process (review.cpp).
struct DocumentsResult {
    bool opened = false, changed = false;
    Timed open, font;
    int width = 0, height = 0;  // the review's client area
};
DocumentsResult bench_documents(const Options& opt);

// Printing the press review to PDF, in this process (print.cpp).
struct PrintResult {
    bool measured = false;
    Timed job;
    int pages = 0;
    long long demo_bytes = 0, bare_bytes = 0;  // of the file checked first
};
PrintResult bench_print(const Options& opt);

// Kiosk mode's return to the show, the last in this process (kiosk.cpp).
struct KioskResult {
    bool measured = false;
    Timed back;
};
KioskResult bench_kiosk(const Options& opt);

struct Results {
    StartupResult startup;
    X11Result x11;
    MemoryResult memory;
    IdleResult idle;
    KioskIdleResult kiosk_idle;
    AdvanceResult advance;
    DocumentsResult documents;
    PrintResult print;
    KioskResult kiosk;
};

}  // namespace bench
