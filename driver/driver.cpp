/*
 * Drives the demonstration with simulated mouse clicks and checks what it shows against the
 * slides' bitmaps, pixel by pixel. A button press looks up the button's window in the main toolbar
 * and then goes through the ordinary click. The slide checks work out where a slide should lie in
 * a grab of the task window and share one comparison, which a single differing pixel fails.
 */
#include "driver.h"

#include "slides.h"
#include "slideshow.h"
#include "toolbar.h"

namespace driver {

void click(WINDOW w) {
    xvt_test_mouse(w, E_MOUSE_DOWN, PNT{10, 10});
    xvt_test_mouse(w, E_MOUSE_UP, PNT{10, 10});
    xvt_test_process_events();
}

void press(int16_t button) { click(toolbar_get_ctl_window(slide_show.main_toolbar, button)); }

RCT placed(WINDOW doc, WINDOW task) {
    RCT c{};
    GET_CLIENT_RECT(doc, &c);
    // Points hold the vertical coordinate first, so the corners go in as top, left and bottom,
    // right.
    PNT p[2] = {{c.top, c.left}, {c.bottom, c.right}};
    TRANSLATE_POINTS(doc, task, p, 2);
    return RCT{p[0].v, p[0].h, p[1].v, p[1].h};
}

namespace {

XVT_TEST_IMAGE slide_bitmap(int16_t slide) { return xvt_test_bitmap(static_cast<int16_t>(FIRST_SLIDE_BITMAP + slide)); }

bool matches(const XVT_TEST_IMAGE& shot, const XVT_TEST_IMAGE& bmp, int x, int y) {
    // A bitmap of zero width must fail here, or the loops would compare nothing and report a
    // match.
    if (bmp.width == 0 || x < 0 || y < 0 || x + bmp.width > shot.width || y + bmp.height > shot.height) return false;
    for (int j = 0; j < bmp.height; ++j)
        for (int i = 0; i < bmp.width; ++i)
            if (shot.at(x + i, y + j) != bmp.at(i, j)) return false;
    return true;
}

}  // namespace

bool slide_shown_at(const XVT_TEST_IMAGE& shot, int16_t slide, int x, int y) {
    return matches(shot, slide_bitmap(slide), x, y);
}

bool slide_shown(WINDOW task, int16_t slide) {
    XVT_TEST_IMAGE shot = xvt_test_grab(task);
    XVT_TEST_IMAGE bmp = slide_bitmap(slide);
    RCT c{};
    if (!GET_CLIENT_RECT(task, &c)) return false;
    // Each half divided on its own, as the show divides them.
    int band = (c.bottom - SLIDE_BAND_BOTTOM) - (c.top + SLIDE_BAND_TOP);
    // A client 100 wide and a bitmap 51 wide give 50 - 25 = 25, where halving the difference would
    // give 24.
    int x = (c.right - c.left) / 2 - bmp.width / 2;
    int y = band / 2 + SLIDE_BAND_TOP - bmp.height / 2;
    return matches(shot, bmp, x, y);
}

std::pair<int, int> find_slide(WINDOW task, int16_t slide) {
    XVT_TEST_IMAGE shot = xvt_test_grab(task);
    XVT_TEST_IMAGE bmp = slide_bitmap(slide);
    RCT c{};
    GET_CLIENT_RECT(task, &c);
    // Reckoned apart from the show's own rounding: a slide a pixel or two
    // off the middle still counts as centred.
    int band_top = c.top + SLIDE_BAND_TOP, band_bottom = c.bottom - SLIDE_BAND_BOTTOM;
    // Halving the difference can land a pixel away from slide_shown's place, which the search
    // below absorbs.
    int cx = (c.right - c.left - bmp.width) / 2, cy = band_top + (band_bottom - band_top - bmp.height) / 2;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (matches(shot, bmp, cx + dx, cy + dy)) return {cx + dx, cy + dy};
    return {-1, -1};
}

}  // namespace driver
