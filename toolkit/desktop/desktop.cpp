// What the desktop around the program is: whether a window manager runs,
// and what the platform lets a window ask of it.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "x11.h"

namespace {

// The window that `owner` names in the property, 0 for none.
xcb_window_t named_window(xcb_connection_t* c, xcb_window_t owner, xcb_atom_t property) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, owner, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = 0;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        named = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

// A window manager that follows the EWMH names a window of its own on the
// root, and that window names itself: a stale property left by one that
// has gone names a window that is gone or says nothing.
bool x11_window_manager(xcb_connection_t* c) {
    xcb_atom_t check = x11_atom(c, "_NET_SUPPORTING_WM_CHECK", true);
    if (check == XCB_ATOM_NONE) return false;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        xcb_window_t wm = named_window(c, it.data->root, check);
        if (wm != 0 && named_window(c, wm, check) == wm) return true;
    }
    return false;
}

}  // namespace

xcb_atom_t x11_atom(xcb_connection_t* c, const char* name, bool only_if_exists) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, only_if_exists, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

bool window_manager_running() {
    // Every Wayland surface is placed and sized by the compositor, and the
    // other platforms honour "maximized" themselves; only an X server may
    // run with nobody to do it.
    if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return true;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && x11_window_manager(x11->connection());
}

bool platform_grants_mouse_grab() {
    // Wayland grabs the pointer for popup menus only; the offscreen
    // platform has no pointer.
    return !on_wayland() && QGuiApplication::platformName() != QLatin1String("offscreen");
}

bool on_wayland() { return qApp && QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool platform_places_windows() { return !on_wayland(); }

void offer_maximize(QWidget* window, bool offer) {
    // Only an X window manager reads the functions a window offers from its
    // buttons: some will not maximize a window without a maximize button.
    QWindow* handle = window->windowHandle();
    if (!handle || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    Qt::WindowFlags flags = window->windowFlags();
    if (offer) flags |= Qt::WindowMaximizeButtonHint;
    if (handle->flags() != flags) handle->setFlags(flags);
}
