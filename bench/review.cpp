// The press review in this process: opened to its first paint, and its
// font changed, against a bare MDI sub-window with the same lines.
#include "benchmarks.h"
#include "catalogue.h"
#include "demo.h"
#include "documents.h"
#include "driver.h"
#include "slideshow.h"
#include "toolbar.h"
#include "xvt.h"
#include "xvt_test.h"

namespace bench {

// Runs in the application start_demo made, after the slide advance when
// that runs.
DocumentsResult bench_documents(const Options& opt) {
    DocumentsResult res;
    WINDOW task = task_window();
    RCT c{};
    if (!task || !GET_CLIENT_RECT(task, &c)) return res;
    paint_events();  // counting starts before the first step

    // Where the review opens: the bare sub-window goes to the same place.
    toolbar_command(CMD_REVIEWS);
    xvt_test_process_events();
    if (!document_shown(DOC_REVIEW)) {
        fail("the Reviews button did not open the press review");
        return res;
    }
    RCT r = driver::placed(doc_table[DOC_REVIEW].window, task);
    toolbar_command(CMD_REVIEWS);
    xvt_test_process_events();
    if (doc_table[DOC_REVIEW].window != 0) {
        fail("the Reviews button did not close the press review");
        return res;
    }
    res.width = r.right - r.left;
    res.height = r.bottom - r.top;
    const DocumentKind& kind = DOCUMENTS[DOC_REVIEW];
    BareDocument review{kind.title, kind.first_line_id, kind.line_count(), r.left, r.top, res.width, res.height};
    BareDocuments bare(c.right, c.bottom);
    int32_t windows = xvt_test_live_windows(), texts = xvt_test_live_text_edits();

    // Opening, timed to the first paint; closing again is not timed.
    std::vector<double> demo, bare_times;
    bool ok = alternate(
        opt,
        [&](bool is_demo) {
            long paints = paint_events();
            auto t0 = std::chrono::steady_clock::now();
            if (is_demo) {
                toolbar_command(CMD_REVIEWS);
                xvt_test_process_events();
            } else {
                bare.open(review);
            }
            double ms = elapsed_ms(t0);
            // Only cheap checks here: a grab's large image would change
            // what the allocator hands the next window.
            bool painted =
                paint_events() > paints && (is_demo ? doc_table[DOC_REVIEW].window > 0 : bare.painted() == 1);
            if (is_demo) {
                toolbar_command(CMD_REVIEWS);
                xvt_test_process_events();
                if (doc_table[DOC_REVIEW].window != 0) return -1.0;
            } else {
                bare.close_newest();
            }
            return painted ? ms : -1;
        },
        demo, bare_times);
    if (!ok) {
        fail("an opened review was not painted, or it did not close again");
        return res;
    }
    if (xvt_test_live_windows() != windows || xvt_test_live_text_edits() != texts)
        fail("opening and closing the review left windows or text-edits behind");
    res.opened = true;
    res.open = summarize(demo, bare_times);

    // Font changes with the review open on both sides, Times and Helvetica
    // in turn.
    toolbar_command(CMD_REVIEWS);
    xvt_test_process_events();
    bare.open(review);
    if (!document_shown(DOC_REVIEW)) {
        fail("after the timed openings the Reviews button does not show the press review");
        return res;
    }
    WINDOW families = toolbar_get_ctl_window(doc_table[DOC_REVIEW].toolbar, DOC_CMD_FAMILY);
    if (!families) {
        fail("the press review has no family list");
        return res;
    }
    demo.clear();
    bare_times.clear();
    bool demo_serif = false, bare_serif = false;
    ok = alternate(
        opt,
        [&](bool is_demo) {
            bool& serif = is_demo ? demo_serif : bare_serif;
            serif = !serif;
            long paints = paint_events();
            auto t0 = std::chrono::steady_clock::now();
            if (is_demo) {
                xvt_test_choose_list_entry(families, serif ? 1 : 0);
                xvt_test_process_events();
            } else {
                bare.set_font(serif);
            }
            double ms = elapsed_ms(t0);
            return paint_events() > paints ? ms : -1;
        },
        demo, bare_times);
    if (!ok) {
        fail("a font change was not painted");
        return res;
    }
    FONT font{};
    TXEDIT tx = static_cast<TXEDIT>(GET_APP_DATA(doc_table[DOC_REVIEW].window));
    XVTWI_TX_GET_FONT(tx, &font);
    if (font.family != (demo_serif ? FF_TIMES : FF_HELVETICA) || !document_shown(DOC_REVIEW))
        fail("after the font changes the press review does not show its text in the font last chosen");
    res.changed = true;
    res.font = summarize(demo, bare_times);
    toolbar_command(CMD_REVIEWS);
    xvt_test_process_events();
    return res;
}

}  // namespace bench
