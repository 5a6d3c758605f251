// Shared fixture: every test starts from a toolkit with no windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "narrow.h"
#include "xvt.h"
#include "xvt_test.h"
#include "xvt_tx.h"

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override { xvt_test_reset(); }
    // Whatever the reset could not end would go on into the next test.
    void TearDown() override {
        xvt_test_reset();
        std::string left;
        for (const std::string& thing : xvt_test_leftovers()) left += "\n  " + thing;
        EXPECT_TRUE(left.empty()) << "left behind:" << left;
    }
};

// Lines a test expects the program to write on its error stream, told by
// how they begin ("Error: ", a debug line's first words, a Qt warning):
// held back from the log while this lives, for the test to check. Every
// other line is written as ever, and the held ones too when the test fails.
// Made after the fixture's reset, which stops the catching; one made while
// another lives hands it the lines it does not expect itself.
class Said {
public:
    explicit Said(std::vector<std::string> beginnings) : beginnings_(std::move(beginnings)) {
        outer_ = xvt_test_catch_output([this](const std::string& line) {
            for (const std::string& b : beginnings_)
                if (line.compare(0, b.size(), b) == 0) {
                    lines_.push_back(line);
                    return true;
                }
            return outer_ && outer_(line);
        });
    }
    ~Said() {
        xvt_test_catch_output(outer_);
        if (::testing::Test::HasFailure())
            for (const std::string& line : lines_) std::fprintf(stderr, "%s\n", line.c_str());
    }
    Said(const Said&) = delete;
    Said& operator=(const Said&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // How many of them begin so.
    int count(const std::string& beginning) const {
        int n = 0;
        for (const std::string& line : lines_) n += line.compare(0, beginning.size(), beginning) == 0;
        return n;
    }

private:
    std::vector<std::string> beginnings_;
    std::vector<std::string> lines_;
    XVT_TEST_CATCHER outer_;
};

// What the status bar and the toolbar write when made with DEBUG.
inline const std::vector<std::string> control_debug_lines = {
    "Autosized statbar", "Design-sized statbar", "statbar_", "TOOLBAR created", "Toolbar is NOT autosized"};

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

// A handler that draws nothing on E_UPDATE: whatever its window shows was
// drawn outside it.
inline int32_t passive(WINDOW, EVENT*) { return 0; }

inline RCT outer(WINDOW w) {
    RCT r{};
    GET_OUTER_RECT(w, &r);
    return r;
}

// The window as the toolkit shows it; win 0 when it is not there.
inline XVT_TEST_WINDOW shown(WINDOW w) {
    for (const XVT_TEST_WINDOW& t : xvt_test_windows())
        if (t.win == w) return t;
    return XVT_TEST_WINDOW{};
}

// The texts of the messages of the given kinds, in the order they came.
inline std::vector<std::string> messages(std::initializer_list<XVT_MESSAGE_KIND> kinds) {
    std::vector<std::string> out;
    for (const XVT_TEST_MESSAGE& m : xvt_test_messages())
        for (XVT_MESSAGE_KIND k : kinds)
            if (m.kind == k) out.push_back(m.text);
    return out;
}
inline std::vector<std::string> messages(XVT_MESSAGE_KIND kind) { return messages({kind}); }
inline std::vector<std::string> errors() { return messages(MSG_ERROR); }
// What a message box shows the user: notes, and errors that go on.
inline std::vector<std::string> notes() { return messages({MSG_NOTE, MSG_ERROR}); }
// Everything said but the debugging lines.
inline std::vector<std::string> all_but_debug() { return messages({MSG_ERROR, MSG_NOTE, MSG_FATAL}); }

inline bool same_rect(const RCT& a, const RCT& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

inline std::string to_string(const RCT& r) {
    return "{" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right) + "}";
}

constexpr uint32_t RGB_RED = 0xFF0000, RGB_BLUE = 0x0000FF, RGB_GREEN = 0x00FF00, RGB_WHITE = 0xFFFFFF,
                   RGB_BLACK = 0x000000, RGB_GRAY = 0x808080;
