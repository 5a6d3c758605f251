// The program without a mouse: where the keyboard starts, the toolbars'
// names a reader speaks, and the chords that work the document that has
// the keyboard as its own buttons do.
#pragma once

#include "xvt.h"

// The chords' commands to the task window, beside the menu's.
enum : int16_t {
    KEY_CLOSE_DOCUMENT = 691,  // Ctrl+W
    KEY_PRINT_DOCUMENT = 692,  // Ctrl+P
};

// Once the task window and its main toolbar are made: the toolbar named,
// the chords set, and the keyboard on Next, so that Space steps the show.
void keyboard_start(WINDOW task);
// A chord's command: true when it was one, whether or not a document had
// the keyboard to act on.
bool keyboard_command(int16_t tag);
