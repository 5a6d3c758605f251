// A document's caret: moved by the keys as in any text, the view following
// it, selection by Shift, copying refused, drawn while the text has the
// keyboard, and read by a screen reader through the Text interface.
#include <algorithm>

#include "catalogue.h"
#include "documents_fixture.h"

namespace {

// Opens a document with the keyboard in its text, and reads back caret, selection and text for the
// tests to compare. The common measure is the offset, a character's place in the text a reader
// gets, which whole() returns. Lines and columns refer to the text as wrapped at the moment, so
// they change meaning when the window or the font does, while offsets into the same text stay
// valid.
class CaretTest : public DocumentTest {
protected:
    // Opens a document; its text has the keyboard, as after opening.
    WINDOW open(int16_t button, int16_t index) {
        press(button);
        WINDOW w = doc(index);
        // A click in the view's corner gives the text the keyboard if opening did not, and leaves
        // the caret at the start, where the tests expect to begin.
        if (xvt_test_focus() != w) click_text(w, 0, 0);
        EXPECT_EQ(xvt_test_focus(), w) << "the text has the keyboard";
        return w;
    }

    // A click on the text, (dx, dy) from its view's top-left corner.
    static void click_text(WINDOW w, int dx, int dy) {
        RCT view{};
        XVTWI_TX_GET_VIEW(text(w), &view);
        // A PNT takes the vertical coordinate first, so dy goes with top and dx with left.
        PNT at{static_cast<int16_t>(view.top + dy), static_cast<int16_t>(view.left + dx)};
        xvt_test_pointer(w, E_MOUSE_DOWN, at);
        xvt_test_pointer(w, E_MOUSE_UP, at);
    }

    struct Place {
        int32_t line, column;
    };
    static Place caret(WINDOW w) {
        // The -1 values match no expected place, so a lookup that fills in nothing shows up as a
        // failure.
        Place p{-1, -1};
        XVTWI_TX_GET_LINE_OF(text(w), TX_GET_CARET(text(w)), &p.line, &p.column);
        return p;
    }

    static std::string whole(WINDOW w) { return xvt_test_accessible(w).value; }

    static std::string selected(WINDOW w) {
        int32_t start = 0, end = 0;
        // No selection and an empty one both come back as an empty string; the offsets of a real
        // one index the reader's text directly.
        if (!TX_GET_SELECTION(text(w), &start, &end)) return "";
        return whole(w).substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    }

    // Where a line starts in the text as readers get it.
    static int32_t offset_of(WINDOW w, int32_t line) {
        // There is no direct call used for this, so offsets are tried in turn until one falls on
        // the line. The end offset is included because an empty last line has no other, and -1
        // means there is no such line.
        for (int32_t o = 0; o <= static_cast<int32_t>(whole(w).size()); ++o) {
            Place p{};
            XVTWI_TX_GET_LINE_OF(text(w), o, &p.line, &p.column);
            if (p.line == line) return o;
        }
        return -1;
    }
};

TEST_F(CaretTest, KeysMoveTheCaretAndTheViewKeepsItInSight) {
    WINDOW w = open(CMD_REVIEWS, DOC_REVIEW);
    const auto lines = xvt_test_tx_lines(text(w));
    const auto last = static_cast<int32_t>(lines.size()) - 1;
    const int32_t last_first = last + 1 - visible_lines(w);
    ASSERT_GT(last_first, 20);
    auto len = [&](int32_t line) { return static_cast<int32_t>(lines[static_cast<size_t>(line)].size()); };
    ASSERT_GT(len(12), 10) << "a line of text, one a paragraph in a window this wide";
    PNT over_text{100, 100};
    // What is expected after the action: the caret's line and column, and the first line in view.
    struct Step {
        const char* what;
        std::function<void()> act;
        int32_t line, column, first;
    };
    const Step steps[] = {
        {"down: the view scrolls a line, the caret keeps its row", [&] { xvt_test_key(w, K_DOWN); }, 1, 0, 1},
        {"down", [&] { xvt_test_key(w, K_DOWN); }, 2, 0, 2},
        {"page down: ten lines, both", [&] { xvt_test_key(w, K_NEXT); }, 12, 0, 12},
        {"right", [&] { xvt_test_key(w, K_RIGHT); }, 12, 1, 12},
        {"end: the line's end, the view stays", [&] { xvt_test_key(w, K_END); }, 12, len(12), 12},
        {"left", [&] { xvt_test_key(w, K_LEFT); }, 12, len(12) - 1, 12},
        {"home: the line's start", [&] { xvt_test_key(w, K_HOME); }, 12, 0, 12},
        {"left from a line's start: the line before's end", [&] { xvt_test_key(w, K_LEFT); }, 11, len(11), 11},
        {"home", [&] { xvt_test_key(w, K_HOME); }, 11, 0, 11},
        {"up", [&] { xvt_test_key(w, K_UP); }, 10, 0, 10},
        {"ctrl+end: the text's end", [&] { xvt_test_key(w, K_END, KM_CONTROL); }, last, len(last), last_first},
        {"down on the last line", [&] { xvt_test_key(w, K_DOWN); }, last, len(last), last_first},
        {"ctrl+home: the text's start", [&] { xvt_test_key(w, K_HOME, KM_CONTROL); }, 0, 0, 0},
        {"up on the first line", [&] { xvt_test_key(w, K_UP); }, 0, 0, 0},
        {"the wheel leaves the caret", [&] { xvt_test_wheel(w, over_text, -3); }, 0, 0, 9},
        {"the bar leaves the caret", [&] { xvt_test_scroll(vbar(w), SC_PAGE_DOWN); }, 0, 0, 19},
        {"down goes on from the view shown", [&] { xvt_test_key(w, K_DOWN); }, 20, 0, 20},
        {"page up: ten lines, both", [&] { xvt_test_key(w, K_PREV); }, 10, 0, 10},
        {"up", [&] { xvt_test_key(w, K_UP); }, 9, 0, 9},
        {"page up near the top: as far as the view went", [&] { xvt_test_key(w, K_PREV); }, 0, 0, 0},
        {"page up at the top: nowhere further", [&] { xvt_test_key(w, K_PREV); }, 0, 0, 0},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        Place p = caret(w);
        EXPECT_EQ(p.line, st.line);
        EXPECT_EQ(p.column, st.column);
        EXPECT_EQ(first_line(w), st.first);
        EXPECT_EQ(xvt_test_scroll_bar(vbar(w)).pos, st.first) << "the bar follows";
        // With null pointers the call just answers whether there is a selection.
        EXPECT_EQ(TX_GET_SELECTION(text(w), nullptr, nullptr), false) << "moving selects nothing";
    }
}

TEST_F(CaretTest, UpAndDownKeepTheCaretsPlaceAcrossAShortLine) {
    WINDOW w = open(CMD_REVIEWS, DOC_REVIEW);
    const auto lines = xvt_test_tx_lines(text(w));
    ASSERT_TRUE(lines[2].empty() && lines[3].size() > lines[1].size()) << "headline, empty line, paragraph";
    xvt_test_key(w, K_DOWN);
    xvt_test_key(w, K_END);
    // The place is kept in pixels and not as a column, because letters differ in width and the
    // same column on another line may lie elsewhere.
    int x = xvt_test_text_char_rect(w, TX_GET_CARET(text(w))).left;
    xvt_test_key(w, K_DOWN);
    EXPECT_EQ(caret(w).line, 2);
    EXPECT_EQ(caret(w).column, 0);
    xvt_test_key(w, K_DOWN);
    EXPECT_EQ(caret(w).line, 3);
    // The caret can stand only between letters, so it lands near x and seldom on it; 8 pixels
    // allow for that.
    EXPECT_NEAR(xvt_test_text_char_rect(w, TX_GET_CARET(text(w))).left, x, 8) << "back under where it was";
}

TEST_F(CaretTest, WrappedLinesAreLinesForTheCaretAndTheReader) {
    WINDOW w = open(CMD_REVIEWS, DOC_REVIEW);
    // At this width the paragraphs no longer fit on one line each, which the search below relies
    // on.
    xvt_test_resize_client(w, 300, 400);
    const auto lines = xvt_test_tx_lines(text(w));
    // The first paragraph long enough to wrap: its first line ends in the
    // blank it was wrapped at.
    int32_t wrapped = -1;
    // Stops at the first hit. The last line is left out because the test goes on to the line
    // after, and an empty next line would mean the paragraph ended here.
    for (size_t i = 0; i + 1 < lines.size() && wrapped < 0; ++i)
        if (!lines[i].empty() && lines[i].back() == ' ' && !lines[i + 1].empty()) wrapped = static_cast<int32_t>(i);
    ASSERT_GE(wrapped, 0);
    TX_SET_CARET(text(w), offset_of(w, wrapped));
    xvt_test_key(w, K_END);
    EXPECT_EQ(caret(w).line, wrapped) << "the end of a wrapped line is on it";
    // The blank counts in the line's length: a line of 30 characters with its blank has the caret
    // at column 29.
    EXPECT_EQ(caret(w).column, static_cast<int32_t>(lines[wrapped].size()) - 1) << "before the blank it wraps at";
    // The place behind the blank belongs to the next line, so one step right changes the line and
    // not the column on this one.
    xvt_test_key(w, K_RIGHT);
    EXPECT_EQ(caret(w).line, wrapped + 1);
    EXPECT_EQ(caret(w).column, 0);
    XVT_TEST_TEXT_AT at = xvt_test_text_at(w, TX_GET_CARET(text(w)), 'l');
    EXPECT_EQ(at.text.substr(0, lines[wrapped + 1].size()), lines[wrapped + 1]) << "the line as shown";
    // The one extra character is the line end, present if this is the paragraph's last line and
    // absent if it wraps again.
    EXPECT_LE(at.text.size(), lines[wrapped + 1].size() + 1) << "and no more than its line end";
    EXPECT_EQ(at.start, TX_GET_CARET(text(w)));
}

TEST_F(CaretTest, ShiftSelectsAndAMoveWithoutItSelectsNothing) {
    WINDOW w = open(CMD_INFO, DOC_INFO);
    const auto lines = xvt_test_tx_lines(text(w));
    xvt_test_clear_accessibility_events();
    xvt_test_key(w, K_END, KM_SHIFT);
    EXPECT_EQ(selected(w), lines[0]);
    xvt_test_key(w, K_DOWN, KM_SHIFT);
    EXPECT_EQ(selected(w), lines[0] + "\n");
    xvt_test_key(w, K_LEFT, KM_SHIFT);
    xvt_test_key(w, K_LEFT, KM_SHIFT);
    EXPECT_EQ(selected(w), lines[0].substr(0, lines[0].size() - 1));
    auto events = xvt_test_accessibility_events();
    EXPECT_NE(std::find(events.begin(), events.end(), "selection 0 " + std::to_string(lines[0].size())), events.end())
        << "a reader hears what is selected";
    xvt_test_key(w, K_RIGHT);
    EXPECT_EQ(selected(w), "") << "a move without Shift selects nothing";
    // A click places the caret where it falls and selects nothing.
    xvt_test_key(w, K_HOME, KM_SHIFT);
    ASSERT_NE(selected(w), "");
    RCT line = xvt_test_text_char_rect(w, 0);
    click_text(w, 40, (line.bottom - line.top) * 4 + 2);
    EXPECT_EQ(caret(w).line, 4);
    EXPECT_GT(caret(w).column, 2);
    EXPECT_EQ(selected(w), "");
}

TEST_F(CaretTest, ADocumentIsNotCopiedFrom) {
    WINDOW w = open(CMD_INFO, DOC_INFO);
    // A known text is put on the clipboard first, so that both copying over it and emptying it
    // would be noticed.
    xvt_test_set_clipboard("kept");
    xvt_test_key(w, K_END, KM_SHIFT);
    ASSERT_NE(selected(w), "");
    xvt_test_key(w, 'c', KM_CONTROL);
    EXPECT_EQ(xvt_test_clipboard(), "kept");
    EXPECT_NE(selected(w), "") << "the selection stays";
}

TEST_F(CaretTest, TheCaretShowsWhileTheTextHasTheKeyboard) {
    WINDOW w = open(CMD_INFO, DOC_INFO);
    RCT screen = xvt_test_accessible_rect(w);
    // Looks at the lowest of the colour bytes alone. Ink and caret fall below half, while the
    // white ground and the highlight of a selection do not.
    auto dark = [](uint32_t px) { return (px & 0xff) < 0x80; };
    // Gives the left edge at half height, since a caret is drawn at the left edge of its
    // character. Subtracting the window's own corner turns screen coordinates into those of the
    // grabbed picture.
    auto middle = [&](RCT r) { return std::pair{r.left - screen.left, (r.top + r.bottom) / 2 - screen.top}; };
    // A selection shows highlighted, blanks and all.
    xvt_test_key(w, K_END, KM_SHIFT);
    // The text starts with blanks, so the spot at offset 0 shows the ground behind the letters and
    // no ink that could be taken for the highlight.
    auto [sx, sy] = middle(xvt_test_text_char_rect(w, 0));
    uint32_t marked = xvt_test_grab(w).at(sx + 2, sy);
    EXPECT_TRUE(marked != 0xffffff && !dark(marked)) << std::hex << marked;
    // The empty second line: the caret is the only thing drawn there.
    xvt_test_key(w, K_HOME);
    xvt_test_key(w, K_DOWN);
    RCT at = xvt_test_text_char_rect(w, TX_GET_CARET(text(w)));
    auto [x, y] = middle(at);
    XVT_TEST_IMAGE shot = xvt_test_grab(w);
    EXPECT_TRUE(dark(shot.at(x, y))) << "a line at the caret";
    // The neighbouring column and the line above are checked too, so a wider bar or a filled line
    // cannot pass for a caret.
    EXPECT_FALSE(dark(shot.at(x + 1, y))) << "one pixel wide";
    EXPECT_FALSE(dark(shot.at(x, y - (at.bottom - at.top)))) << "on the caret's line only";
    EXPECT_EQ(shot.at(sx + 2, sy), 0xffffffu) << "the selection gone with a move";
    // Another document takes the keyboard: this one shows no caret.
    press(CMD_QUESTIONS);
    ASSERT_NE(xvt_test_focus(), w);
    // The same spot as before is looked at in the first document, where the caret was dark while
    // it had the keyboard.
    EXPECT_FALSE(dark(xvt_test_grab(w).at(x, y))) << "no caret without the keyboard";
}

TEST_F(CaretTest, ANewFontPutsTheCaretBackAtTheStart) {
    WINDOW w = open(CMD_REVIEWS, DOC_REVIEW);
    // Caret, view and selection are all taken away from their starting state, so each has
    // something to be reset by the new font.
    xvt_test_key(w, K_NEXT);
    xvt_test_key(w, K_END, KM_SHIFT);
    ASSERT_GT(TX_GET_CARET(text(w)), 0);
    xvt_test_clear_accessibility_events();
    xvt_test_choose_list_entry(item(DOC_REVIEW, DOC_CMD_SIZE), 2);
    EXPECT_EQ(TX_GET_CARET(text(w)), 0);
    EXPECT_FALSE(TX_GET_SELECTION(text(w), nullptr, nullptr));
    EXPECT_EQ(first_line(w), 0);
    auto events = xvt_test_accessibility_events();
    // The reader has to be told of the reset as well, since no key moved the caret. Other events
    // may come with it, so the list is searched.
    EXPECT_NE(std::find(events.begin(), events.end(), "caret 0"), events.end());
}

TEST_F(CaretTest, AReaderFollowsTheCaretThroughTheTextInterface) {
    WINDOW w = open(CMD_REVIEWS, DOC_REVIEW);
    const auto lines = xvt_test_tx_lines(text(w));
    xvt_test_clear_accessibility_events();
    xvt_test_key(w, K_DOWN);
    // One more than the first line's length, for the line end between them: after 30 characters
    // the second line starts at offset 31.
    const int32_t second = static_cast<int32_t>(lines[0].size()) + 1;
    EXPECT_EQ(xvt_test_text_caret(w), second);
    // Comparing the whole log proves that nothing else was sent, such as a second event for the
    // scrolling.
    EXPECT_EQ(xvt_test_accessibility_events(), std::vector<std::string>{"caret " + std::to_string(second)})
        << "one caret-moved event a move";
    XVT_TEST_TEXT_AT line = xvt_test_text_at(w, second, 'l');
    EXPECT_EQ(line.text, lines[1] + "\n");
    EXPECT_EQ(line.start, second);

    // A reader sets the caret on a line far down: the view follows.
    int32_t row = 55;
    while (lines[static_cast<size_t>(row)].size() < 20) ++row;
    // A few characters into the line, so that a caret put at the line's start instead would be
    // noticed.
    const int32_t start = offset_of(w, row), far = start + 3;
    // The line has to lie below the view, or setting the caret there would not need any scrolling.
    ASSERT_GT(row, first_line(w) + visible_lines(w));
    ASSERT_TRUE(xvt_test_text_set_caret(w, far));
    EXPECT_EQ(TX_GET_CARET(text(w)), far);
    EXPECT_EQ(caret(w).line, row);
    EXPECT_GT(first_line(w) + visible_lines(w), row);
    EXPECT_LE(first_line(w), row);
    EXPECT_EQ(xvt_test_scroll_bar(vbar(w)).pos, first_line(w));

    // Characters where they are drawn, inside the document, left to right.
    RCT inside = xvt_test_accessible_rect(w);
    int previous = -1;
    // The row was chosen with at least 20 characters, so these ten lie on one line and their left
    // edges have to increase.
    for (int32_t o = start; o < start + 10; ++o) {
        RCT r = xvt_test_text_char_rect(w, o);
        EXPECT_GT(r.right, r.left) << o;
        EXPECT_TRUE(r.left >= inside.left && r.right <= inside.right && r.top >= inside.top &&
                    r.bottom <= inside.bottom)
            << o;
        EXPECT_GT(r.left, previous) << o;
        previous = r.left;
        PNT centre{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
        // The way there and back: offset to rectangle, centre of the rectangle to offset.
        EXPECT_EQ(xvt_test_text_offset_at(w, centre), o) << "the character at its own centre";
    }

    // Words and characters at the caret.
    std::string text = whole(w);
    // The line may begin with blanks, so the word is looked for from its start.
    size_t word = text.find_first_not_of(' ', static_cast<size_t>(start));
    XVT_TEST_TEXT_AT at = xvt_test_text_at(w, static_cast<int32_t>(word), 'w');
    EXPECT_EQ(at.start, static_cast<int32_t>(word));
    EXPECT_FALSE(at.text.empty());
    EXPECT_EQ(text.substr(word, at.text.size()), at.text);
    EXPECT_EQ(at.text.find(' '), at.text.npos) << "one word: " << at.text;
    EXPECT_EQ(xvt_test_text_at(w, static_cast<int32_t>(word), 'c').text, text.substr(word, 1));
}

// Ctrl+Right and Ctrl+Left stop where the words a reader is given start, so
// that the word spoken after each is the one the caret went to, and one
// that takes the caret below the view brings the view after it.
TEST_F(CaretTest, CtrlArrowsGoWordByWordAsAReaderReadsThem) {
    WINDOW w = open(CMD_REVIEWS, DOC_REVIEW);
    const std::string all = whole(w);
    // Each word's start, as a user would count them: runs of letters and
    // digits, an apostrophe between letters ("BRIGHTWATER'S") or a point
    // between digits ("1.0") within one.
    auto in_word = [&](size_t i) {
        // An index past the end counts as no match, so a character at the end of the text can be
        // asked about its neighbour. The cast is needed because the character functions are
        // undefined for negative values.
        auto is = [&](size_t j, int (*kind)(int)) {
            return j < all.size() && kind(static_cast<unsigned char>(all[j])) != 0;
        };
        auto between = [&](char c, int (*kind)(int)) {
            // The test for i > 0 comes first, since i - 1 would wrap around at the start of the
            // text.
            return all[i] == c && i > 0 && is(i - 1, kind) && is(i + 1, kind);
        };
        return is(i, std::isalnum) || between('\'', std::isalpha) || between('.', std::isdigit);
    };
    std::vector<int32_t> starts;
    // A word starts where a character belongs to one and its forerunner does not. In "version 1.0"
    // that gives 0 and 8; the point at 9 lies between digits and starts nothing.
    for (size_t i = 0; i < all.size(); ++i)
        if (in_word(i) && (i == 0 || !in_word(i - 1))) starts.push_back(static_cast<int32_t>(i));
    ASSERT_GT(starts.size(), 40U);
    size_t past_view = 0;
    // Counts up to and including the first word on a line beyond the first viewful. If starts[50]
    // is that word, past_view ends as 51.
    for (int32_t line = 0; line <= visible_lines(w); ++past_view)
        XVTWI_TX_GET_LINE_OF(text(w), starts[past_view], &line, nullptr);
    // The walk ends at starts[past_view], and the selection after it needs one more start.
    ASSERT_LT(past_view + 1, starts.size()) << "the walk leaves the first view";
    for (size_t k = 0; k <= past_view; ++k) {
        xvt_test_key(w, K_RIGHT, KM_CONTROL);
        const int32_t at = TX_GET_CARET(text(w));
        ASSERT_EQ(at, starts[k]) << "word " << k;
        XVT_TEST_TEXT_AT word = xvt_test_text_at(w, at, 'w');
        EXPECT_EQ(word.start, at) << "the reader's word starts at the caret: " << word.text;
        // The last character is checked so that a blank or a comma after the word is not given as
        // part of it.
        EXPECT_TRUE(!word.text.empty() && std::isalnum(static_cast<unsigned char>(word.text.back())))
            << "and is a word: '" << word.text << "'";
    }
    EXPECT_LE(first_line(w), caret(w).line);
    EXPECT_GT(first_line(w) + visible_lines(w), caret(w).line) << "the view followed the caret";
    xvt_test_key(w, K_RIGHT, KM_CONTROL | KM_SHIFT);
    // The selection runs to the start of the next word, so it includes the blank or punctuation
    // between the two.
    EXPECT_EQ(selected(w), all.substr(static_cast<size_t>(starts[past_view]),
                                      static_cast<size_t>(starts[past_view + 1] - starts[past_view])));
    xvt_test_key(w, K_LEFT, KM_CONTROL);
    EXPECT_EQ(TX_GET_CARET(text(w)), starts[past_view]) << "back a word: nothing selected after Shift is let go";
    EXPECT_EQ(selected(w), "");
}

}  // namespace

namespace {

// The Information sheet starts with a heading set in by blanks: a reader
// asking for the word at its very start, or at its very end, gets an answer
// (the program hung there, after Ctrl+Right).
TEST_F(CaretTest, AReaderGetsTheWordAtTheStartOfATextThatStartsWithBlanks) {
    WINDOW w = open(CMD_INFO, DOC_INFO);
    const std::string all = whole(w);
    const auto first = static_cast<int32_t>(all.find_first_not_of(' '));
    ASSERT_GT(first, 0) << "the text starts with blanks";
    const auto length = static_cast<int32_t>(all.size());
    // Marks an end of the range that the case leaves open; no real offset is negative.
    constexpr int32_t ANY = -1;
    struct Case {
        const char* what;
        int32_t offset;
        char unit;
        int32_t start, end;
    };
    // With 20 blanks in front, offsets 0 and 1 both give the range 0 to 20, and the first word, of
    // six letters, is 20 to 26. The case at the very end asks at an offset where no character
    // stands.
    const Case cases[] = {
        {"the blanks at the start, as one", 0, 'w', 0, first},  {"within them", 1, 'w', 0, first},
        {"the first word", first, 'w', first, first + 6},       {"the end", length, 'w', ANY, length},
        {"the first sentence, from the start", 0, 's', 0, ANY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XVT_TEST_TEXT_AT at = xvt_test_text_at(w, c.offset, c.unit);
        if (c.start != ANY) {
            EXPECT_EQ(at.start, c.start);
        }
        if (c.end != ANY) {
            EXPECT_EQ(at.end, c.end);
        }
        // These bounds hold for each case, whatever it leaves open. The offset may equal the end,
        // as it does when the question is asked at the end of the text.
        EXPECT_TRUE(0 <= at.start && at.start <= c.offset && c.offset <= at.end && at.end <= length)
            << at.start << ".." << at.end;
        EXPECT_EQ(at.text, all.substr(static_cast<size_t>(at.start), static_cast<size_t>(at.end - at.start)));
    }
    EXPECT_EQ(xvt_test_text_at(w, first, 'w').text, "TARVEX");
}

}  // namespace
