/*
 * Drives the running demonstration through timer firings, button presses, menu choices and idle
 * time, and checks the program's own state after each. Every helper returns false with a reason in
 * the shared problem string, and the run loops then stop and return the counts finished so far.
 * The ordinary run leaves no document open between units of work; the kiosk run leaves its
 * documents for the idle return to close. One of the start functions must come before the matching
 * run.
 */
#include "soak_loop.h"

#include <algorithm>

#include "catalogue.h"
#include "demo.h"
#include "documents.h"
#include "driver.h"
#include "internal.h"
#include "kiosk.h"
#include "slideshow.h"
#include "xvt_test.h"

namespace {

using driver::press;

bool tick(std::string& problem) {
    WINDOW task = task_window();
    auto timers = xvt_test_timers(task);
    if (timers.empty()) {
        // The show stops on its last slide; Next starts it again.
        toolbar_command(CMD_NEXT);
        xvt_test_process_events();
        timers = xvt_test_timers(task);
    }
    // Checked after a restart too, so a show that Next failed to start is reported here with a
    // count of 0.
    if (timers.size() != 1) {
        problem = "the task window has " + std::to_string(timers.size()) + " timers, not one";
        return false;
    }
    if (!xvt_test_fire_timer(timers[0].id)) {
        problem = "the slide timer did not fire";
        return false;
    }
    xvt_test_process_events();
    return true;
}

// The document must be closed beforehand: the same button closes an open one, as close_doc relies
// on.
bool open_doc(int16_t i, std::string& problem) {
    press(DOCUMENTS[i].button);
    if (doc_table[i].window > 0) return true;
    problem = "document " + std::to_string(i) + " did not open";
    return false;
}

bool close_doc(int16_t i, bool by_box, std::string& problem) {
    if (by_box)
        xvt_test_close_box(doc_table[i].window);
    else
        press(DOCUMENTS[i].button);
    xvt_test_process_events();
    if (doc_table[i].window == 0) return true;
    problem = "document " + std::to_string(i) + " did not close by its " + (by_box ? "close box" : "button");
    return false;
}

// Every document in turn, each closed by both ways over two turns.
bool cycle(long n, std::string& problem) {
    auto i = static_cast<int16_t>(n % DOCUMENT_COUNT);
    return open_doc(i, problem) && close_doc(i, (n / DOCUMENT_COUNT) % 2 == 1, problem);
}

bool all_placed(const std::vector<int16_t>& docs, int16_t tiled, std::string& problem, const char* what) {
    for (int16_t i : docs)
        if (doc_table[i].tiled != tiled) {
            problem = std::string(what) + " left document " + std::to_string(i) + " as it was";
            return false;
        }
    return true;
}

// The indexes run on from n, wrapping at DOCUMENT_COUNT: n = 4 opens three documents, n = 5 four.
// They must differ, because a repeated index would press the button of an open document and close
// it.
bool arrange(long n, std::string& problem) {
    std::vector<int16_t> docs;
    for (long k = 0; k < 2 + n % 3; ++k) docs.push_back(static_cast<int16_t>((n + k) % DOCUMENT_COUNT));
    for (int16_t i : docs)
        if (!open_doc(i, problem)) return false;
    WINDOW task = task_window();
    if (!xvt_test_choose_menu(task, MENU_TILE)) {
        problem = "Tile could not be chosen";
        return false;
    }
    xvt_test_process_events();
    if (!all_placed(docs, 1, problem, "Tile")) return false;
    if (!xvt_test_choose_menu(task, MENU_CASCADE)) {
        problem = "Cascade could not be chosen";
        return false;
    }
    xvt_test_process_events();
    // Tile has just set these flags to 1, so finding 0 shows that Cascade itself changed them.
    if (!all_placed(docs, 0, problem, "Cascade")) return false;
    // The way of closing alternates within a round and between rounds: for n = 3 the first
    // document goes by its button, the second by its close box.
    for (size_t k = 0; k < docs.size(); ++k)
        if (!close_doc(docs[k], (n + static_cast<long>(k)) % 2 == 0, problem)) return false;
    return true;
}

// The testing surface keeps every message and announcement for a test to
// read; over a long run those records would pass for growth of the program.
bool drain_records(std::string& problem) {
    // Debug messages are tolerated; any other kind ends the run, with the records left uncleared.
    for (const XVT_TEST_MESSAGE& m : xvt_test_messages())
        if (m.kind != MSG_DBG) {
            problem = "the program said: " + m.text;
            return false;
        }
    xvt_test_clear_messages();
    xvt_test_clear_accessibility_events();
    return true;
}

}  // namespace

SoakHandles soak_handles() {
    // The values are matched by position, so their order must follow the fields of SoakHandles.
    return {xvt_test_live_windows(), xvt_test_live_text_edits(), xvt_test_live_fonts(), xvt_test_live_pictures(),
            xvtcm_record_count()};
}

std::string describe(const SoakHandles& h) {
    return "windows " + std::to_string(h.windows) + ", text edits " + std::to_string(h.text_edits) + ", fonts " +
           std::to_string(h.fonts) + ", pictures " + std::to_string(h.pictures) + ", records " +
           std::to_string(h.records);
}

WINDOW soak_start() {
    xvt_app_main(0, nullptr);
    xvt_test_process_events();
    return task_window();
}

SoakResult soak_run(const SoakCounts& counts, const std::function<void()>& warm) {
    SoakResult r;
    // The floor of 1 keeps the divisions below defined when all counts are zero.
    long steps = std::max({counts.ticks, counts.cycles, counts.arrange, 1L});
    long warm_step = std::max(1L, steps / 50);
    // Each kind keeps to its share of the steps done so far; the ticks come
    // first, while no document is open and the show runs.
    for (long s = 1; s <= steps; ++s) {
        // With the default counts there are 100000 steps: one tick at each, a cycle at every 10th,
        // an arrangement at every 100th. At the last step each share equals its full count, so
        // rounding loses nothing.
        while (r.ticks < counts.ticks * s / steps) {
            if (!tick(r.problem)) return r;
            ++r.ticks;
        }
        while (r.cycles < counts.cycles * s / steps) {
            if (!cycle(r.cycles, r.problem)) return r;
            ++r.cycles;
        }
        while (r.arrange < counts.arrange * s / steps) {
            if (!arrange(r.arrange, r.problem)) return r;
            ++r.arrange;
        }
        if (!drain_records(r.problem)) return r;
        // Comes after the drain and with every document closed again, so handles counted in warm
        // include neither.
        if (s == warm_step && warm) warm();
    }
    return r;
}

WINDOW soak_kiosk_start() {
    xvt_test_reset();
    // Set after the reset and before the start, so the program starts with kiosk mode already on.
    kiosk_settings = KioskSettings{true, KIOSK_IDLE_DEFAULT};
    return soak_start();
}

void soak_kiosk_end() {
    xvt_test_reset();
    kiosk_settings = KioskSettings{};
}

namespace {

bool back_at_the_show(std::string& problem) {
    for (int16_t i = 0; i < DOCUMENT_COUNT; ++i)
        if (doc_table[i].window != 0) {
            problem = "document " + std::to_string(i) + " stayed open";
            return false;
        }
    if (slide_show.current_slide != 0 || slide_show.slide_timer == 0) {
        problem = "the show did not start again from slide 0";
        return false;
    }
    return true;
}

bool idle_return(long n, std::string& problem) {
    // Nothing here closes these documents; the idle return must, or back_at_the_show fails.
    for (long k = 0; k < 2 + n % 3; ++k)
        if (!open_doc(static_cast<int16_t>((n + k) % DOCUMENT_COUNT), problem)) return false;
    // The input clock is moved before the timer fires, so that the firing finds the whole idle
    // time passed.
    xvt_test_advance_input_clock(kiosk_settings.idle_seconds * 1000);
    if (!xvt_test_fire_timer(kiosk_idle_timer())) {
        problem = "the kiosk's timer did not fire";
        return false;
    }
    xvt_test_process_events();
    return back_at_the_show(problem);
}

}  // namespace

SoakKioskResult soak_kiosk_run(long returns, const std::function<void()>& warm) {
    SoakKioskResult r;
    // For 120 returns warm runs after the second, for 30 after the first; for none it is not
    // called.
    long warm_step = std::max(1L, returns / 50);
    while (r.returns < returns) {
        if (!idle_return(r.returns, r.problem)) return r;
        ++r.returns;
        if (!drain_records(r.problem)) return r;
        if (r.returns == warm_step && warm) warm();
    }
    return r;
}
