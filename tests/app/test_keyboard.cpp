// The demonstration without a mouse: Tab through the toolbar's buttons,
// Space and Enter to press them. The arrows step through the slides in the
// table of Previous and Next (slide_steps.h).
#include <algorithm>

#include "catalogue.h"
#include "documents_fixture.h"
#include "slideshow.h"

namespace {

using KeyboardTest = DocumentTest;

TEST_F(KeyboardTest, TabVisitsTheButtonsAndSpaceOrEnterPressesThem) {
    // Twice round: the keyboard starts on Next, not before the first button.
    std::vector<WINDOW> visited;
    for (int i = 0; i < 14; ++i) {
        WINDOW at = xvt_test_focus() ? xvt_test_focus() : task;
        xvt_test_key(at, '\t');
        visited.push_back(xvt_test_focus());
    }
    std::vector<WINDOW> buttons;
    for (int16_t id = CMD_PREVIOUS; id <= CMD_REVIEWS; ++id)
        buttons.push_back(toolbar_get_ctl_window(slide_show.main_toolbar, id));
    auto first = std::find(visited.begin(), visited.end(), buttons[0]);
    ASSERT_NE(first, visited.end()) << "Tab reaches the first button";
    std::vector<WINDOW> in_order(first, first + std::min<ptrdiff_t>(7, visited.end() - first));
    EXPECT_EQ(in_order, buttons) << "then each button in the toolbar's order";

    // Next by Enter, Info by Space, from the keyboard's place.
    WINDOW next = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_NEXT);
    xvt_test_key(next, '\r');
    EXPECT_EQ(slide_show.current_slide, 1);
    WINDOW info = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_INFO);
    xvt_test_key(info, ' ');
    EXPECT_GT(doc(DOC_INFO), 0);
    EXPECT_EQ(button_state(CMD_INFO), TOGLBUTN_DOWN);
}

// Pixels of `after` that differ from `before`, split by whether they lie on
// the ring inside the bevel and whether they were the button's face there.
struct RingChange {
    int on_face = 0, on_picture = 0, elsewhere = 0;
};

RingChange ring_change(const XVT_TEST_IMAGE& before, const XVT_TEST_IMAGE& after) {
    const int w = before.width, h = before.height;
    const uint32_t face = before.at(3, 3);  // just inside the bevel, clear of the picture
    RingChange c;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (before.at(x, y) == after.at(x, y)) continue;
            bool ring = (x == 4 || y == 4 || x == w - 5 || y == h - 5) && x >= 4 && y >= 4 && x <= w - 5 && y <= h - 5;
            if (!ring)
                ++c.elsewhere;
            else
                ++(before.at(x, y) == face ? c.on_face : c.on_picture);
        }
    return c;
}

void tab_to(WINDOW target, WINDOW task) {
    while (xvt_test_focus() != target) {
        WINDOW at = xvt_test_focus() ? xvt_test_focus() : task;
        xvt_test_key(at, '\t');
        ASSERT_NE(xvt_test_focus(), at) << "Tab moves on";
    }
}

TEST_F(KeyboardTest, TheButtonWithTheKeyboardShowsAFocusRingThatSparesItsPicture) {
    for (int16_t id = CMD_PREVIOUS; id <= CMD_REVIEWS; ++id) {
        SCOPED_TRACE("button " + std::to_string(id));
        WINDOW button = toolbar_get_ctl_window(slide_show.main_toolbar, id);
        XVT_TEST_IMAGE plain = xvt_test_grab(button);
        tab_to(button, task);
        RingChange c = ring_change(plain, xvt_test_grab(button));
        EXPECT_GT(c.on_face, 20) << "a dotted ring inside the bevel";
        EXPECT_EQ(c.on_picture, 0) << "the ring never cuts across the picture";
        EXPECT_EQ(c.elsewhere, 0);
    }
}

TEST_F(KeyboardTest, AClickedButtonShowsNoRingAndAClickHidesOneShownByTheKeyboard) {
    WINDOW next = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_NEXT);
    WINDOW prev = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_PREVIOUS);
    XVT_TEST_IMAGE plain = xvt_test_grab(next);
    auto click = [](WINDOW w) {
        xvt_test_mouse(w, E_MOUSE_DOWN, PNT{8, 8});
        xvt_test_mouse(w, E_MOUSE_UP, PNT{8, 8});
        xvt_test_process_events();
    };
    click(next);
    ASSERT_EQ(xvt_test_focus(), next) << "the click gives it the keyboard";
    EXPECT_EQ(slide_show.current_slide, 1);
    RingChange clicked = ring_change(plain, xvt_test_grab(next));
    EXPECT_EQ(clicked.on_face + clicked.on_picture + clicked.elsewhere, 0) << "no ring after a click";

    tab_to(prev, task);
    tab_to(next, task);
    EXPECT_GT(ring_change(plain, xvt_test_grab(next)).on_face, 20) << "the ring after Tab";
    click(next);
    RingChange after = ring_change(plain, xvt_test_grab(next));
    EXPECT_EQ(after.on_face + after.on_picture + after.elsewhere, 0) << "a click puts the ring away";
}

}  // namespace
namespace {

// A document with the keyboard rings its text, inside the text's frame, and
// leaves its bars and buttons alone; one too low to show any text shows no
// ring (it was drawn round the whole client area).
TEST_F(KeyboardTest, ADocumentRingsItsTextAndOneTooLowForTextShowsNoRing) {
    struct Case {
        const char* what;
        int16_t height;
        bool ring;
    };
    for (const Case& c : {Case{"room for text", 300, true}, Case{"too low for text", 60, false}}) {
        SCOPED_TRACE(c.what);
        // Opened by a click, which shows no ring; the keyboard is on the text.
        WINDOW button = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_INFO);
        xvt_test_mouse(button, E_MOUSE_DOWN, PNT{8, 8});
        xvt_test_mouse(button, E_MOUSE_UP, PNT{8, 8});
        WINDOW w = doc(DOC_INFO);
        ASSERT_NE(w, 0);
        xvt_test_resize_client(w, 300, c.height);
        xvt_test_process_events();
        ASSERT_EQ(xvt_test_focus(), w);
        XVT_TEST_IMAGE plain = xvt_test_grab(w);
        // Round the document's Tab stops, back to the text by the keyboard.
        do xvt_test_key(xvt_test_focus(), '\t');
        while (xvt_test_focus() != w);
        xvt_test_process_events();
        XVT_TEST_IMAGE ringed = xvt_test_grab(w);
        RCT view{};
        XVTWI_TX_GET_VIEW(text(w), &view);
        int in_frame = 0, outside = 0;
        for (int y = 0; y < plain.height; ++y)
            for (int x = 0; x < plain.width; ++x) {
                if (plain.at(x, y) == ringed.at(x, y)) continue;
                const bool in_view = x >= view.left && x < view.right && y >= view.top && y < view.bottom;
                const bool in_text =
                    x >= view.left - 4 && x < view.right + 4 && y >= view.top - 4 && y < view.bottom + 4;
                if (in_text && !in_view) ++in_frame;
                if (!in_text) ++outside;
            }
        EXPECT_EQ(outside, 0) << "nothing but the text is ringed";
        if (c.ring)
            EXPECT_GT(in_frame, 100) << "a dotted ring round the text";
        else
            EXPECT_EQ(in_frame, 0) << "no ring";
        press(CMD_INFO);
    }
}

}  // namespace
