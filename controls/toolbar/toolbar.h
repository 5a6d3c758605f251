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

// A new toolbar on `parent` (items, placement and look from the prop_list),
// or 0 when it is refused: the task window carries one toolbar only. Ends
// the program (code 1) for a picture item whose bitmap cannot be loaded, or
// on the task window in multiple-document mode.
WINDOW toolbar_create(int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t prop_count,
                      char** prop_list, WINDOW parent, int16_t unused1, int32_t unused2, const char* unused3);
// The toolbar's event handler; always 0. Reports an error for a window with
// no control record.
int32_t toolbar_eh(WINDOW win, EVENT* ep);

// The operations below take the toolbar's window. For any other window they
// report "Could not get model in <operation>!" and do nothing (autosize
// alone stays silent); none of them ends the program, except as said.

// The window of the first item with that id, or 0.
WINDOW toolbar_get_ctl_window(WINDOW toolbar, int16_t item_id);
// Repaints the toolbar and every item.
void toolbar_force_update(WINDOW toolbar);
// Closes every item; the next item starts at LEFT_START (TOP_START down a
// vertical bar).
void toolbar_del_controls(WINDOW toolbar);
// Spans the parent's client width at the top, the toolbar's height tall.
void toolbar_autosize(WINDOW toolbar);
// Paints the toolbar's background now.
void toolbar_draw(WINDOW toolbar);

// Adds an item at the toolbar's next position; its window, or 0 (always 0
// for a separator, and for a refused item, which is reported). `list` is
// borrowed; the list control copies it. A picture item whose bitmap cannot
// be loaded ends the program (code 1).
WINDOW toolbar_add_control(WINDOW toolbar, int16_t id, int16_t kind, const char* title, int16_t res_id, int16_t width,
                           int16_t selection, const char* desc, XVT_SLIST list);
// Adds a control made by the caller's creation function, fed the caller's
// prop_list followed by SIZE and POS strings; its window, or 0 when refused
// (reported). Ends the program only where `create` does.
WINDOW toolbar_add_custom(WINDOW toolbar, int16_t id, int16_t width, int16_t prop_count, char** prop_list,
                          XVTCM_CREATE_FN create);
