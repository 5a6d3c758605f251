// The Wayland module: what the program asks of the compositor on Qt's own
// connection, through a queue of its own so that nothing is ever dispatched
// on Qt's.
#include "wayland_module.h"

#include <wayland-client.h>

#include <cstring>
#include <string>

#include "gtk-shell-client.h"
#include "xdg-activation-v1-client.h"

// Lists the compositor's globals once, binds the two it can use and then sends requests about
// single surfaces. ask() comes first: it fills a WaylandCompositor and hands it out as the handle
// that mark_modal() and activate() work on. Objects bound through the registry inherit its queue,
// so their events stay out of Qt's dispatching and wait until a call here dispatches them. The
// program reaches these functions through the table at the end.
struct WaylandCompositor {
    wl_display* display;
    wl_event_queue* queue;
    gtk_shell1* gtk_shell = nullptr;
    uint32_t gtk_shell_name = 0;
    xdg_activation_v1* activation = nullptr;
    uint32_t activation_name = 0;
    bool decorates = false;
};

namespace {

// Called for each global while ask() makes its roundtrip. Names are just recorded here and bound
// afterwards; one left at 0 counts as not offered. Decoration is noted by its presence, with
// nothing bound for it.
void on_global(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t) {
    auto* c = static_cast<WaylandCompositor*>(data);
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) c->decorates = true;
    if (std::strcmp(interface, gtk_shell1_interface.name) == 0) c->gtk_shell_name = name;
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) c->activation_name = name;
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener{on_global, on_global_remove};

WaylandCompositor* ask(wl_display* display, WaylandOffers* offers) {
    auto* c = new WaylandCompositor{display, wl_display_create_queue(display)};
    // The registry must be born on the private queue. Made from the display itself and moved
    // later, its first events could already have been dispatched on Qt's queue, before the
    // listener was there.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), c->queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &registry_listener, c);
    wl_display_roundtrip_queue(display, c->queue);
    if (c->gtk_shell_name)
        c->gtk_shell =
            static_cast<gtk_shell1*>(wl_registry_bind(registry, c->gtk_shell_name, &gtk_shell1_interface, 1));
    if (c->activation_name)
        c->activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, c->activation_name, &xdg_activation_v1_interface, 1));
    // The bound objects outlive the registry.
    wl_registry_destroy(registry);
    *offers = {c->decorates, c->gtk_shell != nullptr, c->activation != nullptr};
    return c;
}

gtk_surface1* mark_modal(WaylandCompositor* c, wl_surface* surface) {
    if (!c->gtk_shell) return nullptr;
    // What came for the surfaces marked before: nobody listens.
    wl_display_dispatch_queue_pending(c->display, c->queue);
    gtk_surface1* mark = gtk_shell1_get_gtk_surface(c->gtk_shell, surface);
    if (mark) gtk_surface1_set_modal(mark);
    // Requests wait in the client's buffer until flushed; this one should not depend on when Qt
    // next flushes.
    wl_display_flush(c->display);
    return mark;
}

void forget(gtk_surface1* mark) {
    if (mark) gtk_surface1_destroy(mark);
}

struct Token {
    std::string text;
    bool done = false;
};
// The string belongs to the event, so it is copied. A null token becomes empty text, which
// activate() treats as a refusal.
void on_token(void* data, xdg_activation_token_v1*, const char* token) {
    auto* t = static_cast<Token*>(data);
    t->text = token ? token : "";
    t->done = true;
}
const xdg_activation_token_v1_listener token_listener{on_token};

bool activate(WaylandCompositor* c, wl_surface* surface) {
    if (!c->activation || !surface) return false;
    wl_display_dispatch_queue_pending(c->display, c->queue);
    // The listener writes into this local, so the token object is destroyed before the function
    // returns.
    Token token;
    xdg_activation_token_v1* asking = xdg_activation_v1_get_activation_token(c->activation);
    xdg_activation_token_v1_add_listener(asking, &token_listener, &token);
    xdg_activation_token_v1_set_surface(asking, surface);
    xdg_activation_token_v1_commit(asking);
    // The token comes in answer to the commit; a compositor gone quiet
    // leaves the window where it is.
    for (int i = 0; i < 4 && !token.done; ++i)
        if (wl_display_roundtrip_queue(c->display, c->queue) < 0) break;
    xdg_activation_token_v1_destroy(asking);
    if (!token.done || token.text.empty()) return false;
    xdg_activation_v1_activate(c->activation, token.text.c_str(), surface);
    wl_display_flush(c->display);
    // True says the request went out, not that the compositor granted it.
    return true;
}

const WaylandModule table{WAYLAND_MODULE_STAMP, ask, mark_modal, forget, activate};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WaylandModule* tarvex_wayland_module() { return &table; }
