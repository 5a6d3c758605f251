// What a screen reader finds: the buttons by their descriptions, the lists
// by their names and choices, the slide by its caption, the texts.
#include <algorithm>

#include "catalogue.h"
#include "documents_fixture.h"
#include "kiosk.h"
#include "slide_steps.h"
#include "slideshow.h"

namespace {

// Reads what the program exposes to a screen reader in two ways: the state of a window at this
// moment, through xvt_test_accessible, and the log of events sent since the log was last cleared.
// heard() takes announcements out of the log, while news_of() and slide_name() build the expected
// wording from the string resources, so most checks follow the resources when a caption is
// reworded. A test has to empty the log before the action it measures, or start-up and earlier
// steps count as its news.
class AccessibilityTest : public DocumentTest {
protected:
    // The news told since the last look, as a listener hears them.
    static std::vector<std::string> heard() {
        std::vector<std::string> out;
        // The prefix "announce " is nine characters, so substr(9) keeps the spoken text alone.
        // Events of other kinds are skipped here and then lost in the clear below, so a test that
        // wants a "name" or "checked" event has to read the raw log before it calls heard().
        for (const std::string& e : xvt_test_accessibility_events())
            if (e.rfind("announce ", 0) == 0) out.push_back(e.substr(9));
        // Emptying the log makes the next call return just what came after this one; several tests
        // call heard() and ignore the result for that effect.
        xvt_test_clear_accessibility_events();
        return out;
    }
    // What a listener is told of slide k: its number and caption, or what it
    // shows where it has no caption.
    static std::string news_of(int16_t slide) {
        std::string caption;
        // A slide owns two caption strings: slide 2 takes 504 and 505. An empty one adds neither
        // text nor a joining blank, so a one-line caption has no blank at its end.
        for (int32_t id : {500 + 2 * slide, 501 + 2 * slide})
            if (!res_str(id).empty()) caption += (caption.empty() ? "" : " ") + res_str(id);
        // The alternative text stands in when both caption lines are empty. With a caption it is
        // left out, which keeps the announcement shorter than the description, where both appear.
        return slide_name(slide) + ". " + (caption.empty() ? res_str(FIRST_ALTERNATIVE_STRING + slide) : caption);
    }
    static std::string slide_name(int16_t slide) {
        // Slides are counted from 0 in the code and from 1 in what is told, so slide_name(0)
        // starts "Slide 1 of".
        return "Slide " + std::to_string(slide + 1) + " of " + std::to_string(SLIDE_COUNT);
    }
};

TEST_F(AccessibilityTest, ToolbarButtonsAreNamedAndToggleButtonsSayWhetherTheyAreDown) {
    struct Case {
        int16_t id;
        const char* name;
        const char* role;
    };
    // The four buttons that open a document stay down while it is open, hence their role of toggle
    // button; the other three have no such state.
    const Case cases[] = {
        {CMD_PREVIOUS, "Previous", "push button"},
        {CMD_EXIT, "Exit", "push button"},
        {CMD_NEXT, "Next", "push button"},
        {CMD_INFO, "Info", "toggle button"},
        {CMD_ORDER_FORM, "Order form", "toggle button"},
        {CMD_QUESTIONS, "Questions", "toggle button"},
        {CMD_REVIEWS, "Reviews", "toggle button"},
    };
    EXPECT_EQ(xvt_test_accessible(slide_show.main_toolbar).role, "tool bar");
    for (const Case& c : cases) {
        XVT_TEST_ACCESSIBLE a = xvt_test_accessible(toolbar_get_ctl_window(slide_show.main_toolbar, c.id));
        EXPECT_EQ(a.name, c.name) << c.id;
        EXPECT_EQ(a.role, c.role) << c.id;
        // No document is open yet, so the toggle buttons are expected up as well as the push
        // buttons.
        EXPECT_FALSE(a.checked) << c.id;
    }
    // Without this, a "checked Info" left from earlier could satisfy the search below.
    xvt_test_clear_accessibility_events();
    press(CMD_INFO);
    EXPECT_TRUE(xvt_test_accessible(toolbar_get_ctl_window(slide_show.main_toolbar, CMD_INFO)).checked);
    auto events = xvt_test_accessibility_events();
    // The press opens a document too and may log more than this, so the list is searched for one
    // entry and not compared whole.
    EXPECT_NE(std::find(events.begin(), events.end(), "checked Info"), events.end());
    press(CMD_INFO);
    EXPECT_FALSE(xvt_test_accessible(toolbar_get_ctl_window(slide_show.main_toolbar, CMD_INFO)).checked);
    // The document's own toolbar speaks the same way.
    press(CMD_REVIEWS);
    // The review has to be open at this point, since its toolbar items exist just as long as its
    // window does.
    EXPECT_EQ(xvt_test_accessible(item(DOC_REVIEW, DOC_CMD_CLOSE)).name, "Close");
    EXPECT_EQ(xvt_test_accessible(item(DOC_REVIEW, DOC_CMD_PRINT)).name, "Print");
}

TEST_F(AccessibilityTest, ListsCarryTheirNamesAndChoices) {
    press(CMD_REVIEWS);
    struct Case {
        int16_t list;
        const char* name;
        int32_t choose;
        const char* before;
        const char* after;
    };
    // Entries are counted from 0. The sizes begin 10, 12, 14, so choosing entry 2 turns the value
    // "10" into "14".
    for (Case c : {Case{DOC_CMD_SIZE, "Font size", 2, "10", "14"},
                   Case{DOC_CMD_FAMILY, "Font family", 1, "Helvetica", "Times"}}) {
        WINDOW list = item(DOC_REVIEW, c.list);
        XVT_TEST_ACCESSIBLE a = xvt_test_accessible(list);
        EXPECT_EQ(a.role, "list");
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.value, c.before);
        xvt_test_choose_list_entry(list, c.choose);
        // The list is asked again because the structure read above is a copy from before the
        // choice.
        EXPECT_EQ(xvt_test_accessible(list).value, c.after);
    }
}

TEST_F(AccessibilityTest, TheSlideIsDescribedByItsCaptionAndEachChangeIsAnnounced) {
    XVT_TEST_ACCESSIBLE slide = xvt_test_accessible(task);
    EXPECT_EQ(slide.role, "graphic");
    EXPECT_EQ(slide.name, slide_name(0));
    // The description joins the caption lines and the alternative text with blanks, while the
    // value holds the caption alone, its two lines parted by a line end.
    EXPECT_EQ(slide.description, res_str(500) + " " + res_str(501) + " " + res_str(FIRST_ALTERNATIVE_STRING));
    EXPECT_EQ(slide.value, res_str(500) + "\n" + res_str(501)) << "the caption can be read";
    EXPECT_TRUE(slide.showing);
    EXPECT_TRUE(slide.value_showing);
    xvt_test_clear_accessibility_events();
    // Two timer steps take the show from slide 0 over slide 1, which has no caption, to slide 2,
    // which has one, so both forms of announcement turn up in the log.
    tick();
    tick();
    slide = xvt_test_accessible(task);
    EXPECT_EQ(slide.name, slide_name(2));
    // These names count as the listener does: shows2 belongs to slide 1 in the code, shows3 to
    // slide 2.
    const std::string shows2 = res_str(FIRST_ALTERNATIVE_STRING + 1), shows3 = res_str(FIRST_ALTERNATIVE_STRING + 2);
    EXPECT_EQ(slide.description, res_str(504) + " " + shows3);
    auto events = xvt_test_accessibility_events();
    // The whole log is compared, so order and number count: name, description, then announcement
    // for each of the two steps. The last announcement holds the caption and not shows3, by the
    // same rule as in news_of().
    EXPECT_EQ(events, (std::vector<std::string>{"name " + slide_name(1), "description " + shows2,
                                                "announce " + slide_name(1) + ". " + shows2, "name " + slide_name(2),
                                                "description " + res_str(504) + " " + shows3,
                                                "announce " + slide_name(2) + ". " + res_str(504)}));
}

// Whatever has focus (the Next button, pressed again and again), each step
// of the show is told once, briefly; steps that come before the last one
// was told are told as the last alone.
TEST_F(AccessibilityTest, EachStepIsHeardOnceAndABurstOnlyByItsLast) {
    for (const SlideStep& step : kSlideSteps) {
        SCOPED_TRACE(describe(step));
        // A sequence with any other command in it is passed over, because the count of one
        // announcement a press is expected of Previous and Next alone. An empty sequence would get
        // through all_of and then fail the check that something was told.
        bool moves = std::all_of(step.presses.begin(), step.presses.end(),
                                 [](int16_t p) { return p == CMD_PREVIOUS || p == CMD_NEXT; });
        if (!moves) continue;
        restart_show();
        // Each tick moves the show on by one slide, so a step that starts from slide 3 needs three
        // of them after the restart. The news they cause is thrown away below.
        for (int16_t k = 0; k < step.from; ++k) tick();
        heard();
        std::vector<std::string> told;
        for (int16_t press : step.presses) {
            give(task, step.input, press);
            // The log is drained after each press, so a press that is told twice or not at all
            // changes the count compared below.
            for (const std::string& h : heard()) told.push_back(h);
        }
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.size(), step.presses.size()) << "once a step";
        EXPECT_EQ(told.back(), news_of(step.to));
    }

    restart_show();
    heard();
    tick();
    EXPECT_EQ(heard(), std::vector<std::string>{news_of(1)}) << "the timer's step; slide 2 has no caption";

    // Four presses before any was told: only where they led.
    for (int i = 0; i < 3; ++i) toolbar_command(CMD_NEXT);
    // The show stands at slide 1. Three times Next leads through 2 and 3 to 4, and Previous back
    // to 3. No events are processed in between, so the four changes are still waiting together
    // when the next line lets them be told.
    toolbar_command(CMD_PREVIOUS);
    xvt_test_process_events();
    EXPECT_EQ(heard(), std::vector<std::string>{news_of(3)});
    // A second round of events with no command before it shows that the pending announcement was
    // used up by the first.
    xvt_test_process_events();
    EXPECT_TRUE(heard().empty()) << "nothing told twice";
}

using KioskAccessibilityTest = InKiosk<AccessibilityTest>;

TEST_F(KioskAccessibilityTest, TheReturnToTheShowIsHeard) {
    // The show is moved off slide 0 and a document opened, so that the return has both a slide to
    // change and a window to close.
    press(CMD_NEXT);
    press(CMD_INFO);
    heard();
    // The input clock is moved on before the timer is fired by hand, so the idle time has passed
    // when the timer looks, without a real wait.
    xvt_test_advance_input_clock(KIOSK_IDLE_DEFAULT * 1000);
    xvt_test_fire_timer(kiosk_idle_timer());
    xvt_test_process_events();
    ASSERT_EQ(doc(DOC_INFO), 0) << "the kiosk came back to the show";
    EXPECT_EQ(heard(), std::vector<std::string>{news_of(0)});
}

TEST_F(AccessibilityTest, EverySlideHasWordsForWhatItShows) {
    // The show is stepped along with k: the Next at the end of the body brings up the slide whose
    // description the following round reads.
    for (int16_t k = 0; k < SLIDE_COUNT; ++k) {
        std::string alternative = res_str(FIRST_ALTERNATIVE_STRING + k);
        EXPECT_GT(alternative.size(), 40u) << "slide " << k + 1 << ": " << alternative;
        EXPECT_NE(alternative, "<missing>");
        std::string description = xvt_test_accessible(task).description;
        // The end of the description is compared, since a caption may stand before the alternative
        // text. The min keeps the start from wrapping below zero: with a description of 10
        // characters and an alternative of 50 the start is 0, and the comparison fails in the
        // ordinary way.
        EXPECT_EQ(description.substr(description.size() - std::min(description.size(), alternative.size())),
                  alternative)
            << "slide " << k + 1 << " is described by what it shows";
        toolbar_command(CMD_NEXT);
        xvt_test_process_events();
    }
    // The title slide names what it shows in so many words.
    const std::string title = res_str(FIRST_ALTERNATIVE_STRING + 1);
    // These words are written out here and not taken from the resources, so a change to the
    // alternative text that drops one of them is noticed.
    for (const char* drawn : {"TARVEX", "File Server Workload Simulation", "Version 1.0",
                              "Copyright (c) 1996 Brightwater Load Systems Ltd."})
        EXPECT_NE(title.find(drawn), std::string::npos) << drawn;
}

TEST_F(AccessibilityTest, TheAboutBoxIsReadWhole) {
    std::vector<XVT_TEST_DIALOG> seen;
    xvt_test_on_dialog([&seen](XVT_TEST_DIALOG& d) {
        // The copy is taken before the box is closed, so its items and spoken text can still be
        // examined after the menu command has returned.
        seen.push_back(d);
        d.close(true);
    });
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_ABOUT));
    ASSERT_EQ(seen.size(), 1u);
    const XVT_TEST_DIALOG& about = seen[0];
    // One text for the reader, so that no short line is left out, holding
    // every line in the order it is read.
    EXPECT_EQ(about.heard.find('\n'), std::string::npos) << about.heard;
    // at moves past each line found, so the lines have to come in order and a repeated line needs
    // a second occurrence. A text of 6 characters found at 10 lets the next search start at 16.
    size_t at = 0, lines = 0;
    for (const XVT_TEST_DIALOG::Item& item : about.items) {
        if (item.type != "text") continue;
        ++lines;
        size_t found = about.heard.find(item.text, at);
        EXPECT_NE(found, std::string::npos) << item.text << " in " << about.heard;
        // After a miss the position stays where it was; adding to npos would wrap around and upset
        // the search for the lines that follow.
        if (found != std::string::npos) at = found + item.text.size();
    }
    // The count keeps the loop from passing on a box without any text items.
    EXPECT_EQ(lines, 7u);
    EXPECT_NE(about.heard.find("Westmarch"), std::string::npos);
}

// A document in front hides the picture from the reader as it does from the
// eye; a minimized one, or none, leaves it showing.
TEST_F(AccessibilityTest, ThePictureAndCaptionDoNotShowUnderADocument) {
    press(CMD_INFO);
    EXPECT_FALSE(xvt_test_accessible(task).showing) << "the document lies over the picture";
    // Where a document opens by default the picture is checked alone; tiling stretches the
    // document far enough to cover the caption as well.
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_TILE));
    xvt_test_process_events();
    XVT_TEST_ACCESSIBLE tiled = xvt_test_accessible(task);
    EXPECT_FALSE(tiled.showing);
    EXPECT_FALSE(tiled.value_showing) << "a tiled document covers the caption too";
    // A minimized document is still open, so what follows depends on what lies over the picture
    // and not on whether a document exists.
    ASSERT_TRUE(xvt_test_minimize(doc(DOC_INFO)));
    xvt_test_process_events();
    EXPECT_TRUE(xvt_test_accessible(task).showing) << "minimized";
    EXPECT_TRUE(xvt_test_accessible(task).value_showing) << "minimized";
    RESTORE_WINDOW(doc(DOC_INFO));
    xvt_test_process_events();
    EXPECT_FALSE(xvt_test_accessible(task).showing) << "restored";
    press(CMD_INFO);
    XVT_TEST_ACCESSIBLE after = xvt_test_accessible(task);
    EXPECT_TRUE(after.showing) << "closed";
    EXPECT_TRUE(after.value_showing) << "closed";
}

TEST_F(AccessibilityTest, EachDocumentsTextCanBeRead) {
    for (const DocumentKind& d : DOCUMENTS) {
        press(d.button);
        std::string text;
        // The strings of a document have consecutive ids. Line ends go between them and not after
        // the last: the sheet from 700 to 715 gives 16 lines and 15 line ends.
        for (int16_t id = d.first_line_id; id < d.first_line_id + d.line_count(); ++id)
            text += (id == d.first_line_id ? "" : "\n") + res_str(id);
        XVT_TEST_ACCESSIBLE a = xvt_test_accessible(doc(d.index));
        EXPECT_EQ(a.role, "document") << d.title;
        EXPECT_EQ(a.name, window_title(d.button));
        EXPECT_EQ(a.value, text) << d.title;
        press(d.button);
    }
}

}  // namespace
