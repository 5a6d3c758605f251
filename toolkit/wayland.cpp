// What a Wayland compositor offers beyond xdg-shell, asked on Qt's own
// connection through a queue of our own: whether it draws the windows'
// frames (xdg-decoration), and GNOME's shell protocol, through which mutter
// learns that a dialog is modal and then centres it over its parent.
// libwayland-client is opened only here, on Wayland, so that starting on
// X11 loads nothing more.
#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client-core.h>

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstring>

#include "backend.h"

namespace {

// The calls we make, looked up in the library.
struct Client {
    decltype(&wl_display_create_queue) create_queue;
    decltype(&wl_display_roundtrip_queue) roundtrip_queue;
    decltype(&wl_display_dispatch_queue_pending) dispatch_queue_pending;
    decltype(&wl_display_flush) flush;
    decltype(&wl_proxy_create_wrapper) create_wrapper;
    decltype(&wl_proxy_wrapper_destroy) wrapper_destroy;
    decltype(&wl_proxy_set_queue) set_queue;
    decltype(&wl_proxy_add_listener) add_listener;
    decltype(&wl_proxy_marshal_flags) marshal_flags;
    decltype(&wl_proxy_get_version) get_version;
    decltype(&wl_proxy_destroy) destroy;
    const wl_interface* registry_interface;
};

// GNOME's shell protocol, as far as we speak it (version 1): a surface's
// GNOME side, and that side marked modal. The events are listed only so
// that they are read correctly; nobody listens.
const wl_message gtk_surface_requests[] = {
    {"set_dbus_properties", "?s?s?s?s?s?s", nullptr},
    {"set_modal", "", nullptr},
};
const wl_message gtk_surface_events[] = {
    {"configure", "a", nullptr},
};
const wl_interface gtk_surface_interface = {"gtk_surface1", 1, 2, gtk_surface_requests, 1, gtk_surface_events};
constexpr uint32_t kSetModal = 1;

const wl_interface* get_gtk_surface_types[] = {&gtk_surface_interface, nullptr};
const wl_message gtk_shell_requests[] = {
    {"get_gtk_surface", "no", get_gtk_surface_types},
};
const wl_message gtk_shell_events[] = {
    {"capabilities", "u", nullptr},
};
const wl_interface gtk_shell_interface = {"gtk_shell1", 1, 1, gtk_shell_requests, 1, gtk_shell_events};
constexpr uint32_t kGetGtkSurface = 0;

constexpr uint32_t kDisplayGetRegistry = 1;
constexpr uint32_t kRegistryBind = 0;

struct Compositor {
    bool asked = false;
    bool decorates = false;  // offers xdg-decoration: it may draw the frames
    uint32_t gtk_shell_name = 0;
    Client client{};
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    wl_proxy* gtk_shell = nullptr;
};

Compositor& compositor() {
    static Compositor c;
    return c;
}

bool open_client(Client& c) {
    void* lib = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    auto get = [lib](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        return fn != nullptr;
    };
    c.registry_interface = static_cast<const wl_interface*>(dlsym(lib, "wl_registry_interface"));
    return get(c.create_queue, "wl_display_create_queue") && get(c.roundtrip_queue, "wl_display_roundtrip_queue") &&
           get(c.dispatch_queue_pending, "wl_display_dispatch_queue_pending") && get(c.flush, "wl_display_flush") &&
           get(c.create_wrapper, "wl_proxy_create_wrapper") && get(c.wrapper_destroy, "wl_proxy_wrapper_destroy") &&
           get(c.set_queue, "wl_proxy_set_queue") && get(c.add_listener, "wl_proxy_add_listener") &&
           get(c.marshal_flags, "wl_proxy_marshal_flags") && get(c.get_version, "wl_proxy_get_version") &&
           get(c.destroy, "wl_proxy_destroy") && c.registry_interface;
}

void on_global(void* data, wl_proxy*, uint32_t name, const char* interface, uint32_t) {
    auto* c = static_cast<Compositor*>(data);
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) c->decorates = true;
    if (std::strcmp(interface, gtk_shell_interface.name) == 0) c->gtk_shell_name = name;
}
void on_global_remove(void*, wl_proxy*, uint32_t) {}
struct RegistryListener {
    void (*global)(void*, wl_proxy*, uint32_t, const char*, uint32_t);
    void (*global_remove)(void*, wl_proxy*, uint32_t);
} const registry_listener{on_global, on_global_remove};

// The globals, listed once, on Qt's connection; GNOME's shell bound when
// offered. Nothing is asked anywhere but on Wayland.
Compositor& asked_compositor() {
    Compositor& c = compositor();
    if (c.asked || !on_wayland()) return c;
    c.asked = true;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    c.display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!c.display || !open_client(c.client)) {
        c.display = nullptr;
        return c;
    }
    const Client& wl = c.client;
    c.queue = wl.create_queue(c.display);
    auto* display = static_cast<wl_proxy*>(wl.create_wrapper(c.display));
    wl.set_queue(display, c.queue);
    wl_proxy* registry =
        wl.marshal_flags(display, kDisplayGetRegistry, wl.registry_interface, wl.get_version(display), 0, nullptr);
    wl.wrapper_destroy(display);
    wl.add_listener(registry, reinterpret_cast<void (**)(void)>(const_cast<RegistryListener*>(&registry_listener)), &c);
    wl.roundtrip_queue(c.display, c.queue);
    if (c.gtk_shell_name)
        c.gtk_shell = wl.marshal_flags(registry, kRegistryBind, &gtk_shell_interface, 1, 0, c.gtk_shell_name,
                                       gtk_shell_interface.name, 1u, nullptr);
    wl.destroy(registry);
    return c;
}

// Tells the compositor a dialog is modal each time it shows: Qt gives a
// window a new surface whenever it is shown again. It must be told before
// the first frame, when the compositor places the window: as soon as the
// dialog shows, at the latest when it is first exposed.
class ModalMark : public QObject {
public:
    explicit ModalMark(QWindow* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    void mark() {
        if (gtk_surface_ || !window_->isVisible()) return;
        Compositor& c = compositor();
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        auto* surface = static_cast<wl_proxy*>(native->nativeResourceForWindow("surface", window_));
        if (!surface || !c.gtk_shell) return;
        const Client& wl = c.client;
        // What came for the surfaces marked before: nobody listens.
        wl.dispatch_queue_pending(c.display, c.queue);
        gtk_surface_ = wl.marshal_flags(c.gtk_shell, kGetGtkSurface, &gtk_surface_interface, 1, 0, nullptr, surface);
        if (gtk_surface_) wl.marshal_flags(gtk_surface_, kSetModal, nullptr, 1, 0);
        wl.flush(c.display);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Expose && window_->isExposed()) mark();
        if (e->type() == QEvent::Hide) forget();
        return false;
    }

private:
    void forget() {
        if (gtk_surface_) compositor().client.destroy(gtk_surface_);
        gtk_surface_ = nullptr;
    }

    QWindow* window_;
    wl_proxy* gtk_surface_ = nullptr;
};

}  // namespace

bool own_window_frames() {
    if (backend().testing.own_frames) return true;
    const Compositor& c = asked_compositor();
    return c.display && !c.decorates;
}

void mark_modal(QWidget* dialog) {
    if (!asked_compositor().gtk_shell) return;
    dialog->winId();
    QWindow* window = dialog->windowHandle();
    if (!window) return;
    auto* mark = own_child<ModalMark>(window);
    if (!mark) mark = new ModalMark(window);
    // Run once the dialog shows, before anything else waiting then.
    QMetaObject::invokeMethod(
        mark, [mark] { mark->mark(); }, Qt::QueuedConnection);
}
