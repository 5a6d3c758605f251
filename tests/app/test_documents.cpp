// The four documents: opening and closing, what their windows hold, fonts,
// scrolling, and what happens when windows cannot be made.
#include <algorithm>

#include "catalogue.h"
#include "documents_fixture.h"
#include "internal.h"
#include "slideshow.h"

namespace {

// Puts the pieces together with nothing between them. A wrapped line keeps the blank it was
// wrapped at, so the lines of a text edit joined this way equal the resource strings joined the
// same way, wherever the breaks fall.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l;
    return out;
}

// ---- The texts --------------------------------------------------------------

TEST(DocumentTexts, EveryLineIsThereAndFitsAFixedPitchPage) {
    // This test has no fixture, so it clears the toolkit's state itself; the strings are read
    // without the program being started.
    xvt_test_reset();
    // A block of string ids, its last one included, and those of its lines that may hold nothing
    // but blanks.
    struct Shape {
        int16_t first, last;
        std::vector<int16_t> empty;  // lines that must be empty
    };
    const Shape shapes[] = {
        {700, 715, {701, 702, 703, 705, 707, 709, 711, 713, 715}},
        {800, 857, {800, 856, 857}},
        {900, 961, {}},
        {1100, 1169, {1102, 1168, 1169}},
    };
    for (const Shape& s : shapes) {
        for (int16_t id = s.first; id <= s.last; ++id) {
            char buf[256];
            ASSERT_NE(GET_RES_STR(id, buf, sizeof buf), nullptr) << "line " << id;
            std::string line = buf;
            EXPECT_LE(line.size(), 78u) << id;
            // Printable ASCII, from the blank to the tilde. Tabs and accented letters would not
            // keep a fixed-pitch page in line.
            for (char ch : line) EXPECT_TRUE(ch >= ' ' && ch < 127) << id;
            bool must_be_empty = std::find(s.empty.begin(), s.empty.end(), id) != s.empty.end();
            if (must_be_empty) {
                // Blanks are let through: a line counts as empty when it holds no other character.
                EXPECT_EQ(line.find_first_not_of(' '), std::string::npos) << id;
            }
        }
        char buf[256];
        // The missing string after the block proves that the table above covers it to its end.
        EXPECT_EQ(GET_RES_STR(s.last + 1, buf, sizeof buf), nullptr) << "nothing follows " << s.last;
    }
    // The information sheet is one paragraph on every other line, under a
    // heading centred with leading blanks.
    for (int16_t id : {700, 704, 706, 708, 710, 712, 714}) {
        char buf[256];
        GET_RES_STR(id, buf, sizeof buf);
        // More than 20 characters tells a line of text from the empty ones between.
        EXPECT_GT(std::string(buf).size(), 20u) << id;
    }
    char heading[256];
    GET_RES_STR(700, heading, sizeof heading);
    EXPECT_EQ(heading[0], ' ');
    // The order form ends with the maker's address, indented, and a call
    // to fax it.
    for (int16_t id = 954; id <= 958; ++id) {
        char buf[256];
        GET_RES_STR(id, buf, sizeof buf);
        // A search from the back that may start no later than 0 answers whether the text begins
        // with these four blanks.
        EXPECT_EQ(std::string(buf).rfind("    ", 0), 0u) << id;
    }
    char closing[256];
    GET_RES_STR(961, closing, sizeof closing);
    // The first letter is left out so that the word matches with a capital or without.
    EXPECT_NE(std::string(closing).find("ax"), std::string::npos);
}

// ---- Opening and closing ------------------------------------------------------

TEST_F(DocumentTest, EachButtonOpensItsDocumentAndClosesItAgain) {
    for (const DocumentKind& d : DOCUMENTS) {
        SCOPED_TRACE(window_title(d.button));
        press(d.button);
        WINDOW w = doc(d.index);
        // Asserted, because the handle is used for all that follows in this round.
        ASSERT_GT(w, 0);
        EXPECT_EQ(GET_WINDOW_TYPE(w), W_DOC);
        EXPECT_EQ(GET_PARENT(w), task);
        char title[64];
        GET_TITLE(w, title, sizeof title);
        EXPECT_STREQ(title, window_title(d.button)) << "trailing blanks included";
        EXPECT_EQ(button_state(d.button), TOGLBUTN_DOWN);
        // The others are looked at in each round, so a document that presses a neighbour's button
        // is caught whichever pair it is.
        for (const DocumentKind& other : DOCUMENTS) {
            if (other.index != d.index) {
                EXPECT_EQ(button_state(other.button), TOGLBUTN_UP) << "only its own button";
            }
        }
        // With a document open no timer may be left at all, since a running one would go on
        // changing slides behind it.
        EXPECT_TRUE(timers().empty()) << "the show stops while a document is open";
        EXPECT_EQ(xvt_test_menu_enabled(task, MENU_REVIEWS), d.index != DOC_REVIEW);

        // The document is its whole block of strings: every id from its
        // first to its last is a line, and the ids either side are not strings.
        char none[8];
        // end is one past the last line: 16 lines from 700 give 716. It serves both as the loop's
        // limit and as the id that must not exist.
        const int16_t first = d.first_line_id, end = static_cast<int16_t>(d.first_line_id + d.line_count());
        // The small buffer is enough because it is the result that counts here and not the text;
        // the texts themselves come from res_str.
        EXPECT_FALSE(GET_RES_STR(first - 1, none, sizeof none)) << "the block starts at its first line";
        EXPECT_FALSE(GET_RES_STR(end, none, sizeof none)) << "the block ends with its last line";
        std::string all;
        for (int16_t id = first; id < end; ++id) {
            EXPECT_TRUE(GET_RES_STR(id, none, sizeof none)) << "string " << id;
            all += res_str(id);
        }
        std::vector<std::string> shown = xvt_test_tx_lines(text(w));
        // A long string may wrap into several lines, so the number shown can exceed the number of
        // strings but not fall below it.
        EXPECT_GE(shown.size(), static_cast<size_t>(d.line_count())) << "one line at least for every string";
        EXPECT_EQ(joined(shown), all);
        EXPECT_EQ(shown[0], res_str(first));

        press(d.button);
        EXPECT_EQ(doc(d.index), 0);
        // The handle kept from before the closing is asked, because the table has already
        // forgotten it.
        EXPECT_EQ(GET_WINDOW_TYPE(w), 0) << "the window is gone";
        EXPECT_EQ(button_state(d.button), TOGLBUTN_UP);
        EXPECT_TRUE(xvt_test_menu_enabled(task, MENU_REVIEWS));
        EXPECT_EQ(timers().size(), 1u) << "closing the last document starts the show again";
    }
    // Looked at once after all four documents, so a message from any round counts.
    EXPECT_TRUE(all_but_debug().empty());
}

TEST_F(DocumentTest, EveryWayOfClosingPutsTheButtonUpAndEnablesReviews) {
    enum Open { BY_BUTTON, BY_MENU };
    enum Close { TOOLBAR_BUTTON, CLOSE_BUTTON, CLOSE_BOX };
    struct Case {
        const char* name;
        Open open;
        Close close;
    };
    // All six pairs of two ways to open and three to close, since the button and the menu item
    // have to end up right even when neither was what the user touched.
    const Case cases[] = {
        {"button, button", BY_BUTTON, TOOLBAR_BUTTON}, {"button, Close", BY_BUTTON, CLOSE_BUTTON},
        {"button, close box", BY_BUTTON, CLOSE_BOX},   {"menu, button", BY_MENU, TOOLBAR_BUTTON},
        {"menu, Close", BY_MENU, CLOSE_BUTTON},        {"menu, close box", BY_MENU, CLOSE_BOX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.open == BY_MENU)
            ASSERT_TRUE(xvt_test_choose_menu(task, MENU_REVIEWS));
        else
            press(CMD_REVIEWS);
        // A choice from the menu does its work through events, so they are run before the table is
        // read.
        xvt_test_process_events();
        WINDOW w = doc(DOC_REVIEW);
        ASSERT_GT(w, 0);
        EXPECT_EQ(button_state(CMD_REVIEWS), TOGLBUTN_DOWN) << "DOWN however it opened";
        EXPECT_FALSE(xvt_test_menu_enabled(task, MENU_REVIEWS));
        // The item is refused while the review is open, so the menu cannot open it a second time.
        EXPECT_FALSE(xvt_test_choose_menu(task, MENU_REVIEWS)) << "a disabled item cannot be chosen";

        switch (c.close) {
            case TOOLBAR_BUTTON: press(CMD_REVIEWS); break;
            case CLOSE_BUTTON: click(item(DOC_REVIEW, DOC_CMD_CLOSE)); break;
            case CLOSE_BOX: xvt_test_close_box(w); break;
        }
        // The frame and the toolbar take different ways to the same end; by now the window has to
        // be gone for each of them.
        xvt_test_process_events();
        EXPECT_EQ(GET_WINDOW_TYPE(w), 0);
        EXPECT_EQ(doc(DOC_REVIEW), 0);
        EXPECT_EQ(button_state(CMD_REVIEWS), TOGLBUTN_UP);
        EXPECT_TRUE(xvt_test_menu_enabled(task, MENU_REVIEWS));
        // Exactly one timer: none would leave the show standing, and two would make it run at
        // double pace.
        EXPECT_EQ(timers().size(), 1u);
    }
    EXPECT_TRUE(all_but_debug().empty());
}

TEST_F(DocumentTest, TheShowWaitsForTheLastDocumentToClose) {
    press(CMD_INFO);
    // Info stopped the timer and Next starts it again while the document stays open. This is the
    // state in which closing the document could add a second timer.
    press(CMD_NEXT);
    EXPECT_EQ(timers().size(), 1u) << "Next starts the show even with a document open";
    xvt_test_close_box(doc(DOC_INFO));
    EXPECT_EQ(timers().size(), 1u) << "closing the document leaves exactly one timer";
    EXPECT_EQ(slide_show.current_slide, 1) << "the show goes on from where it stood";

    press(CMD_QUESTIONS);
    press(CMD_REVIEWS);
    // The documents are closed one after the other, and the show may not start again until the
    // second one has gone.
    click(item(DOC_QUESTIONS, DOC_CMD_CLOSE));
    EXPECT_TRUE(timers().empty()) << "one document is still open";
    click(item(DOC_REVIEW, DOC_CMD_CLOSE));
    EXPECT_EQ(timers().size(), 1u);

    press(CMD_ORDER_FORM);
    press(CMD_INFO);
    // The order form is closed here and the sheet stays, so the closing of a document opened
    // earlier must not start the show either.
    press(CMD_ORDER_FORM);
    EXPECT_TRUE(timers().empty()) << "any command stops the show, and a document is still open";
    press(CMD_INFO);
    EXPECT_EQ(timers().size(), 1u);
}

TEST_F(DocumentTest, SessionQuitFromADocumentEndsTheProgram) {
    press(CMD_REVIEWS);
    WINDOW w = doc(DOC_REVIEW);
    EVENT ask{};
    ask.type = E_QUIT;
    // With query set the event merely asks whether the session may end; the second event below
    // leaves it false and means it.
    ask.v.query.query = true;
    DISPATCH_EVENT(w, &ask);
    EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), task) << "asking changes nothing";
    EVENT quit{};
    quit.type = E_QUIT;
    DISPATCH_EVENT(w, &quit);
    xvt_test_process_events();
    // A task window of 0 shows that the program has ended and not just closed the document the
    // event was sent to.
    EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), 0);
    // The open document's text edit has to be released on this way out as well.
    EXPECT_EQ(xvt_test_live_text_edits(), 0);
}

// ---- Where they open ----------------------------------------------------------

TEST_F(DocumentTest, PlacementDefaultCascadedAndAfterTile) {
    int16_t sx = static_cast<int16_t>(GET_VALUE(0, ATTR_DOC_STAGGER_HORZ));
    int16_t sy = static_cast<int16_t>(GET_VALUE(0, ATTR_DOC_STAGGER_VERT));
    RCT d = default_place();
    // Both edges move by the same amount, so the cascaded window keeps its size: the default place
    // set off by the toolkit's stagger across and down.
    RCT step{static_cast<int16_t>(d.top + sy), static_cast<int16_t>(d.left + sx), static_cast<int16_t>(d.bottom + sy),
             static_cast<int16_t>(d.right + sx)};
    struct Case {
        const char* name;
        std::vector<int16_t> before;  // commands first: buttons or menu tags
        int16_t open;
        RCT expected;
    };
    // A negative value cannot be taken for a command or a menu tag, so it can stand in the same
    // list with them.
    constexpr int16_t MINIMIZE_LAST = -1;
    // A new document is cascaded from the last one while that is open, minimized included, and
    // goes to the default place when it has closed or after Tile. The empty rectangle in the last
    // row says that the place is not known beforehand and is worked out in the loop.
    const Case cases[] = {
        {"first of all", {}, CMD_INFO, d},
        {"while the last one is open", {CMD_INFO}, CMD_REVIEWS, step},
        {"while the last one is minimized", {CMD_INFO, MINIMIZE_LAST}, CMD_REVIEWS, step},
        {"after the last one closed", {CMD_INFO, CMD_INFO}, CMD_REVIEWS, d},
        {"after Tile", {CMD_INFO, MENU_TILE}, CMD_REVIEWS, d},
        {"after Cascade", {CMD_INFO, MENU_TILE, MENU_CASCADE}, CMD_REVIEWS, RCT{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one test body, so the program is reset and started again by hand;
        // otherwise windows and the place of the last document would carry over.
        xvt_test_reset();
        SetUp();
        for (int16_t cmd : c.before) {
            // The numbers tell what to do: the marker minimizes, values over 600 are menu tags and
            // the rest are toolbar commands.
            if (cmd == MINIMIZE_LAST)
                ASSERT_TRUE(xvt_test_minimize(doc_table[last_document].window));
            else if (cmd > 600)
                ASSERT_TRUE(xvt_test_choose_menu(task, cmd));
            else
                press(cmd);
        }
        // Read before the new document opens, because opening it changes last_document. If the
        // last one has closed there is no window, and its place stays empty.
        WINDOW last = doc_table[last_document].window;
        RCT last_place = last > 0 ? placed(last) : RCT{};
        press(c.open);
        RCT got = placed(doc(c.open == CMD_INFO ? DOC_INFO : DOC_REVIEW));
        RCT want = c.expected;
        // A real place never has its bottom at 0, so this picks out the row after Cascade.
        // Stepping from where the last window is now covers whatever place the cascade gave it.
        if (want.bottom == 0)  // one step from where the cascade left the last one
            want = RCT{static_cast<int16_t>(last_place.top + sy), static_cast<int16_t>(last_place.left + sx),
                       static_cast<int16_t>(last_place.bottom + sy), static_cast<int16_t>(last_place.right + sx)};
        EXPECT_TRUE(same_rect(got, want)) << to_string(got) << " want " << to_string(want);
    }
}

// ---- The window and what it holds ----------------------------------------------

TEST_F(DocumentTest, AWindowHoldsItsToolbarTextAndScrollBar) {
    press(CMD_REVIEWS);
    WINDOW w = doc(DOC_REVIEW);
    RCT c = size_of(w);
    EXPECT_TRUE(xvt_test_menu_items(w).empty()) << "no menu bar";

    WINDOW bar = doc_table[DOC_REVIEW].toolbar;
    EXPECT_EQ(GET_PARENT(bar), w);
    // An RCT lists top, left, bottom, right: the toolbar is 28 high and 2000 wide, reaching past
    // the document's right edge so that widening the window needs no new size.
    EXPECT_TRUE(same_rect(outer(bar), RCT{0, 0, 28, 2000})) << to_string(outer(bar));
    // Each button is 22 pixels square, from 3 to 25 down and from 16 to 38 across.
    EXPECT_TRUE(same_rect(outer(item(DOC_REVIEW, DOC_CMD_CLOSE)), RCT{3, 16, 25, 38}));
    EXPECT_TRUE(same_rect(outer(item(DOC_REVIEW, DOC_CMD_PRINT)), RCT{3, 50, 25, 72}));
    EXPECT_EQ(xvt_test_control_text(item(DOC_REVIEW, DOC_CMD_SIZE)), "10");
    EXPECT_EQ(xvt_test_control_text(item(DOC_REVIEW, DOC_CMD_FAMILY)), "Helvetica");

    TXEDIT tx = text(w);
    // The text starts 12 pixels under the toolbar and leaves 30 on the right: 20 for the scroll
    // bar and 10 of margin beyond it.
    EXPECT_TRUE(same_rect(xvt_test_tx_border(tx),
                          RCT{40, 10, static_cast<int16_t>(c.bottom - 2), static_cast<int16_t>(c.right - 30)}));
    FONT f{};
    XVTWI_TX_GET_FONT(tx, &f);
    EXPECT_EQ(f.family, FF_HELVETICA);
    EXPECT_EQ(f.style, FS_BOLD);
    EXPECT_EQ(f.size, 10);
    WINDOW v = vbar(w);
    ASSERT_NE(v, 0);
    EXPECT_EQ(GET_WINDOW_TYPE(v), WC_VSCROLL);
    EXPECT_TRUE(same_rect(outer(v), RCT{40, static_cast<int16_t>(c.right - 30), static_cast<int16_t>(c.bottom - 2),
                                        static_cast<int16_t>(c.right - 10)}))
        << to_string(outer(v));
    // At its opening size the review fits across, so there is no second bar.
    EXPECT_EQ(hbar(w), 0);

    // What the user sees: white behind the text, the headline's black ink,
    // the toolbar's grey.
    XVT_TEST_IMAGE shot = xvt_test_grab(w);
    // The grabbed picture takes x before y, the other way round from a PNT. Both spots lie in the
    // margins beside the text, and the third in the toolbar left of its first button.
    EXPECT_EQ(shot.at(5, 100), RGB_WHITE);
    EXPECT_EQ(shot.at(c.right - 5, 100), RGB_WHITE);
    EXPECT_EQ(shot.at(5, 10), 0xC0C0C0u);
    // Counts black points in the upper rows of the text, inside its border. The limit of 100 is
    // well above stray points and leaves room for differences in how letters are drawn.
    int ink = 0;
    for (int y = 44; y < 64; ++y)
        for (int x = 14; x < c.right - 34; ++x) ink += shot.at(x, y) == RGB_BLACK;
    EXPECT_GT(ink, 100) << "the first line is drawn";
}

TEST_F(DocumentTest, CloseBoxAndMinimizeWorkOnTheFrame) {
    press(CMD_INFO);
    WINDOW w = doc(DOC_INFO);
    EXPECT_TRUE(xvt_test_minimize(w));
    EXPECT_EQ(button_state(CMD_INFO), TOGLBUTN_DOWN) << "a minimized document is still open";
    // A window already minimized is refused, so the close box that follows works on a minimized
    // frame.
    EXPECT_FALSE(xvt_test_minimize(w));
    xvt_test_close_box(w);
    EXPECT_EQ(GET_WINDOW_TYPE(w), 0);
    EXPECT_EQ(button_state(CMD_INFO), TOGLBUTN_UP);
}

// ---- Fonts ----------------------------------------------------------------------

TEST_F(DocumentTest, FontListsChangeOnlyTheirOwnDocument) {
    // Two documents are open so that a change meant for one can be seen to leave the other alone.
    press(CMD_INFO);
    press(CMD_REVIEWS);
    WINDOW w = doc(DOC_REVIEW);
    struct Case {
        int16_t list;
        int32_t entry;
        FONT font;
    };
    // The choices build on each other, one property at a time: the second row sets 18 points and
    // expects the Times chosen in the first. A change that put the other property back to its
    // default would fail here.
    const Case cases[] = {
        {DOC_CMD_FAMILY, 1, {FF_TIMES, FS_BOLD, 10}},     {DOC_CMD_SIZE, 4, {FF_TIMES, FS_BOLD, 18}},
        {DOC_CMD_FAMILY, 2, {FF_FIXED, FS_BOLD, 18}},     {DOC_CMD_SIZE, 7, {FF_FIXED, FS_BOLD, 24}},
        {DOC_CMD_FAMILY, 0, {FF_HELVETICA, FS_BOLD, 24}}, {DOC_CMD_SIZE, 0, {FF_HELVETICA, FS_BOLD, 10}},
    };
    int32_t lines_at_10 = TX_GET_NUM_LINES(text(w));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + "/" + std::to_string(c.entry));
        xvt_test_scroll(vbar(w), SC_PAGE_DOWN);
        ASSERT_GT(first_line(w), 0);
        xvt_test_choose_list_entry(item(DOC_REVIEW, c.list), c.entry);
        // The busy cursor has to be seen before events run, because processing them takes it away
        // again.
        EXPECT_TRUE(xvt_test_wait_cursor()) << "busy while it re-wraps";
        xvt_test_process_events();
        EXPECT_FALSE(xvt_test_wait_cursor());
        FONT f{};
        XVTWI_TX_GET_FONT(text(w), &f);
        EXPECT_EQ(f.family, c.font.family);
        EXPECT_EQ(f.style, c.font.style);
        EXPECT_EQ(f.size, c.font.size);
        // The program's own table has to agree with the text edit, as both keep the font.
        EXPECT_EQ(doc_fonts[DOC_REVIEW].size, c.font.size);
        EXPECT_EQ(first_line(w), 0) << "back to the first line";
        EXPECT_EQ(xvt_test_scroll_bar(vbar(w)).pos, 0);
        // Compared at 24 points alone, where the type is large enough to force more lines in
        // either family that is tried.
        if (c.font.size == 24) {
            EXPECT_GT(TX_GET_NUM_LINES(text(w)), lines_at_10) << "bigger type, more lines";
        }
        FONT other{};
        XVTWI_TX_GET_FONT(text(doc(DOC_INFO)), &other);
        EXPECT_EQ(other.family, FF_HELVETICA);
        EXPECT_EQ(other.size, 10);
    }

    xvt_test_choose_list_entry(item(DOC_REVIEW, DOC_CMD_FAMILY), 1);
    // Pressed twice, the button closes the document and opens it again.
    press(CMD_REVIEWS);
    press(CMD_REVIEWS);
    FONT f{};
    XVTWI_TX_GET_FONT(text(doc(DOC_REVIEW)), &f);
    EXPECT_EQ(f.family, FF_HELVETICA) << "a reopened document starts at 10-point bold sans-serif";
    EXPECT_EQ(f.size, 10);
    EXPECT_EQ(xvt_test_control_text(item(DOC_REVIEW, DOC_CMD_FAMILY)), "Helvetica");
}

// A font change that keeps the number of wrapped lines still changes how
// many of them the view holds: the thumb's track must end where the text
// does, whichever font.
TEST_F(DocumentTest, AfterAFontChangeTheEndOfTheTrackIsTheEndOfTheText) {
    struct Case {
        const char* name;
        int16_t list;
        int32_t entry;
    };
    const Case cases[] = {
        {"Times", DOC_CMD_FAMILY, 1},
        {"Courier", DOC_CMD_FAMILY, 2},
        {"12 points", DOC_CMD_SIZE, 1},
        {"24 points", DOC_CMD_SIZE, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each font starts from a fresh program, so the size or family of the row before has no
        // part in it.
        xvt_test_reset();
        SetUp();
        press(CMD_QUESTIONS);
        WINDOW w = doc(DOC_QUESTIONS);
        WINDOW v = vbar(w);
        int32_t lines_before = TX_GET_NUM_LINES(text(w));
        xvt_test_choose_list_entry(item(DOC_QUESTIONS, c.list), c.entry);
        xvt_test_process_events();
        int32_t lines = TX_GET_NUM_LINES(text(w)), visible = visible_lines(w);
        if (c.list == DOC_CMD_FAMILY && c.entry == 1) {
            // Times is the case described above: the number of lines stays and only the number in
            // view may change. If the text were reworded so that this no longer held, the test
            // would miss its point, so it stops here.
            ASSERT_EQ(lines, lines_before) << "Times wraps Questions into as many lines as Helvetica";
        }
        ASSERT_GT(lines, visible);
        XVT_TEST_SCROLL s = xvt_test_scroll_bar(v);
        EXPECT_EQ(s.page, visible) << "the thumb is as long as the view";
        EXPECT_EQ(s.last, lines - visible) << "the track ends where the last line reaches the bottom";

        xvt_test_drag_thumb(v, s.last);
        int32_t bottom = first_line(w);
        EXPECT_EQ(bottom, lines - visible);
        EXPECT_EQ(xvt_test_scroll_bar(v).pos, bottom);
        xvt_test_key(w, K_END);
        EXPECT_EQ(first_line(w), bottom) << "End shows what the thumb at the bottom shows";
        xvt_test_scroll(v, SC_LINE_DOWN);
        EXPECT_EQ(first_line(w), bottom) << "nothing below the last line";
        // The thumb may not run on when the text cannot, or the next step up would move one of
        // them and not the other.
        EXPECT_EQ(xvt_test_scroll_bar(v).pos, bottom);
        xvt_test_scroll(v, SC_LINE_UP);
        EXPECT_EQ(first_line(w), bottom - 1);
        EXPECT_EQ(xvt_test_scroll_bar(v).pos, bottom - 1) << "the thumb moves with the text";
    }
}

TEST_F(DocumentTest, AListWithoutASelectionLeavesTheFont) {
    press(CMD_REVIEWS);
    WINDOW list = item(DOC_REVIEW, DOC_CMD_SIZE);
    // Taking the selection off entry 0, the size in use, leaves the list with none, which it
    // reports as -1.
    WIN_LIST_SET_SEL(list, 0, false);
    ASSERT_EQ(WIN_LIST_GET_SEL_INDEX(list), -1);
    // Called directly, since the point is what the function does with a list that has no choice to
    // give.
    change_document_font(doc(DOC_REVIEW), DOC_CMD_SIZE);
    FONT f{};
    XVTWI_TX_GET_FONT(text(doc(DOC_REVIEW)), &f);
    EXPECT_EQ(f.size, 10);
    // No busy cursor: the function gave up before it began to wrap the text again.
    EXPECT_FALSE(xvt_test_wait_cursor());
}

// ---- Scrolling ------------------------------------------------------------------

TEST_F(DocumentTest, ScrollBarActionsMoveTheTextAndTheThumbFollows) {
    press(CMD_REVIEWS);
    WINDOW w = doc(DOC_REVIEW);
    WINDOW v = vbar(w);
    int32_t lines = TX_GET_NUM_LINES(text(w)), visible = visible_lines(w), last_first = lines - visible;
    ASSERT_GT(last_first, 25) << "the review is longer than its window";
    XVT_TEST_SCROLL s = xvt_test_scroll_bar(v);
    EXPECT_EQ(s.first, 0);
    EXPECT_EQ(s.last, last_first) << "the thumb stops where the last line reaches the bottom";
    EXPECT_EQ(s.page, visible);
    int32_t min = -1, max = -1;
    GET_SCROLL_RANGE(v, HVSCROLL, &min, &max);
    // The range holds all lines and the proportion those in view, so the furthest position is the
    // difference: with 60 and 20 the range ends at 60 and the thumb at 40. The two checks above
    // read that end from the drawn bar.
    EXPECT_EQ(max, lines);
    EXPECT_EQ(GET_SCROLL_PROPORTION(v, HVSCROLL), visible);

    struct Step {
        int16_t action;
        int32_t pos;  // for a drag
        int32_t first;
    };
    // Each row goes on from the one before. A line is 1 and a page 10, so 1 becomes 11, then 10,
    // then 0. Moves beyond either end stay at 0 or last_first, and a drag to 9999 is brought back
    // to the end.
    const Step steps[] = {
        {SC_LINE_DOWN, 0, 1},
        {SC_PAGE_DOWN, 0, 11},
        {SC_LINE_UP, 0, 10},
        {SC_PAGE_UP, 0, 0},
        {SC_PAGE_UP, 0, 0},
        {SC_LINE_UP, 0, 0},
        {SC_THUMBTRACK, 20, 20},
        {SC_THUMBTRACK, 3, 3},
        {SC_THUMBTRACK, 9999, last_first},
        {SC_LINE_DOWN, 0, last_first},
        {SC_PAGE_DOWN, 0, last_first},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(std::to_string(st.action) + " " + std::to_string(st.pos));
        if (st.action == SC_THUMBTRACK)
            xvt_test_drag_thumb(v, st.pos);
        else
            xvt_test_scroll(v, st.action);
        EXPECT_EQ(first_line(w), st.first);
        EXPECT_EQ(xvt_test_scroll_bar(v).pos, st.first);
    }
    // At the end the last line stands at the bottom of the view.
    std::vector<std::string> shown = xvt_test_tx_lines(text(w));
    // The first line and the number in view add up to the whole text, with no empty space left
    // under the last line.
    EXPECT_EQ(first_line(w) + visible, static_cast<int32_t>(shown.size()));
}

TEST_F(DocumentTest, AShortDocumentHasNoThumb) {
    press(CMD_INFO);
    WINDOW w = doc(DOC_INFO);
    // The sheet has to fit its window whole, or the bar would rightly have a thumb.
    ASSERT_LE(TX_GET_NUM_LINES(text(w)), visible_lines(w));
    XVT_TEST_SCROLL s = xvt_test_scroll_bar(vbar(w));
    EXPECT_EQ(s.last, 0);
    EXPECT_EQ(s.page, 0) << "no thumb";
    // The bar is there all the same and its arrows can be pressed, with nothing to move.
    xvt_test_scroll(vbar(w), SC_LINE_DOWN);
    EXPECT_EQ(first_line(w), 0);
    // As shown: the track between the arrows is bare, where a long
    // document's bar shows its thumb, grey and edged.
    auto thumb_rows = [](WINDOW bar) {
        XVT_TEST_IMAGE img = xvt_test_grab(bar);
        int rows = 0;
        // The arrows are as high as the bar is wide, so that much is left out at both ends: a bar
        // 20 wide and 300 high is looked at from row 20 to 279, down its middle column.
        for (int y = img.width; y < img.height - img.width; ++y)
            rows += img.at(img.width / 2, y) == 0x989898 || img.at(img.width / 2, y) == 0x5a5a5a;
        return rows;
    };
    EXPECT_EQ(thumb_rows(vbar(w)), 0) << "no thumb is drawn";
    press(CMD_INFO);
    press(CMD_REVIEWS);
    // The long document is the counter-check: if the two greys were no longer the thumb's, the
    // count of 0 above would prove nothing.
    EXPECT_GT(thumb_rows(vbar(doc(DOC_REVIEW))), 20) << "a long document's bar shows its thumb";
}

TEST_F(DocumentTest, WheelAndKeysScrollLikeTheBar) {
    press(CMD_ORDER_FORM);
    WINDOW w = doc(DOC_ORDER_FORM);
    int32_t last_first = TX_GET_NUM_LINES(text(w)) - visible_lines(w);
    ASSERT_GT(last_first, 15);
    struct Step {
        const char* what;
        std::function<void()> act;
        int32_t first;
    };
    PNT over_text{100, 100};
    // A key that arrives at a toolbar button still has to scroll the document it belongs to.
    WINDOW close_button = item(DOC_ORDER_FORM, DOC_CMD_CLOSE);
    // One walk again, each row from the last. A wheel notch is three lines, so one notch gives 3,
    // Down 4, Page down 14, and two notches back 8. Page up from 7 stops at 0. Home and End
    // without Ctrl move the caret along its line and leave the view.
    const Step steps[] = {
        {"wheel towards the user", [&] { xvt_test_wheel(w, over_text, -1); }, 3},
        {"down arrow", [&] { xvt_test_key(w, K_DOWN); }, 4},
        {"page down", [&] { xvt_test_key(w, K_NEXT); }, 14},
        {"wheel away", [&] { xvt_test_wheel(w, over_text, 2); }, 8},
        {"up arrow on a toolbar button", [&] { xvt_test_key(close_button, K_UP); }, 7},
        {"page up", [&] { xvt_test_key(w, K_PREV); }, 0},
        {"ctrl+end", [&] { xvt_test_key(w, K_END, KM_CONTROL); }, last_first},
        {"end: the caret's, to its line's end", [&] { xvt_test_key(w, K_END); }, last_first},
        {"ctrl+home", [&] { xvt_test_key(w, K_HOME, KM_CONTROL); }, 0},
        {"home: the caret's, to its line's start", [&] { xvt_test_key(w, K_HOME); }, 0},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        EXPECT_EQ(first_line(w), st.first);
        EXPECT_EQ(xvt_test_scroll_bar(vbar(w)).pos, st.first) << "the bar follows";
    }
    // Some of these keys could also drive the show, which has to stay on its first slide.
    EXPECT_EQ(slide_show.current_slide, 0) << "keys in a document do not reach the slide show";
}

TEST_F(DocumentTest, HorizontalBarScrollsByPixels) {
    press(CMD_ORDER_FORM);
    WINDOW w = doc(DOC_ORDER_FORM);
    // At 300 pixels the order form is wider than its view, which is what brings the horizontal bar
    // up.
    xvt_test_resize_client(w, 300, 300);
    WINDOW h = hbar(w);
    ASSERT_NE(h, 0) << "a narrower window gets a horizontal bar";
    // The range is the text's width in pixels, the thumb the view's.
    int32_t min = -1, max = -1;
    GET_SCROLL_RANGE(h, HVSCROLL, &min, &max);
    RCT view{};
    XVTWI_TX_GET_VIEW(text(w), &view);
    int32_t view_width = view.right - view.left;
    EXPECT_EQ(max, XVTWI_TX_GET_TEXT_WIDTH(text(w)));
    EXPECT_GT(max, view_width);
    EXPECT_EQ(GET_SCROLL_PROPORTION(h, HVSCROLL), view_width);
    // Asks the text itself how far it is moved to the left, so the bar's position can be checked
    // against it. The -1 would show a call that fills in nothing.
    auto offset = [&] {
        int32_t o = -1;
        TX_GET_ORIGIN(text(w), nullptr, nullptr, nullptr, &o);
        return o;
    };
    struct Step {
        std::function<void()> act;
        int32_t offset;
    };
    // An arrow and a key each move 10 pixels: 10, 20 and back to 10. The drag goes to 40, the Left
    // key to 30, and a page left from there stops at 0.
    const Step steps[] = {
        {[&] { xvt_test_scroll(h, SC_LINE_DOWN); }, 10}, {[&] { xvt_test_key(w, K_RIGHT); }, 20},
        {[&] { xvt_test_scroll(h, SC_LINE_UP); }, 10},   {[&] { xvt_test_drag_thumb(h, 40); }, 40},
        {[&] { xvt_test_key(w, K_LEFT); }, 30},          {[&] { xvt_test_scroll(h, SC_PAGE_UP); }, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(offset(), steps[i].offset);
        EXPECT_EQ(xvt_test_scroll_bar(h).pos, steps[i].offset);
    }
    // A page right stops where the widest line's end comes into view.
    xvt_test_scroll(h, SC_PAGE_DOWN);
    int32_t end = offset();
    // With a text 500 pixels wide and a view of 260 the furthest offset is 240, and one page is
    // enough to get there.
    EXPECT_EQ(end, max - view_width);
    EXPECT_EQ(xvt_test_scroll_bar(h).pos, end);
    EXPECT_EQ(xvt_test_scroll_bar(h).last, end) << "the thumb at the end of its track";
    // One more step right at the end moves neither the text nor the thumb.
    xvt_test_scroll(h, SC_LINE_DOWN);
    EXPECT_EQ(offset(), end);
}

// The thumb moves only as far as the text does, and a bar with nothing to
// scroll has no room to move in.
// The scroll bar's own menu (a right click on it) moves the text, and the
// thumb shows where the text went, whichever entry is chosen.
TEST_F(DocumentTest, TheScrollBarsOwnMenuMovesTheTextWithTheThumb) {
    press(CMD_QUESTIONS);
    WINDOW w = doc(DOC_QUESTIONS);
    xvt_test_resize_client(w, 400, 250);  // a short thumb, so its track has a middle
    WINDOW v = vbar(w);
    ASSERT_NE(v, 0);
    RCT bar{};
    GET_CLIENT_RECT(v, &bar);
    // The vertical half comes first. A click here falls on the middle of the track, which "Scroll
    // here" turns into a position between the two ends.
    const PNT middle{i16(bar.bottom / 2), i16(bar.right / 2)};
    const int32_t last = xvt_test_scroll_bar(v).last;
    ASSERT_GT(last, 0);
    struct Step {
        const char* entry;
        PNT where;
        // A condition and not a number, because where the middle of the track leads depends on the
        // height of the lines.
        std::function<bool(int32_t first, int32_t before)> expected;  // first line shown, before and after
    };
    // The order matters: Bottom comes before Top so that both have to move, and "Scroll here"
    // leaves the text between its ends, where the last two entries have room to move it.
    const Step steps[] = {
        {"Bottom", {10, 5}, [&](int32_t first, int32_t) { return first == last; }},
        {"Top", {10, 5}, [](int32_t first, int32_t) { return first == 0; }},
        {"Scroll here", middle, [&](int32_t first, int32_t) { return first > 0 && first < last; }},
        {"Scroll up", middle, [](int32_t first, int32_t before) { return first == before - 1; }},
        {"Page down", middle, [](int32_t first, int32_t before) { return first > before + 1; }},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.entry);
        int32_t before = first_line(w);
        ASSERT_TRUE(xvt_test_scroll_menu(v, st.where, st.entry));
        EXPECT_TRUE(st.expected(first_line(w), before)) << "first line shown " << before << ", then " << first_line(w);
        EXPECT_EQ(xvt_test_scroll_bar(v).pos, first_line(w)) << "the thumb shows the text's first line";
    }
    // An entry that is not in the menu gives false, which is what makes the assertion in the loop
    // worth something.
    EXPECT_FALSE(xvt_test_scroll_menu(v, middle, "No such entry"));

    // Across: the right edge is the end of the widest line.
    press(CMD_ORDER_FORM);
    WINDOW o = doc(DOC_ORDER_FORM);
    xvt_test_resize_client(o, 300, 300);
    WINDOW h = hbar(o);
    ASSERT_NE(h, 0);
    ASSERT_TRUE(xvt_test_scroll_menu(h, PNT{5, 10}, "Right edge"));
    int32_t offset = -1;
    TX_GET_ORIGIN(text(o), nullptr, nullptr, nullptr, &offset);
    XVT_TEST_SCROLL s = xvt_test_scroll_bar(h);
    EXPECT_GT(offset, 0);
    // The text and the thumb have to agree on the right edge, and that has to be the end of the
    // track.
    EXPECT_EQ(s.pos, offset);
    EXPECT_EQ(s.pos, s.last);
}

TEST_F(DocumentTest, TheHorizontalThumbShowsTheTextsRealOffset) {
    auto offset = [](WINDOW w) {
        int32_t o = -1;
        TX_GET_ORIGIN(text(w), nullptr, nullptr, nullptr, &o);
        return o;
    };
    press(CMD_ORDER_FORM);
    WINDOW w = doc(DOC_ORDER_FORM);
    xvt_test_resize_client(w, 300, 300);
    WINDOW h = hbar(w);
    ASSERT_NE(h, 0);
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // No positions are written down here, as the text and its thumb are compared with each other
    // after each step. Several steps push on at an end, where a thumb that counted steps by itself
    // would run ahead of the text.
    const Step steps[] = {
        {"line right", [&] { xvt_test_scroll(h, SC_LINE_DOWN); }},
        {"page right", [&] { xvt_test_scroll(h, SC_PAGE_DOWN); }},
        {"line right at the end", [&] { xvt_test_scroll(h, SC_LINE_DOWN); }},
        {"line right again", [&] { xvt_test_scroll(h, SC_LINE_DOWN); }},
        {"page right at the end", [&] { xvt_test_scroll(h, SC_PAGE_DOWN); }},
        {"right arrow key", [&] { xvt_test_key(w, K_RIGHT); }},
        {"thumb dragged past the end", [&] { xvt_test_drag_thumb(h, 9999); }},
        {"line left", [&] { xvt_test_scroll(h, SC_LINE_UP); }},
        {"page left", [&] { xvt_test_scroll(h, SC_PAGE_UP); }},
        {"line left at the start", [&] { xvt_test_scroll(h, SC_LINE_UP); }},
    };
    int32_t end = -1;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        XVT_TEST_SCROLL s = xvt_test_scroll_bar(h);
        EXPECT_EQ(s.pos, offset(w)) << "the thumb shows the text's offset";
        // Remembers an offset at which the thumb stood at its end. Without the check after the
        // loop the test could pass with a thumb that never got there.
        if (s.pos == s.last) end = s.pos;
    }
    ASSERT_GT(end, 0) << "the thumb reached the end of its track with the text";
    // The last three steps lead back left, and the last of them is made at the start already.
    EXPECT_EQ(offset(w), 0);

    // Made lower at the same width: a bar, but every line fits the view.
    press(CMD_ORDER_FORM);
    press(CMD_INFO);
    WINDOW info = doc(DOC_INFO);
    RCT c = size_of(info);
    // The width stays and only the height shrinks, so the lines still fit across although the
    // window now has a bar.
    xvt_test_resize_client(info, c.right, 300);
    WINDOW ih = hbar(info);
    ASSERT_NE(ih, 0);
    // A page, a line and a drag, since each is a separate way to move a thumb that has no room to
    // move.
    for (int16_t action : {SC_PAGE_DOWN, SC_LINE_DOWN, SC_THUMBTRACK}) {
        SCOPED_TRACE(action);
        if (action == SC_THUMBTRACK)
            xvt_test_drag_thumb(ih, 50);
        else
            xvt_test_scroll(ih, action);
        XVT_TEST_SCROLL s = xvt_test_scroll_bar(ih);
        EXPECT_EQ(offset(info), 0);
        EXPECT_EQ(s.pos, 0);
        EXPECT_EQ(s.last, 0) << "nothing to scroll: the thumb fills its track";
    }
}

// ---- Faults ---------------------------------------------------------------------

void open_with_refused(std::function<bool(int16_t, WINDOW)> refuse) {
    // Starts from nothing, because the fixture has a program running already. The refusal is set
    // after the start, so the main window is made as usual and the first window to be refused
    // belongs to the document.
    xvt_test_reset();
    xvt_app_main(0, nullptr);
    xvt_test_refuse_windows(std::move(refuse));
    toolbar_command(CMD_INFO);
}

TEST_F(DocumentTest, WindowsThatCannotBeMadeEndTheProgram) {
    // The program ends with exit code 1, so each call runs in a process of its own, where it
    // cannot take the other tests with it. The first refuses the document's window itself; the
    // second lets that be made and refuses what goes inside it, where the toolbar comes first.
    EXPECT_EXIT(open_with_refused([](int16_t kind, WINDOW) { return kind == W_DOC; }), ::testing::ExitedWithCode(1),
                "unable to create order window");
    EXPECT_EXIT(open_with_refused([](int16_t, WINDOW parent) { return GET_WINDOW_TYPE(parent) == W_DOC; }),
                ::testing::ExitedWithCode(1), "unable to create toolbar window");
}

TEST_F(DocumentTest, AStaleWindowInTheTableHarmsNothing) {
    press(CMD_INFO);
    WINDOW stale = doc(DOC_INFO);
    // Closed through the toolkit and not through the program, so the table still holds a handle to
    // a window that is gone.
    CLOSE_WINDOW(stale);  // gone without the table hearing of it
    xvt_test_process_events();
    ASSERT_EQ(doc(DOC_INFO), stale);

    press(CMD_REVIEWS);  // would cascade from the stale window
    // With no window to step from, the new document takes the default place.
    EXPECT_TRUE(same_rect(placed(doc(DOC_REVIEW)), default_place()));
    // Both commands go through the open documents and have to get past the entry whose window is
    // gone.
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_TILE));
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_CASCADE));
    press(CMD_INFO);  // closes what is no longer there
    // The program takes the press as closing, since its table says the sheet is open. That clears
    // the entry and puts the button up, so the next press can open the sheet afresh.
    EXPECT_EQ(doc(DOC_INFO), 0);
    EXPECT_EQ(button_state(CMD_INFO), TOGLBUTN_UP);
    press(CMD_INFO);
    EXPECT_GT(doc(DOC_INFO), 0);
    EXPECT_EQ(button_state(CMD_INFO), TOGLBUTN_DOWN);
    // The old handle has to be unknown even though the same document is open again under a new
    // one.
    EXPECT_EQ(find_document(stale), -1);
    for (const auto& m : xvt_test_messages()) EXPECT_NE(m.kind, MSG_FATAL) << m.text;
}

TEST_F(DocumentTest, ManyOpeningsLeaveTheTablesAsTheyWere) {
    // Counts what the toolkit and the control records hold at this moment, in a fixed order, so
    // two counts can be compared as a whole.
    auto sizes = [] {
        return std::vector<size_t>{static_cast<size_t>(xvt_test_live_windows()),
                                   static_cast<size_t>(xvt_test_live_text_edits()),
                                   static_cast<size_t>(xvt_test_live_fonts()),
                                   static_cast<size_t>(xvt_test_live_pictures()), xvtcm_record_count()};
    };
    // Taken while no document is open, the state each round returns to.
    std::vector<size_t> start = sizes();
    for (int round = 0; round < 25; ++round) {
        for (const DocumentKind& d : DOCUMENTS) press(d.button);
        // Odd rounds tile and even ones cascade, and the size list goes through its entries 0 to 7
        // again and again, so fonts are made and dropped as well as windows.
        ASSERT_TRUE(xvt_test_choose_menu(task, round % 2 ? MENU_TILE : MENU_CASCADE));
        xvt_test_choose_list_entry(item(DOC_QUESTIONS, DOC_CMD_SIZE), round % 8);
        xvt_test_resize_client(doc(DOC_ORDER_FORM), 300, 200);
        // The four documents are closed by toolbar button, close box and Close button between
        // them, so a leak on one of these ways would grow over the 25 rounds.
        press(CMD_INFO);
        xvt_test_close_box(doc(DOC_QUESTIONS));
        click(item(DOC_ORDER_FORM, DOC_CMD_CLOSE));
        press(CMD_REVIEWS);
        xvt_test_process_events();
    }
    EXPECT_EQ(sizes(), start) << "windows, text-edits, fonts, pictures, control records";
    // However often the show was stopped and started again, one timer is left.
    EXPECT_EQ(timers().size(), 1u);
    EXPECT_TRUE(all_but_debug().empty());
}

}  // namespace
