// The keyboard's place. Tab goes round the stops of one window: a
// document's own controls, or the task window's outside its documents, so
// that a reader never wanders from a document into the toolbar behind it.
// Ctrl+F6 and Ctrl+Shift+F6 go from window to window, as programs with
// windows inside a window have always let the keyboard do. A document
// that goes while it has the keyboard hands it on first, so that it never
// bounces through the controls being closed or rests on nothing.
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>

#include "backend.h"
#include "keys.h"

namespace {

// Stops of the task window, then of each open document, in the order they
// opened.
std::vector<WINDOW> window_cycle() {
    Backend& b = backend();
    std::vector<WINDOW> out{b.windows.task};
    for (WINDOW h : b.windows.order) {
        WinRec* rec = find_window_quiet(h);
        if (rec && rec->kind == W_DOC && rec->created && !rec->closing && rec->parent == b.windows.task)
            out.push_back(h);
    }
    return out;
}

// The document window the keyboard is in, else the task window.
WINDOW window_with_focus(const std::vector<WINDOW>& cycle) {
    QWidget* focus = QApplication::focusWidget();
    for (WINDOW h : cycle) {
        WinRec* rec = find_window_quiet(h);
        if (h != backend().windows.task && focus && rec && rec->outer && rec->outer->isAncestorOf(focus)) return h;
    }
    return backend().windows.task;
}

void focus_window(WINDOW win, Qt::FocusReason reason) {
    WinRec* rec = find_window_quiet(win);
    if (!rec || !rec->client) return;
    if (rec->kind == W_TASK) {
        focus_task_frame(rec, reason);
    } else if (rec->kind == W_DOC) {
        focus_doc_frame(rec, reason);
    } else if (rec->client->isEnabled()) {
        rec->client->setFocus(reason);
    }
    // The top-level window around it is the one the keyboard goes to.
    QWidget* top = rec->client->window();
    if (top && top->isVisible() && !top->isActiveWindow()) activate_window(top);
}

// Ctrl+F6 forward, Ctrl+Shift+F6 back, wherever the keyboard is in the
// task window; dialogs and dropped lists keep their keys. And once a
// dialog, a message or a print's progress goes, the keyboard is back where
// it was in the task window: a window manager brings it back, but not every
// desktop has one.
class WindowKeys : public QObject {
public:
    WindowKeys() : QObject(qApp) {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            WinRec* task = find_window_quiet(backend().windows.task);
            if (now && task && task->outer && now->window() == task->outer) last_ = now;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            QMetaObject::invokeMethod(
                this, [this] { come_back(); }, Qt::QueuedConnection);
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers held = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (k->key() != Qt::Key_F6 || held != Qt::ControlModifier) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        WinRec* task = find_window_quiet(backend().windows.task);
        if (!w || !task || !task->outer || w->window() != task->outer || QApplication::activePopupWidget() ||
            QApplication::activeModalWidget())
            return false;
        std::vector<WINDOW> cycle = window_cycle();
        auto at = std::find(cycle.begin(), cycle.end(), window_with_focus(cycle)) - cycle.begin();
        auto n = static_cast<ptrdiff_t>(cycle.size());
        bool back = k->modifiers() & Qt::ShiftModifier;
        WINDOW to = cycle[static_cast<size_t>((at + (back ? n - 1 : 1)) % n)];
        task->outer->setAttribute(Qt::WA_KeyboardFocusChange);
        show_focus_cues(true);
        focus_window(to, Qt::ShortcutFocusReason);
        return true;
    }

private:
    void come_back() {
        WinRec* task = find_window_quiet(backend().windows.task);
        QWidget* last = last_;
        // A window that has just gone may still count as the active one.
        QWidget* active = QApplication::activeWindow();
        if ((active && active->isVisible()) || QApplication::activePopupWidget() || QApplication::activeModalWidget() ||
            !task || !task->outer || !task->outer->isVisible() || !last || !last->isVisible() || !last->isEnabled())
            return;
        activate_window(task->outer);
        last->setFocus(Qt::ActiveWindowFocusReason);
    }

    QPointer<QWidget> last_;
};

}  // namespace

int qt_key_for(int16_t ch) {
    static const std::map<int16_t, int> named = {
        {K_UP, Qt::Key_Up},       {K_DOWN, Qt::Key_Down},     {K_LEFT, Qt::Key_Left},     {K_RIGHT, Qt::Key_Right},
        {K_PREV, Qt::Key_PageUp}, {K_NEXT, Qt::Key_PageDown}, {K_HOME, Qt::Key_Home},     {K_END, Qt::Key_End},
        {K_F4, Qt::Key_F4},       {K_F6, Qt::Key_F6},         {K_ESCAPE, Qt::Key_Escape}, {'\t', Qt::Key_Tab},
        {'\r', Qt::Key_Return},   {' ', Qt::Key_Space},
    };
    if (auto it = named.find(ch); it != named.end()) return it->second;
    if (ch >= 'a' && ch <= 'z') return Qt::Key_A + (ch - 'a');
    if (ch >= 'A' && ch <= 'Z') return Qt::Key_A + (ch - 'A');
    return ch;
}

bool in_focus_scope(const QWidget* scope, const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p == scope) return true;
        if (is_doc_frame(p)) return false;
    }
    return false;
}

bool move_tab(QWidget* scope, bool forward) {
    QWidget* from = QApplication::focusWidget();
    if (!from || !scope->isAncestorOf(from)) from = scope;
    QWidget* w = from;
    // The chain is a ring through the whole top-level window; the bound
    // only guards against one broken while widgets come and go.
    for (int i = 0; i < 10000; ++i) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w) return false;
        if (w != scope && in_focus_scope(scope, w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(scope)) {
            scope->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (w == from) return false;
    }
    return false;
}

void watch_window_keys() {
    QObject*& keys = backend().process.window_keys;
    if (!keys && qApp) keys = new WindowKeys;
}

void leave_document(WinRec* rec) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !rec->outer || !rec->outer->isAncestorOf(focus)) return;
    // The next document opened after it, else the first; else the task
    // window.
    std::vector<WINDOW> cycle = window_cycle();
    const std::vector<WINDOW>& order = backend().windows.order;
    auto opened = [&](WINDOW h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
    WINDOW to = cycle.size() > 1 ? cycle[1] : backend().windows.task;
    for (size_t i = 1; i < cycle.size(); ++i)
        if (opened(cycle[i]) > opened(rec->handle)) {
            to = cycle[i];
            break;
        }
    focus_window(to, Qt::OtherFocusReason);
}

WINDOW GET_FOCUS_WINDOW() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return 0;
    for (const auto& [handle, rec] : backend().windows.table)
        if (rec->client == focus) return handle;
    return 0;
}

void SET_FOCUS_WINDOW(WINDOW win) {
    if (find_window(win)) focus_window(win, Qt::OtherFocusReason);
}

// ---- Testing surface ------------------------------------------------------

void xvt_test_press(int16_t ch, uint16_t modifiers) {
    QWidget* target = QApplication::activePopupWidget();
    if (target && target->focusWidget()) target = target->focusWidget();
    if (!target) target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target) return;
    const Qt::KeyboardModifiers m = qt_modifiers(modifiers);
    int key = qt_key_for(ch);
    // Shift+Tab comes from the platform as Backtab.
    if (key == Qt::Key_Tab && (modifiers & KM_SHIFT)) key = Qt::Key_Backtab;
    QString text;
    if (!(modifiers & (KM_CONTROL | KM_ALT)) && ch >= ' ' && ch <= 0xFF) text = QString(QChar(ch));
    if (ch == '\t' && !(modifiers & KM_SHIFT)) text = QStringLiteral("\t");
    if (ch == '\r') text = QStringLiteral("\r");
    QPointer<QWidget> alive(target);
    QKeyEvent press(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m, text);
    if (QWidget* still = alive ? alive.data() : QApplication::focusWidget()) QApplication::sendEvent(still, &release);
    xvt_test_process_events();
}
