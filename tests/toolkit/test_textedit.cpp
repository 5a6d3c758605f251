// Text-edits: wrapping, counting, scrolling and the scroll callback.
#include "support.h"

namespace {

// What the tests use unless they say otherwise. TX_NOCOPY keeps Ctrl+C from touching the
// clipboard, so the copying test has a case without it.
constexpr uint32_t ATTRS = TX_READONLY | TX_WRAP | TX_BORDER | TX_NOCOPY | TX_NOMENU;

// One call of the scroll callback. A value of -1 means that this part did not change.
struct Told {
    int32_t first, lines, offset;
};
// Outside the fixture because the callback is a plain function that cannot carry a test's state;
// SetUp empties it for each test.
std::vector<Told> told;
// The handle is dropped, so calls from several text-edits in one test could not be told apart.
void remember(TXEDIT, int32_t first, int32_t lines, int32_t offset) { told.push_back({first, lines, offset}); }

class TextEditTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Passing the window's events to TX_EVENT is what lets its text-edits redraw, take clicks
        // and hear keys; the drawing and keyboard tests depend on it.
        win = make_window(400, 300, [](WINDOW w, EVENT* ep) {
            TX_EVENT(w, ep);
            return int32_t{0};
        });
        told.clear();
    }
    // The callback is set only after TX_CREATE, so nothing from the creation itself lands in told.
    // Rectangles are written top, left, bottom, right.
    TXEDIT make(RCT rect, uint32_t attrs = ATTRS) {
        FONT f = SELECT_FONT(FF_HELVETICA, FS_BOLD, 10);
        TXEDIT tx = TX_CREATE(win, &rect, attrs, &f, 0, 0);
        TX_SET_SCROLL_CALLBACK(tx, remember);
        return tx;
    }
    // The width that text has to fit, without the frame's inset: a rectangle 160 wide leaves 152.
    int view_width(TXEDIT tx) {
        RCT v{};
        XVTWI_TX_GET_VIEW(tx, &v);
        return v.right - v.left;
    }
    WINDOW win = 0;
};

TEST_F(TextEditTest, ViewIsTheRectangleLessTheFrameInset) {
    TXEDIT tx = make(RCT{10, 20, 110, 220});
    RCT v{};
    ASSERT_TRUE(XVTWI_TX_GET_VIEW(tx, &v));
    // Each side moves in by 4 pixels: top 10 becomes 14, right 220 becomes 216.
    EXPECT_TRUE(same_rect(v, RCT{14, 24, 106, 216})) << to_string(v);
    EXPECT_EQ(TX_GET_WINDOW(tx), win);
    FONT f{};
    ASSERT_TRUE(XVTWI_TX_GET_FONT(tx, &f));
    EXPECT_EQ(f.family, FF_HELVETICA);
    EXPECT_EQ(f.style, FS_BOLD);
    EXPECT_EQ(f.size, 10);
}

TEST_F(TextEditTest, WrapsParagraphsIntoLinesThatFit) {
    TXEDIT tx = make(RCT{0, 0, 200, 160});
    const std::string long_par =
        "Tarvex simulates the workload of many users on a file server from one console, all day long.";
    TX_ADD_PAR(tx, -1, long_par.c_str());
    TX_ADD_PAR(tx, -1, "");
    TX_ADD_PAR(tx, -1, "   indented");
    TX_ADD_PAR(tx, -1, "Supercalifragilisticexpialidociously-long-word end");
    auto lines = xvt_test_tx_lines(tx);
    ASSERT_EQ(TX_GET_NUM_LINES(tx), static_cast<int32_t>(lines.size()));

    // The first paragraph's lines put back together give the paragraph.
    std::string joined;
    size_t i = 0;
    // Lines keep the blanks they were broken at, so joining them needs no separator. Afterwards i
    // is the index of the first line behind this paragraph, which the checks below count from.
    for (; joined.size() < long_par.size(); ++i) joined += lines[i];
    EXPECT_EQ(joined, long_par);
    EXPECT_GT(i, 2u) << "a long paragraph wraps";
    for (size_t k = 0; k < i; ++k) {
        // Blanks at a line's end may hang over the edge, so only the visible part is measured. A
        // line of blanks alone becomes empty, as npos + 1 is 0.
        std::string shown = lines[k].substr(0, lines[k].find_last_not_of(' ') + 1);
        EXPECT_LE(WIN_GET_TEXT_WIDTH(win, shown.c_str(), -1), view_width(tx) + 1) << shown;
    }
    EXPECT_EQ(lines[i], "") << "an empty paragraph is an empty line";
    EXPECT_EQ(lines[i + 1], "   indented") << "leading blanks stay";
    // The word is neither split nor joined by the next one, and its trailing blank stays on its
    // line.
    EXPECT_EQ(lines[i + 2], "Supercalifragilisticexpialidociously-long-word ") << "a word too wide stands alone";
    EXPECT_EQ(lines[i + 3], "end");
}

TEST_F(TextEditTest, WithoutWrapEachParagraphIsOneLine) {
    // Without TX_WRAP the view, only 52 pixels wide here, has no say in where lines end.
    TXEDIT tx = make(RCT{0, 0, 200, 60}, TX_READONLY | TX_BORDER);
    TX_ADD_PAR(tx, -1, "a line much wider than sixty pixels in any font at all");
    TX_ADD_PAR(tx, -1, "two");
    EXPECT_EQ(TX_GET_NUM_LINES(tx), 2);
}

// The horizontal scroll range comes from this width: it must be the widest
// line as shown, however the paragraphs were cut.
TEST_F(TextEditTest, TextWidthIsTheWidestLineShown) {
    struct Case {
        const char* what;
        uint32_t attrs;
        std::vector<const char*> pars;
    };
    // The cases put the widest line first, in the middle and last, so a width taken from just the
    // latest line or paragraph would be found out.
    const std::vector<Case> cases = {
        {"one short line", ATTRS, {"short"}},
        {"wrapped, the widest line not the last",
         ATTRS,
         {"Tarvex simulates the workload of many users on a file server from one console, all day long.", "end"}},
        {"a word too wide on its own", ATTRS, {"a Supercalifragilisticexpialidociously-long-word b"}},
        {"unwrapped, wider than the view", TX_READONLY | TX_BORDER, {"two", "a line much wider than the view it sits in"}},
        {"nothing", ATTRS, {""}},
    };
    FONT f = SELECT_FONT(FF_HELVETICA, FS_BOLD, 10);
    // The window measures with its own font, which must be the text-edits' font for the two widths
    // to agree.
    WIN_SET_FONT(win, &f, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXEDIT tx = make(RCT{0, 0, 200, 160}, c.attrs);
        for (const char* par : c.pars) TX_ADD_PAR(tx, -1, par);
        int widest = 0;
        for (const std::string& line : xvt_test_tx_lines(tx))
            widest = std::max<int>(widest, WIN_GET_TEXT_WIDTH(win, line.c_str(), -1));
        EXPECT_EQ(XVTWI_TX_GET_TEXT_WIDTH(tx), widest);
        TX_DESTROY(tx);
    }
}

TEST_F(TextEditTest, ScrollsByLinesAndPixelsWithinTheText) {
    TXEDIT tx = make(RCT{0, 0, 108, 150});  // a view 100 pixels high
    for (int i = 0; i < 30; ++i) TX_ADD_PAR(tx, -1, ("line " + std::to_string(i)).c_str());
    // A word that cannot be broken makes one line wider than the 142 pixel view, which gives the
    // horizontal scroll some range. With the 30 short lines that makes 31.
    TX_ADD_PAR(tx, -1, "Averyveryverylongwordthatcannotfitinthisnarrowview");
    int32_t lines = TX_GET_NUM_LINES(tx);
    ASSERT_EQ(lines, 31);
    int32_t first = -1, offset = -1;

    struct Step {
        int32_t vscroll, hscroll;
        int32_t first;  // -1: the last page
        bool offset_positive;
    };
    // Negative amounts go towards the end or the right edge, positive ones back. Each step starts
    // where the last one stopped: 0 to 3, to 2, then +10 stops at 0 instead of -8.
    const std::vector<Step> steps = {
        {-3, 0, 3, false},      // towards the end by three lines
        {+1, 0, 2, false},      // back one
        {+10, 0, 0, false},     // not before the start
        {-1000, 0, -1, false},  // not past the last page
        {0, -40, -1, true},     // towards the right edge
        {0, +1000, -1, false},  // not left of the text
    };
    for (const Step& s : steps) {
        if (s.vscroll) TX_VSCROLL(tx, s.vscroll);
        if (s.hscroll) TX_HSCROLL(tx, s.hscroll);
        TX_GET_ORIGIN(tx, nullptr, nullptr, &first, &offset);
        // The last page's first line depends on the font's height, so it is only bounded, after
        // the loop.
        if (s.first >= 0) {
            EXPECT_EQ(first, s.first);
        }
        EXPECT_EQ(offset > 0, s.offset_positive);
    }
    TX_GET_ORIGIN(tx, nullptr, nullptr, &first, nullptr);
    EXPECT_GT(first, 20);
    EXPECT_LT(first, lines);
}

TEST_F(TextEditTest, CallbackHearsOnlyWhatChangedAndNothingWhileSuspended) {
    TXEDIT tx = make(RCT{0, 0, 108, 150});
    // Twenty changes while suspended must come as one call on resume, with the final count of
    // lines; first line and offset are -1, since neither moved.
    TX_SUSPEND(tx);
    for (int i = 0; i < 20; ++i) TX_ADD_PAR(tx, -1, "text");
    EXPECT_TRUE(told.empty());
    TX_RESUME(tx);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, -1);
    EXPECT_EQ(told[0].lines, 20);
    EXPECT_EQ(told[0].offset, -1);

    TX_VSCROLL(tx, -2);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].first, 2);
    EXPECT_EQ(told[1].lines, -1);

    TX_VSCROLL(tx, +5);  // back at the start
    EXPECT_EQ(told.back().first, 0);
    size_t before = told.size();
    TX_VSCROLL(tx, +5);  // nothing moves: nothing told
    EXPECT_EQ(told.size(), before);

    TX_VSCROLL(tx, -4);
    FONT big = SELECT_FONT(FF_TIMES, FS_BOLD, 24);
    TX_SET_FONT(tx, &big);  // re-wraps and goes back to the start
    EXPECT_EQ(told.back().first, 0);
    int32_t first = -1;
    TX_GET_ORIGIN(tx, nullptr, nullptr, &first, nullptr);
    EXPECT_EQ(first, 0);
}

TEST_F(TextEditTest, DrawsOnResumeAndUpdateButNotWhileSuspended) {
    TXEDIT tx = make(RCT{10, 10, 60, 300});
    // Counts black pixels well inside the view, which spans 14 to 56 down and 14 to 296 across, so
    // the frame line never counts as text.
    auto ink = [&] {
        XVT_TEST_IMAGE img = xvt_test_grab(win);
        int n = 0;
        for (int y = 16; y < 54; ++y)
            for (int x = 16; x < 290; ++x) n += img.at(x, y) == RGB_BLACK;
        return n;
    };
    XVT_TEST_IMAGE img = xvt_test_grab(win);
    EXPECT_EQ(img.at(10, 10), RGB_BLACK) << "the frame line";
    // The right and bottom edges lie outside the rectangle, so its last pixel is at 299, 59.
    EXPECT_EQ(img.at(299, 59), RGB_BLACK);
    EXPECT_EQ(ink(), 0);
    TX_SUSPEND(tx);
    TX_ADD_PAR(tx, -1, "Workload scripts drive real client workstations.");
    EXPECT_EQ(ink(), 0);
    TX_RESUME(tx);
    EXPECT_GT(ink(), 50);

    // Wipes the text without telling the text-edit, so the ink found after the invalidation must
    // come from a new drawing.
    CLEAR_WINDOW(win, COLOR_WHITE);
    EXPECT_EQ(ink(), 0);
    INVALIDATE_RECT(win, nullptr);  // the window's E_UPDATE hands it on
    EXPECT_GT(ink(), 50);
}

TEST_F(TextEditTest, AnInvertedBorderShowsNothingAndCountsNoVisibleLines) {
    // The top, 400, lies below the bottom, 30, so the rectangle has no area.
    TXEDIT tx = make(RCT{400, 2, 30, 398});
    TX_ADD_PAR(tx, -1, "hidden");
    // Gray differs from the text, the frame and a white background, so any drawing at all would
    // show.
    CLEAR_WINDOW(win, COLOR_GRAY);
    INVALIDATE_RECT(win, nullptr);
    XVT_TEST_IMAGE img = xvt_test_grab(win);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) ASSERT_EQ(img.at(x, y), RGB_GRAY) << x << "," << y;
    // The text is still kept and wrapped into its line, though none of it can be seen.
    EXPECT_EQ(TX_GET_NUM_LINES(tx), 1);
}

TEST_F(TextEditTest, DestroyedOrUnknownHandlesAreHarmless) {
    TXEDIT tx = make(RCT{0, 0, 50, 50});
    TX_DESTROY(tx);
    // A handle already destroyed, a negative one and one never given out must all give empty
    // answers and leave the error set.
    for (TXEDIT bad : {tx, TXEDIT{-1}, TXEDIT{999}}) {
        SET_XVTERRNO(0);
        EXPECT_FALSE(TX_ADD_PAR(bad, -1, "x"));
        EXPECT_EQ(TX_GET_NUM_LINES(bad), 0);
        EXPECT_EQ(TX_GET_WINDOW(bad), 0);
        TX_VSCROLL(bad, 1);
        TX_RESUME(bad);
        EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_BAD_ARG);
    }
    TXEDIT other = make(RCT{0, 0, 50, 50});
    // A new number for each text-edit keeps an old handle from reaching a newer one by mistake.
    EXPECT_NE(other, tx) << "handles are not reused";
    CLOSE_WINDOW(win);
    EXPECT_EQ(TX_GET_WINDOW(other), 0) << "a window's text-edits go with it";
}

TEST_F(TextEditTest, CtrlCCopiesTheSelectionUnlessMadeNotToBeCopiedFrom) {
    struct Case {
        const char* what;
        uint32_t attrs;
        const char* clipboard;
    };
    // Both cases make the same selection and differ in what the clipboard holds after Ctrl+C.
    const Case cases[] = {
        {"read-only", TX_READONLY | TX_WRAP | TX_BORDER, "Tarvex simulates"},
        {"no copying", ATTRS, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXEDIT tx = make(RCT{0, 0, 200, 380}, c.attrs);
        TX_ADD_PAR(tx, -1, "Tarvex simulates users");
        TX_ADD_PAR(tx, -1, "on a file server.");
        // The click gives the window the focus, without which the keys would not arrive, and puts
        // the caret at the start of the text.
        xvt_test_mouse(win, E_MOUSE_DOWN, PNT{10, 6});
        xvt_test_mouse(win, E_MOUSE_UP, PNT{10, 6});
        ASSERT_EQ(xvt_test_focus(), win);
        EXPECT_EQ(TX_GET_CARET(tx), 0) << "the click placed the caret";
        // A known text beforehand tells a refused copy from one that emptied the clipboard.
        xvt_test_set_clipboard("kept");
        // Sixteen steps cover "Tarvex simulates": 6 letters, a blank and 9 letters.
        for (int i = 0; i < 16; ++i) xvt_test_key(win, K_RIGHT, KM_SHIFT);
        int32_t start = -1, end = -1;
        EXPECT_TRUE(TX_GET_SELECTION(tx, &start, &end)) << "the keyboard selects either way";
        EXPECT_EQ(end - start, 16);
        xvt_test_key(win, 'c', KM_CONTROL);
        EXPECT_EQ(xvt_test_clipboard(), c.clipboard);
        TX_DESTROY(tx);
    }
}

// Ctrl+Right goes to the next word's start, Ctrl+Left to this or the last
// word's; punctuation, blanks and line ends are passed over, and Shift
// takes the way in the selection.
TEST_F(TextEditTest, CtrlArrowsMoveAndSelectByWord) {
    // Offsets run through both paragraphs, and the end of the first counts as one: it has 32
    // characters, so the second starts at 33, "files" at 35, and the text ends at 41.
    TXEDIT tx = make(RCT{0, 0, 380, 200});
    TX_ADD_PAR(tx, -1, "Tarvex simulates users, on-line.");
    TX_ADD_PAR(tx, -1, "2 files.");
    xvt_test_mouse(win, E_MOUSE_DOWN, PNT{10, 6});
    xvt_test_mouse(win, E_MOUSE_UP, PNT{10, 6});
    ASSERT_EQ(xvt_test_focus(), win);
    // The anchor is the end of the selection that stays put; where it equals the caret, nothing is
    // selected.
    struct Step {
        const char* what;
        int16_t key;
        uint16_t modifiers;
        int32_t caret, anchor;
    };
    constexpr uint16_t C = KM_CONTROL, CS = KM_CONTROL | KM_SHIFT;
    // The steps form one walk from offset 0, each going on from the caret and anchor the last one
    // left, so adding or moving one changes what those after it expect.
    const Step steps[] = {
        {"to the second word", K_RIGHT, C, 7, 7},
        {"to the third", K_RIGHT, C, 17, 17},
        {"over a comma and a blank", K_RIGHT, C, 24, 24},
        {"a hyphen parts words", K_RIGHT, C, 27, 27},
        {"over the line end to a number", K_RIGHT, C, 33, 33},
        {"to the last word", K_RIGHT, C, 35, 35},
        {"past the last word: the end", K_RIGHT, C, 41, 41},
        {"at the end it stays", K_RIGHT, C, 41, 41},
        {"back to the last word's start", K_LEFT, C, 35, 35},
        {"back to the number", K_LEFT, C, 33, 33},
        {"back over the line end", K_LEFT, C, 27, 27},
        {"plain Left: one character", K_LEFT, 0, 26, 26},
        {"from between words, to the word before", K_LEFT, C, 24, 24},
        {"plain Right", K_RIGHT, 0, 25, 25},
        {"from inside a word, to its start", K_LEFT, C, 24, 24},
        {"Shift selects a word", K_RIGHT, CS, 27, 24},
        {"and the next", K_RIGHT, CS, 33, 24},
        {"and gives it back", K_LEFT, CS, 27, 24},
        {"back to the anchor", K_LEFT, CS, 24, 24},
        {"back past it", K_LEFT, CS, 17, 24},
        {"without Shift the selection goes", K_LEFT, C, 7, 7},
        {"to the start", K_LEFT, C, 0, 0},
        {"at the start it stays", K_LEFT, C, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        xvt_test_key(win, s.key, s.modifiers);
        EXPECT_EQ(TX_GET_CARET(tx), s.caret);
        int32_t start = -1, end = -1;
        TX_GET_SELECTION(tx, &start, &end);
        // The selection comes in text order whichever way it was made: caret 17 with anchor 24
        // gives 17 to 24. With nothing selected both ends are the caret.
        EXPECT_EQ(start, std::min(s.caret, s.anchor));
        EXPECT_EQ(end, std::max(s.caret, s.anchor));
    }
}

}  // namespace
