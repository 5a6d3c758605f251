// What the program asks of a Wayland compositor beyond Qt lives in a module
// of its own, tarvex-wayland.so, linked with libwayland-client and opened
// only on Wayland: on X11 neither is loaded at start. The program calls the
// module through this table; the module needs nothing of Qt or the program.
#pragma once

#include <cstdint>

#include "module.h"

struct wl_display;
struct wl_surface;
struct gtk_surface1;
struct WaylandCompositor;  // the compositor as the module knows it

// Changed with any change to the table, its functions or WaylandOffers.
constexpr uint32_t WAYLAND_MODULE_VERSION = 3;

struct WaylandOffers {
    bool decorates;    // xdg-decoration: it may draw the windows' frames
    bool modal_marks;  // GNOME's shell: it learns which dialogs are modal
    bool activation;   // xdg-activation: a window may ask for the front and the keyboard
};

struct WaylandModule {
    ModuleStamp stamp;
    // The globals, listed once on the connection through a queue of the
    // module's own; GNOME's shell bound when offered.
    WaylandCompositor* (*ask)(wl_display*, WaylandOffers*);
    // A dialog's surface told it is modal; the mark lasts as long as the surface.
    gtk_surface1* (*mark_modal)(WaylandCompositor*, wl_surface*);
    void (*forget)(gtk_surface1*);
    // The surface asked to the front with the keyboard, with a token of its
    // own asking; false where the compositor offers no activation or gave
    // no token. Touches nothing of Qt's, so it is safe while Qt's windows
    // come and go.
    bool (*activate)(WaylandCompositor*, wl_surface*);
};

// It shares no records with the program.
inline constexpr ModuleStamp WAYLAND_MODULE_STAMP = module_stamp<WaylandModule>(WAYLAND_MODULE_VERSION);

// The module's one exported name.
extern "C" const WaylandModule* tarvex_wayland_module();

// The program's side: the module in `file` if its table is the one this
// program was built with; nullptr for none, or one from another build.
const WaylandModule* load_wayland_module(const char* file);
