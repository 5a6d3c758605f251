// The control framework under the custom controls: a record and a model per
// control window, property lookup, typed property values, creation from an
// id, a rectangle and a prop_list, and notification of the parent.
#pragma once

#include <optional>

#include "xvt.h"

// ---- Constants ------------------------------------------------------------

constexpr int16_t XVTCM_NOTICE_TYPE = 7;   // the kind of a control window
constexpr int XVTCM_MAX_KEY = 100;         // longest key and value looked up
constexpr int16_t XVTCM_MAX_PROPS = 1000;  // most strings a prop_list may hold
constexpr int XVTCM_KIND_NAME_SIZE = 10;

// ---- Plain records --------------------------------------------------------

// The start of every record a control hands its parent.
struct XVTCM_NOTICE {
    int16_t type;   // set by XVTCM_notify: XVTCM_NOTICE_TYPE
    WINDOW window;  // set by XVTCM_notify: the control
    int16_t code;   // what happened, by control kind
    char kind_name[XVTCM_KIND_NAME_SIZE];
};

// The placement options a control was created with (AUTOSIZED, SCALED,
// TRANSLATED, POS and SIZE), read once when it is made. A flag that no
// option sets stays empty, so the creation step and the model each keep
// their own default; later options win over earlier ones.
struct XVTCM_PLACEMENT {
    std::optional<bool> autosized;
    std::optional<bool> scaled;      // right and bottom from the design rectangle
    std::optional<bool> translated;  // left and top from the design rectangle
    std::optional<PNT> pos;
    std::optional<PNT> size;
};

// What XVTCM_create makes a window from; a control's creation-arguments step
// may rewrite it (rectangle, kind, parent, flags).
struct XVTCM_CREATE_ARGS {
    int16_t kind;
    RCT rect;
    WINDOW parent;
    uint32_t flags;
    int32_t event_mask;
    EVENT_HANDLER handler;
    int16_t id;
    int16_t prop_count;
    char** prop_list;
    XVTCM_PLACEMENT placement;  // read from prop_list before the step runs
};

using XVTCM_CREATION_STEP = void (*)(XVTCM_CREATE_ARGS* args);

// The shape of every control's create function.
using XVTCM_CREATE_FN = WINDOW (*)(int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom,
                                   int16_t prop_count, char** prop_list, WINDOW parent, int16_t unused1,
                                   int32_t unused2, const char* unused3);

struct XVTCM_METRICS {
    int16_t line_height;
    int16_t char_width;
};

// ---- Records, models and properties ---------------------------------------

// The control's model: made zero-filled of `size` bytes on the first request
// with a size; the same model afterwards. None without a control record, or
// when asked with size 0 before one exists (error number 4).
void* XVTCM_get_model(WINDOW win, int16_t size);
// The model of a control of the kind whose handler is `kind`, once made;
// null (error number 4) for any other window, so that no control reads
// another kind's model as its own.
void* XVTCM_get_model_of(WINDOW win, EVENT_HANDLER kind);
// The prop_list the control was created with, and its count (0 if none).
char** XVTCM_get_props(WINDOW win, int16_t* count);
// String 0 of the prop_list when it is there and not empty.
const char* XVTCM_get_title(WINDOW win);

// Property lookup: among strings 1 to count - 1 the first that begins with
// `key` (ignoring case) decides. A bare key gives "", "key=value" the value;
// a quoted value ends at its next quote and values are cut at 100
// characters, both written into the stored string so a second lookup gives
// the same value (for a key without pattern characters). None when the key
// is not there.
char* XVTCM_find_prop(int16_t count, char** props, const char* key);
int16_t XVTCM_has_prop(int16_t count, char** props, const char* key);

// The placement options of a prop_list.
XVTCM_PLACEMENT XVTCM_read_placement(int16_t count, char** props);
// The placement the control was created with; all empty for a window that
// XVTCM_create did not make.
XVTCM_PLACEMENT XVTCM_get_placement(WINDOW win);
// The rectangle a placement gives when the control is not autosized: each
// corner from the design rectangle in pixels, or from POS and SIZE (SIZE
// defaulting to `no_size`) when the options say so.
RCT XVTCM_place(const XVTCM_PLACEMENT& placement, const RCT& design, PNT no_size);

// The most recently created control of `parent` with that id, or 0.
WINDOW XVTCM_find_ctl_window(WINDOW parent, int16_t id);
// The control window that last lost the focus.
WINDOW XVTCM_get_last_focus();

// Every control handler runs these first and last.
int16_t XVTCM_eh_enter(WINDOW win, EVENT* ep);
int16_t XVTCM_eh_leave(WINDOW win, EVENT* ep);

// ---- Typed values: 1 and the value stored, or 0 and nothing touched --------

int16_t XVTCM_get_long(int16_t count, char** props, const char* key, int32_t* out);
int16_t XVTCM_get_int(int16_t count, char** props, const char* key, int16_t* out);
int16_t XVTCM_get_short(int16_t count, char** props, const char* key, int16_t* out);
int16_t XVTCM_get_char(int16_t count, char** props, const char* key, char* out);
// Two numbers with one character of any kind between them: h, then v.
int16_t XVTCM_get_pair(int16_t count, char** props, const char* key, PNT* out);
int16_t XVTCM_get_float(int16_t count, char** props, const char* key, float* out);
// A colour name (RED ... WHITE, any case) or three numbers red, green, blue.
int16_t XVTCM_get_color(int16_t count, char** props, const char* key, COLOR* out);

// ---- Creation and notification --------------------------------------------

// A borderless child window of `parent` with the handler (XVTCM_default_eh
// when none), after the creation step has rewritten the arguments; 0 when
// the step leaves no parent or the window cannot be made.
WINDOW XVTCM_create(int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t prop_count,
                    char** prop_list, WINDOW parent, int16_t unused1, int32_t unused2, const char* unused3,
                    EVENT_HANDLER handler, XVTCM_CREATION_STEP step);

// Sends the parent E_USER with the control's id and the notice, now; 1 when
// sent, 0 (error number 4) for no window or no control record.
int16_t XVTCM_notify(WINDOW win, XVTCM_NOTICE* notice);

// Shows "No event handler" in white on black and ignores everything else.
int32_t XVTCM_default_eh(WINDOW win, EVENT* ep);

// Design units to pixels, by the screen's system font against the design
// font (line height 16, average width 8 unless set).
int16_t XVTCM_to_pixels_h(int16_t x);
int16_t XVTCM_to_pixels_v(int16_t y);
XVTCM_METRICS XVTCM_get_font_metrics();
// The design pair the conversions divide by. Each conversion takes it on its
// own first call and keeps it, so a set reaches only a conversion not yet
// made; the getter always gives the pair last set.
XVTCM_METRICS XVTCM_get_design_metrics();
void XVTCM_set_design_metrics(XVTCM_METRICS metrics);
