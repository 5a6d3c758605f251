// Starts the real demonstration headless and reads what it shows.
#pragma once

#include "demo.h"
#include "support.h"

class DemoTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        xvt_app_main(0, nullptr);
        xvt_test_process_events();
        task = GET_VALUE(0, ATTR_TASK_WINDOW);
        ASSERT_NE(task, 0);
        button_pictures = xvt_test_live_pictures();
    }

    // No slide picture stays loaded: only the toolbar buttons keep theirs.
    bool no_slide_loaded() { return xvt_test_live_pictures() == button_pictures; }

    RCT client() {
        RCT c{};
        GET_CLIENT_RECT(task, &c);
        return c;
    }

    std::vector<XVT_TEST_TIMER> timers() { return xvt_test_timers(task); }

    void tick() {
        auto t = timers();
        ASSERT_EQ(t.size(), 1u) << "exactly one slide timer";
        ASSERT_EQ(t[0].interval_ms, 20000);
        xvt_test_fire_timer(t[0].id);
        xvt_test_process_events();
    }

    TXEDIT caption() { return static_cast<TXEDIT>(GET_APP_DATA(task)); }

    // The caption's paragraphs as shown: its lines, joined per paragraph.
    std::vector<std::string> caption_lines() { return xvt_test_tx_lines(caption()); }

    static std::string res_str(int32_t id) {
        char buf[256];
        return GET_RES_STR(id, buf, sizeof buf) ? buf : "<missing>";
    }

    // Whether the slide's bitmap shows with its top-left corner at (x, y).
    bool slide_shown_at(XVT_TEST_IMAGE& shot, int16_t slide, int x, int y) {
        XVT_TEST_IMAGE bmp = xvt_test_bitmap(static_cast<int16_t>(300 + slide));
        if (bmp.width == 0 || x < 0 || y < 0 || x + bmp.width > shot.width || y + bmp.height > shot.height)
            return false;
        for (int j = 0; j < bmp.height; ++j)
            for (int i = 0; i < bmp.width; ++i)
                if (shot.at(x + i, y + j) != bmp.at(i, j)) return false;
        return true;
    }

    // Where the slide shows, searched near the middle of its band; {-1, -1}
    // when it is not there.
    std::pair<int, int> find_slide(int16_t slide) {
        XVT_TEST_IMAGE shot = xvt_test_grab(task);
        XVT_TEST_IMAGE bmp = xvt_test_bitmap(static_cast<int16_t>(300 + slide));
        RCT c = client();
        int band_top = c.top + 40, band_bottom = c.bottom - 43;
        int cx = (c.right - c.left - bmp.width) / 2, cy = band_top + (band_bottom - band_top - bmp.height) / 2;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (slide_shown_at(shot, slide, cx + dx, cy + dy)) return {cx + dx, cy + dy};
        return {-1, -1};
    }

    WINDOW task = 0;
    int32_t button_pictures = 0;
};
