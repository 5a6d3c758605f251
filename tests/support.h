// Shared fixture: every test starts from a toolkit with no windows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xvt.h"
#include "xvt_test.h"
#include "xvt_tx.h"

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override { xvt_test_reset(); }
    void TearDown() override { xvt_test_reset(); }
};

// A top-level plain window on the screen with a recording handler.
struct Recorder {
    static inline std::vector<EVENT> events;
    static int32_t handler(WINDOW, EVENT* ep) {
        events.push_back(*ep);
        return 0;
    }
    static int count(int16_t type) {
        int n = 0;
        for (const EVENT& e : events) n += e.type == type;
        return n;
    }
};

inline WINDOW make_window(int16_t width = 200, int16_t height = 120, EVENT_HANDLER handler = Recorder::handler) {
    Recorder::events.clear();
    RCT r{0, 0, height, width};
    WINDOW w = CREATE_WINDOW(W_PLAIN, &r, "test", 0, GET_VALUE(0, ATTR_SCREEN_WINDOW), 0, -1, handler, 0);
    xvt_test_process_events();
    return w;
}

inline bool same_rect(const RCT& a, const RCT& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

inline std::string to_string(const RCT& r) {
    return "{" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right) + "}";
}

constexpr uint32_t RGB_RED = 0xFF0000, RGB_BLUE = 0x0000FF, RGB_GREEN = 0x00FF00, RGB_WHITE = 0xFFFFFF,
                   RGB_BLACK = 0x000000, RGB_GRAY = 0x808080;
