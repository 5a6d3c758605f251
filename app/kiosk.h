// Kiosk mode: the show left alone at a stand. Full screen, a show that
// loops, back to the show when nobody has touched it for a while, and no
// way out for visitors; staff end it with a key chord.
#pragma once

#include "xvt.h"

constexpr int32_t KIOSK_IDLE_DEFAULT = 90;  // seconds
constexpr int32_t KIOSK_IDLE_MIN = 10, KIOSK_IDLE_MAX = 3600;
constexpr int32_t KIOSK_CHECK_MS = 1000;          // how often the idle time is looked at
constexpr int32_t KIOSK_POINTER_STILL_MS = 3000;  // the pointer hides after this
constexpr int16_t MENU_STAFF_QUIT = 690;          // the staff's chord, Ctrl+Alt+Q

struct KioskSettings {
    bool on = false;
    int32_t idle_seconds = KIOSK_IDLE_DEFAULT;
};
// Set from the command line before the task window is made.
extern KioskSettings kiosk_settings;

bool kiosk_mode();
// The task window's attributes for the mode; before it is made.
void kiosk_prepare();
// Once the task window and its toolbar are made, and when it goes.
void kiosk_start(WINDOW task);
void kiosk_stop();
// A task-window timer: true when it was the kiosk's own.
bool kiosk_timer(int32_t id);
// A menu command the kiosk answers itself (a refused one, or the staff's
// chord): true when it did.
bool kiosk_command(WINDOW task, int16_t tag);
// Whether a visitor may end the program this way, or print.
bool kiosk_refuses_exit();
bool kiosk_refuses_print();
// A new document's toolbar: its Print button shows whether it prints.
void kiosk_document_toolbar(WINDOW toolbar);
// Back to the show: documents closed as their Close button closes them,
// dialogs dismissed, slide 0 and the timer running.
void kiosk_return_to_show();
