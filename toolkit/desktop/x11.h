// What the toolkit's X11 files share.
#pragma once

#include <xcb/xcb.h>

// The atom of that name, made when none exists yet unless `only_if_exists`;
// XCB_ATOM_NONE when there is none or the server does not answer.
xcb_atom_t x11_atom(xcb_connection_t* c, const char* name, bool only_if_exists = false);
