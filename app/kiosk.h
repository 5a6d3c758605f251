// Kiosk mode: the show left alone at a stand. Full screen, a show that
// loops, back to the show when nobody has touched it for a while, and no
// way out for visitors; staff end it with a key chord.
#pragma once

#include "xvt.h"

constexpr int32_t KIOSK_IDLE_DEFAULT = 90;  // seconds
constexpr int32_t KIOSK_IDLE_MIN = 10, KIOSK_IDLE_MAX = 3600;
constexpr int32_t KIOSK_PRINT_WAIT_MS = 1000;     // a due return looks again this soon while a job prints
constexpr int32_t KIOSK_POINTER_STILL_MS = 3000;  // the pointer hides after this
constexpr int16_t MENU_STAFF_QUIT = 690;          // the staff's chord, Ctrl+Alt+Q

struct KioskSettings {
    bool on = false;
    int32_t idle_seconds = KIOSK_IDLE_DEFAULT;
};
// Set from the command line before the task window is made.
extern KioskSettings kiosk_settings;

// Whether the program runs as a kiosk; the setting does not change once the
// task window is made.
bool kiosk_mode();
// The task window's attributes for the mode; before it is made. Nothing
// outside kiosk mode, as for all of these below.
void kiosk_prepare();
// Once the task window and its toolbar are made, and when it goes: Exit and
// Print setup greyed, the staff's chord, the idle timer on `task` and the
// still pointer hidden. A bad `task` gets no timer: the show never comes
// back on its own.
void kiosk_start(WINDOW task);
void kiosk_stop();
// A task-window timer: true when it was the kiosk's own, whether or not it
// brought the show back.
bool kiosk_timer(int32_t id);
// The kiosk's own timer, 0 when none. It is due when the idle time runs
// out, counted from the last input it knows of; input does not move it, so
// when it comes due it looks at the last input and waits for the rest.
int32_t kiosk_idle_timer();
// A menu command the kiosk answers itself (a refused one, or the staff's
// chord): true when it did. The chord closes `task`, ending the program.
bool kiosk_command(WINDOW task, int16_t tag);
// True when a visitor is refused: ending the program, always in kiosk mode;
// printing, there only without a printer.
bool kiosk_refuses_exit();
bool kiosk_refuses_print();
// A new document's toolbar: its Print button shows whether it prints. A
// toolbar without that button is left alone.
void kiosk_document_toolbar(WINDOW toolbar);
// Back to the show: documents closed as their Close button closes them,
// dialogs dismissed, slide 0 and the timer running, whatever the mode.
void kiosk_return_to_show();
