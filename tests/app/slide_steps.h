// Previous and Next by every way a user gives them, and the timer rule each
// keeps: the show runs on (its timer set, the screen kept lit) or stands.
#pragma once

#include <string>
#include <vector>

#include "demo.h"
#include "driver.h"
#include "slideshow.h"
#include "toolbar.h"
#include "xvt_test.h"

enum class Input { Command, Key, Mouse };

constexpr int16_t kLastSlide = SLIDE_COUNT - 1;

struct SlideStep {
    Input input;
    int16_t from;                  // reached by the timer's ticks
    std::vector<int16_t> presses;  // in turn; the checks are on the last
    int16_t to;
    bool running;
};

inline const std::vector<SlideStep> kSlideSteps = {
    // Previous on the first slide shows the last and the show stands there;
    // Next on the last starts it again from the first.
    {Input::Command, 0, {CMD_PREVIOUS}, kLastSlide, false},
    {Input::Key, 0, {CMD_PREVIOUS}, kLastSlide, false},
    {Input::Mouse, 0, {CMD_PREVIOUS}, kLastSlide, false},
    {Input::Command, kLastSlide, {CMD_NEXT}, 0, true},
    {Input::Key, kLastSlide, {CMD_NEXT}, 0, true},
    {Input::Mouse, kLastSlide, {CMD_NEXT}, 0, true},
    {Input::Mouse, 0, {CMD_PREVIOUS, CMD_NEXT}, 0, true},
    // In between, a step keeps the show running, a full interval from the press.
    {Input::Command, 5, {CMD_PREVIOUS}, 4, true},
    {Input::Key, 5, {CMD_PREVIOUS}, 4, true},
    {Input::Command, 2, {CMD_NEXT}, 3, true},
    {Input::Mouse, 0, {CMD_PREVIOUS, CMD_NEXT, CMD_NEXT}, 1, true},
    {Input::Mouse, 0, {CMD_NEXT, CMD_PREVIOUS}, 0, true},
    // Next onto the last slide stands there.
    {Input::Command, kLastSlide - 1, {CMD_NEXT}, kLastSlide, false},
    {Input::Key, kLastSlide - 1, {CMD_NEXT}, kLastSlide, false},
    {Input::Mouse, kLastSlide - 1, {CMD_NEXT}, kLastSlide, false},
    // A command the show does not know stops it where it is.
    {Input::Command, 3, {999}, 3, false},
};

// Previous or Next as the input gives it: the toolbar's command, the left or
// right arrow on the task window, or the mouse on the toolbar's button.
inline void give(WINDOW task, Input input, int16_t command) {
    switch (input) {
        case Input::Command: toolbar_command(command); break;
        case Input::Key: xvt_test_key(task, command == CMD_PREVIOUS ? K_LEFT : K_RIGHT); break;
        case Input::Mouse: driver::press(command); break;
    }
    xvt_test_process_events();
}

inline std::string describe(const SlideStep& s) {
    static const char* const by[] = {"command", "key", "mouse"};
    std::string out =
        std::string("by ") + by[static_cast<int>(s.input)] + " from slide " + std::to_string(s.from) + ":";
    for (int16_t p : s.presses)
        out += p == CMD_PREVIOUS ? " Previous" : p == CMD_NEXT ? " Next" : " command " + std::to_string(p);
    return out;
}
