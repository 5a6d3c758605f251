// At a scale factor of 2 pictures double whole-pixel and text is drawn at
// the screen's resolution, while the program's numbers stay logical.
#include "app/demo_fixture.h"
#include "slideshow.h"
#include "toolbar.h"

namespace {

using HighDensityTest = DemoTest;

// Whether the bitmap shows doubled, pixel for pixel, at device (x, y).
bool doubled_at(const XVT_TEST_IMAGE& shot, const XVT_TEST_IMAGE& bmp, int x, int y) {
    if (x < 0 || y < 0 || x + 2 * bmp.width > shot.width || y + 2 * bmp.height > shot.height) return false;
    for (int j = 0; j < 2 * bmp.height; ++j)
        for (int i = 0; i < 2 * bmp.width; ++i)
            if (shot.at(x + i, y + j) != bmp.at(i / 2, j / 2)) return false;
    return true;
}

TEST_F(HighDensityTest, TheSlideShowsAsItsBitmapDoubled) {
    RCT c = client();  // logical pixels
    XVT_TEST_IMAGE shot = xvt_test_grab(task);
    ASSERT_EQ(shot.width, 2 * c.right) << "the grab is in device pixels";
    ASSERT_EQ(shot.height, 2 * c.bottom);
    XVT_TEST_IMAGE bmp = xvt_test_bitmap(FIRST_SLIDE_BITMAP);
    int x = c.right / 2 - bmp.width / 2;
    int y = (c.bottom - SLIDE_BAND_BOTTOM - SLIDE_BAND_TOP) / 2 + SLIDE_BAND_TOP - bmp.height / 2;
    EXPECT_TRUE(doubled_at(shot, bmp, 2 * x, 2 * y)) << "slide 0 at logical " << x << "," << y;
}

TEST_F(HighDensityTest, ButtonPicturesDoubleAndTextIsDrawnFiner) {
    WINDOW next = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_NEXT);
    RCT r{};
    GET_OUTER_RECT(next, &r);
    EXPECT_EQ(r.right - r.left, 31) << "placements stay in logical pixels";
    XVT_TEST_IMAGE face = xvt_test_grab(next);
    ASSERT_EQ(face.width, 62);
    XVT_TEST_IMAGE bmp = xvt_test_bitmap(203);
    EXPECT_TRUE(doubled_at(face, bmp, 2 * (31 / 2 - 12 - 1), 2 * (31 / 2 - 12 - 1)));

    // The caption's text: at twice the density its strokes are not all
    // two-by-two blocks, as they would be if it were drawn small and doubled.
    XVT_TEST_IMAGE shot = xvt_test_grab(task);
    RCT c = client();
    int odd = 0;
    for (int y = 2 * (c.bottom - 40); y < 2 * (c.bottom - 5); y += 2)
        for (int x = 8; x < 2 * 300; x += 2)
            if (shot.at(x, y) != shot.at(x + 1, y) || shot.at(x, y) != shot.at(x, y + 1)) ++odd;
    EXPECT_GT(odd, 50);
}

}  // namespace
