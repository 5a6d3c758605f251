// What the controls' sources share: the bounded copy their texts are kept
// with, and the one-pixel lines their faces are drawn with.
#pragma once

#include <cstddef>
#include <cstring>

#include "narrow.h"
#include "xvt.h"

// Copies at most `max` characters of `src` (none for null) into `dst`,
// which holds max + 1, and terminates it. `src` may lie inside `dst`.
inline void copy_bounded(char* dst, const char* src, size_t max) {
    size_t n = src ? strnlen(src, max) : 0;
    if (n) std::memmove(dst, src, n);
    dst[n] = '\0';
}

// A line from (x1, y1) towards (x2, y2), the end itself left out, with a
// one-pixel solid pen of `color`. Only the pen changes; the window's other
// drawing tools stay as they are.
inline void draw_line(WINDOW win, COLOR color, int x1, int y1, int x2, int y2) {
    CPEN pen{1, PAT_SOLID, 0, color};
    WIN_SET_CPEN(win, &pen);
    WIN_MOVE_TO(win, PNT{i16(y1), i16(x1)});
    WIN_DRAW_LINE(win, PNT{i16(y2), i16(x2)});
}
