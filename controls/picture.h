// Bitmap resources as toolkit pictures: load, measure, draw at a point, and
// report a failed load.
#pragma once

#include "xvt.h"

// Bitmap resource `id` as a picture, or 0 (error number 4 for an id below 1,
// 6 when there is no such bitmap). The caller frees it with PICTURE_FREE.
PICTURE picture_load_resource(int16_t id);

// Fills `rect` with {0, 0, height, width} and returns it; null on failure
// (error number 4 for a missing argument, 6 for an unreadable bitmap).
RCT* picture_get_frame(PICTURE pic, RCT* rect);

// Draws the picture unstretched with its top-left corner at (x, y) of the
// window's client area; 1 when drawn, else 0 with the error number set.
int16_t picture_draw_at(WINDOW win, PICTURE pic, int16_t x, int16_t y);

// Ends the program with a message naming the bitmap when the error number
// holds a known load failure; returns for any other error number.
void picture_report_load_error(int16_t id);
