// Starts the real demonstration headless and reads what it shows.
#pragma once

#include "demo.h"
#include "driver.h"
#include "kiosk.h"
#include "support.h"

class DemoTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        before_start();
        xvt_app_main(0, nullptr);
        xvt_test_process_events();
        task = GET_VALUE(0, ATTR_TASK_WINDOW);
        ASSERT_NE(task, 0);
        button_pictures = xvt_test_live_pictures();
    }

    // What a fixture sets up before the program starts.
    virtual void before_start() {}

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
    static bool slide_shown_at(const XVT_TEST_IMAGE& shot, int16_t slide, int x, int y) {
        return driver::slide_shown_at(shot, slide, x, y);
    }

    // Where the slide shows, searched near the middle of its band; {-1, -1}
    // when it is not there.
    std::pair<int, int> find_slide(int16_t slide) { return driver::find_slide(task, slide); }

    WINDOW task = 0;
    int32_t button_pictures = 0;
};

// Any of the program's fixtures in kiosk mode: the settings given before
// the program starts, and put back once it has ended.
template <class Fixture>
class InKiosk : public Fixture {
protected:
    void SetUp() override {
        kiosk_settings = KioskSettings{true, idle_seconds()};
        Fixture::SetUp();
    }
    void TearDown() override {
        xvt_test_reset();
        kiosk_settings = KioskSettings{};
        Fixture::TearDown();
    }
    virtual int32_t idle_seconds() const { return KIOSK_IDLE_DEFAULT; }
};
