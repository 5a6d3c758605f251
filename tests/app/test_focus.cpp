// The keyboard's place, as a user without a mouse and a screen reader meet
// it: where it starts, where Tab takes it, where it goes when a list is
// chosen from, a dialog or a document closes, and the chords that go from
// window to window, close and print. Every place it rests speaks a name.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "catalogue.h"
#include "documents_fixture.h"
#include "kiosk.h"
#include "slideshow.h"

namespace {

namespace fs = std::filesystem;

class FocusTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        char tmpl[] = "/tmp/tarvex-focus-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        xvt_test_print_to_folder(folder);
    }
    void TearDown() override {
        DocumentTest::TearDown();
        xvt_test_print_to_folder("");
        fs::remove_all(folder);
    }

    static WINDOW button(int16_t id) { return toolbar_get_ctl_window(slide_show.main_toolbar, id); }
    static std::string name_of(WINDOW w) { return xvt_test_accessible(w).name; }
    static std::string focus_name() { return name_of(xvt_test_focus()); }

    // Opens a document from the keyboard: back to the main window, Tab to
    // its button, Space.
    void open_by_keyboard(int16_t id) {
        for (int i = 0; i < 8 && document_with_focus() != 0; ++i) xvt_test_press(K_F6, KM_CONTROL);
        ASSERT_EQ(document_with_focus(), 0) << "Ctrl+F6 comes back to the main window";
        for (int i = 0; i < 8 && xvt_test_focus() != button(id); ++i) xvt_test_press('\t');
        ASSERT_EQ(xvt_test_focus(), button(id)) << "Tab reaches the button";
        xvt_test_press(' ');
    }

    // Tab from wherever the keyboard is until it is on `target`.
    static void tab_to(WINDOW target) {
        for (int i = 0; i < 8 && xvt_test_focus() != target; ++i) xvt_test_press('\t');
        ASSERT_EQ(xvt_test_focus(), target);
    }

    std::string folder;
};

TEST_F(FocusTest, StartsOnNextAndTheMainWindowsTabStopsAreItsNamedButtons) {
    ASSERT_EQ(xvt_test_focus(), button(CMD_NEXT)) << "the keyboard starts on Next";
    EXPECT_EQ(focus_name(), "Next");
    xvt_test_press(' ');
    EXPECT_EQ(slide_show.current_slide, 1) << "so Space steps the show";

    // With a document open, the main window's Tab cycle stays its own.
    press(CMD_INFO);
    xvt_test_press(K_F6, KM_CONTROL);
    std::vector<WINDOW> seen;
    for (int i = 0; i < 14; ++i) {
        xvt_test_press('\t', i < 7 ? 0 : KM_SHIFT);
        seen.push_back(xvt_test_focus());
        SCOPED_TRACE("stop " + std::to_string(i));
        EXPECT_NE(xvt_test_focus(), task);
        EXPECT_EQ(xvt_test_accessible(xvt_test_focus()).role.find("button") != std::string::npos, true);
        EXPECT_FALSE(focus_name().empty());
    }
    for (int16_t id = CMD_PREVIOUS; id <= CMD_REVIEWS; ++id)
        EXPECT_NE(std::find(seen.begin(), seen.end(), button(id)), seen.end()) << "button " << id;

    EXPECT_EQ(name_of(slide_show.main_toolbar), "Main toolbar");
    EXPECT_EQ(name_of(doc_table[DOC_INFO].toolbar), "Document toolbar");
}

TEST_F(FocusTest, TheArrowsStepTheShowFromAnyOfTheMainWindowsButtons) {
    xvt_test_press(K_RIGHT);
    EXPECT_EQ(slide_show.current_slide, 1) << "from Next";
    tab_to(button(CMD_QUESTIONS));
    xvt_test_press(K_RIGHT);
    xvt_test_press(K_RIGHT);
    EXPECT_EQ(slide_show.current_slide, 3) << "from a document button";
    xvt_test_press(K_LEFT);
    EXPECT_EQ(slide_show.current_slide, 2);
}

// Reading order: the text, Close, Print, Font size, Font family, and round;
// Shift+Tab the other way. Never out to the main toolbar or another document.
TEST_F(FocusTest, ADocumentsTabStopsGoRoundInReadingOrderAndSpeakTheirNames) {
    press(CMD_QUESTIONS);
    press(CMD_INFO);
    WINDOW info = doc(DOC_INFO);
    ASSERT_EQ(xvt_test_focus(), info) << "a new document's text has the keyboard";
    const std::vector<std::pair<WINDOW, std::string>> ring = {
        {info, "Information about Tarvex "},
        {item(DOC_INFO, DOC_CMD_CLOSE), "Close"},
        {item(DOC_INFO, DOC_CMD_PRINT), "Print"},
        {item(DOC_INFO, DOC_CMD_SIZE), "Font size"},
        {item(DOC_INFO, DOC_CMD_FAMILY), "Font family"},
    };
    const size_t n = ring.size();
    for (bool back : {false, true}) {
        for (size_t step = 1; step <= 2 * n; ++step) {
            xvt_test_press('\t', back ? KM_SHIFT : 0);
            const auto& [stop, name] = ring[back ? (2 * n - step) % n : step % n];
            SCOPED_TRACE(std::string(back ? "Shift+Tab " : "Tab ") + std::to_string(step));
            EXPECT_EQ(xvt_test_focus(), stop);
            EXPECT_EQ(focus_name(), name);
        }
    }
}

// Alt+Down or F4 drops the list; Down moves in it without choosing; Return
// chooses, the text takes the new type and the keyboard stays on the list.
// Readers are told of the dropping and closing; an arrow on the closed list
// then chooses the next entry, which they hear.
TEST_F(FocusTest, AListDroppedFromTheKeyboardChoosesWithReturnAndKeepsTheKeyboard) {
    struct Case {
        int16_t list;
        int16_t open_key;
        uint16_t modifiers;
        std::string chosen;
        FONT font;
    };
    const Case cases[] = {
        {DOC_CMD_SIZE, K_DOWN, KM_ALT, "12", {FF_HELVETICA, FS_BOLD, 12}},
        {DOC_CMD_SIZE, K_F4, 0, "12", {FF_HELVETICA, FS_BOLD, 12}},
        {DOC_CMD_FAMILY, K_DOWN, KM_ALT, "Times", {FF_TIMES, FS_BOLD, 10}},
        {DOC_CMD_FAMILY, K_F4, 0, "Times", {FF_TIMES, FS_BOLD, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("list " + std::to_string(c.list) + (c.open_key == K_F4 ? " by F4" : " by Alt+Down"));
        press(CMD_ORDER_FORM);
        WINDOW w = doc(DOC_ORDER_FORM);
        WINDOW list = item(DOC_ORDER_FORM, c.list);
        tab_to(list);
        const std::string name = c.list == DOC_CMD_SIZE ? "Font size" : "Font family";
        auto told = [] {
            auto events = xvt_test_accessibility_events();
            xvt_test_clear_accessibility_events();
            return events;
        };
        told();
        xvt_test_press(c.open_key, c.modifiers);
        xvt_test_process_events();
        auto opening = told();
        ASSERT_FALSE(opening.empty());
        EXPECT_EQ(opening[0], "expanded " + name);
        for (size_t i = 1; i < opening.size(); ++i)
            EXPECT_EQ(opening[i], "announce List with " + std::to_string(c.list == DOC_CMD_SIZE ? 8 : 3) + " items")
                << "where a reader does not say a list opened, it is told";
        xvt_test_press(K_DOWN);
        FONT before{};
        XVTWI_TX_GET_FONT(text(w), &before);
        EXPECT_EQ(before.size, 10) << "moving in the dropped list chooses nothing yet";
        EXPECT_EQ(before.family, FF_HELVETICA);
        xvt_test_press('\r');
        FONT after{};
        XVTWI_TX_GET_FONT(text(w), &after);
        EXPECT_EQ(after.family, c.font.family);
        EXPECT_EQ(after.size, c.font.size);
        EXPECT_EQ(xvt_test_focus(), list) << "the keyboard stays on the list";
        XVT_TEST_ACCESSIBLE a = xvt_test_accessible(list);
        EXPECT_EQ(a.value, c.chosen) << "the list reads as its new entry";
        EXPECT_EQ(a.name, name);
        xvt_test_process_events();
        auto closing = told();
        EXPECT_NE(std::find(closing.begin(), closing.end(), "collapsed " + name), closing.end())
            << testing::PrintToString(closing);
        EXPECT_EQ(std::find(closing.begin(), closing.end(), "announce " + c.chosen), closing.end())
            << "the choice is heard from the list, not told again";
        xvt_test_press(K_DOWN);
        xvt_test_process_events();
        const std::string next = xvt_test_accessible(list).value;
        EXPECT_NE(next, c.chosen) << "Down on the closed list chooses the next entry";
        const bool told_by_selection = xvt_test_lists_name_their_choice();
        auto heard = told();
        EXPECT_EQ(std::find(heard.begin(), heard.end(), "announce " + next) != heard.end(), !told_by_selection)
            << "where readers cannot ask the list for its entry, it is told: " << testing::PrintToString(heard);
        press(CMD_ORDER_FORM);
    }
}

// However a document closes, the keyboard goes on to the next document
// still open, then back to the button that opened the last one.
TEST_F(FocusTest, AfterADocumentClosesTheKeyboardGoesToTheNextOneThenToItsButton) {
    struct Way {
        const char* name;
        std::function<void(WINDOW, int16_t)> close;
    };
    const Way ways[] = {
        {"Close by keyboard",
         [](WINDOW, int16_t index) {
             tab_to(item(index, DOC_CMD_CLOSE));
             xvt_test_press(' ');
         }},
        {"Ctrl+W", [](WINDOW, int16_t) { xvt_test_press('w', KM_CONTROL); }},
        {"close box",
         [](WINDOW w, int16_t) {
             xvt_test_close_box(w);
             xvt_test_process_events();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        press(CMD_INFO);
        press(CMD_QUESTIONS);
        press(CMD_REVIEWS);
        // The keyboard to the questions, in the middle.
        xvt_test_press(K_F6, KM_CONTROL);
        xvt_test_press(K_F6, KM_CONTROL);
        xvt_test_press(K_F6, KM_CONTROL);
        ASSERT_EQ(xvt_test_focus(), doc(DOC_QUESTIONS));

        way.close(doc(DOC_QUESTIONS), DOC_QUESTIONS);
        EXPECT_EQ(doc(DOC_QUESTIONS), 0);
        EXPECT_EQ(xvt_test_focus(), doc(DOC_REVIEW)) << "the next document";
        way.close(doc(DOC_REVIEW), DOC_REVIEW);
        EXPECT_EQ(xvt_test_focus(), doc(DOC_INFO)) << "round to the first";
        EXPECT_EQ(focus_name(), "Information about Tarvex ");
        way.close(doc(DOC_INFO), DOC_INFO);
        EXPECT_EQ(doc(DOC_INFO), 0);
        EXPECT_EQ(xvt_test_focus(), button(CMD_INFO)) << "back to the button that opened it";
        EXPECT_EQ(button_state(CMD_INFO), TOGLBUTN_UP);
        EXPECT_TRUE(xvt_test_menu_enabled(task, MENU_REVIEWS));
        EXPECT_FALSE(timers().empty()) << "the show runs again";
    }
}

// A dialog gives the keyboard back where it found it.
TEST_F(FocusTest, AfterADialogClosesTheKeyboardIsWhereItWas) {
    tab_to(button(CMD_EXIT));
    for (int16_t menu : {MENU_ABOUT, MENU_PRINT_SETUP}) {
        SCOPED_TRACE("menu " + std::to_string(menu));
        int opened = 0;
        xvt_test_on_dialog([&](XVT_TEST_DIALOG&) { ++opened; });
        ASSERT_TRUE(xvt_test_choose_menu(task, menu));
        xvt_test_process_events();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(xvt_test_focus(), button(CMD_EXIT));
    }
    xvt_test_on_dialog(nullptr);

    // The note after a print, from a list of the document.
    press(CMD_INFO);
    WINDOW size = item(DOC_INFO, DOC_CMD_SIZE);
    tab_to(size);
    xvt_test_press('p', KM_CONTROL);
    EXPECT_FALSE(xvt_test_messages().empty()) << "the note was shown";
    EXPECT_EQ(xvt_test_focus(), size);
}

// Ctrl+F6 goes round the main window and the documents in the order they
// opened, Ctrl+Shift+F6 the other way; each lands on something named, a
// document on its text, brought to the front.
TEST_F(FocusTest, CtrlF6GoesRoundTheMainWindowAndTheDocuments) {
    press(CMD_INFO);
    press(CMD_ORDER_FORM);
    press(CMD_REVIEWS);
    ASSERT_EQ(xvt_test_focus(), doc(DOC_REVIEW));
    const std::vector<WINDOW> forward = {button(CMD_REVIEWS), doc(DOC_INFO), doc(DOC_ORDER_FORM), doc(DOC_REVIEW),
                                         button(CMD_REVIEWS)};
    for (WINDOW expected : forward) {
        xvt_test_press(K_F6, KM_CONTROL);
        EXPECT_EQ(xvt_test_focus(), expected);
        EXPECT_FALSE(focus_name().empty());
    }
    const std::vector<WINDOW> backward = {doc(DOC_REVIEW), doc(DOC_ORDER_FORM), doc(DOC_INFO), button(CMD_REVIEWS)};
    for (WINDOW expected : backward) {
        xvt_test_press(K_F6, KM_CONTROL | KM_SHIFT);
        EXPECT_EQ(xvt_test_focus(), expected);
    }

    // A minimized document opens out when the keyboard comes to it.
    ASSERT_TRUE(xvt_test_minimize(doc(DOC_INFO)));
    xvt_test_press(K_F6, KM_CONTROL);
    EXPECT_EQ(xvt_test_focus(), doc(DOC_INFO));
    RCT c = size_of(doc(DOC_INFO));
    EXPECT_GT(c.bottom, 100) << "no longer a title strip";
}

// Ctrl+W closes the document wherever its keyboard is; Ctrl+P prints it,
// as its Close and Print buttons do.
TEST_F(FocusTest, CtrlWAndCtrlPWorkTheDocumentFromAnyOfItsStops) {
    for (int16_t stop : std::vector<int16_t>{0, DOC_CMD_CLOSE, DOC_CMD_PRINT, DOC_CMD_SIZE, DOC_CMD_FAMILY}) {
        SCOPED_TRACE("from stop " + std::to_string(stop));
        press(CMD_ORDER_FORM);
        press(CMD_INFO);
        tab_to(stop ? item(DOC_INFO, stop) : doc(DOC_INFO));
        xvt_test_clear_messages();
        xvt_test_press('p', KM_CONTROL);
        XVT_TEST_PRINT job = xvt_test_last_print();
        EXPECT_EQ(job.title, "Printing informations on Tarvex ");
        EXPECT_TRUE(job.completed);
        EXPECT_TRUE(fs::exists(job.path)) << job.path;
        fs::remove(job.path);

        xvt_test_press('w', KM_CONTROL);
        EXPECT_EQ(doc(DOC_INFO), 0);
        EXPECT_NE(doc(DOC_ORDER_FORM), 0) << "only the document with the keyboard closes";
        EXPECT_EQ(button_state(CMD_INFO), TOGLBUTN_UP);
        press(CMD_ORDER_FORM);
    }

    // With the keyboard in the main window, neither does anything.
    press(CMD_INFO);
    xvt_test_press(K_F6, KM_CONTROL);
    XVT_TEST_PRINT before = xvt_test_last_print();
    xvt_test_press('p', KM_CONTROL);
    xvt_test_press('w', KM_CONTROL);
    EXPECT_NE(doc(DOC_INFO), 0);
    EXPECT_EQ(xvt_test_last_print().path, before.path);
}

// Everything a document offers, with the keyboard alone: open each, change
// its type, print it, go from window to window and close each.
TEST_F(FocusTest, TheKeyboardAloneOpensChangesPrintsSwitchesAndClosesEveryDocument) {
    for (const DocumentKind& d : DOCUMENTS) {
        SCOPED_TRACE(d.title);
        open_by_keyboard(d.button);
        ASSERT_NE(doc(d.index), 0);
        EXPECT_EQ(xvt_test_focus(), doc(d.index));
        tab_to(item(d.index, DOC_CMD_SIZE));
        xvt_test_press(K_DOWN, KM_ALT);
        xvt_test_press(K_DOWN);
        xvt_test_press(K_DOWN);
        xvt_test_press('\r');
        FONT f{};
        XVTWI_TX_GET_FONT(text(doc(d.index)), &f);
        EXPECT_EQ(f.size, 14);
        xvt_test_press('\t');
        xvt_test_press(K_F4);
        xvt_test_press(K_DOWN);
        xvt_test_press(K_DOWN);
        xvt_test_press('\r');
        XVTWI_TX_GET_FONT(text(doc(d.index)), &f);
        EXPECT_EQ(f.family, FF_FIXED);
        xvt_test_press('p', KM_CONTROL);
        EXPECT_EQ(xvt_test_last_print().title, d.job_title);
        EXPECT_TRUE(fs::exists(xvt_test_last_print().path));
    }
    // All four open: round them to the first opened, and close each.
    for (const DocumentKind& d : DOCUMENTS) {
        SCOPED_TRACE(d.title);
        for (int i = 0; i < 5 && xvt_test_focus() != doc(d.index); ++i) xvt_test_press(K_F6, KM_CONTROL);
        ASSERT_EQ(xvt_test_focus(), doc(d.index));
        xvt_test_press('w', KM_CONTROL);
        EXPECT_EQ(doc(d.index), 0);
        EXPECT_FALSE(focus_name().empty());
    }
    EXPECT_EQ(xvt_test_focus(), button(DOCUMENTS[DOCUMENT_COUNT - 1].button));
    EXPECT_EQ(xvt_test_live_text_edits(), 1) << "only the caption's is left";
}

using KioskFocusTest = InKiosk<FocusTest>;

TEST_F(KioskFocusTest, CtrlPIsRefusedAsThePrintButtonIsWithoutAPrinter) {
    if (std::getenv("TARVEX_CUPS_QUEUE")) GTEST_SKIP() << "a printer is set up";
    press(CMD_INFO);
    XVT_TEST_PRINT before = xvt_test_last_print();
    xvt_test_press('p', KM_CONTROL);
    EXPECT_EQ(xvt_test_last_print().title, before.title);
    EXPECT_EQ(xvt_test_print_progress(), "");
    EXPECT_TRUE(xvt_test_messages().empty());
    EXPECT_TRUE(fs::is_empty(folder));
    // Ctrl+W still closes, as Close does.
    xvt_test_press('w', KM_CONTROL);
    EXPECT_EQ(doc(DOC_INFO), 0);
}

}  // namespace
