// The task window's client area scrolls when a document window lies beyond
// its edges, as programs with windows inside a window do, so that every
// close box and scroll bar stays within reach of the mouse. The scroll bars
// lie over the area's right and bottom edges and move the document windows
// only: the toolbar, the picture and its caption stay where the program
// drew them. The program places windows where the user sees them, so its
// rectangles are always those of the view, scrolled or not.
#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>

#include "backend.h"

namespace {

constexpr const char* kScrollerName = "xvt_area_scroller";
constexpr int kLineStep = 20;

class AreaScroller : public QObject {
public:
    explicit AreaScroller(QWidget* area) : QObject(area), area_(area) {
        setObjectName(QLatin1String(kScrollerName));
        area->installEventFilter(this);
    }

    // The bars for what lies beyond the view as it is now. The view keeps
    // its place, and the place it was scrolled from stays within reach, so
    // that scrolling all the way back brings every window back where it was.
    void refit() {
        if (shifting_) return;
        bool busy = false;
        const QRect used = used_rect(&busy);
        // A window being dragged is fitted once it is let go: the view must
        // not slide away under the pointer.
        if (busy) return;
        const QSize full = area_->size();
        if (used.isEmpty() || QRect(QPoint(), full).contains(used)) {
            drop_bars();
            return;
        }
        const int ext = area_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_);
        bool need_h = false, need_v = false;
        QSize view = full;
        QRect all;
        // A bar takes room from the view, which may then need the other.
        for (int pass = 0; pass < 3; ++pass) {
            view = QSize(std::max(1, full.width() - (need_v ? ext : 0)), std::max(1, full.height() - (need_h ? ext : 0)));
            all = used | QRect(QPoint(), view) | QRect(home_, view);
            const bool h = all.width() > view.width(), v = all.height() > view.height();
            if (h == need_h && v == need_v) break;
            need_h = h;
            need_v = v;
        }
        set_bar(h_, Qt::Horizontal, need_h, -all.left(), all.width() - view.width(), view.width());
        set_bar(v_, Qt::Vertical, need_v, -all.top(), all.height() - view.height(), view.height());
        place_bars();
    }

    // The program places its windows in the view as it sees it: the place
    // scrolled from is the view's own again.
    void placed() {
        home_ = QPoint();
        refit();
    }

    // Scrolls by as little as shows `part` (area coordinates), its top left
    // first where it is larger than the view.
    void reveal(const QRect& part) {
        const QSize view = view_size();
        auto along = [](int lo, int hi, int size) {
            if (hi > size) return std::min(hi - size, lo);
            return lo < 0 ? lo : 0;
        };
        const QPoint by(along(part.left(), part.left() + part.width(), view.width()),
                        along(part.top(), part.top() + part.height(), view.height()));
        if (by.isNull()) return;
        shift_all(-by);
        refit();
    }

    XVT_TEST_AREA seen() const {
        XVT_TEST_AREA out;
        auto one = [this](const QScrollBar* bar, XVT_TEST_AREA::Bar& b) {
            if (!bar || bar->isHidden()) return;
            b.shown = true;
            b.rect = rct_of(QRect(area_->mapFrom(bar->parentWidget(), bar->pos()), bar->size()));
            b.pos = bar->value();
            b.max = bar->maximum();
            b.page = bar->pageStep();
        };
        one(h_, out.horizontal);
        one(v_, out.vertical);
        return out;
    }

    void scroll(bool vertical, int16_t action, int32_t pos) {
        QScrollBar* bar = vertical ? v_ : h_;
        if (!bar) return;
        switch (action) {
            case SC_LINE_UP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
            case SC_LINE_DOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
            case SC_PAGE_UP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
            case SC_PAGE_DOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
            case SC_THUMBTRACK:
                bar->setSliderDown(true);
                bar->setSliderPosition(pos);
                bar->triggerAction(QAbstractSlider::SliderMove);
                bar->setSliderDown(false);
                break;
            default: break;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != area_) return false;
        switch (e->type()) {
            case QEvent::Resize: refit(); place_bars(); break;
            case QEvent::Move: place_bars(); break;
            case QEvent::ChildRemoved: refit(); break;
            default: break;
        }
        return false;
    }

private:
    QRect used_rect(bool* busy) const {
        QRect used;
        for (QObject* o : area_->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || !doc_frame_in_view(w)) continue;
            if (doc_frame_busy(w)) *busy = true;
            used |= w->geometry();
        }
        return used;
    }

    QSize view_size() const {
        return QSize(area_->width() - (v_ && !v_->isHidden() ? v_->width() : 0),
                     area_->height() - (h_ && !h_->isHidden() ? h_->height() : 0));
    }

    void shift_all(QPoint by) {
        home_ += by;
        shifting_ = true;
        for (QObject* o : area_->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && is_doc_frame(w)) shift_doc_frame(w, by);
        shifting_ = false;
    }

    void set_bar(QPointer<QScrollBar>& bar, Qt::Orientation o, bool need, int value, int max, int page) {
        if (!need) {
            drop(bar);
            return;
        }
        if (!bar) bar = make_bar(o);
        setting_ = true;
        bar->setRange(0, max);
        bar->setPageStep(page);
        bar->setSingleStep(kLineStep);
        bar->setValue(value);
        setting_ = false;
        (o == Qt::Horizontal ? seen_h_ : seen_v_) = bar->value();
        bar->show();
    }

    QScrollBar* make_bar(Qt::Orientation o) {
        // Beside the area, over its edge: the document windows, raised
        // within the area, never cover it.
        auto* bar = new QScrollBar(o, area_->parentWidget());
        // As in other programs of the kind, the keyboard goes from window to
        // window (Ctrl+F6) and is scrolled to; the bars are the mouse's.
        bar->setFocusPolicy(Qt::NoFocus);
        int& seen = o == Qt::Horizontal ? seen_h_ : seen_v_;
        connect(bar, &QScrollBar::valueChanged, this, [this, o, &seen](int value) {
            if (setting_) return;
            const int by = value - seen;
            seen = value;
            shift_all(o == Qt::Horizontal ? QPoint(-by, 0) : QPoint(0, -by));
            QScrollBar* b = o == Qt::Horizontal ? h_ : v_;
            if (b && !b->isSliderDown()) settle();
        });
        connect(bar, &QScrollBar::sliderReleased, this, [this] { settle(); });
        return bar;
    }

    // Once the user has scrolled to where nothing lies beyond, the bars go.
    void settle() {
        bool busy = false;
        const QRect used = used_rect(&busy);
        if (!busy && (used.isEmpty() || QRect(QPoint(), area_->size()).contains(used))) drop_bars();
    }

    void drop(QPointer<QScrollBar>& bar) {
        if (!bar) return;
        bar->hide();
        // It may be the bar whose signal is running.
        bar->deleteLater();
        bar = nullptr;
    }

    void drop_bars() {
        drop(h_);
        drop(v_);
        seen_h_ = seen_v_ = 0;
        // Nothing lies beyond: this view is where the next scrolling starts.
        home_ = QPoint();
    }

    void place_bars() {
        const QRect g = area_->geometry();
        const int hh = h_ ? area_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_) : 0;
        const int vw = v_ ? area_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_) : 0;
        if (h_) {
            h_->setGeometry(g.left(), g.bottom() + 1 - hh, g.width() - vw, hh);
            h_->raise();
        }
        if (v_) {
            v_->setGeometry(g.right() + 1 - vw, g.top(), vw, g.height() - hh);
            v_->raise();
        }
    }

    QWidget* area_;
    QPointer<QScrollBar> h_, v_;
    int seen_h_ = 0, seen_v_ = 0;  // the bars' values the windows were last moved for
    QPoint home_;  // where the view scrolled from lies, from the view's top left
    bool shifting_ = false;
    bool setting_ = false;
};

AreaScroller* scroller_of(const QWidget* area) {
    return own_child<AreaScroller>(area, kScrollerName);
}

AreaScroller* scroller_of(WINDOW win) {
    WinRec* rec = find_window_quiet(win);
    return rec ? scroller_of(rec->client.data()) : nullptr;
}

}  // namespace

void scroll_documents_in(QWidget* area) {
    if (!scroller_of(area)) new AreaScroller(area);
}

void documents_moved(QWidget* area) {
    if (AreaScroller* s = scroller_of(area)) s->refit();
}

void documents_placed(QWidget* area) {
    if (AreaScroller* s = scroller_of(area)) s->placed();
}

void reveal_in_area(QWidget* frame, const QRect& part) {
    QWidget* area = frame ? frame->parentWidget() : nullptr;
    if (AreaScroller* s = scroller_of(area)) s->reveal(QRect(frame->mapTo(area, part.topLeft()), part.size()));
}

XVT_TEST_AREA xvt_test_area(WINDOW win) {
    AreaScroller* s = scroller_of(win);
    return s ? s->seen() : XVT_TEST_AREA{};
}

void xvt_test_scroll_area(WINDOW win, bool vertical, int16_t action, int32_t pos) {
    if (AreaScroller* s = scroller_of(win)) s->scroll(vertical, action, pos);
    xvt_test_process_events();
}
