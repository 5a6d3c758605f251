// The toggle button: a bevelled face showing a picture or a text title that
// either toggles between UP and DOWN or springs back (push mode), follows
// the mouse while pressed, answers the space bar, and reports each completed
// click to its parent.
#pragma once

#include "xvt.h"
#include "xvtcm.h"

// States, in the order of the STATE keywords.
enum : int16_t {
    TOGLBUTN_UP = 0,
    TOGLBUTN_MOUSE_DOWN = 1,
    TOGLBUTN_DOWN = 2,
    TOGLBUTN_INDETERMINATE = 3,
    TOGLBUTN_DISABLED = 4,
    TOGLBUTN_DOWN_DISABLED = 5,
};

// Notice codes: what the button is after a click.
enum : int16_t {
    TOGLBUTN_NOW_UP = 101,
    TOGLBUTN_NOW_DOWN = 102,
};

constexpr int TOGLBUTN_TEXT_MAX = 100;

WINDOW toglbutn_create(int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t prop_count,
                       char** prop_list, WINDOW parent, int16_t unused1, int32_t unused2, const char* unused3);

void toglbutn_set_state(WINDOW win, int16_t state);
int16_t toglbutn_get_state(WINDOW win);  // -1 on failure
void toglbutn_toggle_disabled(WINDOW win);
void toglbutn_click(WINDOW win);
int16_t toglbutn_get_toggle(WINDOW win);  // 1 toggle, 0 push
void toglbutn_set_alignment(WINDOW win, uint32_t alignment);
uint32_t toglbutn_get_alignment(WINDOW win);
const char* toglbutn_set_title(WINDOW win, const char* text);
char* toglbutn_get_title(WINDOW win, char* buf, int16_t size);
const FONT* toglbutn_set_font(WINDOW win, const FONT* font);
FONT* toglbutn_get_font(WINDOW win, FONT* font);
void toglbutn_notify(WINDOW win, int16_t code, XVTCM_NOTICE* notice);

int32_t toglbutn_eh(WINDOW win, EVENT* ep);
void toglbutn_draw(WINDOW win);
