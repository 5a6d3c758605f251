// Document windows: frames inside the task window's client area, with a
// caption, a close box, a minimize box and sizing edges drawn by the style,
// so that every placement the program computes is exact on any platform.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTitleBar>
#include <QStylePainter>
#include <set>

#include "backend.h"

namespace {

// Wraps a document's client widget in a frame that draws its own caption and handles moving,
// sizing, minimizing and closing. The functions at the end find the DocFrame behind a window or
// widget and pass the call on, doing nothing when there is none. Rectangles from the program
// describe the client and are grown by margins() to give the frame. Mouse handling keeps its state
// from press to release, and changes of place or visibility are reported through documents_moved()
// or documents_placed(). While minimized, the frame is a strip and restore_ holds its normal
// geometry.
int frame_width(const QWidget* w) {
    return std::max(2, w->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, w));
}

// Both metrics have a floor, so a style that reports nothing still leaves a caption to grab and an
// edge to pull.
int title_height(const QWidget* w) {
    return std::max(16, w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w));
}

// A minimized document is its caption alone, this wide.
constexpr int kStripWidth = 200;

class DocFrame : public QWidget {
public:
    DocFrame(WINDOW win, const QString& title, uint32_t flags, QWidget* parent)
        : QWidget(parent), win_(win), flags_(flags) {
        mark_frame(this);
        setWindowTitle(title);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        // Minimized documents keep to the bottom of the area they live in.
        if (parent) parent->installEventFilter(this);
    }

    // The client must already be a child of this frame, since place_client() sets its geometry in
    // the frame's coordinates.
    void set_client(QWidget* client) {
        client_ = client;
        place_client();
    }

    // What the frame adds around the client. With a frame width of 4 and a title height of 24 this
    // is 4 left, 28 top, 4 right and 4 bottom; the examples below use the same two values.
    QMargins margins() const {
        int fw = frame_width(this);
        return QMargins(fw, fw + title_height(this), fw, fw);
    }

    // Sends E_CLOSE and leaves the frame as it is: closing is up to whoever handles the event. A
    // window not yet created, or already closing, gets none.
    void press_close() {
        if (!(flags_ & WSF_CLOSE)) return;
        EVENT ev{};
        ev.type = E_CLOSE;
        if (WinRec* rec = find_window_quiet(win_); rec && rec->created && !rec->closing) DISPATCH_EVENT(win_, &ev);
    }

    // raise() also moves the frame to the end of its parent's children, which is how
    // title_option() knows the front document. The update() repaints the caption to match.
    void bring_to_front(Qt::FocusReason reason = Qt::OtherFocusReason) {
        raise();
        if (client_) client_->setFocus(reason);
        update();
    }

    bool minimized() const { return minimized_; }
    QRect close_box() const {
        if (!(flags_ & WSF_CLOSE)) return {};
        QStyleOptionTitleBar bar = title_option();
        return style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, this);
    }
    // True while the user is sizing or dragging the frame, from the press until
    // mouseReleaseEvent() clears both fields.
    bool busy() const { return edges_ || pressed_ == QStyle::SC_TitleBarLabel; }

    // The view scrolled: it moves with what it shows.
    void shift(QPoint by) {
        // A strip stays at the bottom of the area while its normal place scrolls, so just the
        // remembered rectangle moves.
        if (minimized_)
            restore_.translate(by);
        else
            move(pos() + by);
    }

    // Shows the focused control, or the whole window from its top left.
    void reveal_focus() {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus != client_ && isAncestorOf(focus))
            reveal_in_area(this, QRect(focus->mapTo(this, QPoint()), focus->size()));
        else
            reveal_in_area(this, rect());
    }
    // How far it stands from where it will be again when restored.
    QPoint away_from_normal() const { return minimized_ ? pos() - restore_.topLeft() : QPoint(); }

    void toggle_minimized() {
        if (minimized_) {
            restore();
        } else if (flags_ & WSF_ICONIZABLE) {
            // The order matters: geometry() is read before park() changes it, and the flag is set
            // before park(), which ignores frames that are not minimized. The flag also keeps the
            // resize from squeezing the client into the strip.
            minimized_ = true;
            restore_ = geometry();
            slot_ = free_slot();
            if (client_) client_->hide();
            park();
        }
    }

    // Back to the size and place it had before it was minimized.
    void restore() {
        if (minimized_) place(restore_);
    }

    // Placed by the program: a minimized document opens up there.
    void place(const QRect& outer) {
        // The flag is cleared before setGeometry() so that a resize lays out the client again. The
        // client is placed once more before it is shown, because a frame whose size did not change
        // gets no resize event.
        bool was_minimized = minimized_;
        minimized_ = false;
        slot_ = -1;
        setGeometry(outer);
        if (client_ && was_minimized) {
            place_client();
            client_->show();
        }
        update();
    }

    // Minimized documents stand side by side along the bottom of the
    // parent's client area, from the left, a row above the last when it is
    // full; the parent's margin keeps them clear of what it shows there.
    void park() {
        QWidget* area = parentWidget();
        if (!minimized_ || !area) return;
        // In an area 500 wide and 400 high with a margin of 20, strips are 200 by 30 and two fit
        // in a row. Slot 3 then lands at x = 3 % 2 * 200 = 200 and y = 400 - 20 - 2 * 30 = 320.
        // The inner max() avoids dividing by zero in an area without width, and the last one keeps
        // strips from rising above the top.
        int width = std::min(kStripWidth, area->width()), height = margins().top() + 2;
        int per_row = std::max(1, area->width() / std::max(1, width));
        int margin = 0;
        if (WinRec* parent = find_window_quiet(parent_window())) margin = parent->minimized_margin;
        int x = slot_ % per_row * width;
        int y = std::max(0, area->height() - margin - (slot_ / per_row + 1) * height);
        setGeometry(x, y, width, height);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        p.fillRect(rect(), palette().window());
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.lineWidth = frame_width(this);
        p.drawPrimitive(QStyle::PE_FrameWindow, frame);
        QStyleOptionTitleBar bar = title_option();
        p.drawComplexControl(QStyle::CC_TitleBar, bar);
    }

    void resizeEvent(QResizeEvent*) override {
        place_client();
        documents_moved(parentWidget());
    }
    void moveEvent(QMoveEvent*) override { documents_moved(parentWidget()); }
    void showEvent(QShowEvent*) override { documents_moved(parentWidget()); }
    void hideEvent(QHideEvent*) override { documents_moved(parentWidget()); }

    // Returns false so that the parent still handles its own resize.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == parentWidget() && e->type() == QEvent::Resize) park();
        return false;
    }

    // Tab goes round the document's own stops. With none left to take it
    // (the window minimized or closing), the task window's have it.
    bool focusNextPrevChild(bool next) override {
        // True is returned on both paths: the Tab is used up here, and Qt does not look for a next
        // widget itself.
        if (move_tab(this, next)) {
            reveal_focus();
            return true;
        }
        if (WinRec* task = find_window_quiet(parent_window())) focus_task_frame(task, Qt::OtherFocusReason);
        return true;
    }

    // Keys and wheel turns the document's windows passed on end here, not
    // in the task window behind.
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }

    void mousePressEvent(QMouseEvent* e) override {
        bring_to_front();
        if (e->button() != Qt::LeftButton) return;
        QPoint pos = e->position().toPoint();
        pressed_ = hit(pos);
        // Kept in global coordinates, because the frame moves under the pointer during a drag and
        // local positions would shift with it.
        press_global_ = e->globalPosition().toPoint();
        press_geometry_ = geometry();
        // A strip has no sizing edges, and neither has a window without WSF_SIZE.
        edges_ = minimized_ || !(flags_ & WSF_SIZE) ? Qt::Edges() : edges_at(pos);
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton)) return;
        QPoint delta = e->globalPosition().toPoint() - press_global_;
        if (edges_) {
            // Each move starts again from the geometry at the press, so pulling past the minimum
            // and back returns to the pointer without drift.
            QRect g = press_geometry_;
            int min_w = 2 * frame_width(this) + 60, min_h = margins().top() + frame_width(this) + 20;
            // The opposite edge stays fixed. For a frame from x = 100 to 399, min_w is 2 * 4 + 60
            // = 68, so the left edge stops at 331. QRect counts both ends, which leaves a width of
            // 69.
            if (edges_ & Qt::LeftEdge) g.setLeft(std::min(g.left() + delta.x(), g.right() - min_w));
            if (edges_ & Qt::RightEdge) g.setRight(std::max(g.right() + delta.x(), g.left() + min_w));
            if (edges_ & Qt::TopEdge) g.setTop(std::min(g.top() + delta.y(), g.bottom() - min_h));
            if (edges_ & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + delta.y(), g.top() + min_h));
            setGeometry(g);
        } else if (pressed_ == QStyle::SC_TitleBarLabel) {
            move(press_geometry_.topLeft() + delta);
        }
    }

    // State is copied and cleared first, so busy() is already false when documents_moved() runs.
    void mouseReleaseEvent(QMouseEvent* e) override {
        QStyle::SubControl released = hit(e->position().toPoint());
        QStyle::SubControl pressed = pressed_;
        const bool was_busy = busy();
        pressed_ = QStyle::SC_None;
        edges_ = {};
        // Let go: the area's bars now follow where it was left.
        if (was_busy) documents_moved(parentWidget());
        // A button acts when press and release hit the same control; sliding off it before letting
        // go cancels.
        if (released != pressed) return;
        if (pressed == QStyle::SC_TitleBarCloseButton) press_close();
        if (pressed == QStyle::SC_TitleBarMinButton || pressed == QStyle::SC_TitleBarNormalButton) toggle_minimized();
    }

    // Qt sends this in place of the second press, so pressed_ is still SC_None and the release
    // that follows triggers no button.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (hit(e->position().toPoint()) == QStyle::SC_TitleBarLabel) toggle_minimized();
    }

private:
    // Painting, hit testing and close_box() share this description, so what is drawn and what
    // reacts to the mouse agree. A frame 300 wide gives the bar 292 pixels, starting at (4, 4).
    QStyleOptionTitleBar title_option() const {
        QStyleOptionTitleBar bar;
        bar.initFrom(this);
        int fw = frame_width(this);
        bar.rect = QRect(fw, fw, width() - 2 * fw, title_height(this));
        bar.text = windowTitle();
        bar.icon = QIcon();
        bar.subControls = QStyle::SC_TitleBarLabel;
        bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint;
        if (flags_ & WSF_CLOSE) {
            bar.subControls |= QStyle::SC_TitleBarCloseButton;
            bar.titleBarFlags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
        }
        if (flags_ & WSF_ICONIZABLE) {
            bar.subControls |= minimized_ ? QStyle::SC_TitleBarNormalButton : QStyle::SC_TitleBarMinButton;
            bar.titleBarFlags |= Qt::WindowMinimizeButtonHint;
        }
        // The last child is topmost in Qt's stacking order. If that is some other widget, no
        // document is drawn as active.
        bool front = parentWidget() && parentWidget()->children().last() == this;
        bar.titleBarState = minimized_ ? Qt::WindowMinimized : Qt::WindowNoState;
        if (front) {
            bar.state |= QStyle::State_Active;
            bar.titleBarState |= Qt::WindowActive;
        } else {
            bar.state &= ~QStyle::State_Active;
        }
        return bar;
    }

    QStyle::SubControl hit(QPoint pos) const {
        QStyleOptionTitleBar bar = title_option();
        if (!bar.rect.contains(pos)) return QStyle::SC_None;
        return style()->hitTestComplexControl(QStyle::CC_TitleBar, &bar, pos, this);
    }

    // The grip reaches 2 pixels past the frame. With a width of 300 it is 6, so x from 0 to 5 is
    // the left edge and 294 to 299 the right. A corner yields two edges, and mouseMoveEvent() then
    // moves both.
    Qt::Edges edges_at(QPoint pos) const {
        int grip = frame_width(this) + 2;
        Qt::Edges edges;
        if (pos.x() < grip) edges |= Qt::LeftEdge;
        if (pos.x() >= width() - grip) edges |= Qt::RightEdge;
        if (pos.y() < grip) edges |= Qt::TopEdge;
        if (pos.y() >= height() - grip) edges |= Qt::BottomEdge;
        return edges;
    }

    // Skipped while minimized: the client is hidden and the strip has no room for it. place()
    // catches up on restoring.
    void place_client() {
        if (client_ && !minimized_) client_->setGeometry(rect().marginsRemoved(margins()));
    }

    WINDOW parent_window() const {
        WinRec* rec = find_window_quiet(win_);
        return rec ? rec->parent : 0;
    }

    // The first place along the bottom that no minimized sibling holds.
    int free_slot() const {
        // With slots 0 and 2 taken the answer is 1. Strips keep their slots when another is
        // restored, so gaps appear and are filled by the next one minimized.
        std::set<int> taken;
        for (QObject* o : parentWidget() ? parentWidget()->children() : QObjectList())
            if (auto* f = dynamic_cast<DocFrame*>(o); f && f != this && f->minimized_) taken.insert(f->slot_);
        int slot = 0;
        while (taken.count(slot)) ++slot;
        return slot;
    }

    // The handle is kept, not the record, and looked up at each use, so a window that has gone is
    // noticed.
    WINDOW win_;
    uint32_t flags_;
    QWidget* client_ = nullptr;
    bool minimized_ = false;
    // Outer geometry, frame included; it has meaning while minimized_ is set.
    QRect restore_;
    int slot_ = -1;  // its place along the bottom while minimized
    QStyle::SubControl pressed_ = QStyle::SC_None;
    Qt::Edges edges_;
    QPoint press_global_;
    QRect press_geometry_;
};

DocFrame* doc_frame_of(WINDOW win) {
    WinRec* rec = find_window_quiet(win);
    return rec && rec->kind == W_DOC ? dynamic_cast<DocFrame*>(rec->outer.data()) : nullptr;
}

}  // namespace

QWidget* make_doc_frame(WINDOW win, const QString& title, uint32_t flags, QWidget* parent, QWidget* client,
                        const QRect& client_rect) {
    auto* frame = new DocFrame(win, title, flags, parent);
    client->setParent(frame);
    // A client at (50, 60) sized 200 by 100 gets a frame at (46, 32) sized 208 by 132.
    frame->setGeometry(client_rect.marginsAdded(frame->margins()));
    frame->set_client(client);
    documents_placed(parent);
    return frame;
}

void move_doc_frame(WinRec* rec, const QRect& client_rect) {
    if (auto* frame = dynamic_cast<DocFrame*>(rec->outer.data())) {
        frame->place(client_rect.marginsAdded(frame->margins()));
        documents_placed(frame->parentWidget());
    }
}

void front_doc_frame(WinRec* rec) {
    if (auto* frame = dynamic_cast<DocFrame*>(rec->outer.data())) frame->bring_to_front();
}

void focus_doc_frame(WinRec* rec, Qt::FocusReason reason) {
    auto* frame = dynamic_cast<DocFrame*>(rec->outer.data());
    if (!frame) return;
    // Restoring comes first, since a hidden client cannot take the focus.
    frame->restore();
    frame->bring_to_front(reason);
    // Gone to with the keyboard, it is shown; handed the keyboard as
    // another closes, the view stays where the user put it.
    if (reason == Qt::ShortcutFocusReason) frame->reveal_focus();
}

bool is_doc_frame(const QWidget* w) { return dynamic_cast<const DocFrame*>(w) != nullptr; }

bool doc_frame_in_view(const QWidget* w) {
    auto* frame = dynamic_cast<const DocFrame*>(w);
    // isHidden() asks about the frame itself, so a document still counts while its parent is not
    // shown.
    return frame && !frame->isHidden() && !frame->minimized();
}

bool doc_frame_busy(const QWidget* w) {
    auto* frame = dynamic_cast<const DocFrame*>(w);
    return frame && frame->busy();
}

void shift_doc_frame(QWidget* w, QPoint by) {
    if (auto* frame = dynamic_cast<DocFrame*>(w)) frame->shift(by);
}

int32_t doc_frame_metric(int32_t attr) {
    // A widget that is not shown is enough to ask the application's style. With a scroll bar of 14
    // the horizontal stagger is 18; other attributes get the caption's 24 + 4 = 28.
    QWidget probe;
    int fw = frame_width(&probe);
    if (attr == ATTR_DOC_STAGGER_HORZ) return probe.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + fw;
    return title_height(&probe) + fw;
}

// True means a document frame was found, even if press_close() had no event to send.
bool press_doc_close_box(WINDOW win) {
    DocFrame* frame = doc_frame_of(win);
    if (!frame) return false;
    frame->press_close();
    return true;
}

QPoint doc_frame_away_from_normal(WINDOW win) {
    DocFrame* frame = doc_frame_of(win);
    return frame ? frame->away_from_normal() : QPoint();
}

void RESTORE_WINDOW(WINDOW win) {
    if (!find_window(win)) return;
    if (DocFrame* frame = doc_frame_of(win)) frame->restore();
}

void SET_MINIMIZED_MARGIN(WINDOW win, int16_t bottom) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->client) return;
    // Negative margins count as 0. The strips are then parked again at once; park() leaves frames
    // that are not minimized alone.
    rec->minimized_margin = std::max<int16_t>(0, bottom);
    for (QObject* o : rec->client->children())
        if (auto* frame = dynamic_cast<DocFrame*>(o)) frame->park();
}

// Returns the state after the toggle, so false can also mean that the window was restored.
bool xvt_test_minimize(WINDOW win) {
    DocFrame* frame = doc_frame_of(win);
    if (!frame) return false;
    frame->toggle_minimized();
    return frame->minimized();
}

// The box is moved from the frame's coordinates to its parent's; without a close box the result is
// empty.
RCT xvt_test_close_box_rect(WINDOW win) {
    DocFrame* frame = doc_frame_of(win);
    if (!frame || !frame->parentWidget()) return RCT{};
    const QRect box = frame->close_box();
    return box.isEmpty() ? RCT{} : rct_of(box.translated(frame->pos()));
}
