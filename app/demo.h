// The demonstration: start-up, the task window's slide show and its menu.
#pragma once

#include "xvt.h"
#include "slides.h"
#include "xvt.h"
#include "xvt_tx.h"

constexpr int16_t DOCUMENT_COUNT = 4;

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

// Program-wide: the documents' fonts and the printer.
extern FONT doc_fonts[DOCUMENT_COUNT];
extern PRINT_RCD* print_record;

int32_t task_eh(WINDOW win, EVENT* ep);
void menu_command(WINDOW win, int16_t tag);
void toolbar_command(int16_t id);
// E_QUIT in any window: yes when asked, otherwise the program ends.
void answer_quit(const EVENT* ep);
void draw_slide(WINDOW win);
void show_caption(WINDOW win);
void start_slide_timer();
// The show from its first slide, its timer running.
void restart_show();
void stop_slide_timer();
