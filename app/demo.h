// The demonstration: start-up, the task window's slide show and its menu.
#pragma once

#include "slides.h"
#include "xvt.h"
#include "xvt_tx.h"

constexpr int16_t DOCUMENT_COUNT = 4;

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

// The slide show's state, made afresh with each task window.
struct SlideShow {
    int16_t current_slide = 0;
    int32_t slide_timer = 0;  // 0 while the show stands still
    WINDOW main_toolbar = 0;
    TXEDIT caption_tx = BAD_TXEDIT;
    int16_t slide_bitmaps[SLIDE_COUNT]{};
};
extern SlideShow slide_show;

// The printer every job prints on, edited by Print setup: got and freed
// with the task window (printing.cpp); 0 when the toolkit gave none.
extern PRINT_RCD* print_record;
// Gets a fresh record; the one before is not freed.
void open_print_record();
// Frees it; nothing when there is none.
void free_print_record();

// The task window; 0 before it is made and after it is gone.
inline WINDOW task_window() { return GET_VALUE(0, ATTR_TASK_WINDOW); }
// The text-edit a window keeps as its application data: the caption's in
// the task window, the text's in a document window. 0 when it has none.
inline TXEDIT text_of(WINDOW win) { return static_cast<TXEDIT>(GET_APP_DATA(win)); }

// The task window's handler; always 0. Ends the program (XVT_FATAL) when
// its toolbar cannot be made or a slide's bitmap cannot be loaded.
int32_t task_eh(WINDOW win, EVENT* ep);
// A menu bar item of `win`, the task window, unless the kiosk answers it;
// any other tag only stops the show. Exit closes `win`, which ends the
// program; Reviews can end it as the review's button can.
void menu_command(WINDOW win, int16_t tag);
// A main toolbar button; any other id only stops the show. Exit closes the
// task window, ending the program, unless the kiosk refuses it; a document
// button ends it (XVT_FATAL) when the document's window cannot be made.
void toolbar_command(int16_t id);
// E_QUIT in any window: yes when asked; otherwise the task window closes
// and the program ends.
void answer_quit(const EVENT* ep);
// The current slide, centred in its band of `win`. Ends the program
// (XVT_FATAL) when its bitmap cannot be loaded; a window it cannot draw in
// gets a note.
void draw_slide(WINDOW win);
// The current slide's caption in its band of `win`, or parked out of view
// for a slide without one; a window whose size cannot be read places it
// against an empty rectangle.
void show_caption(WINDOW win);
// The 20-second timer on the task window, started afresh; none while there
// is no task window.
void start_slide_timer();
// The show from its first slide, its timer running; ends the program as
// draw_slide does.
void restart_show();
// Stops the timer; nothing when it is not running.
void stop_slide_timer();
