// Windows, events and timers over Qt widgets.
//
// Implemented here:
//  - the window table (handles never reused; closed handles fail with 4)
//  - task window (frame + menu bar + drawable client), document frames in
//    its client area (docframe.cpp), plain and borderless child windows,
//    hidden top-level helper windows on the screen window
//  - Qt input, resize, focus and close turned into event records
//  - E_UPDATE owed after creation, resize and INVALIDATE_RECT, delivered
//    from the event loop; drawing itself goes to the backing image at once
//  - timers, mouse capture, attributes, quitting
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "backend.h"

namespace {

constexpr int16_t kDefaultIconId = 9012;
const QEvent::Type kUpdateEvent = static_cast<QEvent::Type>(QEvent::User + 1);

bool handler_wants(const WinRec* rec, int16_t type) {
    return rec->handler && (rec->event_mask == -1 || (rec->event_mask & (int32_t{1} << type)) != 0);
}

// Delivers a platform-originated event: only to a window that has had its
// E_CREATE and is not being destroyed.
void deliver(WINDOW win, EVENT& ev) {
    WinRec* rec = find_window_quiet(win);
    if (!rec || !rec->created || rec->closing) return;
    DISPATCH_EVENT(win, &ev);
}

bool fire_timer(int32_t id) {
    Backend& b = backend();
    auto it = b.timers.find(id);
    if (it == b.timers.end()) return false;
    EVENT ev{};
    ev.type = E_TIMER;
    ev.v.timer.id = id;
    deliver(it->second.win, ev);
    return true;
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

// Whole device pixels a logical one: pictures double crisply, text is drawn
// at the screen's own resolution.
int pixel_ratio(const WinRec* rec) {
    qreal dpr = rec->client ? rec->client->devicePixelRatioF() : qApp->devicePixelRatio();
    return std::max(1, qRound(dpr));
}

// The task window's image is the largest buffer the program has and lives
// as long as it does. Asked for in huge pages, it costs a couple of page
// faults at start-up instead of hundreds. Documents' images come and go, and
// the allocator reusing their memory serves them better.
QImage backing_image(QSize pixels, bool lifelong) {
    constexpr size_t HUGE_PAGE = size_t{2} << 20;
    const auto line = static_cast<size_t>(pixels.width()) * 4;
    const size_t bytes = line * static_cast<size_t>(pixels.height());
#ifdef MADV_HUGEPAGE
    if (lifelong && bytes >= HUGE_PAGE / 2) {
        const size_t whole = (bytes + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
        void* memory = nullptr;
        if (posix_memalign(&memory, HUGE_PAGE, whole) == 0) {
            madvise(memory, whole, MADV_HUGEPAGE);
            return QImage(static_cast<uchar*>(memory), pixels.width(), pixels.height(), static_cast<qsizetype>(line),
                          QImage::Format_RGB32, std::free, memory);
        }
    }
#endif
    return QImage(pixels, QImage::Format_RGB32);
}

void resize_backing(WinRec* rec, QSize size) {
    if (size.isEmpty()) size = QSize(1, 1);
    int dpr = pixel_ratio(rec);
    if (rec->backing.size() == size * dpr && qRound(rec->backing.devicePixelRatio()) == dpr) return;
    QImage grown = backing_image(size * dpr, rec->kind == W_TASK);
    grown.setDevicePixelRatio(dpr);
    grown.fill(rec->background);
    if (!rec->backing.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, rec->backing);
    }
    rec->backing = grown;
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

// Shows or hides the focus ring: shown after keyboard use, gone after a click.
void set_focus_cues(bool on) {
    Backend& b = backend();
    if (b.windows.focus_cues == on) return;
    b.windows.focus_cues = on;
    if (QWidget* focused = QApplication::focusWidget()) focused->update();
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
            flush_update();
            return true;
        }
        // Tab is taken for focus moves before keyPressEvent sees it.
        if (e->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || navigation_key(key)) set_focus_cues(true);
        }
        return QWidget::event(e);
    }

    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        WinRec* rec = find_window_quiet(win_);
        if (rec && !rec->backing.isNull()) {
            qreal dpr = rec->backing.devicePixelRatio();
            QRectF area(e->rect());
            p.drawImage(area, rec->backing, QRectF(area.topLeft() * dpr, area.size() * dpr));
        } else
            p.fillRect(e->rect(), rec ? rec->background : QColor(Qt::white));
        // The keyboard's place among the buttons, once the keyboard is in use.
        if (hasFocus() && rec && rec->tab_stop && backend().windows.focus_cues) draw_focus_ring(p, rec->backing);
    }

    // A dotted ring inside the bevel, every other pixel, as desktop buttons
    // have always marked it. It runs behind the picture: only pixels of the
    // button's face, the colour most of the ring lies on, are dotted.
    void draw_focus_ring(QPainter& p, const QImage& backing) {
        QRect ring = rect().adjusted(4, 4, -4, -4);
        std::vector<QPoint> dots;
        for (int x = ring.left(); x <= ring.right(); x += 2) dots.insert(dots.end(), {{x, ring.top()}, {x, ring.bottom()}});
        for (int y = ring.top(); y <= ring.bottom(); y += 2) dots.insert(dots.end(), {{ring.left(), y}, {ring.right(), y}});
        qreal dpr = backing.devicePixelRatio();
        auto under = [&](QPoint d) {
            QPoint at = (QPointF(d) * dpr).toPoint();
            return backing.valid(at) ? backing.pixel(at) : 0u;
        };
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
        resize_backing(rec, size());
        send_size(win_);
        if ((rec = find_window_quiet(win_))) invalidate(rec, rect());
    }

    void mousePressEvent(QMouseEvent* e) override {
        set_focus_cues(false);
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
        if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) set_focus_cues(true);
        update();
        focus(true);
    }
    void focusOutEvent(QFocusEvent*) override {
        update();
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
        ev.v.update.rct = RCT{static_cast<int16_t>(area.top()), static_cast<int16_t>(area.left()),
                              static_cast<int16_t>(area.bottom() + 1), static_cast<int16_t>(area.right() + 1)};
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

// The task window: menu bar on top, the drawable client under it.
class TaskFrame : public QWidget {
public:
    explicit TaskFrame(WINDOW win) : win_(win) { mark_frame(this); }
    void set_parts(QMenuBar* bar, QWidget* client) {
        bar_ = bar;
        client_ = client;
        place_parts();
    }
    void keep_maximized() {
        keep_maximized_ = true;
        setProperty(kKeptMaximized, true);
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
        if (rec && client_ && backend().testing.keep_first_frame && rec->first_frame.isNull() && windowHandle()->isExposed())
            rec->first_frame = client_->grab().toImage();
        QMetaObject::invokeMethod(this, [this] { settle(); }, Qt::QueuedConnection);
        return false;
    }
    void resizeEvent(QResizeEvent*) override { place_parts(); }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() != QEvent::WindowStateChange) return;
        settle();
        // A window that is not sizeable goes back to maximized when the
        // window manager restores it; minimizing is the user's to do.
        if (keep_maximized_ && !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
            QMetaObject::invokeMethod(this, [this] { maximize(); }, Qt::QueuedConnection);
    }
    void closeEvent(QCloseEvent* e) override {
        // The program decides whether the close box ends it.
        e->ignore();
        EVENT ev{};
        ev.type = E_CLOSE;
        deliver(win_, ev);
    }

private:
    void place_parts() {
        int top = 0;
        if (bar_) {
            top = bar_->heightForWidth(width());
            if (top <= 0) top = bar_->sizeHint().height();
            bar_->setGeometry(0, 0, width(), top);
        }
        if (client_) client_->setGeometry(0, top, width(), height() - top);
    }

    WINDOW win_;
    QMenuBar* bar_ = nullptr;
    QWidget* client_ = nullptr;
    bool keep_maximized_ = false;
};

// Signals that ask the program to quit arrive through a pipe, so that the
// program's handler runs on the event thread.
void on_quit_signal(int) {
    char c = 1;
    ssize_t ignored = write(backend().process.quit_pipe[1], &c, 1);
    (void)ignored;
}

bool deliver_quit(bool query) {
    Backend& b = backend();
    if (!b.windows.task) return true;
    WinRec* task = find_window_quiet(b.windows.task);
    if (task && !task->created) {
        // The program cannot hear it yet; it will once its window is made.
        if (!query) b.program.quit_pending = true;
        return true;
    }
    b.program.quit_ok = !query;
    EVENT ev{};
    ev.type = E_QUIT;
    ev.v.query.query = query;
    deliver(b.windows.task, ev);
    return b.program.quit_ok;
}

void install_quit_sources() {
    Process& process = backend().process;
    if (process.quit_sources || !qApp) return;
    process.quit_sources = true;
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& manager) {
        if (!deliver_quit(true)) manager.cancel();
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { deliver_quit(false); });
    int* quit_pipe = process.quit_pipe;
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, quit_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(quit_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c;
        ssize_t ignored = read(backend().process.quit_pipe[0], &c, 1);
        (void)ignored;
        deliver_quit(false);
    });
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

Qt::WindowFlags frame_flags(uint32_t flags) {
    Qt::WindowFlags f = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (flags & WSF_CLOSE) f |= Qt::WindowCloseButtonHint;
    if (flags & WSF_ICONIZABLE) f |= Qt::WindowMinimizeButtonHint;
    if (flags & WSF_SIZE) f |= Qt::WindowMaximizeButtonHint;
    return f;
}

}  // namespace

WinRec* new_record(int16_t kind, WINDOW parent, uint32_t flags, int32_t mask, EVENT_HANDLER handler, int32_t app_data,
                   const char* title) {
    Backend& b = backend();
    auto rec = std::make_unique<WinRec>();
    rec->handle = b.next.window++;
    rec->kind = kind;
    rec->parent = parent;
    rec->flags = flags;
    rec->event_mask = mask;
    rec->handler = handler;
    rec->app_data = app_data;
    rec->title = title ? title : "";
    GET_NORMAL_CTOOLS(&rec->tools);
    WinRec* raw = rec.get();
    b.windows.table[raw->handle] = std::move(rec);
    b.windows.order.push_back(raw->handle);
    return raw;
}

namespace {

// E_CREATE, then the first E_SIZE and the first E_UPDATE.
WINDOW finish_creation(WINDOW win) {
    EVENT ev{};
    ev.type = E_CREATE;
    DISPATCH_EVENT(win, &ev);
    WinRec* rec = find_window_quiet(win);
    if (!rec || rec->closing) return 0;  // closed itself during E_CREATE
    rec->created = true;
    const bool shown = !(rec->flags & WSF_INVISIBLE) && rec->outer;
    const bool task = rec->kind == W_TASK;
    if (shown && !task) {
        rec->outer->show();
        if (rec->kind == W_DOC) front_doc_frame(rec);  // a new document takes the keyboard
    }
    send_size(win);
    if ((rec = find_window_quiet(win)) && rec->client) invalidate(rec, rec->client->rect());
    if (task && shown) {
        // Its first frame shows everything it holds: the program and its
        // child windows draw before the window appears.
        for (int round = 0; round < 4; ++round) QCoreApplication::sendPostedEvents(nullptr, kUpdateEvent);
        if ((rec = find_window_quiet(win)) && rec->outer) rec->outer->show();
    }
    return find_window_quiet(win) ? win : 0;
}

}  // namespace

// Turns Qt timer ticks into E_TIMER for the timer's window.
class TimerHost : public QObject {
protected:
    void timerEvent(QTimerEvent* e) override {
        for (const auto& [id, timer] : backend().timers) {
            if (timer.qt_id != e->timerId()) continue;
            fire_timer(id);
            return;
        }
    }
};

WinRec* find_window_quiet(WINDOW win) {
    auto& w = backend().windows.table;
    auto it = w.find(win);
    return it == w.end() ? nullptr : it->second.get();
}

WinRec* find_window(WINDOW win) {
    WinRec* rec = find_window_quiet(win);
    if (!rec) SET_XVTERRNO(XVT_ERR_BAD_ARG);
    return rec;
}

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
    if (rec->client) rec->client->update(area);
}

// ---- Start-up -------------------------------------------------------------

int32_t GET_VALUE(WINDOW win, int32_t attr) {
    Backend& b = backend();
    if (win != 0) {
        if (attr != ATTR_NATIVE_WINDOW || !find_window(win)) {
            SET_XVTERRNO(XVT_ERR_BAD_ARG);
            return 0;
        }
        return win;  // the toolkit's handle doubles as the native one
    }
    switch (attr) {
        case ATTR_SCREEN_WINDOW: return SCREEN_WINDOW;
        case ATTR_TASK_WINDOW: return b.windows.task;
        case ATTR_HAVE_COLOR: return 1;
        case ATTR_INSTANCE: return 1;
        case ATTR_MULTIPLE_DOC_MODE: return 0;
        case ATTR_DOC_STAGGER_HORZ:
        case ATTR_DOC_STAGGER_VERT: return qApp ? doc_frame_metric(attr) : 0;
        case ATTR_DRAWABLE_TASK_WIN: return b.program.drawable_task;
        case ATTR_TASK_WIN_FLAGS: return b.program.task_flags;
        default: SET_XVTERRNO(XVT_ERR_BAD_ARG); return 0;
    }
}

void SET_VALUE(WINDOW win, int32_t attr, int32_t value) {
    Backend& b = backend();
    if (win != 0) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return;
    }
    switch (attr) {
        case ATTR_TASK_WIN_FLAGS: b.program.task_flags = value; break;
        case ATTR_DRAWABLE_TASK_WIN: b.program.drawable_task = value; break;
        default: SET_XVTERRNO(XVT_ERR_BAD_ARG); break;
    }
}

void QUIT_OK(bool ok) { backend().program.quit_ok = ok; }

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

    auto* frame = new TaskFrame(win);
    frame->setWindowFlags(frame_flags(flags));
    frame->setWindowTitle(latin1(b.program.task_title.c_str()));
    // The default icon id: the program's icon resource is picked up unasked.
    QPixmap icon(QStringLiteral(":/icons/%1.bmp").arg(kDefaultIconId));
    if (!icon.isNull()) {
        frame->setWindowIcon(QIcon(icon));
        rec->icon_id = kDefaultIconId;
    }
    if (!(flags & WSF_NO_MENUBAR)) rec->menubar = build_menubar(frame, b.program.menu_bar_id, win, rec->menu_actions);
    auto* client = new Surface(win, frame);
    client->setFocusPolicy(Qt::StrongFocus);
    frame->set_parts(rec->menubar, client);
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
    rec->background = QColor(0x80, 0x80, 0x80);
    resize_backing(rec, client->size());

    if (!finish_creation(win)) return;
    if (b.program.quit_pending) {
        b.program.quit_pending = false;
        deliver_quit(false);
    }
    if (b.process.test_mode || !b.windows.task) return;
    QApplication::exec();
}

// ---- Windows and events ---------------------------------------------------

WINDOW CREATE_WINDOW(int16_t kind, const RCT* rct, const char* title, int16_t, WINDOW parent, uint32_t flags,
                     int32_t event_mask, EVENT_HANDLER handler, int32_t app_data) {
    if (!rct || !qApp || (kind != W_PLAIN && kind != W_NO_BORDER && kind != W_DOC)) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return 0;
    }
    QWidget* parent_widget = nullptr;
    if (parent != SCREEN_WINDOW) {
        WinRec* p = find_window(parent);
        if (!p || !p->client) return 0;
        parent_widget = p->client;
    }
    if (kind == W_DOC && !parent_widget) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);  // documents live inside a window
        return 0;
    }
    if (backend().testing.refuse_windows && backend().testing.refuse_windows(kind, parent)) {
        SET_XVTERRNO(XVT_ERR_NO_MEMORY);
        return 0;
    }
    WinRec* rec = new_record(kind, parent, flags, event_mask, handler, app_data, title);
    auto* surface = new Surface(rec->handle, parent_widget);
    if (kind == W_DOC) {
        rec->outer = make_doc_frame(rec->handle, latin1(title), flags, parent_widget, surface, qrect(*rct));
    } else {
        if (!parent_widget) surface->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        surface->setGeometry(qrect(*rct));
        rec->outer = surface;
    }
    if (flags & WSF_DISABLED) surface->setEnabled(false);
    rec->client = surface;
    resize_backing(rec, surface->size());
    return finish_creation(rec->handle);
}

void CLOSE_WINDOW(WINDOW win) {
    Backend& b = backend();
    WinRec* rec = find_window(win);
    if (!rec || rec->closing) return;
    rec->closing = true;

    std::vector<WINDOW> children;
    for (WINDOW h : b.windows.order)
        if (WinRec* c = find_window_quiet(h); c && c->parent == win) children.push_back(h);
    for (auto it = children.rbegin(); it != children.rend(); ++it) CLOSE_WINDOW(*it);

    EVENT ev{};
    ev.type = E_DESTROY;
    DISPATCH_EVENT(win, &ev);

    kill_window_timers(win);
    destroy_window_text_edits(win);
    if (b.windows.mouse_trap == win) RELEASE_MOUSE();
    if (!(rec = find_window_quiet(win))) return;
    QPointer<QWidget> widget = rec->outer;
    b.windows.table.erase(win);
    std::erase(b.windows.order, win);
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
    if (win == b.windows.task) {
        b.windows.task = 0;
        if (!b.process.test_mode) QCoreApplication::exit(0);
    }
}

int32_t DISPATCH_EVENT(WINDOW win, EVENT* ep) {
    WinRec* rec = find_window(win);
    if (!rec || !ep) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return -1;
    }
    if (ep->type < 0 || ep->type > 31 || !handler_wants(rec, ep->type)) return -1;
    EVENT_HANDLER handler = rec->handler;
    return handler(win, ep);
}

int32_t GET_APP_DATA(WINDOW win) {
    WinRec* rec = find_window(win);
    return rec ? rec->app_data : 0;
}

void SET_APP_DATA(WINDOW win, int32_t data) {
    if (WinRec* rec = find_window(win)) rec->app_data = data;
}

WINDOW GET_PARENT(WINDOW win) {
    WinRec* rec = find_window(win);
    return rec ? rec->parent : 0;
}

int16_t GET_WINDOW_TYPE(WINDOW win) {
    if (win == SCREEN_WINDOW) return W_SCREEN;
    WinRec* rec = find_window(win);
    return rec ? rec->kind : 0;
}

int16_t GET_CONTROL_ID(WINDOW win) {
    WinRec* rec = find_window(win);
    return rec ? rec->ctl_id : 0;
}

XVT_SLIST LIST_WINDOWS() {
    Backend& b = backend();
    XVT_SLIST list = SLIST_NEW(false);
    for (WINDOW h : b.windows.order) {
        WinRec* rec = find_window_quiet(h);
        if (rec && (rec->kind == W_TASK || rec->kind == W_DOC))
            SLIST_ADD(list, nullptr, rec->title.c_str(), static_cast<long>(h));
    }
    return list;
}

RCT* GET_CLIENT_RECT(WINDOW win, RCT* rct) {
    if (!rct) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    QSize size;
    if (win == SCREEN_WINDOW) {
        size = QGuiApplication::primaryScreen()->geometry().size();
    } else {
        WinRec* rec = find_window(win);
        if (rec && rec->kind == W_PRINT) {
            if (!print_window_size(rec, &size)) return nullptr;
        } else {
            if (!rec || !rec->client) return nullptr;
            size = rec->client->size();
        }
    }
    *rct = RCT{0, 0, static_cast<int16_t>(size.height()), static_cast<int16_t>(size.width())};
    return rct;
}

RCT* GET_OUTER_RECT(WINDOW win, RCT* rct) {
    WinRec* rec = find_window(win);
    if (!rct || !rec || !rec->outer) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    QRect r = rec->outer->isWindow() ? rec->outer->frameGeometry() : rec->outer->geometry();
    *rct = rct_of(r);
    return rct;
}

void MOVE_WINDOW(WINDOW win, const RCT* rct) {
    WinRec* rec = find_window(win);
    if (!rec || !rct || !rec->client) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return;
    }
    if (rec->kind == W_TASK) return;  // the task window keeps its place
    if (rec->kind == W_DOC)
        move_doc_frame(rec, qrect(*rct));
    else
        rec->client->setGeometry(qrect(*rct));
}

void TRANSLATE_POINTS(WINDOW from, WINDOW to, PNT* pnts, int16_t count) {
    auto widget_of = [](WINDOW w) -> QWidget* {
        if (w == SCREEN_WINDOW) return nullptr;
        WinRec* rec = find_window(w);
        return rec ? rec->client.data() : nullptr;
    };
    QWidget* src = widget_of(from);
    QWidget* dst = widget_of(to);
    if (!pnts || count < 0 || (from != SCREEN_WINDOW && !src) || (to != SCREEN_WINDOW && !dst)) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return;
    }
    for (int16_t i = 0; i < count; ++i) {
        QPoint p(pnts[i].h, pnts[i].v);
        if (src) p = src->mapToGlobal(p);
        if (dst) p = dst->mapFromGlobal(p);
        pnts[i] = PNT{static_cast<int16_t>(p.y()), static_cast<int16_t>(p.x())};
    }
}

void SHOW_WINDOW(WINDOW win, bool show) {
    WinRec* rec = find_window(win);
    if (rec && rec->outer) rec->outer->setVisible(show);
}

void SET_FRONT_WINDOW(WINDOW win) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->outer) return;
    if (rec->kind == W_DOC) {
        front_doc_frame(rec);
        return;
    }
    rec->outer->raise();
    if (rec->outer->isWindow()) rec->outer->activateWindow();
}

void INVALIDATE_RECT(WINDOW win, const RCT* rct) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->client) return;
    invalidate(rec, rct ? qrect(*rct) : rec->client->rect());
}

void SET_TITLE(WINDOW win, const char* title) {
    WinRec* rec = find_window(win);
    if (!rec || !title) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return;
    }
    rec->title = title;
    if (is_native_control(rec->kind))
        set_control_title(rec, latin1(title));
    else if (rec->outer && rec->outer->isWindow())
        rec->outer->setWindowTitle(latin1(title));
}

char* GET_TITLE(WINDOW win, char* buf, int32_t size) {
    WinRec* rec = find_window(win);
    if (!rec || !buf || size <= 0) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    size_t n = std::min(rec->title.size(), static_cast<size_t>(size - 1));
    rec->title.copy(buf, n);
    buf[n] = '\0';
    return buf;
}

bool PT_IN_RECT(const RCT* rct, PNT pnt) {
    return rct && pnt.h >= rct->left && pnt.h < rct->right && pnt.v >= rct->top && pnt.v < rct->bottom;
}

void WIN_SET_TAB_STOP(WINDOW win, bool stop) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->client || is_native_control(rec->kind)) return;
    rec->tab_stop = stop;
    rec->client->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRAP_MOUSE(WINDOW win) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->client) return;
    RELEASE_MOUSE();
    // Where the platform grants no grab (Wayland, headless) the window that
    // had the button pressed gets the moves and the release anyway; the
    // testing surface routes input to the trapping window as well.
    if (rec->client->isVisible() && platform_grants_mouse_grab()) rec->client->grabMouse();
    backend().windows.mouse_trap = win;
}

void RELEASE_MOUSE() {
    Backend& b = backend();
    if (WinRec* rec = find_window_quiet(b.windows.mouse_trap); rec && rec->client && QWidget::mouseGrabber() == rec->client)
        rec->client->releaseMouse();
    b.windows.mouse_trap = 0;
}

void WAIT_CURSOR() {
    // The busy cursor lasts until the event loop is idle again.
    if (!qApp || QApplication::overrideCursor()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QMetaObject::invokeMethod(
        qApp, [] { QApplication::restoreOverrideCursor(); }, Qt::QueuedConnection);
}

// ---- Timers ---------------------------------------------------------------

int32_t SET_TIMER(WINDOW win, int32_t interval_ms) {
    Backend& b = backend();
    WinRec* rec = find_window(win);
    if (!rec || interval_ms <= 0) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return 0;
    }
    if (!b.process.timer_host) b.process.timer_host = new TimerHost;
    int qt_id = b.process.timer_host->startTimer(interval_ms, Qt::PreciseTimer);
    if (qt_id == 0) {
        SET_XVTERRNO(XVT_ERR_INVALID_OP);
        return 0;
    }
    int32_t id = b.next.timer++;
    b.timers[id] = TimerRec{win, interval_ms, qt_id};
    return id;
}

void KILL_TIMER(int32_t id) {
    Backend& b = backend();
    auto it = b.timers.find(id);
    if (it == b.timers.end()) return;
    b.process.timer_host->killTimer(it->second.qt_id);
    b.timers.erase(it);
}

void kill_window_timers(WINDOW win) {
    std::vector<int32_t> ids;
    for (const auto& [id, timer] : backend().timers)
        if (timer.win == win) ids.push_back(id);
    for (int32_t id : ids) KILL_TIMER(id);
}

// ---- Testing surface: the parts that need the widgets above ----------------

bool xvt_test_fire_timer(int32_t id) { return fire_timer(id); }

void xvt_test_session_quit() {
    if (deliver_quit(true)) deliver_quit(false);
}

void xvt_test_close_box(WINDOW win) {
    if (press_doc_close_box(win)) return;
    WinRec* rec = find_window_quiet(win);
    if (rec && rec->outer && rec->outer->isWindow()) rec->outer->close();
}

void xvt_test_resize_client(WINDOW win, int16_t width, int16_t height) {
    WinRec* rec = find_window_quiet(win);
    if (!rec || !rec->client || !rec->outer) return;
    QSize extra = rec->outer->size() - rec->client->size();
    QSize outer(width + extra.width(), height + extra.height());
    rec->outer->setMinimumSize(0, 0);
    rec->outer->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    rec->outer->resize(outer);
    if (rec->outer->isWindow() && !(rec->flags & WSF_SIZE)) rec->outer->setFixedSize(outer);
    QCoreApplication::processEvents();
}
