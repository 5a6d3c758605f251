// A title strip of the window's own where the platform would draw a frame
// with buttons that do nothing: Qt's frame on Wayland shows maximize and
// minimize on every window, whatever the window offers. The strip shows the
// title and only the boxes the window offers; dragging it moves the window.
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStyleOptionTitleBar>
#include <QStylePainter>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

#include "backend.h"
#include "qt_gaps.h"

namespace {

constexpr const char* kStripName = "xvt_title_strip";

class TitleStrip : public QWidget {
public:
    TitleStrip(QWidget* window, bool minimize) : QWidget(window) {
        setObjectName(QLatin1String(kStripName));
        mark_title_strip(this);
        // The keyboard stays with the window's controls: Escape and the
        // desktop's keys close it, the mouse uses the boxes.
        setFocusPolicy(Qt::NoFocus);
        if (minimize)
            add_box(QStyle::SP_TitleBarMinButton, QStringLiteral("Minimize"), [window] { window->showMinimized(); });
        add_box(QStyle::SP_TitleBarCloseButton, QStringLiteral("Close"), [window] { window->close(); });
        window->installEventFilter(this);
        fit();
    }

    static int height_for(const QWidget* w) {
        int style = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
        return std::max({20, style, w->fontMetrics().height() + 8});
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionTitleBar bar;
        bar.initFrom(this);
        bar.rect = rect();
        bar.text = window()->windowTitle();
        // The boxes are buttons of their own; named here, the style keeps
        // the title clear of them.
        bar.subControls = QStyle::SC_TitleBarLabel;
        bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (boxes_.size() > 1) bar.titleBarFlags |= Qt::WindowMinimizeButtonHint;
        bar.titleBarState = Qt::WindowNoState;
        if (window()->isActiveWindow()) {
            bar.state |= QStyle::State_Active;
            bar.titleBarState |= Qt::WindowActive;
        } else {
            bar.state &= ~QStyle::State_Active;
        }
        p.drawComplexControl(QStyle::CC_TitleBar, bar);
    }

    // A maximized window stays where it is: dragged, a compositor would
    // restore it, and the task window would only be maximized again.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && window()->windowHandle() && !window()->isMaximized())
            window()->windowHandle()->startSystemMove();
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == window()) {
            switch (e->type()) {
                case QEvent::Resize: fit(); break;
                case QEvent::WindowTitleChange:
                case QEvent::ActivationChange: update(); break;
                default: break;
            }
        }
        return false;
    }

private:
    template <typename F>
    void add_box(QStyle::StandardPixmap icon, const QString& name, F pressed) {
        auto* box = new QToolButton(this);
        box->setIcon(style()->standardIcon(icon, nullptr, this));
        box->setAutoRaise(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAccessibleName(name);
        box->setToolTip(name);
        // Once the click is over: closing may end the window, box and all.
        connect(box, &QToolButton::clicked, window(), pressed, Qt::QueuedConnection);
        boxes_.push_back(box);
    }

    void fit() {
        const int h = height_for(window());
        setGeometry(0, 0, window()->width(), h);
        int x = width();
        for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
            x -= h;
            (*it)->setGeometry(x + 1, 1, h - 2, h - 2);
        }
        raise();
    }

    std::vector<QToolButton*> boxes_;
};

}  // namespace

int add_title_strip(QWidget* window, bool minimize) {
    if (!own_window_frames()) return 0;
#if XVT_QT_GAP_FRAMELESS_DROPPED
    // Qt drops "frameless" from a customized frame that asks for a minimize
    // box; the box hints stay, for what the window offers.
    window->setWindowFlags((window->windowFlags() & ~Qt::CustomizeWindowHint) | Qt::FramelessWindowHint);
#else
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
#endif
    auto* strip = new TitleStrip(window, minimize);
    return strip->height();
}

namespace {

TitleStrip* strip_of(const QWidget* window) { return own_child<TitleStrip>(window, kStripName); }

std::vector<QToolButton*> boxes_of(const TitleStrip* strip) {
    auto boxes = strip->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(boxes.begin(), boxes.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    return {boxes.begin(), boxes.end()};
}

std::string accessible_name(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).toStdString() : std::string();
}

}  // namespace

int title_strip_height(const QWidget* window) {
    TitleStrip* strip = strip_of(window);
    return strip ? strip->height() : 0;
}

XVT_TEST_STRIP title_strip_seen(const QWidget* window) {
    XVT_TEST_STRIP seen;
    TitleStrip* strip = strip_of(window);
    if (!strip) return seen;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(strip);
    seen.role = a && a->role() == QAccessible::TitleBar ? "title bar" : "other";
    seen.name = accessible_name(strip);
    seen.height = static_cast<int16_t>(strip->height());
    for (QToolButton* box : boxes_of(strip)) seen.boxes.push_back(accessible_name(box));
    return seen;
}

bool press_title_strip_box(QWidget* window, const std::string& name) {
    TitleStrip* strip = strip_of(window);
    if (!strip) return false;
    for (QToolButton* box : boxes_of(strip)) {
        if (accessible_name(box) != name) continue;
        const QPointF at = QRectF(box->rect()).center(), global = box->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        QApplication::processEvents();
        return true;
    }
    return false;
}

void xvt_test_own_frames() { backend().testing.own_frames = true; }

XVT_TEST_STRIP xvt_test_title_strip(WINDOW win) {
    WinRec* rec = find_window_quiet(win);
    return rec && rec->outer ? title_strip_seen(rec->outer) : XVT_TEST_STRIP{};
}

bool xvt_test_press_strip_box(WINDOW win, const char* name) {
    WinRec* rec = find_window_quiet(win);
    return rec && rec->outer && name && press_title_strip_box(rec->outer, name);
}
