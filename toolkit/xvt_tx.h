// Text-edit objects: word-wrapping text that belongs to one window and draws
// itself into it. A text-edit is named by a 16-bit handle, -1 = none.
#pragma once

#include "xvt.h"

// Attribute flags given at creation.
enum : uint32_t {
    TX_READONLY = 0x0001,
    TX_WRAP = 0x0002,
    TX_BORDER = 0x0010,
    TX_NOCOPY = 0x0100,
    TX_NOMENU = 0x0800,
};

constexpr TXEDIT BAD_TXEDIT = -1;

// Called with the text-edit, its first visible line, its number of lines and
// its horizontal offset; -1 for each value that did not change.
using TX_SCROLL_CALLBACK = void (*)(TXEDIT tx, int32_t first, int32_t lines, int32_t offset);

// `margin` and `limit` are ignored: the view's inset comes from TX_BORDER
// alone, and a text-edit holds as much text as it is given.
TXEDIT TX_CREATE(WINDOW win, const RCT* rct, uint32_t attrs, const FONT* font, int16_t margin, int32_t limit);
void TX_DESTROY(TXEDIT tx);
WINDOW TX_GET_WINDOW(TXEDIT tx);
// Hands an event of the window to its text-edits, after the program's own
// handling: they draw on E_UPDATE, show the caret while the window has the
// keyboard (E_FOCUS), place it on a click (E_MOUSE_DOWN) and move it with
// the arrows, Page Up/Down, Home/End and Ctrl+Home/End, selecting with Shift
// (E_CHAR). Ctrl+C copies the selection, unless made with TX_NOCOPY. The
// keys of a task window are its program's own.
void TX_EVENT(WINDOW win, EVENT* ep);

void TX_CLEAR(TXEDIT tx);
// Appends a paragraph when `par` is -1; otherwise inserts it before `par`.
bool TX_ADD_PAR(TXEDIT tx, int32_t par, const char* text);
void TX_SUSPEND(TXEDIT tx);
void TX_RESUME(TXEDIT tx);  // redraws

void TX_SET_BORDER(TXEDIT tx, const RCT* rct);
void TX_SET_FONT(TXEDIT tx, const FONT* font);  // re-wraps and goes back to the start
void TX_RESET(TXEDIT tx);

int32_t TX_GET_NUM_LINES(TXEDIT tx);  // after wrapping
// Any output may be null: first paragraph, first character, first visible
// line counted from the start, horizontal pixel offset.
void TX_GET_ORIGIN(TXEDIT tx, int32_t* par, int32_t* chr, int32_t* line, int32_t* offset);
// By lines / pixels; positive amounts scroll towards the start / left edge.
void TX_VSCROLL(TXEDIT tx, int32_t lines);
void TX_HSCROLL(TXEDIT tx, int32_t pixels);
void TX_SET_SCROLL_CALLBACK(TXEDIT tx, TX_SCROLL_CALLBACK callback);

// The caret and the selection, as offsets into the text with its paragraphs
// joined by line ends. A selection runs from its anchor to the caret; the
// view follows the caret. TX_CLEAR, TX_RESET and a new font put the caret at
// the start and select nothing.
int32_t TX_GET_CARET(TXEDIT tx);
void TX_SET_CARET(TXEDIT tx, int32_t offset);  // selects nothing
// False, with both outputs at the caret, when nothing is selected.
bool TX_GET_SELECTION(TXEDIT tx, int32_t* start, int32_t* end);
void TX_SET_SELECTION(TXEDIT tx, int32_t anchor, int32_t caret);
// The wrapped line an offset lies on, counted from the start, and its
// column on that line (either output may be null); false for a bad handle.
bool XVTWI_TX_GET_LINE_OF(TXEDIT tx, int32_t offset, int32_t* line, int32_t* column);

FONT* XVTWI_TX_GET_FONT(TXEDIT tx, FONT* font);
RCT* XVTWI_TX_GET_VIEW(TXEDIT tx, RCT* view);  // inner text rectangle
// Pixels from the start of the widest line to its end: the view shows all
// of every line when it is at least this wide.
int32_t XVTWI_TX_GET_TEXT_WIDTH(TXEDIT tx);
