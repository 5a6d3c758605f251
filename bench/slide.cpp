// One slide advance in this process: a tick of the real show against a
// bare Qt window loading, drawing and painting the same slide.
#include "benchmarks.h"
#include "demo.h"
#include "driver.h"
#include "slides.h"
#include "slideshow.h"
#include "xvt.h"
#include "xvt_test.h"

namespace bench {

AdvanceResult bench_advance(const Options& opt) {
    AdvanceResult res;
    WINDOW task = task_window();
    RCT c{};
    if (!task || !GET_CLIENT_RECT(task, &c)) return res;
    res.width = c.right;
    res.height = c.bottom;

    std::vector<BareCaption> captions;
    for (int16_t k = 0; k < SLIDE_COUNT; ++k) {
        char first[256], second[256];
        if (!GET_RES_STR(FIRST_CAPTION_STRING + 2 * k, first, sizeof first)) first[0] = '\0';
        if (!GET_RES_STR(FIRST_CAPTION_STRING + 2 * k + 1, second, sizeof second)) second[0] = '\0';
        captions.push_back({first, second});
    }
    BareSlideShow bare(c.right, c.bottom, captions);

    // One timer tick as the event loop would deliver it, then the repaint.
    // The show stops on its last slide; restarting it is not timed.
    auto demo_step = [task]() -> double {
        std::vector<XVT_TEST_TIMER> timers = xvt_test_timers(task);
        if (timers.empty()) {
            start_slide_timer();
            timers = xvt_test_timers(task);
        }
        if (timers.empty()) return -1;
        auto t0 = std::chrono::steady_clock::now();
        xvt_test_fire_timer(timers.front().id);
        xvt_test_process_events();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    auto bare_step = [&bare]() -> double {
        auto t0 = std::chrono::steady_clock::now();
        bare.advance();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };

    std::vector<double> demo, bare_times;
    long bare_advances = 0;
    auto run = [&](bool is_demo, int count, bool keep) {
        for (int i = 0; i < count; ++i) {
            double ms = is_demo ? demo_step() : bare_step();
            if (!is_demo) ++bare_advances;
            if (ms < 0) return false;
            if (keep) (is_demo ? demo : bare_times).push_back(ms);
        }
        return true;
    };
    // A warm-up round of each, then rounds alternating which side goes first.
    bool ok = run(true, 2 * SLIDE_COUNT, false) && run(false, 2 * SLIDE_COUNT, false);
    for (int r = 0; ok && r < opt.rounds; ++r) {
        bool demo_first = r % 2 == 0;
        ok = run(demo_first, opt.iterations, true) && run(!demo_first, opt.iterations, true);
    }
    if (!ok) {
        fail("the slide show has no timer to fire");
        return res;
    }
    if (!driver::slide_shown(task, slide_show.current_slide))
        fail("after the ticks the demonstration does not show slide " + std::to_string(slide_show.current_slide));
    if (bare.paints() < bare_advances)
        fail("the bare window was painted " + std::to_string(bare.paints()) + " times for " +
             std::to_string(bare_advances) + " slides");

    res.measured = true;
    res.slide = summarize(demo, bare_times);
    return res;
}

}  // namespace bench
