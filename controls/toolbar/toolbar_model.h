// The toolbar's model, shared by the control and its item layout.
#pragma once

#include "toolbar.h"

struct TOOLBAR_MODEL {
    int16_t item_ids[TOOLBAR_MAX_ITEMS];
    WINDOW item_windows[TOOLBAR_MAX_ITEMS];
    int16_t item_types[TOOLBAR_MAX_ITEMS];
    int16_t item_count;
    int16_t next_pos;
    char title[TOOLBAR_TITLE_MAX + 1];
    COLOR fill_color;
    COLOR text_color;
    int16_t height;
    int16_t top_offset;
    int16_t left_start;
    int16_t width;
    int16_t left_offset;
    int16_t top_start;
    int16_t vertical;
    int16_t autosized;
    int16_t scaled;
    int16_t translated;
    int16_t plain;
    int16_t task_win;
    int16_t debug;
    RCT client_rect;
    int32_t item_fonts[TOOLBAR_MAX_ITEMS];  // a list item's bold font, released with the list
};

// The toolbar's model, or null after reporting "Could not get model in <op>!".
TOOLBAR_MODEL* toolbar_model(WINDOW toolbar, const char* op);
// Closes the lists' bold fonts.
void toolbar_release_fonts(TOOLBAR_MODEL* m);
