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

struct Chord {
    WINDOW win;
    int key;
    Qt::KeyboardModifiers modifiers;
    int16_t tag;
};

// Watches every event of the application for input.
class InputWatch : public QObject {
public:
    InputWatch() : QObject(qApp) {
        real_.start();
        last_input_ = last_move_ = now();
        pointer_timer_.setSingleShot(true);
        QObject::connect(&pointer_timer_, &QTimer::timeout, this, [this] { check_pointer(); });
        qApp->installEventFilter(this);
    }

    // Tests hold the clock still and move it on themselves.
    int64_t now() const { return backend().process.test_mode ? test_now_ : real_.elapsed(); }
    int64_t idle() const { return now() - last_input_; }
    uint32_t inputs() const { return inputs_; }

    void advance(int64_t ms) {
        test_now_ += ms;
        check_pointer();
    }

    void hide_when_still(int32_t ms) {
        still_ms_ = ms;
        if (ms <= 0) {
            pointer_timer_.stop();
            show_pointer();
            return;
        }
        check_pointer();
    }

    bool pointer_hidden() const { return hidden_; }
    std::vector<Chord> chords;

    void reset() {
        chords.clear();
        still_ms_ = 0;
        pointer_timer_.stop();
        show_pointer();
        test_now_ = 0;
        last_input_ = last_move_ = now();
        has_pos_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseMove: {
                // Windows appearing under a still pointer make moves of their
                // own; only a new place is the user's.
                QPointF at = static_cast<QMouseEvent*>(e)->globalPosition();
                if (has_pos_ && at == last_pos_) break;
                has_pos_ = true;
                last_pos_ = at;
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
                last_input_ = now();
                ++inputs_;
                if (chord(static_cast<QKeyEvent*>(e))) return true;
                break;
            case QEvent::KeyRelease: last_input_ = now(); break;
            default: break;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    void moved() {
        last_input_ = last_move_ = now();
        ++inputs_;
        show_pointer();
        if (still_ms_ > 0 && !backend().process.test_mode) pointer_timer_.start(still_ms_);
    }

    void check_pointer() {
        if (still_ms_ <= 0 || hidden_) return;
        int64_t still = now() - last_move_;
        if (still >= still_ms_) {
            // The busy cursor says something; it is left to show.
            if (QApplication::overrideCursor()) return;
            QApplication::setOverrideCursor(Qt::BlankCursor);
            hidden_ = true;
        } else if (!backend().process.test_mode) {
            pointer_timer_.start(static_cast<int>(still_ms_ - still));
        }
    }

    void show_pointer() {
        if (!hidden_) return;
        hidden_ = false;
        const QCursor* c = QApplication::overrideCursor();
        if (c && c->shape() == Qt::BlankCursor) QApplication::restoreOverrideCursor();
    }

    bool chord(QKeyEvent* k) {
        const Qt::KeyboardModifiers held =
            k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        for (const Chord& c : chords) {
            if (k->key() != c.key || held != c.modifiers) continue;
            if (k->isAutoRepeat()) return true;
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
    int64_t test_now_ = 0;
    int64_t last_input_ = 0, last_move_ = 0;
    uint32_t inputs_ = 0;
    QPointF last_pos_;
    bool has_pos_ = false;
    int32_t still_ms_ = 0;
    bool hidden_ = false;
    QTimer pointer_timer_;
};

QPointer<InputWatch> watch;

InputWatch* input_watch() {
    if (!watch && qApp) watch = new InputWatch;
    return watch;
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
    int64_t idle = w->idle();
    return idle > INT32_MAX ? INT32_MAX : static_cast<int32_t>(idle);
}

uint32_t GET_INPUT_COUNT() {
    InputWatch* w = input_watch();
    return w ? w->inputs() : 0;
}

void HIDE_STILL_POINTER(int32_t still_ms) {
    if (InputWatch* w = input_watch()) w->hide_when_still(still_ms);
}

void SET_KEY_COMMAND(WINDOW win, int16_t ch, uint16_t modifiers, int16_t tag) {
    InputWatch* w = input_watch();
    if (!w || !find_window(win)) return;
    std::erase_if(w->chords, [](const Chord& c) { return !find_window_quiet(c.win); });
    w->chords.push_back({win, qt_key_of(ch), qt_modifiers(modifiers), tag});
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

void reset_input_watch() {
    if (watch) watch->reset();
}

void xvt_test_advance_input_clock(int32_t ms) {
    if (watch) watch->advance(ms);
}

bool xvt_test_pointer_hidden() {
    const QCursor* c = QApplication::overrideCursor();
    return watch && watch->pointer_hidden() && c && c->shape() == Qt::BlankCursor;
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
