// How the tests and the benchmark drive the demonstration: its buttons
// pressed as a user presses them, and what it shows read off the screen
// through the testing surface.
#pragma once

#include <cstdint>
#include <utility>

#include "xvt.h"
#include "xvt_test.h"

namespace driver {

// A mouse click (down and up at 10, 10) in `w`, then the events drained.
void click(WINDOW w);
// A click on `button` of the main toolbar, so the control's own path runs.
void press(int16_t button);

// Where a document window's client area lies in the task window's.
RCT placed(WINDOW doc, WINDOW task);

// Whether `slide`'s bitmap shows in `shot` with its top-left corner at (x, y).
bool slide_shown_at(const XVT_TEST_IMAGE& shot, int16_t slide, int x, int y);
// Whether `slide` shows exactly where the slide show centres it, reckoned
// the way the show reckons it.
bool slide_shown(WINDOW task, int16_t slide);
// Where `slide` shows, searched within two pixels of the middle of its
// band; {-1, -1} when it is not there.
std::pair<int, int> find_slide(WINDOW task, int16_t slide);

}  // namespace driver
