// Kiosk mode's return to the show, in this process.
#include "kiosk.h"

#include "benchmarks.h"
#include "catalogue.h"
#include "demo.h"
#include "documents.h"
#include "driver.h"
#include "layout.h"
#include "slideshow.h"
#include "xvt.h"
#include "xvt_test.h"

namespace bench {

// The demonstration started again in kiosk mode, the last to run in this
// process. Four documents left open, then the idle time passes: timed from
// the kiosk's look at the clock to the first slide painted, against a bare
// area closing four sub-windows and repainting.
KioskResult bench_kiosk(const Options& opt) {
    KioskResult res;
    xvt_test_reset();
    kiosk_settings = KioskSettings{true, KIOSK_IDLE_DEFAULT};
    xvt_app_main(0, nullptr);
    xvt_test_process_events();
    WINDOW task = task_window();
    RCT c{};
    if (!task || !GET_CLIENT_RECT(task, &c)) {
        fail("the demonstration did not open its task window in kiosk mode");
        return res;
    }
    // As a visitor leaves them: opened with the mouse, so that somebody was there.
    auto open_all = [&] {
        for (const DocumentKind& d : DOCUMENTS) driver::press(d.button);
        return document_windows().size() == DOCUMENT_COUNT;
    };
    if (!kiosk_idle_timer() || !open_all()) {
        fail("kiosk mode has no timer of its own, or the four documents did not open");
        return res;
    }
    // The bare documents go where the demonstration's opened.
    std::vector<BareDocument> docs;
    for (const DocumentKind& d : DOCUMENTS) {
        RCT r = driver::placed(doc_table[d.index].window, task);
        docs.push_back({d.title, d.first_line_id, d.line_count(), r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    BareDocuments bare(c.right, c.bottom);
    paint_events();
    bool first = true;
    std::vector<double> demo, bare_times;
    bool ok = alternate(
        opt,
        [&](bool is_demo) {
            if (is_demo && !first && !open_all()) return -1.0;
            if (is_demo) first = false;
            if (!is_demo)
                for (const BareDocument& d : docs) bare.open(d);
            xvt_test_advance_input_clock(KIOSK_IDLE_DEFAULT * 1000);
            long paints = paint_events();
            auto t0 = std::chrono::steady_clock::now();
            if (is_demo) {
                xvt_test_fire_timer(kiosk_idle_timer());
                xvt_test_process_events();
            } else {
                bare.close_all();
            }
            double ms = elapsed_ms(t0);
            bool back =
                paint_events() > paints &&
                (is_demo ? document_windows().empty() && slide_show.current_slide == 0 && slide_show.slide_timer != 0
                         : bare.painted() == 0);
            return back ? ms : -1;
        },
        demo, bare_times);
    if (!ok) {
        fail("the show did not come back with every document closed, or nothing was painted");
        return res;
    }
    if (!driver::slide_shown(task, 0)) fail("after the returns the demonstration does not show slide 0");
    res.measured = true;
    res.back = summarize(demo, bare_times);
    return res;
}

}  // namespace bench
