// The toolbar: a row (or column) of picture buttons, toggle buttons, push
// buttons, drop-down lists and custom items built from definition strings,
// reporting every item's activity to the window that carries it.
#pragma once

#include "xvt.h"
#include "xvtcm.h"

// Item kinds. Kinds below TOOLBAR_PICBUTN are native controls; from it on,
// custom windows.
enum : int16_t {
    TOOLBAR_BUTTON = 1,
    TOOLBAR_LISTBUTTON = 2,
    TOOLBAR_LISTEDIT = 3,
    TOOLBAR_PICBUTN = 4,
    TOOLBAR_TOGLBUTN = 5,
    TOOLBAR_TOGLTEXT = 6,
    TOOLBAR_CUSTOM = 7,
    TOOLBAR_SEPARATOR = 8,
};

constexpr int TOOLBAR_MAX_ITEMS = 20;
constexpr int16_t TOOLBAR_MAX_STRINGS = 30;
constexpr int TOOLBAR_TITLE_MAX = 30;
constexpr int16_t TOOLBAR_NOTICE_CODE = 101;

// What a toolbar hands its parent with E_USER (id: the toolbar's id).
struct TOOLBAR_NOTICE {
    XVTCM_NOTICE header;  // code 101, kind name "toolbar"
    int16_t item_id;
    int16_t item_type;
    int16_t item_index;  // slot, from 0
    WINDOW item_window;
    CONTROL_INFO control_info;  // native items: the E_CONTROL's information
    int16_t item_code;          // custom items: the code of the item's own notice
    WINDOW focus_window;        // the window that last lost the focus
};

WINDOW toolbar_create(int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t prop_count,
                      char** prop_list, WINDOW parent, int16_t unused1, int32_t unused2, const char* unused3);
int32_t toolbar_eh(WINDOW win, EVENT* ep);

// The window of the first item with that id, or 0.
WINDOW toolbar_get_ctl_window(WINDOW toolbar, int16_t item_id);
void toolbar_force_update(WINDOW toolbar);
void toolbar_del_controls(WINDOW toolbar);
void toolbar_autosize(WINDOW toolbar);
void toolbar_draw(WINDOW toolbar);

// Adds an item at the toolbar's next position; its window, or 0 (always 0
// for a separator). `list` is borrowed; the list control copies it.
WINDOW toolbar_add_control(WINDOW toolbar, int16_t id, int16_t kind, const char* title, int16_t res_id, int16_t width,
                           int16_t selection, const char* desc, XVT_SLIST list);
// Adds a control made by the caller's creation function, fed the caller's
// prop_list followed by SIZE and POS strings.
WINDOW toolbar_add_custom(WINDOW toolbar, int16_t id, int16_t width, int16_t prop_count, char** prop_list,
                          XVTCM_CREATE_FN create);
