// The status bar: one line of text, split by a tab into a left field and a
// right-aligned right field, over a chiselled frame or a plain flat one.
// Every status bar is registered for its parent window, so that controls in
// that window can find it without knowing it.
#pragma once

#include "xvt.h"

constexpr int STATBAR_TEXT_MAX = 100;      // characters kept of a title or default text
constexpr int STATBAR_REGISTRY_SIZE = 20;  // status bars the program can register

// A new status bar on `parent` (kind, placement and look from the prop_list),
// registered for its parent; 0 when it is refused or cannot be made. On the
// task window in multiple-document mode it ends the program (code 1).
WINDOW statbar_create(int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t prop_count,
                      char** prop_list, WINDOW parent, int16_t unused1, int32_t unused2, const char* unused3);

// The status bar registered for `win` itself, else for its parent, else for
// its grandparent; 0 when there is none.
WINDOW statbar_find(WINDOW win);

// The operations below take any window that finds a status bar (the bar, its
// parent, a child or a grandchild of that parent); null (0) when none.
const char* statbar_set_title(WINDOW win, const char* text);  // null or "" shows the default text
char* statbar_get_title(WINDOW win, char* buf, int16_t size);
const char* statbar_set_default_text(WINDOW win, const char* text);
const FONT* statbar_set_font(WINDOW win, const FONT* font);
FONT* statbar_get_font(WINDOW win, FONT* font);
void statbar_autosize(WINDOW win);

// The bar's event handler; always 0. Reports an error for a window with no
// control record.
int32_t statbar_eh(WINDOW win, EVENT* ep);
// Paints the bar now; a window that is no registered status bar ends the
// program (code 1).
void statbar_draw(WINDOW win);
