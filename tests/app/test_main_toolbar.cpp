// The main toolbar on the task window: its buttons, and what they do.
#include <functional>

#include "demo_fixture.h"
#include "slide_steps.h"
#include "slideshow.h"
#include "toglbutn.h"
#include "toolbar.h"
#include "toolbar_defs.h"

namespace {

using MainToolbarTest = DemoTest;

// A button is 31 pixels wide and stands 43 after the one before, which leaves a gap of 12. The
// seventh starts at 16 + 6 * 43 = 274 and ends at 305.
TEST_F(MainToolbarTest, SitsAlongTheClientTopWithSevenButtons) {
    ASSERT_NE(slide_show.main_toolbar, 0);
    EXPECT_EQ(GET_WINDOW_TYPE(slide_show.main_toolbar), W_PLAIN);
    EXPECT_EQ(GET_PARENT(slide_show.main_toolbar), task);
    RCT r = outer(slide_show.main_toolbar);
    EXPECT_TRUE(same_rect(r, RCT{0, 0, 37, 2000})) << to_string(r);
    XVT_TEST_IMAGE shot = xvt_test_grab(task);
    EXPECT_EQ(shot.at(5, 20), 0xC0C0C0u) << "light grey";
    const int16_t lefts[] = {16, 59, 102, 145, 188, 231, 274};
    for (int16_t i = 0; i < 7; ++i) {
        WINDOW b = toolbar_get_ctl_window(slide_show.main_toolbar, i16(101 + i));
        r = outer(b);
        EXPECT_TRUE(same_rect(r, RCT{3, lefts[i], 34, i16(lefts[i] + 31)})) << to_string(r);
        // Buttons 101 to 103 answer 0 and spring back; 104 to 107 answer 1 and stay down when
        // pressed.
        EXPECT_EQ(toglbutn_get_toggle(b), i >= 3 ? 1 : 0) << "Previous, Exit, Next spring back";
        // The picture sits unstretched in the middle of the face.
        XVT_TEST_IMAGE face = xvt_test_grab(b), bmp = xvt_test_bitmap(i16(201 + i));
        ASSERT_EQ(bmp.width, 24);
        // Whole-number division: 31 / 2 is 15, so both offsets are 15 - 12 - 1 = 2 and the picture
        // covers pixels 2 to 25 of the face's 0 to 30.
        int x0 = 31 / 2 - 12 - 1, y0 = 31 / 2 - 12 - 1;
        // One count for all 576 pixels, so a wrong picture gives one failure and not hundreds.
        int mismatches = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) mismatches += face.at(x0 + x, y0 + y) != bmp.at(x, y);
        EXPECT_EQ(mismatches, 0) << "button " << 101 + i;
    }
    // The refusal is told by the returned 0 alone: the check after it wants no message.
    EXPECT_EQ(toolbar_create(401, 0, 0, 0, 0, MAIN_TOOLBAR_COUNT, main_toolbar_def, task, 0, 0, ""), 0)
        << "one toolbar on the task window";
    EXPECT_TRUE(xvt_test_messages().empty());
}

TEST_F(MainToolbarTest, ButtonCornersShowTheToolbarGreyFromTheFirstPaint) {
    // Stepping through the ids works only while the commands from Previous to Reviews are numbered
    // without a gap.
    for (int16_t id = CMD_PREVIOUS; id <= CMD_REVIEWS; ++id) {
        WINDOW b = toolbar_get_ctl_window(slide_show.main_toolbar, id);
        XVT_TEST_IMAGE face = xvt_test_grab(b);
        // Must hold before the corners are read, because 30 is the last column of a face 31 wide.
        ASSERT_EQ(face.width, 31);
        for (auto [x, y] : {std::pair{0, 0}, {30, 0}, {0, 30}, {30, 30}})
            EXPECT_EQ(face.at(x, y), 0xC0C0C0u) << "button " << id << " corner " << x << "," << y;
    }
}

// Previous and Next's steps by mouse are in the table of slide_steps.h.
TEST_F(MainToolbarTest, NextSpringsBackDraggingOffIsNoPressAndExitEnds) {
    WINDOW next = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_NEXT);
    give(task, Input::Mouse, CMD_NEXT);
    EXPECT_EQ(slide_show.current_slide, 1);
    EXPECT_EQ(toglbutn_get_state(next), TOGLBUTN_UP);

    // Dragging off before the release is no press.
    xvt_test_mouse(next, E_MOUSE_DOWN, PNT{15, 15});
    // The face is 31 high, so y = 200 is far below it. The release comes at the same point,
    // outside the button.
    xvt_test_mouse(next, E_MOUSE_MOVE, PNT{15, 200});
    xvt_test_mouse(next, E_MOUSE_UP, PNT{15, 200});
    EXPECT_EQ(slide_show.current_slide, 1);

    // Exit comes last because it closes the task window, and the button and the slide are needed
    // until then.
    give(task, Input::Mouse, CMD_EXIT);
    EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), 0);
}

TEST_F(MainToolbarTest, ADocumentButtonGoesDownAndStopsTheShow) {
    WINDOW info = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_INFO);
    xvt_test_mouse(info, E_MOUSE_DOWN, PNT{15, 15});
    xvt_test_mouse(info, E_MOUSE_UP, PNT{15, 15});
    EXPECT_EQ(toglbutn_get_state(info), TOGLBUTN_DOWN);
    // With no timer left, the show stays on slide 0, where it started.
    EXPECT_TRUE(timers().empty());
    EXPECT_EQ(slide_show.current_slide, 0);
}

TEST_F(MainToolbarTest, AnotherKindOfControlIsNotTakenForAToolbar) {
    Said said({"Error: "});
    // A toggle button's model is smaller than a toolbar's: read as one, its
    // end would be written past.
    WINDOW info = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_INFO);
    // Each call is kept as a function, so that the loop can clear the messages first and then ask
    // for exactly one error from it.
    const std::pair<std::function<void()>, const char*> calls[] = {
        {[&] { toolbar_del_controls(info); }, "Could not get model in toolbar_del_controls!"},
        {[&] { toolbar_draw(info); }, "Could not get model in toolbar_draw!"},
        {[&] { toolbar_force_update(info); }, "Could not get model in toolbar_force_update!"},
        {[&] { toolbar_get_ctl_window(info, CMD_INFO); }, "Could not get model in toolbar_get_ctl_window!"},
    };
    for (const auto& [call, message] : calls) {
        xvt_test_clear_messages();
        call();
        EXPECT_EQ(errors(), std::vector<std::string>{message});
    }
    // Kept out of the table, as no message is asked of it, only that the button stays 31 wide.
    toolbar_autosize(info);
    RCT r = outer(info);
    EXPECT_EQ(r.right - r.left, 31) << "the button is left as it was";
    // And the other way round: a toolbar is no toggle button.
    toglbutn_set_state(slide_show.main_toolbar, TOGLBUTN_DOWN);
    // -1 is the answer for a window that is no toggle button. The line after it checks that the
    // state set on the toolbar did not land on the Info button, which has not been pressed yet.
    EXPECT_EQ(toglbutn_get_state(slide_show.main_toolbar), -1);
    EXPECT_EQ(toglbutn_get_state(info), TOGLBUTN_UP);
    xvt_test_mouse(info, E_MOUSE_DOWN, PNT{10, 10});
    xvt_test_mouse(info, E_MOUSE_UP, PNT{10, 10});
    EXPECT_EQ(toglbutn_get_state(info), TOGLBUTN_DOWN) << "the button still works";
}

}  // namespace
