// A window that stays on screen at an unattended stand: full screen on every
// desktop and above other windows, and brought back whenever a visitor finds
// a way to put it away (minimize, show desktop, another desktop, out of full
// screen, moved or sized).
//
// On X11 the window manager owns all of that state: the window asks for it
// with EWMH client messages and watches the properties the manager keeps
// (WM_STATE, _NET_WM_STATE, _NET_WM_DESKTOP on the window,
// _NET_SHOWING_DESKTOP and _NET_CURRENT_DESKTOP on the root). Elsewhere
// only Qt's own full-screen and minimized states are there to keep, and on
// Wayland the keyboard: xdg-shell tells a window neither that it was
// minimized nor that it is on a workspace not shown, only that it lost the
// keyboard. There the window asks for full screen and the keyboard again,
// and where the compositor will not give it (kwin after a minimize), it
// shows anew: a new window is mapped where the visitor is, in front.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backend.h"
#include "x11.h"

namespace {

// After the last change seen: the window manager finishes what it does
// first, and a burst of changes is answered once.
constexpr int kSettleMs = 150;
// After an answer, a look whether it took; a manager that refuses is not
// asked over and over.
constexpr int kVerifyMs = 600;
// A Wayland compositor answers an activation at once or never: the next
// step, showing anew, need not wait as long.
constexpr int kWaylandVerifyMs = 150;
constexpr int kMaxRetries = 3;

constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr uint32_t kIconicState = 3;
enum : uint32_t { NET_WM_STATE_REMOVE = 0, NET_WM_STATE_ADD = 1 };
constexpr uint32_t kSourcePager = 2;  // _NET_ACTIVE_WINDOW from a pager is not focus stealing

struct Atoms {
    xcb_atom_t wm_state, net_wm_state, fullscreen, above, sticky, hidden, shaded, net_wm_desktop, showing_desktop,
        current_desktop, active_window;
};


std::vector<uint32_t> read_cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    std::vector<uint32_t> out;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (reply && reply->format == 32) {
        auto* v = static_cast<uint32_t*>(xcb_get_property_value(reply));
        out.assign(v, v + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return out;
}

bool contains(const std::vector<uint32_t>& v, uint32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

class ScreenKeeper : public QObject, public QAbstractNativeEventFilter {
public:
    explicit ScreenKeeper(QWidget* frame) : QObject(frame), frame_(frame) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { check(); });
        if (QWindow* handle = frame->windowHandle())
            QObject::connect(handle, &QWindow::windowStateChanged, this, [this] { soon(kSettleMs); });
        if (on_wayland()) {
            wayland_ = true;
            QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
                had_keyboard_ = had_keyboard_ || s == Qt::ApplicationActive;
                if (s != Qt::ApplicationActive) soon(kSettleMs);
            });
            had_keyboard_ = keyboard_here();
        }
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection()) {
            c_ = x11->connection();
            watch_x11();
        }
        soon(0);
    }
    ~ScreenKeeper() override {
        if (c_) qApp->removeNativeEventFilter(this);
    }

    // Shown, raised and given the keyboard; on X11 asked again for every
    // desktop, above the others and full screen.
    void bring_back() {
        QWidget* f = frame_;
        if (!f) return;
        if (c_) end_showing_desktop();
        // On Wayland a window still away after one asking is shown anew, and
        // so is one maximized over full screen: weston 10 answers
        // unset_maximized with a size the window cannot keep to, and ends
        // the connection.
        const bool anew = wayland_ && ((f->windowState() & Qt::WindowMaximized) || (retries_ > 1 && !keyboard_here()));
        const Qt::WindowStates away = wayland_ ? Qt::WindowMinimized | Qt::WindowMaximized : Qt::WindowMinimized;
        if (anew) {
            f->hide();
            f->setWindowState((f->windowState() & ~away) | Qt::WindowFullScreen);
            f->show();
        } else if (f->windowState() & away || !f->isVisible() || !(f->windowState() & Qt::WindowFullScreen)) {
            f->setWindowState((f->windowState() & ~away) | Qt::WindowFullScreen);
        }
        if (!f->isVisible()) f->show();
        if (c_) {
            // Mapping an iconic window is how ICCCM asks for it back, also
            // where Qt still believes it shows. A minimized dialog took
            // its owner along (openbox does): both come back.
            xcb_map_window(c_, self_);
            for (QWidget* d : dialogs()) xcb_map_window(c_, static_cast<xcb_window_t>(d->winId()));
            ask_state(NET_WM_STATE_REMOVE, atoms_.hidden, atoms_.shaded);
            // Full screen in name but moved or sized away (xfwm4's move and
            // resize keys): asking again changes nothing; out and back in
            // is placed anew.
            if (!covers_screen()) ask_state(NET_WM_STATE_REMOVE, atoms_.fullscreen, XCB_ATOM_NONE);
            ask_state(NET_WM_STATE_ADD, atoms_.fullscreen, atoms_.above);
            asked_above_ = true;
            ask_state(NET_WM_STATE_ADD, atoms_.sticky, XCB_ATOM_NONE);
            send(self_, atoms_.net_wm_desktop, {kAllDesktops, kSourcePager});
        }
        f->raise();
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* front = modal && modal->isVisible() ? modal : f;
        if (modal && modal != f) modal->raise();
        activate_window(front);
        if (c_)
            send(static_cast<xcb_window_t>(front->winId()), atoms_.active_window, {kSourcePager, XCB_CURRENT_TIME, 0});
        if (c_) xcb_flush(c_);
    }

protected:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* e = static_cast<xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7F) {
            case XCB_PROPERTY_NOTIFY: {
                auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                if (p->window == root_ && (p->atom == atoms_.showing_desktop || p->atom == atoms_.current_desktop)) {
                    // Another desktop: the window is on it too, but in front
                    // and with the keyboard it must be as well.
                    if (p->atom == atoms_.current_desktop) force_ = true;
                    soon(kSettleMs);
                } else if (p->window == self_ && (p->atom == atoms_.wm_state || p->atom == atoms_.net_wm_state ||
                                                  p->atom == atoms_.net_wm_desktop)) {
                    soon(kSettleMs);
                }
                break;
            }
            case XCB_UNMAP_NOTIFY:
                if (reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window == self_) soon(kSettleMs);
                break;
            case XCB_CONFIGURE_NOTIFY:
                if (reinterpret_cast<xcb_configure_notify_event_t*>(e)->window == self_) soon(kSettleMs);
                break;
            case XCB_FOCUS_IN: {
                // The window manager let go of the keyboard: its menu, or a
                // move or size by keys, is over, and what it left is to be
                // undone afresh.
                auto* f = reinterpret_cast<xcb_focus_in_event_t*>(e);
                if (f->mode == XCB_NOTIFY_MODE_UNGRAB && retries_ > 0) {
                    afresh();
                    soon(kSettleMs);
                }
                break;
            }
            default: break;
        }
        return false;
    }

private:
    void watch_x11() {
        self_ = static_cast<xcb_window_t>(frame_->winId());
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, self_), nullptr);
        root_ = tree ? tree->root : xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        std::free(tree);
        atoms_ = Atoms{x11_atom(c_, "WM_STATE"),
                       x11_atom(c_, "_NET_WM_STATE"),
                       x11_atom(c_, "_NET_WM_STATE_FULLSCREEN"),
                       x11_atom(c_, "_NET_WM_STATE_ABOVE"),
                       x11_atom(c_, "_NET_WM_STATE_STICKY"),
                       x11_atom(c_, "_NET_WM_STATE_HIDDEN"),
                       x11_atom(c_, "_NET_WM_STATE_SHADED"),
                       x11_atom(c_, "_NET_WM_DESKTOP"),
                       x11_atom(c_, "_NET_SHOWING_DESKTOP"),
                       x11_atom(c_, "_NET_CURRENT_DESKTOP"),
                       x11_atom(c_, "_NET_ACTIVE_WINDOW")};
        // The root's property changes, added to what Qt already hears of it.
        xcb_get_window_attributes_reply_t* attrs =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, root_), nullptr);
        uint32_t mask = (attrs ? attrs->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(attrs);
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        qApp->installNativeEventFilter(this);
        // Asked for before the window manager first sees the window, where
        // Qt keeps what it finds (it adds its own states to these).
        if (!frame_->isVisible()) {
            const uint32_t states[] = {atoms_.above, atoms_.sticky};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, self_, atoms_.net_wm_state, XCB_ATOM_ATOM, 32, 2, states);
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, self_, atoms_.net_wm_desktop, XCB_ATOM_CARDINAL, 32, 1,
                                &kAllDesktops);
        }
        xcb_flush(c_);
    }

    // What a visitor's escape changes, to tell a new one from the state the
    // manager refused to change.
    std::vector<int64_t> look() const {
        QWidget* f = frame_;
        const QRect g = f->geometry();
        std::vector<int64_t> out = {f->isVisible(), static_cast<int64_t>(f->windowState()), g.x(), g.y(), g.width(),
                                    g.height()};
        if (!c_) return out;
        for (xcb_window_t w : {self_, root_})
            for (xcb_atom_t a : {atoms_.wm_state, atoms_.net_wm_desktop, atoms_.showing_desktop, atoms_.current_desktop})
                for (uint32_t v : read_cardinals(c_, w, a)) out.push_back(v);
        const std::vector<uint32_t> state = read_cardinals(c_, self_, atoms_.net_wm_state);
        for (xcb_atom_t a : {atoms_.hidden, atoms_.shaded, atoms_.fullscreen, atoms_.above, atoms_.sticky})
            out.push_back(contains(state, a));
        return out;
    }

    // To a pixel: a scaled screen may round its edges.
    bool covers_screen() const {
        QScreen* screen = frame_ ? frame_->screen() : nullptr;
        if (!screen) return true;
        const QRect g = frame_->geometry(), s = screen->geometry();
        return std::abs(g.left() - s.left()) <= 1 && std::abs(g.top() - s.top()) <= 1 &&
               std::abs(g.right() - s.right()) <= 1 && std::abs(g.bottom() - s.bottom()) <= 1;
    }

    void afresh() {
        retries_ = 0;
        refused_.clear();
    }

    void soon(int ms) {
        // Tests see the answer when they next process events.
        if (backend().process.test_mode) ms = 0;
        if (!timer_.isActive() || timer_.remainingTime() > ms) timer_.start(ms);
    }

    std::vector<QWidget*> dialogs() const {
        std::vector<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != frame_ && qobject_cast<QDialog*>(w) && w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
                out.push_back(w);
        return out;
    }

    // Whether one of the program's windows has the keyboard; a popup or a
    // dialog of its own keeps it in the program.
    bool keyboard_here() const { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

    // What is wrong now; nothing when the window shows as it should.
    // Missing "above" alone is put apart: xfwm4 keeps a full-screen window
    // in a layer of its own and refuses it.
    enum Wrong { kRight, kNotAbove, kAway };
    Wrong put_away() const {
        QWidget* f = frame_;
        if (!f) return kRight;
        if (!f->isVisible() || (f->windowState() & Qt::WindowMinimized) || !(f->windowState() & Qt::WindowFullScreen))
            return kAway;
        // On Wayland also maximized over full screen (weston keeps both and
        // lays the window out as maximized), or without the keyboard once it
        // had it: a window just shown may still wait for it.
        if (wayland_)
            return (f->windowState() & Qt::WindowMaximized) || (had_keyboard_ && !keyboard_here()) ? kAway : kRight;
        if (!c_ || !window_manager_running()) return kRight;
        if (!covers_screen()) return kAway;
        auto iconic = [this](xcb_window_t w) {
            std::vector<uint32_t> s = read_cardinals(c_, w, atoms_.wm_state);
            return !s.empty() && s[0] == kIconicState;
        };
        if (iconic(self_)) return kAway;
        for (QWidget* d : dialogs())
            if (iconic(static_cast<xcb_window_t>(d->winId()))) return kAway;
        std::vector<uint32_t> showing = read_cardinals(c_, root_, atoms_.showing_desktop);
        if (!showing.empty() && showing[0] != 0) return kAway;
        std::vector<uint32_t> state = read_cardinals(c_, self_, atoms_.net_wm_state);
        if (contains(state, atoms_.hidden) || contains(state, atoms_.shaded) || !contains(state, atoms_.fullscreen))
            return kAway;
        // Some managers say "every desktop" with the state, openbox with
        // the desktop number alone.
        std::vector<uint32_t> desktop = read_cardinals(c_, self_, atoms_.net_wm_desktop);
        if (!contains(state, atoms_.sticky) && !(desktop.size() == 1 && desktop[0] == kAllDesktops)) return kAway;
        return contains(state, atoms_.above) ? kRight : kNotAbove;
    }

    void check() {
        if (!frame_) return;
        Wrong how = put_away();
        // Still without it after asking: refused, not taken away.
        if (how == kNotAbove && (above_refused_ || asked_above_)) {
            above_refused_ = true;
            how = kRight;
        }
        asked_above_ = false;
        const bool wrong = how != kRight;
        if (!wrong && !force_) {
            afresh();
            return;
        }
        force_ = false;
        if (wrong && retries_ >= kMaxRetries) {
            // Refused: asked again once it looks otherwise, a visitor's new
            // escape.
            std::vector<int64_t> seen = look();
            if (refused_.empty() || seen == refused_) {
                refused_ = std::move(seen);
                return;
            }
            afresh();
        }
        if (wrong) ++retries_;
        bring_back();
        soon(wayland_ ? kWaylandVerifyMs : kVerifyMs);
    }

    void end_showing_desktop() {
        std::vector<uint32_t> showing = read_cardinals(c_, root_, atoms_.showing_desktop);
        if (!showing.empty() && showing[0] != 0) send(root_, atoms_.showing_desktop, {0});
    }

    void ask_state(uint32_t action, xcb_atom_t a, xcb_atom_t b) {
        send(self_, atoms_.net_wm_state, {action, a, b, kSourcePager});
    }

    // An EWMH request about `window`, to the window manager on the root.
    void send(xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = type;
        int i = 0;
        for (uint32_t d : data)
            if (i < 5) ev.data.data32[i++] = d;
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    }

    QPointer<QWidget> frame_;
    QTimer timer_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t self_ = 0, root_ = 0;
    Atoms atoms_{};
    bool force_ = false;
    bool asked_above_ = false, above_refused_ = false;
    bool wayland_ = false;
    bool had_keyboard_ = false;
    int retries_ = 0;
    std::vector<int64_t> refused_;
};

// One task window, one keeper; it goes with the window.
ScreenKeeper* keeper_of(QWidget* frame) {
    QObject* keeper = backend().kiosk.keeper;
    return keeper && keeper->parent() == frame ? static_cast<ScreenKeeper*>(keeper) : nullptr;
}

QWidget* task_frame(WINDOW win) {
    WinRec* rec = find_window(win);
    if (!rec || rec->kind != W_TASK || !rec->outer) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    return rec->outer;
}

}  // namespace

void KEEP_ON_SCREEN(WINDOW win, bool keep) {
    QWidget* frame = task_frame(win);
    if (!frame) return;
    ScreenKeeper* kept = keeper_of(frame);
    if (keep && !kept) backend().kiosk.keeper = new ScreenKeeper(frame);
    if (!keep) delete kept;
}

void BRING_BACK_WINDOW(WINDOW win) {
    QWidget* frame = task_frame(win);
    if (!frame) return;
    if (ScreenKeeper* keeper = keeper_of(frame)) {
        keeper->bring_back();
        return;
    }
    if (frame->windowState() & Qt::WindowMinimized) frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
    frame->show();
    frame->raise();
    activate_window(frame);
}
