// The drawing surface: the client area of every drawable window. It shows
// the window's backing image, turns Qt's input, resizing and focus into
// event records, and delivers the E_UPDATE owed for an area from the event
// loop; drawing itself goes to the backing image at once.
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "backend.h"

namespace {

const QEvent::Type kUpdateEvent = static_cast<QEvent::Type>(QEvent::User + 1);

// Whole device pixels a logical one: pictures double crisply, text is drawn
// at the screen's own resolution.
int pixel_ratio(const WinRec* rec) {
    qreal dpr = rec->client ? rec->client->devicePixelRatioF() : qApp->devicePixelRatio();
    return std::max(1, qRound(dpr));
}

bool before_first_frame() {
    WinRec* task = find_window_quiet(backend().windows.task);
    if (!task || !task->outer) return false;
    const QWindow* shown = task->outer->windowHandle();
    return !shown || !shown->isExposed();
}

int16_t navigation_key(int key) {
    switch (key) {
        case Qt::Key_Up: return K_UP;
        case Qt::Key_Down: return K_DOWN;
        case Qt::Key_Left: return K_LEFT;
        case Qt::Key_Right: return K_RIGHT;
        case Qt::Key_PageUp: return K_PREV;
        case Qt::Key_PageDown: return K_NEXT;
        case Qt::Key_Home: return K_HOME;
        case Qt::Key_End: return K_END;
        default: return 0;
    }
}

PNT point_of(const QPointF& pos) { return PNT{static_cast<int16_t>(pos.y()), static_cast<int16_t>(pos.x())}; }

int16_t button_of(Qt::MouseButton button) {
    switch (button) {
        case Qt::RightButton: return 1;
        case Qt::MiddleButton: return 2;
        default: return 0;
    }
}

// The client area of every drawable window: shows the backing image and
// turns input into events.
class Surface : public QWidget {
public:
    Surface(WINDOW win, QWidget* parent) : QWidget(parent), win_(win) {
        mark_surface(this, win);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == kUpdateEvent) {
            // Until the task window first shows, what is owed waits for the
            // paint that shows it, and is drawn at the size the window has
            // then: a window manager, or the platform adding a frame, may
            // give it another one as it appears.
            if (!before_first_frame()) flush_update();
            return true;
        }
        // Tab is taken for focus moves before keyPressEvent sees it.
        if (e->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || navigation_key(key)) show_focus_cues(true);
        }
        return QWidget::event(e);
    }

    void paintEvent(QPaintEvent* e) override {
        // What is owed is drawn before it shows: a window never shows a
        // frame its program has yet to draw (a new size, its first show).
        if (WinRec* owed = find_window_quiet(win_); owed && owed->update_posted) {
            owed->painting = e->rect();
            flush_update();
            if ((owed = find_window_quiet(win_))) owed->painting = QRect();
        }
        QPainter p(this);
        WinRec* rec = find_window_quiet(win_);
        if (rec && !rec->backing.isNull()) {
            // Clipped to one rectangle at a time, the picture is copied
            // straight; across a region, Qt blends it span by span.
            const bool several = e->region().rectCount() > 1;
            for (const QRect& r : e->region()) {
                if (several) p.setClipRect(r);
                rec->backing.show(p, r);
            }
            if (several) p.setClipping(false);
        } else
            p.fillRect(e->rect(), rec ? rec->backing.colour() : QColor(Qt::white));
        // The keyboard's place among the buttons, once the keyboard is in use.
        if (hasFocus() && rec && rec->tab_stop && backend().windows.focus_cues) draw_focus_ring(p, rec->backing);
    }

    // Only the ring's pixels change with the keyboard, only a Tab stop has
    // one, and only once the keyboard is in use: a document's text is not
    // repainted whole for it.
    void update_focus_ring() {
        WinRec* rec = find_window_quiet(win_);
        if (!rec || !rec->tab_stop || !backend().windows.focus_cues) return;
        const QRect ring = focus_ring_rect();
        if (ring.isEmpty()) return;
        QRegion edges;
        edges += QRect(ring.left(), ring.top(), ring.width(), 1);
        edges += QRect(ring.left(), ring.bottom(), ring.width(), 1);
        edges += QRect(ring.left(), ring.top(), 1, ring.height());
        edges += QRect(ring.right(), ring.top(), 1, ring.height());
        update(edges);
    }
    // Inside the bevel; where the keys go to the window's text, round the
    // text: the window's bars and buttons have their own. A window too low
    // to show any of its text has none.
    QRect focus_ring_rect() const {
        const TXEDIT tx = window_text_edit(win_);
        RCT view{};
        if (tx == BAD_TXEDIT || !XVTWI_TX_GET_VIEW(tx, &view)) return rect().adjusted(4, 4, -4, -4);
        const QRect text = qrect(view);
        return text.isEmpty() ? QRect() : text.adjusted(-2, -2, 2, 2) & rect();
    }

    // A dotted ring inside the bevel, every other pixel, as desktop buttons
    // have always marked it. It runs behind the picture: only pixels of the
    // button's face, the colour most of the ring lies on, are dotted.
    void draw_focus_ring(QPainter& p, const Backing& backing) {
        QRect ring = focus_ring_rect();
        if (ring.isEmpty()) return;
        std::vector<QPoint> dots;
        for (int x = ring.left(); x <= ring.right(); x += 2) dots.insert(dots.end(), {{x, ring.top()}, {x, ring.bottom()}});
        for (int y = ring.top(); y <= ring.bottom(); y += 2) dots.insert(dots.end(), {{ring.left(), y}, {ring.right(), y}});
        auto under = [&](QPoint d) { return backing.pixel(d); };
        std::map<QRgb, int> seen;
        for (QPoint d : dots) ++seen[under(d)];
        QRgb face = std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        for (QPoint d : dots)
            if (under(d) == face) p.fillRect(d.x(), d.y(), 1, 1, Qt::black);
    }

    void resizeEvent(QResizeEvent*) override {
        WinRec* rec = find_window_quiet(win_);
        // Before E_CREATE the window may still be settling (a window manager
        // maximizing it): its backing image is made once it has.
        if (!rec || !rec->created) return;
        // A resize to the size it has (the one Qt sends when the window
        // first shows) leaves the drawing as it is: nothing to repaint.
        const bool changed = resize_backing(rec, size());
        send_size(win_);
        if (changed && (rec = find_window_quiet(win_))) invalidate(rec, rect());
    }

    void mousePressEvent(QMouseEvent* e) override {
        show_focus_cues(false);
        mouse(E_MOUSE_DOWN, e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override { mouse(E_MOUSE_UP, e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { mouse(E_MOUSE_DBL, e); }
    void mouseMoveEvent(QMouseEvent* e) override { mouse(E_MOUSE_MOVE, e); }

    void keyPressEvent(QKeyEvent* e) override {
        if (int16_t key = navigation_key(e->key())) {
            // Also offered to the windows around this one, up to the
            // document or task window: a document scrolls whichever of its
            // parts has the keyboard.
            EVENT ev{};
            ev.type = E_CHAR;
            ev.v.chr.ch = key;
            ev.v.chr.shift = e->modifiers() & Qt::ShiftModifier;
            ev.v.chr.control = e->modifiers() & Qt::ControlModifier;
            deliver(win_, ev);
            e->ignore();
            return;
        }
        QString text = e->text();
        if (text.isEmpty() || text.at(0).unicode() > 0xFF) {
            QWidget::keyPressEvent(e);
            return;
        }
        EVENT ev{};
        ev.type = E_CHAR;
        ev.v.chr.ch = static_cast<int16_t>(text.at(0).unicode());
        ev.v.chr.shift = e->modifiers() & Qt::ShiftModifier;
        ev.v.chr.control = e->modifiers() & Qt::ControlModifier;
        deliver(win_, ev);
    }

    void wheelEvent(QWheelEvent* e) override {
        // One E_VSCROLL a line, as many lines a notch as the desktop asks.
        wheel_rest_ += e->angleDelta().y();
        int lines = wheel_rest_ / 120 * QApplication::wheelScrollLines();
        wheel_rest_ %= 120;
        EVENT ev{};
        ev.type = E_VSCROLL;
        ev.v.scroll.what = lines > 0 ? SC_LINE_UP : SC_LINE_DOWN;
        for (int i = 0; i < std::abs(lines) && find_window_quiet(win_); ++i) deliver(win_, ev);
        e->ignore();
    }

    void focusInEvent(QFocusEvent* e) override {
        if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) show_focus_cues(true);
        update_focus_ring();
        focus(true);
    }
    void focusOutEvent(QFocusEvent*) override {
        update_focus_ring();
        focus(false);
    }

private:
    void flush_update() {
        WinRec* rec = find_window_quiet(win_);
        if (!rec) return;
        rec->update_posted = false;
        QRect area = rec->pending_update & QRect(QPoint(0, 0), size());
        rec->pending_update = QRect();
        if (area.isEmpty()) return;
        EVENT ev{};
        ev.type = E_UPDATE;
        ev.v.update.rct = rct_of(area);
        deliver(win_, ev);
    }

    void mouse(int16_t type, QMouseEvent* e) {
        EVENT ev{};
        ev.type = type;
        ev.v.mouse.where = point_of(e->position());
        ev.v.mouse.shift = e->modifiers() & Qt::ShiftModifier;
        ev.v.mouse.control = e->modifiers() & Qt::ControlModifier;
        ev.v.mouse.button = button_of(type == E_MOUSE_MOVE ? Qt::LeftButton : e->button());
        deliver(win_, ev);
    }

    void focus(bool active) {
        EVENT ev{};
        ev.type = E_FOCUS;
        ev.v.active.active = active;
        deliver(win_, ev);
    }

    WINDOW win_;
    int wheel_rest_ = 0;
};

}  // namespace

void show_focus_cues(bool on) {
    Backend& b = backend();
    if (b.windows.focus_cues == on) return;
    b.windows.focus_cues = on;
    if (QWidget* focused = QApplication::focusWidget()) focused->update();
}

void send_size(WINDOW win) {
    WinRec* rec = find_window_quiet(win);
    if (!rec || !rec->created || rec->closing || !rec->client) return;
    QSize size = rec->client->size();
    if (size == rec->last_size_sent) return;
    rec->last_size_sent = size;
    EVENT ev{};
    ev.type = E_SIZE;
    ev.v.size.height = static_cast<int16_t>(size.height());
    ev.v.size.width = static_cast<int16_t>(size.width());
    DISPATCH_EVENT(win, &ev);
}

bool resize_backing(WinRec* rec, QSize size) { return rec->backing.resize(size, pixel_ratio(rec), rec->kind == W_TASK); }

QWidget* make_surface(WINDOW win, QWidget* parent) { return new Surface(win, parent); }

void invalidate(WinRec* rec, const QRect& area) {
    if (!rec->client || area.isEmpty()) return;
    if (is_native_control(rec->kind)) {
        rec->client->update();  // the platform draws its own controls
        return;
    }
    if (rec->kind == W_TASK && !backend().program.drawable_task) return;
    rec->pending_update |= area;
    if (!rec->update_posted) {
        rec->update_posted = true;
        QCoreApplication::postEvent(rec->client, new QEvent(kUpdateEvent));
    }
}

void paint_now(WinRec* rec, const QRect& area) {
    // Drawn inside the paint event that shows it: no second paint needed.
    if (rec->client && !rec->painting.contains(area)) rec->client->update(area);
}
