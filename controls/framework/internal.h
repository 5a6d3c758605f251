// What the framework's sources share.
#pragma once

#include <cstddef>

#include "xvt.h"
#include "xvtcm.h"

// The creation data a new control window carries while XVTCM_create runs.
// A window's application data holds 32 bits, so it carries a token into a
// table rather than a pointer.
struct XVTCM_CREATION_DATA {
    int16_t id;
    int16_t prop_count;
    char** prop_list;
    EVENT_HANDLER kind;  // the control type's handler: what kind of control it is
    XVTCM_PLACEMENT placement;
};

// A token (never 0) that stands for `data` until xvtcm_end_creation.
int32_t xvtcm_begin_creation(const XVTCM_CREATION_DATA& data);
void xvtcm_end_creation(int32_t token);
// The data behind a token; false for a token that is not in flight.
bool xvtcm_creation_data(int32_t token, XVTCM_CREATION_DATA* out);

// The id of the control's record; false when the window has none.
bool xvtcm_record_id(WINDOW win, int16_t* id);

// Parent and control records held now.
size_t xvtcm_record_count();
