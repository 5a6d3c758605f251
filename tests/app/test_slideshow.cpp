// The slide show as the user sees it: slides, captions and the timer.
#include "demo_fixture.h"
#include "slide_steps.h"
#include "slideshow.h"
#include "toglbutn.h"

namespace {

using SlideShowTest = DemoTest;

// The frame the caption should have in client area `c`, 42 pixels high. An RCT lists top, left,
// bottom, right, so a client 640 wide and 433 high gives 388, 2, 430, 638. The casts are needed
// because the sums are int and braces refuse to narrow them.
RCT caption_band(const RCT& c) {
    return RCT{static_cast<int16_t>(c.bottom - 45), 2, static_cast<int16_t>(c.bottom - 3),
               static_cast<int16_t>(c.right - 2)};
}

TEST_F(SlideShowTest, StartsOnTheFirstSlideWithItsTwoCaptionLines) {
    // find_slide() gives a negative x when the slide is not found at its place.
    auto [x, y] = find_slide(0);
    EXPECT_GE(x, 0) << "slide 0 shows centred in its band";
    EXPECT_EQ(caption_lines(), (std::vector<std::string>{res_str(500), res_str(501)}));
    EXPECT_NE(caption(), 0) << "0 would mean the window holds no text-edit";
    EXPECT_TRUE(same_rect(xvt_test_tx_border(caption()), caption_band(client())));
    FONT f{};
    XVTWI_TX_GET_FONT(caption(), &f);
    EXPECT_EQ(f.family, FF_HELVETICA);
    EXPECT_EQ(f.style, FS_BOLD);
    EXPECT_EQ(f.size, 10);
    auto t = timers();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].interval_ms, 20000);
    XVT_TEST_IMAGE shot = xvt_test_grab(task);
    EXPECT_EQ(shot.at(0, 60), RGB_GRAY) << "the background is grey";
    EXPECT_EQ(shot.at(2, client().bottom - 45), RGB_BLACK) << "the caption's frame";
    EXPECT_TRUE(no_slide_loaded()) << "a drawn slide is freed again";
    EXPECT_EQ(button_pictures, 7);
}

TEST_F(SlideShowTest, FirstSlideSitsAtTheWorkedPlaceIn640By433) {
    xvt_test_resize_client(task, 640, 433);
    // Asks for a fresh drawing at the new size before the window is grabbed.
    INVALIDATE_RECT(task, nullptr);
    XVT_TEST_IMAGE shot = xvt_test_grab(task);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 433);
    EXPECT_TRUE(slide_shown_at(shot, 0, 46, 63));
}

TEST_F(SlideShowTest, OddSizedSlidesSitExactlyWhereTheHalvesPutThem) {
    // Each half is taken on its own and truncated: 491 / 2 is 245.
    xvt_test_resize_client(task, 640, 433);
    struct Case {
        int16_t slide;
        int x, y;
    };
    const Case cases[] = {{1, 75, 70}, {2, 102, 43}, {4, 83, 69}, {5, 40, 47}, {7, 81, 43}};
    for (const Case& c : cases) {
        while (slide_show.current_slide != c.slide) toolbar_command(CMD_NEXT);
        XVT_TEST_IMAGE shot = xvt_test_grab(task);
        EXPECT_TRUE(slide_shown_at(shot, c.slide, c.x, c.y)) << "slide " << c.slide;
    }
}

TEST_F(SlideShowTest, TheFirstFrameAlreadyShowsToolbarSlideAndCaption) {
    // Ends the show the fixture started. The request to keep the first frame has to come before
    // xvt_app_main(), which opens the window.
    xvt_test_reset();
    xvt_test_keep_first_frame();
    xvt_app_main(0, nullptr);
    xvt_test_process_events();
    task = GET_VALUE(0, ATTR_TASK_WINDOW);
    ASSERT_FALSE(xvt_test_first_frame(task).pixels.empty());
    XVT_TEST_IMAGE first = xvt_test_first_frame(task);
    XVT_TEST_IMAGE settled = xvt_test_grab(task);
    // Equal sizes are asserted first because the loop below uses one index for both pixel arrays.
    ASSERT_EQ(first.width, settled.width);
    ASSERT_EQ(first.height, settled.height);
    size_t differing = 0;
    for (size_t i = 0; i < first.pixels.size(); ++i) differing += first.pixels[i] != settled.pixels[i];
    EXPECT_EQ(differing, 0u) << "pixels that changed after the window first showed";
}

// A desktop gives the window another size (a window manager's title bar, a
// tiling compositor): the program lays the slide and caption out afresh.
TEST_F(SlideShowTest, TheSlideAndCaptionFollowTheSizeTheDesktopGives) {
    struct Case {
        int16_t slide, width, height;
    };
    // Slide 1 comes after slide 2 here, and the loop below steps with Next alone, so it counts on
    // Next going round from the last slide to the first.
    const Case cases[] = {{0, 1276, 750}, {0, 700, 560}, {2, 1024, 700}, {1, 900, 620}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " on slide " +
                     std::to_string(c.slide));
        while (slide_show.current_slide != c.slide) toolbar_command(CMD_NEXT);
        xvt_test_resize_client(task, c.width, c.height);
        RCT now = client();
        // Makes sure the window really took the size, in the order top, left, bottom, right,
        // before anything is measured against it.
        ASSERT_TRUE(same_rect(now, RCT{0, 0, c.height, c.width})) << to_string(now);
        EXPECT_GE(find_slide(c.slide).first, 0) << "the slide is centred in the new band";
        XVT_TEST_IMAGE shot = xvt_test_grab(task);
        if (c.slide == 1) {
            EXPECT_GT(xvt_test_tx_border(caption()).top, now.bottom) << "a slide without caption parks it below";
            EXPECT_EQ(shot.at(2, c.height - 45), RGB_GRAY);
            continue;
        }
        EXPECT_TRUE(same_rect(xvt_test_tx_border(caption()), caption_band(now)))
            << to_string(xvt_test_tx_border(caption()));
        EXPECT_EQ(shot.at(2, c.height - 45), RGB_BLACK) << "the caption's frame, top";
        // The band's bottom edge is exclusive. At a height of 750 it spans 705 to 747, so its last
        // row is 746, which is height - 4.
        EXPECT_EQ(shot.at(2, c.height - 4), RGB_BLACK) << "and bottom, inside the window";
        // Text on both lines: dark pixels in each half of the band.
        auto inked = [&shot](int top, int bottom) {
            for (int y = top; y < bottom; ++y)
                for (int x = 5; x < 400; ++x)
                    if (shot.at(x, y) == RGB_BLACK) return true;
            return false;
        };
        EXPECT_TRUE(inked(c.height - 43, c.height - 24)) << "first line";
        // Slide 0 has two caption lines and slide 2 has one, so the second line is looked for on
        // slide 0 alone.
        if (c.slide == 0) {
            EXPECT_TRUE(inked(c.height - 24, c.height - 5)) << "second line";
        }
    }
}

TEST_F(SlideShowTest, TicksAdvanceToTheLastSlideAndStopThere) {
    for (int16_t k = 1; k <= kLastSlide; ++k) {
        SCOPED_TRACE("tick to slide " + std::to_string(k));
        tick();
        EXPECT_EQ(slide_show.current_slide, k);
        EXPECT_GE(find_slide(k).first, 0);
        EXPECT_TRUE(no_slide_loaded());
        RCT c = client();
        if (!has_caption(k)) {
            EXPECT_EQ(caption_lines(), (std::vector<std::string>{"", ""}));
            // The parked caption has its top 45 below the client and its bottom at 30: for a
            // height of 433 that is 478 and 30. The rectangle is compared edge by edge, just as it
            // stands.
            RCT hidden{static_cast<int16_t>(c.bottom + 45), 2, static_cast<int16_t>(c.top + 30),
                       static_cast<int16_t>(c.right - 2)};
            EXPECT_TRUE(same_rect(xvt_test_tx_border(caption()), hidden));
        } else {
            // Each slide owns two consecutive strings from 500 on, so slide 3 uses 506 and 507.
            EXPECT_EQ(caption_lines(), (std::vector<std::string>{res_str(500 + 2 * k), res_str(501 + 2 * k)}));
            EXPECT_TRUE(same_rect(xvt_test_tx_border(caption()), caption_band(c)));
        }
        // The tick that reaches the last slide leaves no timer behind, and the show stays there.
        EXPECT_EQ(timers().size(), k < kLastSlide ? 1u : 0u);
    }
}

TEST_F(SlideShowTest, CaptionStringsHaveTheirShape) {
    for (int16_t k = 0; k < SLIDE_COUNT; ++k) {
        std::string first = res_str(500 + 2 * k), second = res_str(501 + 2 * k);
        bool two = SLIDE_SHAPES[k].caption_lines == 2, none = !has_caption(k);
        // The first string is empty exactly when the slide has no caption, and the second is empty
        // unless the slide has two lines. A one-line slide thus has text in its first string and
        // nothing in its second.
        EXPECT_EQ(first.empty(), none) << k;
        EXPECT_EQ(second.empty(), !two) << k;
        for (const std::string& s : {first, second}) {
            EXPECT_LE(s.size(), 90u) << k;
            if (!s.empty()) {
                EXPECT_EQ(s.back(), '.') << "one sentence: " << s;
            }
        }
    }
}

// The bitmaps as drawn by resgen against the sizes the program and resgen
// both read.
TEST_F(SlideShowTest, SlideBitmapsHaveTheirSizes) {
    for (int k = 0; k < SLIDE_COUNT; ++k) {
        XVT_TEST_IMAGE bmp = xvt_test_bitmap(static_cast<int16_t>(FIRST_SLIDE_BITMAP + k));
        const std::pair<int, int> size{SLIDE_SHAPES[k].width, SLIDE_SHAPES[k].height};
        EXPECT_EQ(std::make_pair(bmp.width, bmp.height), size) << "slide " << k;
    }
}

// One table for the toolbar's commands, the arrow keys and the mouse.
TEST_F(SlideShowTest, PreviousAndNextStepWithTheirTimerRules) {
    for (const SlideStep& s : kSlideSteps) {
        SCOPED_TRACE(describe(s));
        // Called by hand so that each step begins with a newly started show on slide 0. The
        // fixture's own call covers just the start of the test.
        SetUp();
        for (int16_t k = 0; k < s.from; ++k) tick();
        int32_t old_timer = 0;
        for (int16_t command : s.presses) {
            // Read again before each press, so after the loop it holds the timer that was running
            // just before the last one, or 0 if the show stood still.
            old_timer = timers().empty() ? 0 : timers()[0].id;
            give(task, s.input, command);
        }
        EXPECT_EQ(slide_show.current_slide, s.to);
        EXPECT_GE(find_slide(s.to).first, 0);
        ASSERT_EQ(timers().size(), s.running ? 1u : 0u);
        if (s.running) {
            // A different id means the press replaced the timer. The old one left running would
            // cut short the new slide's time.
            EXPECT_NE(timers()[0].id, old_timer) << "a full 20 seconds from the press";
        }
        if (s.to != 1 && s.to != 9) {
            EXPECT_EQ(caption_lines(), (std::vector<std::string>{res_str(500 + 2 * s.to), res_str(501 + 2 * s.to)}));
        }
        // Mouse presses go through the toolbar's buttons, so here the buttons must also be back up
        // afterwards.
        if (s.input == Input::Mouse) {
            for (int16_t command : s.presses)
                EXPECT_EQ(toglbutn_get_state(toolbar_get_ctl_window(slide_show.main_toolbar, command)), TOGLBUTN_UP)
                    << "the button springs back";
        }
    }
}

TEST_F(SlideShowTest, NeverMoreThanOneSlideTimer) {
    // The show already has its timer from the start, so both calls ask for one on top of a running
    // one.
    start_slide_timer();
    start_slide_timer();
    EXPECT_EQ(timers().size(), 1u);
    // Rounds 0, 3, 6 and 9 press Previous and the other eight press Next, beginning with Previous
    // on the first slide. The show may stop on the way, hence at most one timer and not exactly
    // one.
    for (int i = 0; i < 12; ++i) {
        toolbar_command(i % 3 == 0 ? CMD_PREVIOUS : CMD_NEXT);
        EXPECT_LE(timers().size(), 1u);
    }
    // Closes the About box as soon as it opens. The show restarts after each box, and two in a row
    // must still leave a single timer.
    xvt_test_on_dialog([](XVT_TEST_DIALOG& d) { d.close(true); });
    xvt_test_choose_menu(task, MENU_ABOUT);
    xvt_test_choose_menu(task, MENU_ABOUT);
    EXPECT_EQ(timers().size(), 1u);
    stop_slide_timer();
    stop_slide_timer();  // stopping a stopped show does nothing
    EXPECT_TRUE(timers().empty());
}

TEST_F(SlideShowTest, ARedrawDrawsTheCurrentSlideAgain) {
    tick();
    tick();
    // Wipes the slide first, which the next check confirms, so that finding it again later can
    // only be the work of the redraw.
    CLEAR_WINDOW(task, COLOR_WHITE);
    EXPECT_LT(find_slide(2).first, 0);
    INVALIDATE_RECT(task, nullptr);
    EXPECT_GE(find_slide(2).first, 0);
    EXPECT_EQ(caption_lines(), (std::vector<std::string>{res_str(504), ""}));
    EXPECT_TRUE(no_slide_loaded());
}

// Starts a show whose bitmap 303 cannot be loaded and ticks until slide 3 is due. It is meant for
// the child process of a death test, since the last tick is expected to end the program.
void tick_onto_missing_slide() {
    xvt_test_reset();
    xvt_test_hide_bitmap(303);
    xvt_app_main(0, nullptr);
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    // The timer's id is read anew for each tick, because a step can replace the timer. at() throws
    // if none is left, which would not pass for the expected exit.
    for (int i = 0; i < 3; ++i) xvt_test_fire_timer(xvt_test_timers(task).at(0).id);
}

TEST_F(SlideShowTest, AMissingSlideEndsTheProgramWhenItIsDue) {
    // Runs the helper in a child process and passes if that exits with code 1 and its error output
    // contains the message. The test process and the fixture's own show carry on.
    EXPECT_EXIT(tick_onto_missing_slide(), ::testing::ExitedWithCode(1), "Cannot load bitmap picture 303");
}

}  // namespace
