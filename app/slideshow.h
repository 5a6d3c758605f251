// The task window: ten slides centred between the toolbar and the caption
// band, advanced by a 20-second timer until the last one.
#pragma once

#include "slides.h"
#include "xvt.h"
#include "xvt_tx.h"

// The slide show's state, made afresh with each task window.
struct SlideShow {
    int16_t current_slide = 0;
    int32_t slide_timer = 0;  // 0 while the show stands still
    WINDOW main_toolbar = 0;
    TXEDIT caption_tx = BAD_TXEDIT;
    int16_t slide_bitmaps[SLIDE_COUNT]{};
};
extern SlideShow slide_show;

// The task window's handler; always 0. Ends the program (XVT_FATAL) when
// its toolbar cannot be made or a slide's bitmap cannot be loaded.
int32_t task_eh(WINDOW win, EVENT* ep);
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
