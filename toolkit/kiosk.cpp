// What a program left alone at a stand needs of the platform: how long
// nobody has touched it, a pointer that gets out of the way, key chords that
// reach it wherever the keyboard is, and its dialogs closed on its word.
// Nothing here runs until the program first asks for it.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <vector>

#include "backend.h"
#include "keys.h"

namespace {

Kiosk& kiosk() { return backend().kiosk; }

}  // namespace

// Watches every event of the application for input; what it has seen is
// kept in the record.
class InputWatch : public QObject {
public:
    InputWatch() {
        real_.start();
        Kiosk& k = kiosk();
        k.last_input = k.last_move = now();
        pointer_timer_.setSingleShot(true);
        QObject::connect(&pointer_timer_, &QTimer::timeout, this, [this] { check_pointer(); });
        qApp->installEventFilter(this);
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
            if (key->isAutoRepeat()) return true;
            // After the key's own delivery: the command may close the window
            // the key was going to.
            WINDOW win = c.win;
            int16_t tag = c.tag;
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
            return true;
        }
        return false;
    }

    QElapsedTimer real_;
    QTimer pointer_timer_;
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

void SET_KEY_COMMAND(WINDOW win, int16_t ch, uint16_t modifiers, int16_t tag) {
    if (!input_watch() || !find_window(win)) return;
    std::vector<KeyChord>& chords = kiosk().chords;
    std::erase_if(chords, [](const KeyChord& c) { return !find_window_quiet(c.win); });
    chords.push_back({win, qt_key_of(ch), qt_modifiers(modifiers), tag});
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
