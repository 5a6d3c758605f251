// The task window's frame: menu bar on top, the drawable client under it,
// placed maximized, full screen or at three quarters of the screen, and
// kept maximized where the user may not size it. What a frame offers the
// user is read back from it here too.
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "backend.h"
#include "qt_gaps.h"

namespace {

constexpr int16_t kDefaultIconId = 9012;

// The task window: menu bar on top, the drawable client under it.
class TaskFrame : public QWidget {
public:
    explicit TaskFrame(WINDOW win) : win_(win) {
        mark_frame(this);
        // Where the keyboard was among its own controls, to go back to
        // from a document.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && now != this && in_focus_scope(this, now)) last_focus_ = now;
        });
    }
    // Its own control that had the keyboard last, while it can take it
    // again; else its first Tab stop.
    void take_focus(Qt::FocusReason reason) {
        QWidget* last = last_focus_;
        if (last && last->isEnabled() && last->isVisibleTo(this) && (last->focusPolicy() & Qt::ClickFocus))
            last->setFocus(reason);
        else
            move_tab(this, true);
    }
    void set_parts(QMenuBar* bar, QWidget* client) {
        bar_ = bar;
        client_ = client;
        place_parts();
    }
    void keep_maximized() {
        keep_maximized_ = true;
        setProperty(kKeptMaximized, true);
    }
    // A maximized window follows the work area when a panel comes, goes or
    // changes size. Most window managers re-fit it themselves; xfwm4 leaves
    // it as it was, under the panel. So once the manager has had its
    // chance, one that did not fit it is maximized anew.
    void follow_work_area() {
        connect(screen(), &QScreen::availableGeometryChanged, this,
                [this] { QTimer::singleShot(kWorkAreaGraceMs, this, [this] { refit(kRefitTries); }); });
    }
    // Parts placed at once, also while hidden, when Qt holds the resize
    // event back until the window shows.
    void lay_out() { place_parts(); }
    // Asks the window manager to maximize it. A window without a maximize
    // button offers the function only until it has been maximized.
    void maximize() {
        offer_maximize(this, true);
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        if (isVisible()) settle();
    }
    // Once placed maximized, the maximize function goes again: when it
    // shows, or when the window manager maximizes it again later.
    void settle() {
        if ((windowState() & Qt::WindowMaximized) && windowHandle() && windowHandle()->isExposed())
            offer_maximize(this, false);
    }
    void watch_exposure() {
        if (windowHandle()) windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != windowHandle() || e->type() != QEvent::Expose) return false;
        // What the first frame holds, for the tests to compare.
        WinRec* rec = find_window_quiet(win_);
        if (rec && client_ && backend().testing.keep_first_frame && rec->first_frame.isNull() &&
            windowHandle()->isExposed())
            rec->first_frame = client_->grab().toImage();
        QMetaObject::invokeMethod(
            this,
            [this] {
                settle();
                if (windowHandle() && windowHandle()->isExposed()) first_frame_up();
            },
            Qt::QueuedConnection);
        return false;
    }
    void resizeEvent(QResizeEvent*) override { place_parts(); }
    // Tab goes round its own stops; its documents have theirs.
    bool focusNextPrevChild(bool next) override {
        move_tab(this, next);
        return true;
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() != QEvent::WindowStateChange) return;
        settle();
        // A window that is not sizeable goes back to maximized when the
        // window manager restores it; minimizing is the user's to do.
        if (keep_maximized_ && !refitting_ && !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
            QMetaObject::invokeMethod(
                this, [this] { maximize(); }, Qt::QueuedConnection);
    }
    void closeEvent(QCloseEvent* e) override {
        // The program decides whether the close box ends it.
        e->ignore();
        EVENT ev{};
        ev.type = E_CLOSE;
        deliver(win_, ev);
    }

private:
    static constexpr int kWorkAreaGraceMs = 500;
    static constexpr int kRefitTries = 10;

    // A busy manager may take the two requests as one and change nothing:
    // then it is asked again, a few times.
    void refit(int tries) {
        if (tries <= 0 || refitting_ || !(windowState() & Qt::WindowMaximized) ||
            (windowState() & Qt::WindowMinimized) || !isVisible())
            return;
        const QRect area = screen()->availableGeometry();
        // _NET_WORKAREA is X11's; a Wayland compositor fits its windows itself.
        if (frameGeometry() == area || QGuiApplication::platformName() != QLatin1String("xcb") ||
            !window_manager_running())
            return;
        // Out of "maximized" and, once the manager has seen that, back in:
        // asked both at once, some managers see no change at all.
        refitting_ = true;
        setWindowState(windowState() & ~Qt::WindowMaximized);
        QTimer::singleShot(kWorkAreaGraceMs, this, [this, tries] {
            refitting_ = false;
            maximize();
            QTimer::singleShot(kWorkAreaGraceMs, this, [this, tries] { refit(tries - 1); });
        });
    }

    void place_parts() {
        int top = title_strip_height(this);
        if (bar_) {
            int height = bar_->heightForWidth(width());
            if (height <= 0) height = bar_->sizeHint().height();
            bar_->setGeometry(0, top, width(), height);
            top += height;
        }
        if (client_) client_->setGeometry(0, top, width(), height() - top);
    }

    WINDOW win_;
    QMenuBar* bar_ = nullptr;
    QWidget* client_ = nullptr;
    bool keep_maximized_ = false;
    QPointer<QWidget> last_focus_;
    bool refitting_ = false;
};

Qt::WindowFlags frame_flags(uint32_t flags) {
    Qt::WindowFlags f = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (flags & WSF_CLOSE) f |= Qt::WindowCloseButtonHint;
    if (flags & WSF_ICONIZABLE) f |= Qt::WindowMinimizeButtonHint;
    if (flags & WSF_SIZE) f |= Qt::WindowMaximizeButtonHint;
    return f;
}

}  // namespace

void XVTWI_XVT_SYSTEM(uint32_t, EVENT_HANDLER task_eh, const XVT_CONFIG* config) {
    Backend& b = backend();
    if (!qApp || !config || !task_eh || b.windows.task) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return;
    }
    b.program.menu_bar_id = config->menu_bar_id;
    b.program.about_box_id = config->about_box_id;
    b.program.app_name = config->app_name ? config->app_name : "";
    b.program.task_title = config->task_title ? config->task_title : "";
    install_quit_sources();

    uint32_t flags = static_cast<uint32_t>(b.program.task_flags);
    WinRec* rec = new_record(W_TASK, SCREEN_WINDOW, flags, -1, task_eh, 0, b.program.task_title.c_str());
    WINDOW win = rec->handle;
    b.windows.task = win;

    watch_window_keys();
    auto* frame = new TaskFrame(win);
    frame->setWindowFlags(frame_flags(flags));
    // Full screen, it shows no frame at all; a window the user may not size
    // would show a maximize box that does nothing.
    if (!(flags & (WSF_FULL_SCREEN | WSF_SIZE))) add_title_strip(frame, flags & WSF_ICONIZABLE);
    // Nor where Qt would draw it, once a compositor takes full screen away
    // (weston): Qt's frame coming and going left all below the menu bar
    // unpainted.
    if ((flags & WSF_FULL_SCREEN) && own_window_frames()) {
#if XVT_QT_GAP_FRAMELESS_DROPPED
        frame->setWindowFlags((frame->windowFlags() & ~Qt::CustomizeWindowHint) | Qt::FramelessWindowHint);
#else
        frame->setWindowFlags(frame->windowFlags() | Qt::FramelessWindowHint);
#endif
    }
    frame->setWindowTitle(latin1(b.program.task_title.c_str()));
    // The default icon id: the program's icon resource is picked up unasked.
    QPixmap icon(QStringLiteral(":/icons/%1.bmp").arg(kDefaultIconId));
    if (!icon.isNull()) {
        frame->setWindowIcon(QIcon(icon));
        rec->icon_id = kDefaultIconId;
    }
    if (!(flags & WSF_NO_MENUBAR)) rec->menubar = build_menubar(frame, b.program.menu_bar_id, win, rec->menu_actions);
    QWidget* client = make_surface(win, frame);
    // The client holds the slide show, which has no name to speak: the
    // keyboard stays with the controls.
    client->setFocusPolicy(Qt::NoFocus);
    frame->set_parts(rec->menubar, client);
    scroll_documents_in(client);
    rec->outer = frame;
    rec->client = client;

    // The program starts laid out for the available area. A window manager
    // or compositor then gives the window the size it decides, and the
    // program follows it (E_SIZE); with none, nobody honours "maximized"
    // and the frame covers the area as it is.
    QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    const bool managed = window_manager_running();
    frame->winId();  // the native window, to be watched and given hints
    frame->watch_exposure();
    if (flags & WSF_FULL_SCREEN) {
        frame->setGeometry(QGuiApplication::primaryScreen()->geometry());
        frame->setWindowState(Qt::WindowFullScreen);
    } else if (flags & WSF_MAXIMIZED) {
        frame->setGeometry(avail);
        frame->follow_work_area();
        if (managed)
            frame->maximize();
        else
            frame->setWindowState(Qt::WindowMaximized);
    } else {
        frame->resize(avail.width() * 3 / 4, avail.height() * 3 / 4);
    }
    if (!(flags & (WSF_SIZE | WSF_FULL_SCREEN))) {
        if (!managed)
            frame->setFixedSize(frame->size());
        else if (flags & WSF_MAXIMIZED)
            frame->keep_maximized();
    }
    frame->lay_out();
    rec->backing.clear(QColor(0x80, 0x80, 0x80));
    resize_backing(rec, client->size());

    if (!finish_creation(win)) return;
    // With no window manager to hand it the keyboard, the window takes it
    // itself: it is the only one there.
    if (WinRec* shown = find_window_quiet(win); !managed && shown && shown->outer && shown->outer->isVisible())
        activate_window(shown->outer);
    if (b.program.quit_pending) {
        b.program.quit_pending = false;
        deliver_quit(false);
    }
    if (b.process.test_mode || !b.windows.task) return;
    QApplication::exec();
}

void focus_task_frame(WinRec* rec, Qt::FocusReason reason) {
    if (auto* frame = dynamic_cast<TaskFrame*>(rec->outer.data())) frame->take_focus(reason);
}

uint32_t frame_offers(const QWidget* w) {
    uint32_t flags = 0;
    if (w->windowFlags() & Qt::WindowCloseButtonHint) flags |= WSF_CLOSE;
    if (w->windowFlags() & Qt::WindowMinimizeButtonHint) flags |= WSF_ICONIZABLE;
    // A sizing border changes the size as much as a maximize box does.
    bool sizeable = w->minimumSize() != w->maximumSize() && !w->property(kKeptMaximized).toBool();
    if ((w->windowFlags() & Qt::WindowMaximizeButtonHint) || sizeable) flags |= WSF_SIZE;
    return flags;
}
