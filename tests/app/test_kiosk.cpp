// Kiosk mode as a stand's visitors and staff meet it: full screen, a show
// that goes round, the return once nobody touches it, and no way out but
// the staff's.
#include <unistd.h>

#include <filesystem>

#include "catalogue.h"
#include "documents_fixture.h"
#include "kiosk.h"
#include "printing.h"
#include "slideshow.h"

namespace {

namespace fs = std::filesystem;

// Drives the kiosk through its timers and the input clock by hand, so hours of waiting take no
// real time. Tests open documents, dialogs or a print job, let idle time pass, then check with
// expect_back_at_the_show that everything was put back. Time passes in one of two ways: wait_idle
// fires the kiosk's timer at once, whether due or not, while let_pass fires it only when due and
// keeps its own count in now_ms. wait_idle does not update that count, so a test should use one or
// the other, not both.
class KioskTest : public InKiosk<DocumentTest> {
protected:

    // Looks only at the task window's timers and gives 0 when none has this id, which the callers
    // read as not running.
    int32_t interval_of(int32_t id) {
        for (const XVT_TEST_TIMER& t : xvt_test_timers(task))
            if (t.id == id) return t.interval_ms;
        return 0;
    }
    // The stored id alone proves nothing: it counts only if the task window really has that timer
    // and it runs at the slide interval. Otherwise the result is 0, the same as for a stopped
    // show.
    int32_t slide_timer() {
        int32_t id = slide_show.slide_timer;
        return id && interval_of(id) == SLIDE_INTERVAL_MS ? id : 0;
    }
    bool show_runs() { return slide_timer() != 0; }

    // Moves one slide on without advancing the input clock, so ticks use up none of the idle time.
    void tick_show() {
        ASSERT_TRUE(xvt_test_fire_timer(slide_timer()));
        xvt_test_process_events();
    }

    // `seconds` more without input, then the kiosk's timer, due or not.
    void wait_idle(int32_t seconds) {
        // The clock must move before the timer is fired, so that the handler finds these seconds
        // already gone.
        xvt_test_advance_input_clock(seconds * 1000);
        int32_t look = kiosk_idle_timer();
        ASSERT_NE(look, 0) << "the kiosk's timer runs";
        // Since the timer is fired even when it is not due, the kiosk has to judge for itself
        // whether the idle time is over. That is what the tests with one second missing rely on.
        xvt_test_fire_timer(look);
        xvt_test_process_events();
    }

    // The input clock since SetUp, moved only by let_pass, and when the
    // kiosk's timer was set going: enough to fire it when Qt would.
    int64_t now_ms = 0, armed_at = 0;
    // Starts at 0, so the first let_pass takes whatever timer it finds as set going at that
    // moment.
    int32_t armed_id = 0;
    int fired = 0;

    // `ms` pass as on a real clock: the kiosk's timer fires each time it
    // comes due, and nothing else runs.
    void let_pass(int64_t ms) {
        const int64_t until = now_ms + ms;
        for (;;) {
            int32_t id = kiosk_idle_timer();
            // A different id means the timer was replaced since the last look, so its interval
            // counts from now. Looking only here is enough, because now_ms stands still between
            // calls to let_pass.
            if (id != armed_id) armed_id = id, armed_at = now_ms;
            int32_t every = interval_of(id);
            ASSERT_GT(every, 0) << "the kiosk's timer runs";
            const int64_t due = armed_at + every;
            // A timer due exactly at the end still fires. The tests need this: they stop 1 ms
            // short of the deadline, then let that last millisecond pass.
            if (due > until) break;
            xvt_test_advance_input_clock(static_cast<int32_t>(due - now_ms));
            now_ms = armed_at = due;  // a timer not set anew goes round again
            ASSERT_TRUE(xvt_test_fire_timer(id));
            xvt_test_process_events();
            ++fired;
        }
        // Passes what is left after the last firing, or the whole span if nothing came due.
        xvt_test_advance_input_clock(static_cast<int32_t>(until - now_ms));
        now_ms = until;
    }

    // A visitor's hand on the mouse, somewhere new each time.
    void nudge_pointer() {
        // Static, so the position keeps changing from one call and one test to the next; a move to
        // the place where the pointer already is might not count as input.
        static int16_t x = 100;
        xvt_test_mouse(task, E_MOUSE_MOVE, PNT{200, ++x});
    }

    std::vector<WINDOW> open_documents() {
        std::vector<WINDOW> out;
        for (const doc_entry& e : doc_table)
            if (e.window != 0) out.push_back(e.window);
        return out;
    }

    void open_all() {
        for (const DocumentKind& d : DOCUMENTS) press(d.button);
        // The number is fixed, so a new kind of document in DOCUMENTS means changing it here and
        // in the tests that compare with 4.
        ASSERT_EQ(open_documents().size(), 4u);
    }

    // Everything as when the show started: no document, every button up,
    // Reviews offered again, slide 0 showing and the show running.
    void expect_back_at_the_show() {
        EXPECT_TRUE(open_documents().empty());
        for (const DocumentKind& d : DOCUMENTS) EXPECT_EQ(button_state(d.button), TOGLBUTN_UP) << d.title;
        EXPECT_TRUE(xvt_test_menu_enabled(task, MENU_REVIEWS));
        EXPECT_EQ(slide_show.current_slide, 0);
        EXPECT_GE(find_slide(0).first, 0) << "slide 0 shows";
        EXPECT_EQ(caption_lines(), (std::vector<std::string>{res_str(500), res_str(501)}));
        EXPECT_TRUE(show_runs());
        EXPECT_EQ(xvt_test_open_dialogs(), 0);
    }
};

TEST_F(KioskTest, TaskWindowCoversTheWholeScreen) {
    EXPECT_TRUE(xvt_test_window_flags(task) & WSF_FULL_SCREEN);
    EXPECT_FALSE(xvt_test_window_flags(task) & WSF_ICONIZABLE) << "nothing to hide the show away with";
    RCT screen = xvt_test_screen_available();
    for (const XVT_TEST_WINDOW& w : xvt_test_windows()) {
        if (w.win != task) continue;
        EXPECT_TRUE(same_rect(w.outer, screen)) << to_string(w.outer);
    }
}

TEST_F(KioskTest, TheShowGoesRoundFromTheLastSlideToTheFirst) {
    // The remainder turns the last step of a round into slide 0, and the second round shows that
    // the show still runs on after it has wrapped.
    for (int round = 0; round < 2; ++round)
        for (int16_t k = 1; k <= SLIDE_COUNT; ++k) {
            tick_show();
            ASSERT_EQ(slide_show.current_slide, k % SLIDE_COUNT) << "round " << round;
            ASSERT_TRUE(show_runs());
        }
    EXPECT_GE(find_slide(0).first, 0);
    EXPECT_TRUE(no_slide_loaded());
}

TEST_F(KioskTest, NextAndPreviousNeverLeaveTheShowStopped) {
    struct Step {
        int16_t button;
        int16_t slide;  // shown after it
    };
    constexpr int16_t last = SLIDE_COUNT - 1;
    // Starts from slide 0, so the first two steps cross the wrap backwards and forwards. The last
    // step ends on the last slide, which makes the tick after the loop wrap to 0 as well.
    const Step steps[] = {
        {CMD_PREVIOUS, last}, {CMD_NEXT, 0}, {CMD_PREVIOUS, last}, {CMD_PREVIOUS, last - 1}, {CMD_NEXT, last}};
    for (const Step& s : steps) {
        press(s.button);
        EXPECT_EQ(slide_show.current_slide, s.slide);
        EXPECT_TRUE(show_runs()) << "after moving to slide " << s.slide;
    }
    tick_show();
    EXPECT_EQ(slide_show.current_slide, 0);
}

TEST_F(KioskTest, WalkingAwayFromOpenDocumentsBringsTheShowBack) {
    // Leaves slide 0 first; otherwise the return to it could not be told from a show that never
    // moved.
    press(CMD_NEXT);
    press(CMD_NEXT);
    open_all();
    ASSERT_FALSE(show_runs());
    ASSERT_FALSE(xvt_test_menu_enabled(task, MENU_REVIEWS));
    wait_idle(KIOSK_IDLE_DEFAULT - 1);
    EXPECT_EQ(open_documents().size(), 4u) << "not yet";
    wait_idle(1);
    expect_back_at_the_show();
    EXPECT_TRUE(no_slide_loaded());
}

TEST_F(KioskTest, WithNobodyThereTheShowIsLeftToRun) {
    // Not at start, and once back not again until somebody comes.
    tick_show();
    // The show stands on slide 1 here, so a return nobody needed would be seen as a jump back to
    // 0.
    wait_idle(KIOSK_IDLE_DEFAULT * 3);
    EXPECT_EQ(slide_show.current_slide, 1);
    press(CMD_INFO);
    wait_idle(KIOSK_IDLE_DEFAULT);
    expect_back_at_the_show();
    tick_show();
    tick_show();
    wait_idle(KIOSK_IDLE_DEFAULT * 2);
    EXPECT_EQ(slide_show.current_slide, 2);
}

// However a visitor comes and goes, the show comes back the idle time
// after the last input and not a moment before; the kiosk wakes for that
// at most once per input, not every so often.
TEST_F(KioskTest, TheReturnComesTheIdleTimeAfterTheLastInput) {
    constexpr int64_t idle = KIOSK_IDLE_DEFAULT * 1000;
    struct Visit {
        const char* what;
        std::vector<int64_t> inputs;  // ms after the document opened
    };
    // Times count from the opening, not from the previous input. Each gap has to be shorter than
    // the idle time, the longest in the fourth visit being 80000 ms, or the document would close
    // before the next move.
    const Visit visits[] = {
        {"nothing after opening", {}},
        {"one move a while later", {30000}},
        {"moves up to just before the first deadline", {20000, 60000, idle - 1}},
        {"moves over several idle times", {50000, 130000, 210000, 280000}},
        {"a move a moment after opening", {1}},
    };
    // Each visit starts where the last one's return left the show.
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.what);
        const int64_t opened = now_ms;
        const int fired_before = fired;
        press(CMD_INFO);
        ASSERT_NE(doc(DOC_INFO), 0);
        int64_t last = opened;
        for (int64_t at : v.inputs) {
            // Turns a time since opening into the time still to pass: with inputs at 20000 and
            // 60000, the second call passes 40000 ms.
            let_pass(opened + at - now_ms);
            ASSERT_NE(doc(DOC_INFO), 0) << "still open at " << at << " ms";
            nudge_pointer();
            last = opened + at;
        }
        let_pass(last + idle - 1 - now_ms);
        EXPECT_NE(doc(DOC_INFO), 0) << "not a moment early";
        let_pass(1);
        expect_back_at_the_show();
        // The count covers the whole test, hence the difference. A visit without input may wake
        // the kiosk once, one with four moves at most five times.
        EXPECT_LE(fired - fired_before, static_cast<int>(v.inputs.size()) + 1);
    }
}

TEST_F(KioskTest, WithNobodyThereItWakesOnceAnIdleTimeAtMost) {
    constexpr int64_t minutes = 10;
    let_pass(minutes * 60 * 1000);
    EXPECT_LE(fired, minutes * 60 / KIOSK_IDLE_DEFAULT + 1);
    EXPECT_EQ(slide_show.current_slide, 0) << "no return: the show was left alone";
    EXPECT_TRUE(show_runs());
}

TEST_F(KioskTest, AnOpenAboutBoxIsDismissedOnTheWayBack) {
    press(CMD_QUESTIONS);
    // Starting at -1 makes the checks fail if the dialog handler never runs.
    int dialogs_seen = -1, dialogs_after = -1;
    std::string kind;
    xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
        kind = d.kind;
        dialogs_seen = xvt_test_open_dialogs();
        // The idle time runs out while the box is still open, since this handler is called during
        // the dialog.
        wait_idle(KIOSK_IDLE_DEFAULT);
        dialogs_after = xvt_test_open_dialogs();
    });
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_ABOUT));
    xvt_test_process_events();
    EXPECT_EQ(kind, "about");
    EXPECT_EQ(dialogs_seen, 1);
    EXPECT_EQ(dialogs_after, 0) << "the box went with the return, not with the test";
    expect_back_at_the_show();
}

TEST_F(KioskTest, ANoteInTheWayIsDismissedToo) {
    press(CMD_INFO);
    int dialogs_after = -1;
    xvt_test_on_dialog([&](XVT_TEST_DIALOG&) {
        wait_idle(KIOSK_IDLE_DEFAULT);
        dialogs_after = xvt_test_open_dialogs();
    });
    XVT_NOTE("A note nobody reads");
    EXPECT_EQ(dialogs_after, 0);
    expect_back_at_the_show();
}

TEST_F(KioskTest, APrintJobUnderWayFinishesBeforeTheReturn) {
    // mkdtemp writes the finished name over the X's, so this has to be a writable array, and the
    // name is copied only after the call.
    char pattern[] = "/tmp/tarvex-kiosk-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    xvt_test_print_to_folder(folder);
    press(CMD_REVIEWS);
    press(CMD_INFO);
    WINDOW review = doc(DOC_REVIEW);
    size_t open_mid_job = 0;
    std::string progress_mid_job;
    xvt_test_on_print_page([&](int page) {
        // Waits on the first page only, so the idle time runs out once, in the middle of the job.
        if (page != 1) return;
        wait_idle(KIOSK_IDLE_DEFAULT + 5);
        open_mid_job = open_documents().size();
        progress_mid_job = xvt_test_print_progress();
    });
    // A job as one started where a printer is set up.
    EXPECT_EQ(print_document(review), 1);
    // The handler refers to this test's local variables, so it is removed before they go.
    xvt_test_on_print_page(nullptr);
    EXPECT_EQ(open_mid_job, 2u) << "nothing closed while the job ran";
    EXPECT_NE(progress_mid_job, "") << "the job's progress stayed";
    XVT_TEST_PRINT job = xvt_test_last_print();
    EXPECT_TRUE(job.completed);
    // The idle time already ran out during the job, so one more second and a firing of the timer
    // are enough.
    wait_idle(1);
    expect_back_at_the_show();
    xvt_test_print_to_folder("");
    fs::remove_all(folder);
}

TEST_F(KioskTest, WithoutAPrinterPrintIsDisabledAndPrintsNothing) {
    if (std::getenv("TARVEX_CUPS_QUEUE")) GTEST_SKIP() << "a printer is set up";
    press(CMD_INFO);
    WINDOW print = item(DOC_INFO, DOC_CMD_PRINT);
    EXPECT_EQ(toglbutn_get_state(print), TOGLBUTN_DISABLED);
    EXPECT_FALSE(xvt_test_accessible(print).available) << "readers are told it is unavailable";
    XVT_TEST_PRINT before = xvt_test_last_print();
    click(print);
    EXPECT_EQ(xvt_test_last_print().title, before.title);
    EXPECT_EQ(xvt_test_print_progress(), "");
    EXPECT_TRUE(xvt_test_messages().empty());
}

// Each way a visitor might end it or change the printer leaves the show
// running.
TEST_F(KioskTest, VisitorsCannotEndItOrChangeThePrinter) {
    WINDOW exit = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_EXIT);
    EXPECT_EQ(toglbutn_get_state(exit), TOGLBUTN_DISABLED) << "Exit shows disabled";
    EXPECT_FALSE(xvt_test_accessible(exit).available) << "and readers are told it is unavailable";
    // Next is the counter-check: it shows that Exit is reported unavailable on its own account,
    // not because the whole toolbar is.
    EXPECT_TRUE(xvt_test_accessible(toolbar_get_ctl_window(slide_show.main_toolbar, CMD_NEXT)).available);
    EXPECT_FALSE(xvt_test_menu_enabled(task, MENU_EXIT));
    EXPECT_FALSE(xvt_test_menu_enabled(task, MENU_PRINT_SETUP));
    EXPECT_TRUE(xvt_test_menu_enabled(task, MENU_ABOUT));
    int dialogs = 0;
    xvt_test_on_dialog([&](XVT_TEST_DIALOG&) { ++dialogs; });
    struct Attempt {
        const char* what;
        std::function<void()> act;
    };
    const Attempt attempts[] = {
        {"Exit button", [&] { click(exit); }},
        {"Exit button by keyboard", [&] { xvt_test_key(exit, ' '); }},
        {"close box", [&] { xvt_test_close_box(task); }},
        {"File > Exit", [&] { xvt_test_choose_menu(task, MENU_EXIT); }},
        {"Print setup", [&] { xvt_test_choose_menu(task, MENU_PRINT_SETUP); }},
        {"Ctrl+Q", [&] { xvt_test_key_chord(task, 'q', KM_CONTROL); }},
        {"Alt+Q", [&] { xvt_test_key_chord(task, 'q', KM_ALT); }},
    };
    for (const Attempt& a : attempts) {
        a.act();
        xvt_test_process_events();
        // Comparing with the same window also catches a program that ended and started again.
        ASSERT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), task) << a.what;
        EXPECT_TRUE(show_runs()) << a.what;
        EXPECT_EQ(toglbutn_get_state(exit), TOGLBUTN_DISABLED) << a.what;
    }
    EXPECT_EQ(dialogs, 0) << "no printer dialog";
}

// The staff's chord wherever the keyboard is, and the session's quit.
TEST_F(KioskTest, StaffAndTheSessionEndIt) {
    struct Way {
        const char* what;
        std::function<void()> act;
    };
    // The actions capture this rather than the window, because task is replaced by each restart
    // before the action runs.
    const Way ways[] = {
        {"Ctrl+Alt+Q in the show", [this] { xvt_test_key_chord(task, 'q', KM_CONTROL | KM_ALT); }},
        {"Ctrl+Alt+Q in a document",
         [this] {
             press(CMD_ORDER_FORM);
             xvt_test_key_chord(doc(DOC_ORDER_FORM), 'q', KM_CONTROL | KM_ALT);
         }},
        {"Ctrl+Alt+Q over the About box",
         [this] {
             xvt_test_on_dialog([this](XVT_TEST_DIALOG&) {
                 xvt_test_key_chord(task, 'q', KM_CONTROL | KM_ALT);
                 xvt_test_process_events();
             });
             xvt_test_choose_menu(task, MENU_ABOUT);
         }},
        {"session quit", [] { xvt_test_session_quit(); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        // Each way ends the program, so every round starts a new one and reads its task window
        // again.
        xvt_test_reset();
        xvt_app_main(0, nullptr);
        xvt_test_process_events();
        task = GET_VALUE(0, ATTR_TASK_WINDOW);
        ASSERT_NE(task, 0);
        w.act();
        xvt_test_process_events();
        EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), 0);
        EXPECT_EQ(xvt_test_open_dialogs(), 0);
    }
}

TEST_F(KioskTest, PointerHidesWhenStillAndComesBackWhenMoved) {
    xvt_test_mouse(task, E_MOUSE_MOVE, PNT{100, 100});
    // One millisecond short of the limit, then exactly on it, to pin down the moment of hiding.
    xvt_test_advance_input_clock(KIOSK_POINTER_STILL_MS - 1);
    EXPECT_FALSE(xvt_test_pointer_hidden());
    xvt_test_advance_input_clock(1);
    EXPECT_TRUE(xvt_test_pointer_hidden());
    xvt_test_key(task, K_RIGHT);
    EXPECT_TRUE(xvt_test_pointer_hidden()) << "keys leave it hidden";
    xvt_test_mouse(task, E_MOUSE_MOVE, PNT{100, 100});
    EXPECT_TRUE(xvt_test_pointer_hidden()) << "no move: the same place";
    xvt_test_mouse(task, E_MOUSE_MOVE, PNT{101, 100});
    EXPECT_FALSE(xvt_test_pointer_hidden());
    xvt_test_advance_input_clock(KIOSK_POINTER_STILL_MS);
    EXPECT_TRUE(xvt_test_pointer_hidden());
}

class ShortIdleKioskTest : public KioskTest {
protected:
    // The tests on this fixture must wait by KIOSK_IDLE_MIN; the default plays no part.
    int32_t idle_seconds() const override { return KIOSK_IDLE_MIN; }
};

TEST_F(ShortIdleKioskTest, TheIdleTimeIsTheOneGiven) {
    press(CMD_INFO);
    wait_idle(KIOSK_IDLE_MIN - 1);
    EXPECT_EQ(open_documents().size(), 1u);
    wait_idle(1);
    expect_back_at_the_show();
}

// Without --kiosk none of it happens.
TEST_F(DocumentTest, WithoutKioskNoChordNoHiddenPointerNoReturn) {
    EXPECT_FALSE(xvt_test_window_flags(task) & WSF_FULL_SCREEN);
    press(CMD_INFO);
    // The same chord that ends the kiosk for staff; here the task window must survive it.
    xvt_test_key_chord(task, 'q', KM_CONTROL | KM_ALT);
    xvt_test_process_events();
    EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), task);
    xvt_test_advance_input_clock(3600 * 1000);
    EXPECT_EQ(kiosk_idle_timer(), 0);
    // Looks at the timers of all windows, not just the task window's, so a kiosk timer set on
    // another window would be caught too.
    for (const XVT_TEST_TIMER& t : xvt_test_timers()) EXPECT_EQ(t.interval_ms, SLIDE_INTERVAL_MS) << "the show's alone";
    EXPECT_FALSE(xvt_test_pointer_hidden());
    EXPECT_NE(doc(DOC_INFO), 0);
}

}  // namespace
