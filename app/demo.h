// What the demonstration's files share: the documents' font, the
// menu's and the main toolbar's command ids, and where the task window and
// a window's text-edit are kept.
#pragma once

#include "xvt.h"
#include "xvt_tx.h"

// The font of the slide captions and of a document when it opens.
constexpr FONT DOCUMENT_FONT{FF_HELVETICA, FS_BOLD, 10};

// Menu bar 1.
enum : int16_t {
    MENU_FILE = 600,
    MENU_REVIEWS = 601,
    MENU_ABOUT = 602,
    MENU_EXIT = 603,
    MENU_PRINT_SETUP = 604,
    MENU_WINDOW = 605,
    MENU_TILE = 606,
    MENU_CASCADE = 607,
};

// Main toolbar commands.
enum : int16_t {
    CMD_PREVIOUS = 101,
    CMD_EXIT = 102,
    CMD_NEXT = 103,
    CMD_INFO = 104,
    CMD_ORDER_FORM = 105,
    CMD_QUESTIONS = 106,
    CMD_REVIEWS = 107,
};

// The task window; 0 before it is made and after it is gone.
inline WINDOW task_window() { return GET_VALUE(0, ATTR_TASK_WINDOW); }
// The text-edit a window keeps as its application data: the caption's in
// the task window, the text's in a document window. 0 when it has none.
inline TXEDIT text_of(WINDOW win) { return static_cast<TXEDIT>(GET_APP_DATA(win)); }
