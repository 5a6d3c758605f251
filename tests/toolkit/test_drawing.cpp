// Drawing shows at once, with the raster rules the controls lay out by.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "support.h"

namespace {

using DrawingTest = ToolkitTest;

// Outlines and lines take the pen, and fills take the brush, so a test that draws a filled box
// sets both.
void set_pen(WINDOW w, COLOR color, int16_t width = 1) {
    CPEN pen{width, PAT_SOLID, 0, color};
    WIN_SET_CPEN(w, &pen);
}

// PAT_HOLLOW leaves the inside of a shape unpainted, whatever colour is given with it.
void set_brush(WINDOW w, COLOR color, int16_t pat = PAT_SOLID) {
    CBRUSH brush{pat, color};
    WIN_SET_CBRUSH(w, &brush);
}

TEST_F(DrawingTest, DrawingOutsideUpdateShowsAtOnce) {
    WINDOW w = make_window(60, 40, passive);
    CLEAR_WINDOW(w, COLOR_BLUE);
    XVT_TEST_IMAGE img = xvt_test_grab(w);
    ASSERT_EQ(img.width, 60);
    EXPECT_EQ(img.at(0, 0), RGB_BLUE);
    // The last pixel of a 60 by 40 window, so the clear is seen to reach both far edges.
    EXPECT_EQ(img.at(59, 39), RGB_BLUE);
}

// What the screen holds over a window's client area, as last painted there:
// unlike xvt_test_grab, it is not drawn afresh for the asking.
QImage on_screen(WINDOW w) {
    // Pending repaints have to reach the screen before it is read, or the grab would show the
    // state before the last drawing.
    xvt_test_process_events();
    const RCT c = shown(w).client;
    // Window 0 stands for the whole screen in grabWindow, so the client rectangle is used as
    // screen coordinates, with right and bottom turned into a width and a height.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, c.left, c.top, c.right - c.left, c.bottom - c.top)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A clear must take the old drawing off the screen, whether or not the
// colour changes: in the same colour only the drawn rows are repainted.
TEST_F(DrawingTest, AClearTakesTheOldDrawingOffTheScreen) {
    struct Case {
        const char* what;
        COLOR first, second;
        QRgb background;
    };
    const std::vector<Case> cases = {
        {"the same colour", COLOR_WHITE, COLOR_WHITE, qRgb(255, 255, 255)},
        {"another colour", COLOR_WHITE, COLOR_BLUE, qRgb(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WINDOW w = make_window(60, 40, passive);
        CLEAR_WINDOW(w, c.first);
        set_pen(w, COLOR_BLACK);
        set_brush(w, COLOR_BLACK);
        // The boxes cover rows 5 to 14 and 25 to 34 and share their columns, so x = 30 meets the
        // old box at y = 10, the gap at 20 and the new box at 30.
        const RCT old_box{5, 10, 15, 50}, new_box{25, 10, 35, 50};
        WIN_DRAW_RECT(w, &old_box);
        // The old box must be seen on the screen first, or finding it gone later would prove
        // nothing.
        ASSERT_EQ(on_screen(w).pixel(30, 10), qRgb(0, 0, 0)) << "the first drawing shows";
        CLEAR_WINDOW(w, c.second);
        // No events are processed between the clear and this drawing, so the repaint has to cover
        // the old rows as well as the new ones.
        WIN_DRAW_RECT(w, &new_box);
        const QImage screen = on_screen(w);
        EXPECT_EQ(screen.pixel(30, 10), c.background) << "the old drawing is gone";
        EXPECT_EQ(screen.pixel(30, 30), qRgb(0, 0, 0)) << "the new one shows";
        EXPECT_EQ(screen.pixel(30, 20), c.background) << "between them, the clearing colour";
        // The test reads the screen itself, where a window left open could lie over the next one.
        CLOSE_WINDOW(w);
    }
}

TEST_F(DrawingTest, LinesLeaveOutTheirLastPoint) {
    WINDOW w = make_window(40, 40, passive);
    struct Case {
        // A PNT is written row first, while the expected pixels are x first: {5, 2} to {5, 6} runs
        // along row 5 from x = 2, draws up to x = 5 and leaves x = 6 blank.
        PNT from, to;
        std::vector<std::pair<int, int>> drawn, blank;  // (x, y)
    };
    const std::vector<Case> cases = {
        {{5, 2}, {5, 6}, {{2, 5}, {5, 5}}, {{6, 5}, {1, 5}}},    // horizontal
        {{2, 8}, {6, 8}, {{8, 2}, {8, 5}}, {{8, 6}, {8, 1}}},    // vertical
        {{0, 3}, {3, 0}, {{3, 0}, {2, 1}, {1, 2}}, {{0, 3}}},    // diagonal, as the hatch runs
        {{20, 20}, {20, 21}, {{20, 20}}, {{21, 20}, {19, 20}}},  // one pixel
    };
    for (const Case& c : cases) {
        // All cases share one window, so each starts from white; pixels of an earlier line could
        // otherwise pass for this one's.
        CLEAR_WINDOW(w, COLOR_WHITE);
        set_pen(w, COLOR_BLACK);
        WIN_MOVE_TO(w, c.from);
        WIN_DRAW_LINE(w, c.to);
        XVT_TEST_IMAGE img = xvt_test_grab(w);
        for (auto [x, y] : c.drawn) EXPECT_EQ(img.at(x, y), RGB_BLACK) << x << "," << y;
        for (auto [x, y] : c.blank) EXPECT_EQ(img.at(x, y), RGB_WHITE) << x << "," << y;
    }
}

TEST_F(DrawingTest, RectanglesExcludeRightAndBottomAndFillWithTheBrush) {
    WINDOW w = make_window(40, 40, passive);
    CLEAR_WINDOW(w, COLOR_WHITE);
    set_pen(w, COLOR_BLACK);
    set_brush(w, COLOR_RED);
    // Top 10, left 5, bottom 20, right 25: the box covers x 5 to 24 and y 10 to 19. Its outline
    // lies within that, so (24, 19) is black while x = 25 and y = 20 stay white.
    RCT r{10, 5, 20, 25};
    WIN_DRAW_RECT(w, &r);
    XVT_TEST_IMAGE img = xvt_test_grab(w);
    EXPECT_EQ(img.at(5, 10), RGB_BLACK);
    EXPECT_EQ(img.at(24, 19), RGB_BLACK);
    EXPECT_EQ(img.at(25, 19), RGB_WHITE);
    EXPECT_EQ(img.at(24, 20), RGB_WHITE);
    EXPECT_EQ(img.at(15, 15), RGB_RED);

    // With a hollow brush the inside must keep the white of the clear, which is why the window is
    // cleared again before drawing.
    set_brush(w, COLOR_RED, PAT_HOLLOW);
    CLEAR_WINDOW(w, COLOR_WHITE);
    WIN_DRAW_RECT(w, &r);
    EXPECT_EQ(xvt_test_grab(w).at(15, 15), RGB_WHITE);
}

// A clear takes every row, drawn on before or not, and a new size keeps
// what was drawn where it was, with the clearing colour around it.
TEST_F(DrawingTest, AClearTakesEveryRowAndANewSizeKeepsTheDrawing) {
    WINDOW w = make_window(60, 40, passive);
    CLEAR_WINDOW(w, COLOR_WHITE);
    set_pen(w, COLOR_BLACK);
    set_brush(w, COLOR_RED);
    RCT high{5, 5, 15, 25};
    WIN_DRAW_RECT(w, &high);
    // The first box, on rows 5 to 14, is wiped here; the second is drawn on rows 25 to 34, so rows
    // between them such as 20 were never drawn on.
    CLEAR_WINDOW(w, COLOR_BLUE);
    RCT low{25, 5, 35, 25};
    WIN_DRAW_RECT(w, &low);
    XVT_TEST_IMAGE img = xvt_test_grab(w);
    EXPECT_EQ(img.at(10, 10), RGB_BLUE) << "drawn before the clear";
    EXPECT_EQ(img.at(10, 30), RGB_RED);
    EXPECT_EQ(img.at(40, 30), RGB_BLUE) << "beside the drawing, on its rows";
    EXPECT_EQ(img.at(10, 20), RGB_BLUE) << "never drawn on";

    // 80 high and 90 wide, so the window grows both ways and gains a strip to the right and one
    // below.
    RCT bigger{0, 0, 80, 90};
    MOVE_WINDOW(w, &bigger);
    xvt_test_process_events();
    img = xvt_test_grab(w);
    ASSERT_EQ(img.width, 90);
    ASSERT_EQ(img.height, 80);
    EXPECT_EQ(img.at(10, 30), RGB_RED) << "kept";
    EXPECT_EQ(img.at(5, 25), RGB_BLACK) << "kept";
    // Points to the right, below and in the new corner, and one where the first box was: growing
    // must neither leave bare areas nor bring back what was cleared.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{75, 30}, {10, 70}, {75, 70}, {10, 10}})
        EXPECT_EQ(img.at(x, y), RGB_BLUE) << x << "," << y;

    // Shrinks to 20 wide and 30 high and grows back. The box covers x 5 to 24 and y 25 to 34, so
    // (10, 27) survives, (10, 32) is lost with its row and (22, 27) with its column.
    RCT smaller{0, 0, 30, 20};
    MOVE_WINDOW(w, &smaller);
    MOVE_WINDOW(w, &bigger);
    xvt_test_process_events();
    img = xvt_test_grab(w);
    EXPECT_EQ(img.at(10, 27), RGB_RED) << "what still fitted";
    EXPECT_EQ(img.at(10, 32), RGB_BLUE) << "cut off by the smaller size";
    EXPECT_EQ(img.at(22, 27), RGB_BLUE) << "cut off by the smaller size";
}

TEST_F(DrawingTest, TextDrawsOnItsBaselineInTheForeColour) {
    WINDOW w = make_window(200, 60, passive);
    CLEAR_WINDOW(w, COLOR_WHITE);
    FONT f = SELECT_FONT(FF_HELVETICA, FS_BOLD, 10);
    WIN_SET_FONT(w, &f, false);
    WIN_SET_FORE_COLOR(w, COLOR_RED);
    // leading may rightly be 0, so it starts at -1 to show that the call wrote it.
    int16_t leading = -1, ascent = 0, descent = 0;
    WIN_GET_FONT_METRICS(w, &leading, &ascent, &descent);
    EXPECT_GE(leading, 0);
    EXPECT_GT(ascent, 8);
    EXPECT_GT(descent, 1);
    int16_t width = WIN_GET_TEXT_WIDTH(w, "HHHH", -1);
    // With a length of 4 the rest of the string must not count; -1 measures the whole string.
    EXPECT_EQ(WIN_GET_TEXT_WIDTH(w, "HHHHxyz", 4), width) << "a length counts characters";
    // The position is the left end of the baseline, not the top corner of the text: x = 10, y =
    // 30.
    WIN_DRAW_TEXT(w, 10, 30, "HHHH", -1);
    XVT_TEST_IMAGE img = xvt_test_grab(w);
    int red_above = 0, red_below = 0, red_outside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Red on white keeps the red channel full at smoothed edges too, so the other two
            // channels decide: 0xFF8080 still counts as red, while paler edges and the white
            // ground are skipped.
            if ((img.at(x, y) & 0xFF0000) != 0xFF0000 || (img.at(x, y) & 0xFFFF) > 0x8080) continue;
            bool inside = x >= 10 && x < 10 + width;
            // The conditions are added as 0 or 1. Row 30 already counts as below the baseline, and
            // since an H has no descender nothing may be found there.
            red_outside += !inside;
            (y < 30 ? red_above : red_below) += inside;
        }
    EXPECT_GT(red_above, 20) << "capitals stand on the baseline";
    EXPECT_EQ(red_below, 0);
    EXPECT_EQ(red_outside, 0);
}

TEST_F(DrawingTest, FontsMeasureByFamilyStyleAndSize) {
    WINDOW w = make_window(100, 100, passive);
    // Every call sets its own font on the shared window before measuring, so the order of the
    // comparisons does not matter.
    auto width_of = [&](int16_t family, int16_t style, int16_t size, const char* text) {
        FONT f = SELECT_FONT(family, style, size);
        WIN_SET_FONT(w, &f, false);
        return WIN_GET_TEXT_WIDTH(w, text, -1);
    };
    // Narrow and wide letters must measure the same in the fixed family; the Helvetica check that
    // follows shows the two strings do differ elsewhere.
    EXPECT_EQ(width_of(FF_FIXED, FS_NORMAL, 10, "iiii"), width_of(FF_FIXED, FS_NORMAL, 10, "WWWW")) << "fixed pitch";
    EXPECT_LT(width_of(FF_HELVETICA, FS_NORMAL, 10, "iiii"), width_of(FF_HELVETICA, FS_NORMAL, 10, "WWWW"));
    EXPECT_LT(width_of(FF_HELVETICA, FS_NORMAL, 10, "Tarvex"), width_of(FF_HELVETICA, FS_BOLD, 10, "Tarvex"));
    // Same family and style, so only the size can make the difference.
    EXPECT_LT(width_of(FF_TIMES, FS_NORMAL, 10, "Tarvex"), width_of(FF_TIMES, FS_NORMAL, 24, "Tarvex"));
}

}  // namespace
