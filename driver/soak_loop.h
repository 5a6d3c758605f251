// The soak loop: the real demonstration driven through the testing surface
// for a long time. tarvex_soak runs it in full; the test suite runs a short
// round of the same loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "xvt.h"

struct SoakCounts {
    long ticks = 100000;  // slide timer firings
    long cycles = 10000;  // one document opened and closed
    long arrange = 1000;  // Tile then Cascade over two to four open documents
};

// What the toolkit and the controls framework hold at one moment.
struct SoakHandles {
    int32_t windows = 0, text_edits = 0, fonts = 0, pictures = 0;
    size_t records = 0;
    bool operator==(const SoakHandles&) const = default;
};

SoakHandles soak_handles();
std::string describe(const SoakHandles& h);

struct SoakResult {
    long ticks = 0, cycles = 0, arrange = 0;  // done
    std::string problem;                      // empty when all went as it should
};

// Starts the demonstration in this process; 0 when it opened no task window.
WINDOW soak_start();

// Runs the three kinds of work interleaved, so each stays in step with the
// others from start to end. `warm` is called once, after the first fiftieth.
// Stops at the first thing that did not work.
SoakResult soak_run(const SoakCounts& counts, const std::function<void()>& warm = {});

// Starts the demonstration again in kiosk mode; 0 when it opened no task
// window. Kiosk mode stays on until soak_kiosk_end().
WINDOW soak_kiosk_start();
void soak_kiosk_end();
struct SoakKioskResult {
    long returns = 0;
    std::string problem;
};
// Opens two to four documents, then lets the idle time pass until the show
// comes back, `returns` times. `warm` as for soak_run.
SoakKioskResult soak_kiosk_run(long returns, const std::function<void()>& warm = {});
