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

// A new button on `parent` (placement, state and look from the prop_list),
// or 0. Ends the program (code 1) for a title "#id" whose bitmap cannot be
// loaded, or on the task window in multiple-document mode.
WINDOW toglbutn_create(int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t prop_count,
                       char** prop_list, WINDOW parent, int16_t unused1, int32_t unused2, const char* unused3);

// The operations below take the button's window. For any other window (0,
// a closed one, another kind of control) they do nothing and give their
// failure value; only a bitmap title can end the program.

// Drops a press in progress, then shows `state`; a state out of range is ignored.
void toglbutn_set_state(WINDOW win, int16_t state);
// The state shown; -1 for no button.
int16_t toglbutn_get_state(WINDOW win);
// Disables an enabled button, or gives a disabled one back the state it had
// before; drops a press in progress first.
void toglbutn_toggle_disabled(WINDOW win);
// A whole click, as the mouse makes it: the parent hears the notice before
// this returns. Nothing for a disabled button.
void toglbutn_click(WINDOW win);
// 1 for a toggle button, 0 for a push button or no button.
int16_t toglbutn_get_toggle(WINDOW win);
// CTL_LEFT, CTL_CENTER or CTL_RIGHT; any other value is ignored.
void toglbutn_set_alignment(WINDOW win, uint32_t alignment);
// The alignment; 0 for no button.
uint32_t toglbutn_get_alignment(WINDOW win);
// Keeps TOGLBUTN_TEXT_MAX characters of `text` and shows them, or the bitmap
// "#id" names; `text`, or null for no button or no text. A bitmap that
// cannot be loaded ends the program (code 1).
const char* toglbutn_set_title(WINDOW win, const char* text);
// The title cut to size - 1 characters into `buf`; `buf`, or null for no
// button, no buffer or a size below 1 (then `buf` is left as it was).
char* toglbutn_get_title(WINDOW win, char* buf, int16_t size);
// Draws the text title in `font` from now on; `font`, or null for no button or no font.
const FONT* toglbutn_set_font(WINDOW win, const FONT* font);
// Copies the title's font into `font`; `font`, or null for no button or no font.
FONT* toglbutn_get_font(WINDOW win, FONT* font);
// Sends the parent a notice with `code` (into `notice` when given); reports
// an error when the parent cannot be told.
void toglbutn_notify(WINDOW win, int16_t code, XVTCM_NOTICE* notice);

// The button's event handler; always 0. Reports an error for a window with
// no control record; at E_CREATE a missing bitmap ends the program (code 1).
int32_t toglbutn_eh(WINDOW win, EVENT* ep);
// Paints the face of the current state now.
void toglbutn_draw(WINDOW win);
