// What a program left alone at a stand needs of the platform: how long
// nobody has touched it, a pointer that gets out of the way, key chords that
// reach it wherever the keyboard is, and its dialogs closed on its word.
// Nothing here runs until the program first asks for it.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <cstdlib>
#include <vector>

#include "backend.h"
#include "keys.h"

namespace {

Kiosk& kiosk() { return backend().kiosk; }

constexpr xcb_keysym_t kAltL = 0xffe9, kAltR = 0xffea, kMetaL = 0xffe7, kNumLock = 0xff7f;

// The X server's keyboard as far as a grab needs it: which keycodes make a
// keysym, and which modifier bits Alt and Num Lock are.
struct XKeyboard {
    std::vector<xcb_keycode_t> codes(xcb_keysym_t sym) const {
        std::vector<xcb_keycode_t> out;
        for (size_t i = 0; i < syms.size(); ++i)
            if (syms[i] == sym) {
                auto code = static_cast<xcb_keycode_t>(first + i / per_code);
                if (out.empty() || out.back() != code) out.push_back(code);
            }
        return out;
    }
    uint16_t mask_of(xcb_keysym_t sym, const std::vector<xcb_keycode_t>& modmap, int per_mod) const {
        for (xcb_keycode_t code : codes(sym))
            for (size_t i = 0; i < modmap.size(); ++i)
                if (modmap[i] == code) return static_cast<uint16_t>(1u << (i / per_mod));
        return 0;
    }

    static XKeyboard read(xcb_connection_t* c) {
        XKeyboard k;
        const xcb_setup_t* setup = xcb_get_setup(c);
        k.first = setup->min_keycode;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr);
        if (map) {
            k.per_code = map->keysyms_per_keycode ? map->keysyms_per_keycode : 1;
            xcb_keysym_t* v = xcb_get_keyboard_mapping_keysyms(map);
            k.syms.assign(v, v + xcb_get_keyboard_mapping_keysyms_length(map));
            std::free(map);
        }
        xcb_get_modifier_mapping_reply_t* mods =
            xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
        if (mods) {
            xcb_keycode_t* v = xcb_get_modifier_mapping_keycodes(mods);
            std::vector<xcb_keycode_t> modmap(v, v + xcb_get_modifier_mapping_keycodes_length(mods));
            const int per_mod = mods->keycodes_per_modifier ? mods->keycodes_per_modifier : 1;
            for (xcb_keysym_t alt : {kAltL, kAltR, kMetaL})
                if (!k.alt) k.alt = k.mask_of(alt, modmap, per_mod);
            k.num_lock = k.mask_of(kNumLock, modmap, per_mod);
            std::free(mods);
        }
        if (!k.alt) k.alt = XCB_MOD_MASK_1;
        return k;
    }

    xcb_keycode_t first = 0;
    size_t per_code = 1;
    std::vector<xcb_keysym_t> syms;
    uint16_t alt = 0, num_lock = 0;
};

}  // namespace

// Watches every event of the application for input; what it has seen is
// kept in the record.
class InputWatch : public QObject, public QAbstractNativeEventFilter {
public:
    InputWatch() {
        real_.start();
        Kiosk& k = kiosk();
        k.last_input = k.last_move = now();
        pointer_timer_.setSingleShot(true);
        QObject::connect(&pointer_timer_, &QTimer::timeout, this, [this] { check_pointer(); });
        qApp->installEventFilter(this);
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection()) {
            x11_ = x11->connection();
            root_ = xcb_setup_roots_iterator(xcb_get_setup(x11_)).data->root;
            qApp->installNativeEventFilter(this);
        }
    }
    ~InputWatch() override {
        if (!x11_ || !qApp) return;
        qApp->removeNativeEventFilter(this);
        ungrab();
        xcb_flush(x11_);
    }

    // The chords meant for the whole display grabbed on its root window:
    // the server hands them to the program whatever window has the
    // keyboard, and while its own are hidden. Another client's grab of the
    // same chord leaves it to the program's windows alone.
    void grab() {
        if (!x11_) return;
        ungrab();
        const XKeyboard kb = XKeyboard::read(x11_);
        alt_ = kb.alt;
        locks_ = static_cast<uint16_t>(XCB_MOD_MASK_LOCK | kb.num_lock);
        // Caps Lock and Num Lock on or off: each its own grab.
        std::vector<uint16_t> locks = {0, XCB_MOD_MASK_LOCK};
        if (kb.num_lock) locks.insert(locks.end(), {kb.num_lock, locks_});
        for (const KeyChord& c : kiosk().chords) {
            if (!c.whole_display || c.key < Qt::Key_A || c.key > Qt::Key_Z) continue;
            const uint16_t mods = x_modifiers(c.modifiers);
            for (xcb_keycode_t code : kb.codes(static_cast<xcb_keysym_t>('a' + (c.key - Qt::Key_A))))
                for (uint16_t lock : locks) {
                    xcb_void_cookie_t ck = xcb_grab_key_checked(x11_, 0, root_, mods | lock, code,
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                    if (xcb_generic_error_t* err = xcb_request_check(x11_, ck)) {
                        std::free(err);
                        continue;
                    }
                    grabs_.push_back({code, static_cast<uint16_t>(mods | lock), c.win, c.tag});
                }
        }
        xcb_flush(x11_);
    }

    int64_t now() const { return backend().process.test_mode ? kiosk().test_now : real_.elapsed(); }

    void hide_when_still(int32_t ms) {
        kiosk().still_ms = ms;
        if (ms <= 0) {
            pointer_timer_.stop();
            show_pointer();
            return;
        }
        check_pointer();
    }

    void check_pointer() {
        Kiosk& k = kiosk();
        if (k.still_ms <= 0 || k.pointer_hidden) return;
        int64_t still = now() - k.last_move;
        if (still >= k.still_ms) {
            // The busy cursor says something; it is left to show.
            if (QApplication::overrideCursor()) return;
            QApplication::setOverrideCursor(Qt::BlankCursor);
            k.pointer_hidden = true;
        } else if (!backend().process.test_mode) {
            pointer_timer_.start(static_cast<int>(k.still_ms - still));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        Kiosk& k = kiosk();
        switch (e->type()) {
            case QEvent::MouseMove: {
                // Windows appearing under a still pointer make moves of their
                // own; only a new place is the user's.
                QPointF at = static_cast<QMouseEvent*>(e)->globalPosition();
                if (k.has_pos && at == k.last_pos) break;
                k.has_pos = true;
                k.last_pos = at;
                moved();
                break;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::TabletPress:
            case QEvent::TouchBegin: moved(); break;
            case QEvent::KeyPress:
                k.last_input = now();
                ++k.inputs;
                if (chord(static_cast<QKeyEvent*>(e))) return true;
                break;
            case QEvent::KeyRelease: k.last_input = now(); break;
            default: break;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    void moved() {
        Kiosk& k = kiosk();
        k.last_input = k.last_move = now();
        ++k.inputs;
        show_pointer();
        // Not restarted at every move: when it comes due, it waits for the
        // rest of the time from the last one.
        if (k.still_ms > 0 && !backend().process.test_mode && !pointer_timer_.isActive())
            pointer_timer_.start(k.still_ms);
    }

    void show_pointer() {
        Kiosk& k = kiosk();
        if (!k.pointer_hidden) return;
        k.pointer_hidden = false;
        const QCursor* c = QApplication::overrideCursor();
        if (c && c->shape() == Qt::BlankCursor) QApplication::restoreOverrideCursor();
    }

    bool chord(QKeyEvent* key) {
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        for (const KeyChord& c : kiosk().chords) {
            if (key->key() != c.key || held != c.modifiers) continue;
            if (!key->isAutoRepeat()) send_command(c.win, c.tag);
            return true;
        }
        return false;
    }

    // After the key's own delivery: the command may close the window the
    // key was going to.
    static void send_command(WINDOW win, int16_t tag) {
        QMetaObject::invokeMethod(
            qApp,
            [win, tag] {
                if (!find_window_quiet(win)) return;
                EVENT ev{};
                ev.type = E_COMMAND;
                ev.v.cmd.tag = tag;
                ev.v.cmd.control = true;
                DISPATCH_EVENT(win, &ev);
            },
            Qt::QueuedConnection);
    }

    uint16_t x_modifiers(Qt::KeyboardModifiers m) const {
        uint16_t out = 0;
        if (m & Qt::ShiftModifier) out |= XCB_MOD_MASK_SHIFT;
        if (m & Qt::ControlModifier) out |= XCB_MOD_MASK_CONTROL;
        if (m & Qt::AltModifier) out |= alt_;
        return out;
    }

    void ungrab() {
        for (const Grab& g : grabs_) xcb_ungrab_key(x11_, g.code, root_, g.modifiers);
        grabs_.clear();
    }

protected:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* e = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = e->response_type & 0x7F;
        if (kind == XCB_MAPPING_NOTIFY) {
            if (!grabs_.empty()) QMetaObject::invokeMethod(this, [this] { grab(); }, Qt::QueuedConnection);
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(e);
        if (key->event != root_) return false;
        // Released with the modifiers let go first or not: the grab lasts
        // until the key itself comes up, and this is its release.
        if (kind == XCB_KEY_RELEASE) {
            if (held_ != key->detail) return false;
            held_ = 0;
            return true;
        }
        const uint16_t mods = key->state & 0xFF & ~locks_;
        const Grab* hit = nullptr;
        for (const Grab& g : grabs_)
            if (g.code == key->detail && (g.modifiers & ~locks_) == mods) hit = &g;
        if (!hit) return false;
        // The key held down repeats; it counts once.
        if (held_ == key->detail) return true;
        held_ = key->detail;
        Kiosk& k = kiosk();
        k.last_input = now();
        ++k.inputs;
        send_command(hit->win, hit->tag);
        return true;
    }

private:
    struct Grab {
        xcb_keycode_t code;
        uint16_t modifiers;
        WINDOW win;
        int16_t tag;
    };

    QElapsedTimer real_;
    QTimer pointer_timer_;
    xcb_connection_t* x11_ = nullptr;
    xcb_window_t root_ = 0;
    uint16_t alt_ = XCB_MOD_MASK_1, locks_ = XCB_MOD_MASK_LOCK;
    std::vector<Grab> grabs_;
    xcb_keycode_t held_ = 0;
};

void InputWatchEnd::operator()(InputWatch* watch) const { delete watch; }

namespace {

InputWatch* input_watch() {
    std::unique_ptr<InputWatch, InputWatchEnd>& watch = kiosk().watch;
    if (!watch && qApp) watch.reset(new InputWatch);
    return watch.get();
}

int qt_key_of(int16_t ch) {
    if (ch >= 'a' && ch <= 'z') return Qt::Key_A + (ch - 'a');
    if (ch >= 'A' && ch <= 'Z') return Qt::Key_A + (ch - 'A');
    return ch;
}

std::vector<QDialog*> open_dialogs() {
    std::vector<QDialog*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (d && d->isVisible() && d->isModal() && !qobject_cast<QProgressDialog*>(d)) out.push_back(d);
    }
    return out;
}

}  // namespace

Qt::KeyboardModifiers qt_modifiers(uint16_t modifiers) {
    Qt::KeyboardModifiers m;
    if (modifiers & KM_SHIFT) m |= Qt::ShiftModifier;
    if (modifiers & KM_CONTROL) m |= Qt::ControlModifier;
    if (modifiers & KM_ALT) m |= Qt::AltModifier;
    return m;
}

int32_t GET_IDLE_TIME() {
    InputWatch* w = input_watch();
    if (!w) return 0;
    int64_t idle = w->now() - kiosk().last_input;
    return idle > INT32_MAX ? INT32_MAX : static_cast<int32_t>(idle);
}

uint32_t GET_INPUT_COUNT() { return input_watch() ? kiosk().inputs : 0; }

void HIDE_STILL_POINTER(int32_t still_ms) {
    if (InputWatch* w = input_watch()) w->hide_when_still(still_ms);
}

namespace {

void add_chord(WINDOW win, int16_t ch, uint16_t modifiers, int16_t tag, bool whole_display) {
    InputWatch* watch = input_watch();
    if (!watch || !find_window(win)) return;
    std::vector<KeyChord>& chords = kiosk().chords;
    const size_t before = chords.size();
    std::erase_if(chords, [](const KeyChord& c) { return !find_window_quiet(c.win); });
    chords.push_back({win, qt_key_of(ch), qt_modifiers(modifiers), tag, whole_display});
    if (whole_display || chords.size() != before + 1) watch->grab();
}

}  // namespace

void SET_KEY_COMMAND(WINDOW win, int16_t ch, uint16_t modifiers, int16_t tag) {
    add_chord(win, ch, modifiers, tag, false);
}

void SET_DISPLAY_KEY_COMMAND(WINDOW win, int16_t ch, uint16_t modifiers, int16_t tag) {
    add_chord(win, ch, modifiers, tag, true);
}

void DISMISS_DIALOGS() {
    if (!qApp) return;
    // An open menu too: left open, it would stand over the show for good.
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i) QApplication::activePopupWidget()->close();
    for (QDialog* d : open_dialogs()) {
        d->reject();
        // Its caller still holds it: the window it belonged to may close
        // first and must not take it along.
        d->setParent(nullptr, d->windowFlags());
    }
}

// ---- Testing surface --------------------------------------------------------

void xvt_test_advance_input_clock(int32_t ms) {
    kiosk().test_now += ms;
    if (InputWatch* w = kiosk().watch.get()) w->check_pointer();
}

bool xvt_test_pointer_hidden() {
    const QCursor* c = QApplication::overrideCursor();
    return kiosk().pointer_hidden && c && c->shape() == Qt::BlankCursor;
}

void xvt_test_key_chord(WINDOW win, int16_t ch, uint16_t modifiers) {
    WinRec* rec = find_window_quiet(win);
    QWidget* target = rec ? rec->client.data() : nullptr;
    if (!target) return;
    QString text = modifiers & (KM_CONTROL | KM_ALT) ? QString() : QString(QChar(ch));
    QKeyEvent press(QEvent::KeyPress, qt_key_of(ch), qt_modifiers(modifiers), text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qt_key_of(ch), qt_modifiers(modifiers), text);
    QApplication::sendEvent(target, &release);
}

int32_t xvt_test_open_dialogs() { return qApp ? static_cast<int32_t>(open_dialogs().size()) : 0; }
