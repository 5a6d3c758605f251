// Document windows: opening and closing them in step with their buttons,
// their handler, toolbar commands, fonts and scrolling.
#pragma once

#include "catalogue.h"
#include "demo.h"
#include "xvt.h"
#include "xvt_tx.h"

constexpr WINDOW BEING_CREATED = -1;

// What changes about a document while the program runs; what it is stands
// in DOCUMENTS, at the same index. Open is one fact, `window` not 0: while it
// is, the document's toggle button is down and, for the review, the Reviews
// item is greyed; while it is 0 the button is up and the item enabled.
struct doc_entry {
    WINDOW window;   // 0 when not open, BEING_CREATED while being made
    WINDOW toolbar;  // the window's document toolbar, once made
    int16_t tiled;   // 1 after Tile, 0 after Cascade
};

// Document toolbar commands and the document window's controls.
enum : int16_t {
    DOC_CMD_PRINT = 111,
    DOC_CMD_CLOSE = 112,
    DOC_CMD_SIZE = 113,
    DOC_CMD_FAMILY = 114,
    DOC_VSCROLL_ID = 30,
    DOC_HSCROLL_ID = 40,
};

extern doc_entry doc_table[DOCUMENT_COUNT];
extern int16_t last_document;  // the most recently opened, 0 at start
extern FONT doc_fonts[DOCUMENT_COUNT];

// Puts the table and the fonts back as at start; the task window does it
// when it is made.
void init_documents();

// Opens or closes the document of a main toolbar button and brings the
// button and the Reviews item into line; false, and nothing done, for any
// other button. Ends the program (XVT_FATAL) when the window or its toolbar
// cannot be made.
bool document_command(int16_t button);
// The index of the document whose window is `win`, or of the one being
// made; -1 when none.
int16_t find_document(WINDOW win);
// A document window's handler; always 0. Ends the program (XVT_FATAL) when
// the window's toolbar cannot be made.
int32_t doc_eh(WINDOW win, EVENT* ep);
// A document toolbar item of `win`; any other item does nothing. Close
// closes `win` even when it is no document's.
void doc_toolbar_command(WINDOW win, int16_t item);
// Closes a document window, whoever asks: its Close button, its close box,
// Ctrl+W, the kiosk's return to the show. Its button comes up again (the
// Reviews item comes back for the review). The keyboard, if it was in the
// window, goes to the next document still open, or back to the button that
// opened this one when none is. A window that is no document's just closes.
void close_document(WINDOW win);
// The document window the keyboard is in (its text, a button, a list); 0
// when it is in none.
WINDOW document_with_focus();
// The size (DOC_CMD_SIZE) or family chosen in `win`'s list; nothing for a
// window that is no document's or a list without a selection.
void change_document_font(WINDOW win, int16_t list);
// Scrolls the text as a scroll bar's notice asks; nothing for a null notice
// or an action scroll bars do not send.
void scroll_document(TXEDIT tx, const CONTROL_INFO* info);
// The text-edit's scroll callback: sets the window's bars' ranges and
// thumbs; -1 in an argument means that value did not change. A text-edit
// without a window sets nothing.
void update_scroll_bars(TXEDIT tx, int32_t first, int32_t lines, int32_t offset);
