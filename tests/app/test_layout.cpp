// Fitting a document window to its size, and the Window menu's Tile and
// Cascade.
#include "catalogue.h"
#include "documents_fixture.h"
#include "slideshow.h"

namespace {

using LayoutTest = DocumentTest;

// ---- Resizing -------------------------------------------------------------------

TEST_F(LayoutTest, ResizingAddsMovesAndRemovesTheHorizontalBar) {
    // Where the horizontal bar is expected: missing, 10 pixels above the bottom edge, or pushed
    // down to 2 pixels above it in a very low window.
    enum Row { NONE, NORMAL, LOW };
    struct Size {
        // A width of 1 is special too: it stands for the opening width plus one pixel.
        int16_t w, h;  // 0: the width or height the window opened with
    };
    struct Case {
        const char* name;
        std::vector<Size> sizes;
        Row row;
        bool back_to_start;
    };
    // The two cases 55 high differ only in history: a bar created at that height takes the normal
    // place, while one that was there before the resize ends up low. The widths 600 and 650 lie on
    // either side of the limit past which the bar goes away.
    const Case cases[] = {
        {"made lower, same width", {{0, 300}}, NORMAL, false},
        {"widened by one pixel", {{1, 0}}, NORMAL, false},
        {"narrowed", {{500, 300}}, NORMAL, false},
        {"widened past 600", {{500, 300}, {650, 300}}, NONE, true},
        {"widened to 600", {{500, 300}, {600, 280}}, NORMAL, false},
        {"45 high", {{0, 45}}, LOW, false},
        {"55 high, new bar", {{0, 55}}, NORMAL, false},
        {"55 high, kept bar", {{500, 300}, {560, 55}}, LOW, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a window with its opening size and no bar from the case before, so the
        // application is started afresh.
        xvt_test_reset();
        SetUp();
        press(CMD_REVIEWS);
        WINDOW w = doc(DOC_REVIEW);
        RCT opened = size_of(w);
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            Size s = c.sizes[i];
            int16_t width = s.w == 0 ? opened.right : s.w == 1 ? i16(opened.right + 1) : s.w;
            int16_t height = s.h == 0 ? opened.bottom : s.h;
            // The page down comes just before the last resize, so the position checked below has
            // been through that one resize and not the earlier ones.
            if (i + 1 == c.sizes.size()) xvt_test_scroll(vbar(w), SC_PAGE_DOWN);
            xvt_test_resize_client(w, width, height);
        }
        RCT r = size_of(w);
        WINDOW h = hbar(w);
        // In a window 300 high the text ends at 298 without a bar and at 270 with one. The low bar
        // leaves the text bottom unchanged, so at a height of 45 the expected bottom is 15, above
        // the top at 40: the rectangle is not clamped.
        int16_t text_bottom = i16(r.bottom - (c.row == NONE ? 2 : 30));
        if (c.row == NONE) {
            EXPECT_EQ(h, 0);
        } else {
            ASSERT_NE(h, 0);
            EXPECT_EQ(GET_WINDOW_TYPE(h), WC_HSCROLL);
            // RCT takes top, left, bottom, right. For 500 by 300 the normal bar is 270, 10, 290,
            // 470; for 560 by 55 the low one is 33, 10, 53, 530.
            RCT want = c.row == LOW ? RCT{i16(r.bottom - 22), 10, i16(r.bottom - 2), i16(r.right - 30)}
                                    : RCT{i16(r.bottom - 30), 10, i16(r.bottom - 10), i16(r.right - 30)};
            EXPECT_TRUE(same_rect(outer(h), want)) << to_string(outer(h)) << " want " << to_string(want);
        }
        EXPECT_TRUE(same_rect(xvt_test_tx_border(text(w)), RCT{40, 10, text_bottom, i16(r.right - 30)}))
            << to_string(xvt_test_tx_border(text(w)));
        EXPECT_TRUE(same_rect(outer(vbar(w)), RCT{40, i16(r.right - 30), text_bottom, i16(r.right - 10)}))
            << "the vertical bar ends with the text";
        if (c.back_to_start) {
            // Without a bar the text is wrapped to the new width, so the old line numbers no
            // longer apply and the document goes back to its first line.
            EXPECT_EQ(first_line(w), 0) << "re-wrapped from the start";
        } else if (r.bottom > 100) {
            // The position is checked only in windows more than 100 high; the cases 45 and 55 high
            // check the geometry alone.
            EXPECT_GT(first_line(w), 0) << "a resize keeps the reading position";
        }
        // Whether the position was kept or reset, the bar's thumb has to agree with the line at
        // the top of the text.
        EXPECT_EQ(xvt_test_scroll_bar(vbar(w)).pos, first_line(w));
    }
}

// ---- Tile -----------------------------------------------------------------------

TEST_F(LayoutTest, TileFillsAGridOfCellsWithTheWindowsInTheirOrder) {
    struct Case {
        int n, rows, cols;
    };
    for (Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{3, 1, 3}, Case{4, 2, 2}}) {
        SCOPED_TRACE(c.n);
        xvt_test_reset();
        SetUp();
        // The two arrays run in parallel: the button pressed k-th opens the document expected in
        // cell k. Reviews comes first so that it is open for every n.
        const int16_t order[] = {CMD_REVIEWS, CMD_INFO, CMD_ORDER_FORM, CMD_QUESTIONS};
        const int16_t index[] = {DOC_REVIEW, DOC_INFO, DOC_ORDER_FORM, DOC_QUESTIONS};
        for (int k = 0; k < c.n; ++k) press(order[k]);
        xvt_test_scroll(vbar(doc(DOC_REVIEW)), SC_PAGE_DOWN);
        ASSERT_TRUE(xvt_test_choose_menu(task, MENU_TILE));
        xvt_test_process_events();
        RCT t = client();
        // Whole-number division: a remainder stays uncovered at the right and bottom edges.
        int cw = t.right / c.cols, ch = t.bottom / c.rows;
        for (int k = 0; k < c.n; ++k) {
            WINDOW w = doc(index[k]);
            // Cells fill row by row. With four windows in two columns, k = 3 gives column 3 % 2 =
            // 1 and row 3 / 2 = 1, the bottom right cell.
            int x = (k % c.cols) * cw, y = (k / c.cols) * ch;
            RCT want{i16(y), i16(x), i16(y + ch), i16(x + cw)};
            EXPECT_TRUE(same_rect(outer(w), want)) << k << ": " << to_string(outer(w)) << " want " << to_string(want);
            EXPECT_EQ(first_line(w), 0) << "every document shows its start";
            EXPECT_EQ(doc_table[index[k]].tiled, 1);
        }
        // Choosing Tile has stopped the show, and no other timer is left behind.
        EXPECT_TRUE(timers().empty());
    }
}

TEST_F(LayoutTest, ThreeWindowsTileIntoCellsOf213By433) {
    // 640 / 3 is 213, so the cells start at 0, 213 and 426 and the last column of pixels stays
    // free. Three windows make a single row, which takes the full height of 433.
    xvt_test_resize_client(task, 640, 433);
    for (int16_t b : {CMD_INFO, CMD_QUESTIONS, CMD_REVIEWS}) press(b);
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_TILE));
    const int16_t lefts[] = {0, 213, 426};
    const int16_t index[] = {DOC_INFO, DOC_QUESTIONS, DOC_REVIEW};
    for (int k = 0; k < 3; ++k) {
        RCT want{0, lefts[k], 433, i16(lefts[k] + 213)};
        EXPECT_TRUE(same_rect(outer(doc(index[k])), want)) << to_string(outer(doc(index[k])));
    }
    // The cells cover the strip under the main toolbar too.
    XVT_TEST_IMAGE shot = xvt_test_grab(task);
    EXPECT_NE(shot.at(30, 20), 0xC0C0C0u) << "the first window's caption lies over the main toolbar";
}

TEST_F(LayoutTest, TileAndCascadeWithNothingOpenChangeNothing) {
    for (int16_t tag : {MENU_TILE, MENU_CASCADE}) {
        SCOPED_TRACE(tag);
        // The command stops the show, so the timer is started again for each tag; otherwise the
        // final check would prove nothing the second time.
        start_slide_timer();
        auto before = xvt_test_windows();
        XVT_TEST_IMAGE shot = xvt_test_grab(task);
        ASSERT_TRUE(xvt_test_choose_menu(task, tag));
        auto after = xvt_test_windows();
        ASSERT_EQ(after.size(), before.size());
        // Comparing entry by entry also catches a change in the order of the windows, not just in
        // their places.
        for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(same_rect(after[i].outer, before[i].outer));
        EXPECT_EQ(xvt_test_grab(task).pixels, shot.pixels);
        EXPECT_TRUE(timers().empty()) << "only the show stops";
    }
}

// ---- Minimized documents ---------------------------------------------------------

TEST_F(LayoutTest, TileAndCascadeRestoreAMinimizedDocument) {
    for (int16_t tag : {MENU_TILE, MENU_CASCADE}) {
        SCOPED_TRACE(tag);
        xvt_test_reset();
        SetUp();
        press(CMD_INFO);
        press(CMD_QUESTIONS);
        WINDOW w = doc(DOC_QUESTIONS);
        ASSERT_TRUE(xvt_test_minimize(w));
        ASSERT_TRUE(xvt_test_choose_menu(task, tag));
        xvt_test_process_events();

        RCT t = client();
        if (tag == MENU_TILE) {
            int cw = t.right / 2;
            // Questions was opened second, so it gets the right-hand cell. Its right edge is 2 *
            // cw and not t.right, which differ by one pixel when the width is odd.
            RCT want{0, i16(cw), t.bottom, i16(2 * cw)};
            EXPECT_TRUE(same_rect(outer(w), want)) << to_string(outer(w)) << " want " << to_string(want);
        } else {
            // The stagger is asked of the toolkit and not written as a number. Questions is the
            // second window, hence two steps from the base rectangle.
            int16_t sx = i16(GET_VALUE(0, ATTR_DOC_STAGGER_HORZ)), sy = i16(GET_VALUE(0, ATTR_DOC_STAGGER_VERT));
            RCT want{i16(70 + 2 * sy), i16(10 + 2 * sx), i16(t.bottom - 10 + 2 * sy), i16(t.right - 10 + 2 * sx)};
            EXPECT_TRUE(same_rect(placed(w), want)) << to_string(placed(w)) << " want " << to_string(want);
        }
        // Its text shows where it was placed, from the start.
        RCT at = placed(w);
        XVT_TEST_IMAGE shot = xvt_test_grab(task);
        EXPECT_EQ(shot.at(at.left + 30, at.top + 100), RGB_WHITE) << "the text area, not the slide behind";
        EXPECT_EQ(first_line(w), 0);
        RCT c = size_of(w);
        // The text ends 30 pixels above the bottom when there is a horizontal bar and 2 when there
        // is none, as after a resize.
        EXPECT_TRUE(
            same_rect(xvt_test_tx_border(text(w)), RCT{40, 10, i16(c.bottom - (hbar(w) ? 30 : 2)), i16(c.right - 30)}));
        // xvt_test_minimize works as a toggle and returns true when the window ends up minimized.
        // Had it still been minimized, this call would restore it and return false.
        EXPECT_TRUE(xvt_test_minimize(w)) << "it was restored: its box minimizes it again";
    }
}

TEST_F(LayoutTest, MinimizedDocumentsLineUpAlongTheBottomAboveTheCaption) {
    // Taken before any document opens, this is the reference for the caption and toolbar pixels
    // compared further down.
    XVT_TEST_IMAGE start = xvt_test_grab(task);
    press(CMD_INFO);
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_TILE));  // from the top-left corner, over the toolbar
    press(CMD_QUESTIONS);
    press(CMD_REVIEWS);
    RCT t = client();
    const int16_t caption_top = i16(t.bottom - 45);
    RCT reviews_open = placed(doc(DOC_REVIEW));

    // They are minimized in a different order from the one they were opened in, so the row shows
    // that places go by the order of minimizing.
    const int16_t order[] = {DOC_INFO, DOC_REVIEW, DOC_QUESTIONS};
    for (int16_t i : order) ASSERT_TRUE(xvt_test_minimize(doc(i)));
    auto strips_in_a_row = [&](int16_t bottom) {
        // Each strip has to begin exactly where the one before it ended, so gaps and overlaps both
        // fail.
        int16_t left = 0;
        for (int16_t i : order) {
            RCT r = outer(doc(i));
            EXPECT_EQ(r.left, left) << i << ": " << to_string(r);
            EXPECT_EQ(r.bottom, bottom) << i << ": " << to_string(r);
            EXPECT_LT(r.bottom - r.top, 60) << "only the caption shows";
            left = r.right;
        }
    };
    strips_in_a_row(caption_top);

    // Nothing covers the caption or the toolbar's Previous, Exit and Next
    // (the document buttons are down now).
    XVT_TEST_IMAGE shot = xvt_test_grab(task);
    // Three rows cross the toolbar and three the 45-pixel caption band, sampled at every third
    // pixel. Toolbar rows stop at x = 135, before the document buttons, whose look has changed.
    for (int y : {5, 20, 35, t.bottom - 40, t.bottom - 20, t.bottom - 5})
        for (int x = 0; x < (y < 40 ? 135 : shot.width); x += 3)
            ASSERT_EQ(shot.at(x, y), start.at(x, y)) << x << "," << y;

    // Restored, a document goes back where it was; minimized again, it
    // takes the first free place.
    EXPECT_FALSE(xvt_test_minimize(doc(DOC_REVIEW)));
    EXPECT_TRUE(same_rect(placed(doc(DOC_REVIEW)), reviews_open)) << to_string(placed(doc(DOC_REVIEW)));
    // Reviews held the second of three places and the others kept theirs, so the first free place
    // is the gap it left and the row looks as before.
    EXPECT_TRUE(xvt_test_minimize(doc(DOC_REVIEW)));
    strips_in_a_row(caption_top);

    // They follow the bottom when the task window changes size.
    xvt_test_resize_client(task, 640, 433);
    // With a height of 433 the strips must end at 388, again right above the caption.
    strips_in_a_row(i16(433 - 45));
}

// ---- Cascade --------------------------------------------------------------------

TEST_F(LayoutTest, CascadeMakesAStaircaseFromTheBaseRectangle) {
    press(CMD_INFO);
    press(CMD_REVIEWS);
    // A width of 300 is below the limit for the bar. This and the page down give the cascade
    // something to undo.
    xvt_test_resize_client(doc(DOC_REVIEW), 300, 200);  // gives it a horizontal bar
    xvt_test_scroll(vbar(doc(DOC_REVIEW)), SC_PAGE_DOWN);
    ASSERT_NE(hbar(doc(DOC_REVIEW)), 0);
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_CASCADE));

    RCT t = client();
    int16_t sx = i16(GET_VALUE(0, ATTR_DOC_STAGGER_HORZ)), sy = i16(GET_VALUE(0, ATTR_DOC_STAGGER_VERT));
    const int16_t index[] = {DOC_INFO, DOC_REVIEW};
    // k starts at 1: even the first window is one step away from the base rectangle, which no
    // window occupies itself.
    for (int k = 1; k <= 2; ++k) {
        WINDOW w = doc(index[k - 1]);
        // Size stays that of the base; only the place shifts. If the client were 640 by 433 and
        // both steps 20, the second window would be at top 110, left 50, bottom 463, right 670.
        RCT want{i16(70 + k * sy), i16(10 + k * sx), i16(t.bottom - 10 + k * sy), i16(t.right - 10 + k * sx)};
        EXPECT_TRUE(same_rect(placed(w), want)) << to_string(placed(w)) << " want " << to_string(want);
        EXPECT_EQ(hbar(w), 0) << "no horizontal bar after a cascade";
        RCT c = size_of(w);
        EXPECT_TRUE(same_rect(xvt_test_tx_border(text(w)), RCT{40, 10, i16(c.bottom - 2), i16(c.right - 30)}));
        EXPECT_EQ(first_line(w), 0);
        // Tile sets this flag to 1, and a cascade has to leave it at 0.
        EXPECT_EQ(doc_table[index[k - 1]].tiled, 0);
    }
    // The last one listed is in front, and what falls past the task
    // window's edge is cut off there.
    RCT front = placed(doc(DOC_REVIEW));
    XVT_TEST_IMAGE shot = xvt_test_grab(task);
    EXPECT_EQ(shot.width, t.right);
    EXPECT_EQ(shot.at(front.left + 5, front.top + 100), RGB_WHITE);
    // The base ends 10 pixels above the bottom and the second window lies two steps lower, so any
    // vertical step over 5 takes it past the edge.
    EXPECT_GT(front.bottom, t.bottom);
}

}  // namespace
