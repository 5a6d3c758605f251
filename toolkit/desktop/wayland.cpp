// What a Wayland compositor offers beyond xdg-shell, asked on Qt's own
// connection: whether it draws the windows' frames (xdg-decoration),
// GNOME's shell protocol, through which mutter learns that a dialog is
// modal and then centres it over its parent, and xdg-activation, through
// which a window asks for the front and the keyboard. The asking is done by
// the Wayland module (wayland_module.h), opened only here, on Wayland, so
// that starting on X11 loads nothing more.
#include "qt_gaps.h"
// Qt's display and a window's surface: no public call gives the surface.
#if XVT_QT_GAP_WAYLAND_SURFACE_PRIVATE
#include <qpa/qplatformnativeinterface.h>
#else
#error "a public way to a window's wl_surface is not written yet"
#endif

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "backend.h"
#include "module.h"
#include "wayland_module.h"

namespace {

struct Compositor {
    bool asked = false;
    const WaylandModule* module = nullptr;  // none: nothing beyond xdg-shell is known
    WaylandCompositor* link = nullptr;
    WaylandOffers offers{};
};

Compositor& compositor() {
    static Compositor c;
    return c;
}

// The globals, listed once, on Qt's connection. Nothing is asked anywhere
// but on Wayland.
Compositor& asked_compositor() {
    Compositor& c = compositor();
    if (c.asked || !on_wayland()) return c;
    c.asked = true;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    c.module = display ? load_wayland_module(TARVEX_WAYLAND_MODULE) : nullptr;
    if (c.module) c.link = c.module->ask(display, &c.offers);
    if (!c.link) c.module = nullptr;
    return c;
}

// Tells the compositor a dialog is modal each time it shows: Qt gives a
// window a new surface whenever it is shown again. It must be told before
// the first frame, when the compositor places the window: as soon as the
// dialog shows, at the latest when it is first exposed. Its window is
// taken once Qt has made it for the show: winId() would make the owner's
// children native too, and the task window's updates, the keyboard's
// ring among them, would no longer reach mutter's screen.
class ModalMark : public QObject {
public:
    explicit ModalMark(QWidget* dialog) : QObject(dialog), dialog_(dialog) { dialog->installEventFilter(this); }

    void mark() {
        QWindow* window = dialog_->windowHandle();
        if (gtk_surface_ || !window || !window->isVisible()) return;
        Compositor& c = compositor();
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
        if (surface && c.module) gtk_surface_ = c.module->mark_modal(c.link, surface);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == dialog_ && e->type() == QEvent::Show && dialog_->windowHandle() != window_) {
            if (window_) window_->removeEventFilter(this);
            window_ = dialog_->windowHandle();
            if (window_) window_->installEventFilter(this);
        }
        if (watched == window_ && e->type() == QEvent::Expose && window_->isExposed()) mark();
        if (watched == window_ && e->type() == QEvent::Hide) forget();
        return false;
    }

private:
    void forget() {
        if (gtk_surface_) compositor().module->forget(gtk_surface_);
        gtk_surface_ = nullptr;
    }

    QWidget* dialog_;
    QPointer<QWindow> window_;
    gtk_surface1* gtk_surface_ = nullptr;
};

// A window's surface, where Qt still has one: a window hidden, or one whose
// platform window has gone, has none.
wl_surface* live_surface(QWindow* window) {
    if (!window || !window->handle() || !window->isVisible()) return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window)) : nullptr;
}

}  // namespace

const WaylandModule* load_wayland_module(const char* file) {
    return module_table<WaylandModule>(file, "tarvex_wayland_module", WAYLAND_MODULE_STAMP, nullptr);
}

bool own_window_frames() {
    if (backend().testing.own_frames) return true;
    const Compositor& c = asked_compositor();
    return c.module && !c.offers.decorates;
}

void mark_modal(QWidget* dialog) {
    if (!asked_compositor().offers.modal_marks) return;
    auto* mark = own_child<ModalMark>(dialog);
    if (!mark) mark = new ModalMark(dialog);
    // Run once the dialog shows, before anything else waiting then.
    QMetaObject::invokeMethod(
        mark, [mark] { mark->mark(); }, Qt::QueuedConnection);
}

void activate_window(QWidget* top) {
    if (!top) return;
    if (!on_wayland()) {
        top->activateWindow();
        return;
    }
    QWindow* window = top->windowHandle();
    wl_surface* surface = live_surface(window);
    if (!surface || !window->isExposed()) return;
    // Qt asks through the window the keyboard was last in, with the serial
    // of the last input, which lets more compositors grant it; but a popup
    // closing can leave that window without its platform window, and Qt
    // then crashes. Then the module asks, for this window alone.
    QWindow* focus = QGuiApplication::focusWindow();
    if (!QApplication::activePopupWidget() && (!focus || focus == window || live_surface(focus))) {
        top->activateWindow();
        return;
    }
    Compositor& c = asked_compositor();
    if (c.module && c.offers.activation) c.module->activate(c.link, surface);
}
