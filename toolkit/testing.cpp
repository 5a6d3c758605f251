// The testing surface: headless start, input as platform events, and what a
// user would see read back from the widgets.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "backend.h"
#include "keys.h"
#include "notebox.h"

namespace {

// Lets a test run the backend without a desktop: it makes the application, sends Qt events to the
// widgets behind window handles, and copies state back as plain values. Window handles are
// resolved through find_window_quiet, and an unknown one leads to no action or an empty result.
// xvt_test_init comes first, since the rest leans on the application it makes. Input is delivered
// before the call returns, but the updates it causes stay posted until xvt_test_process_events
// runs, which xvt_test_grab does itself. Settings that last between calls are kept in
// backend().testing.
QWidget* client_of(WINDOW win) {
    WinRec* rec = find_window_quiet(win);
    return rec ? rec->client.data() : nullptr;
}

// Null stands both for an unknown window and for a tag its menu lacks; the callers treat the two
// alike.
QAction* menu_action(WINDOW win, int16_t tag) {
    WinRec* rec = find_window_quiet(win);
    if (!rec) return nullptr;
    auto it = rec->menu_actions.find(tag);
    return it == rec->menu_actions.end() ? nullptr : it->second;
}

}  // namespace

bool XVT_TEST_IMAGE::save_png(const char* path) const {
    // The QImage borrows the pixels without copying them, so it must not outlive this object. Rows
    // are packed at four bytes a pixel: a width of 3 makes a stride of 12. Format_RGB32 ignores
    // the top byte, which test_image leaves at zero.
    QImage img(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4, QImage::Format_RGB32);
    return img.save(QString::fromLocal8Bit(path), "PNG");
}

namespace {

// What the offscreen platform says of every window it cannot do a
// desktop's part for, and of the runtime folder a test machine lacks:
// nothing to act on.
bool harmless(const QString& message) {
    static const char* const known[] = {
        "This plugin does not support propagateSizeHints()",
        "This plugin does not support raise()",
        "This plugin does not support grabbing the keyboard",
        "QStandardPaths: XDG_RUNTIME_DIR not set",
    };
    // Only the beginning is compared, so details Qt adds after the known words do not matter.
    for (const char* k : known)
        if (message.startsWith(QLatin1String(k))) return true;
    return false;
}

// The order counts: harmless messages are dropped before the catcher could see them, and the
// catcher swallows a message by returning true. What it declines goes to the handler that was
// installed before, or to stderr when none is recorded.
void quiet_messages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (harmless(message)) return;
    if (const auto& catcher = backend().testing.catcher; catcher && catcher(message.toStdString())) return;
    if (QtMessageHandler previous = backend().process.qt_messages)
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

void xvt_test_init(int* argc, char** argv) {
    // Qt allows one application a process, so a second call changes nothing.
    if (qApp) return;
    // Installed before the application is made, so that what Qt says while starting is filtered
    // too.
    backend().process.qt_messages = qInstallMessageHandler(quiet_messages);
    // A platform named in the environment wins. The variable must be set by now because the
    // QApplication constructor reads it.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int fallback_argc = 1;
    static char name[] = "tarvex_tests";
    static char* fallback_argv[] = {name, nullptr};
    if (!argc || !argv) {
        argc = &fallback_argc;
        argv = fallback_argv;
    }
    // The bus address and the scale rounding must be settled before the constructor runs; the
    // style and fonts in prepare_application need the application to exist.
    before_application();
    new QApplication(*argc, argv);  // lives as long as the test program
    prepare_application();
    // With this set, XVTWI_XVT_SYSTEM returns once the task window is made and does not enter
    // QApplication::exec, so the test keeps control and pumps events itself.
    backend().process.test_mode = true;
}

void xvt_test_process_events() {
    // Updates posted while handling updates are owed too: drain a few rounds.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Objects given to deleteLater wait for an event loop to take control again, and a test
    // outside any loop would keep them. Asking for this event type by name destroys them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void xvt_test_reset() { reset_backend(); }

// The catcher being replaced is handed back, so a test can put it in place again when done.
XVT_TEST_CATCHER xvt_test_catch_output(XVT_TEST_CATCHER catcher) {
    return std::exchange(backend().testing.catcher, std::move(catcher));
}

void xvt_test_mouse(WINDOW win, int16_t type, PNT where, int16_t button) {
    QWidget* target = client_of(win);
    if (!target) return;
    // Worked out before a mouse trap may change the target, as the point is given relative to
    // win's client. PNT stores v and h; QPoint wants h first.
    QPoint global = target->mapToGlobal(QPoint(where.h, where.v));
    // A captured mouse reports to the capturing window, as on the platform.
    if (QWidget* trap = client_of(backend().windows.mouse_trap)) target = trap;
    // With win's client at (100, 50) on the screen and the trap's at (80, 40), h 5 and v 6 become
    // global (105, 56) and arrive at the trap as (25, 16).
    QPointF local = target->mapFromGlobal(global);
    QEvent::Type qtype;
    switch (type) {
        case E_MOUSE_DOWN: qtype = QEvent::MouseButtonPress; break;
        case E_MOUSE_UP: qtype = QEvent::MouseButtonRelease; break;
        case E_MOUSE_DBL: qtype = QEvent::MouseButtonDblClick; break;
        default: qtype = QEvent::MouseMove; break;
    }
    Qt::MouseButton b = button == 1 ? Qt::RightButton : button == 2 ? Qt::MiddleButton : Qt::LeftButton;
    // Qt's button state is the one after the event: none once released, the button itself on a
    // press. A move also carries it, so it looks like a drag.
    Qt::MouseButtons held = qtype == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent ev(qtype, local, QPointF(global), qtype == QEvent::MouseMove ? Qt::NoButton : b, held, Qt::NoModifier);
    // Qt moves the keyboard to a clicked widget only for the platform's own
    // presses; a made-up press does what a real one would.
    if (qtype == QEvent::MouseButtonPress && (target->focusPolicy() & Qt::ClickFocus))
        target->setFocus(Qt::MouseFocusReason);
    QApplication::sendEvent(target, &ev);
}

// Sent to the native window, so Qt itself finds the widget under the point, child controls
// included, where xvt_test_mouse addresses the client directly. Only the left button is played,
// and a type other than down or up counts as a move.
void xvt_test_pointer(WINDOW win, int16_t type, PNT where) {
    QWidget* client = client_of(win);
    QWindow* top = client && client->window() ? client->window()->windowHandle() : nullptr;
    if (!top) return;
    QPoint global = client->mapToGlobal(QPoint(where.h, where.v));
    QEvent::Type qtype = type == E_MOUSE_DOWN ? QEvent::MouseButtonPress
                         : type == E_MOUSE_UP ? QEvent::MouseButtonRelease
                                              : QEvent::MouseMove;
    // Remembered between calls because a move must say whether the button is down: press, move,
    // release report left, left, none.
    bool& held = backend().testing.pointer_held;
    if (qtype == QEvent::MouseButtonPress) held = true;
    if (qtype == QEvent::MouseButtonRelease) held = false;
    QMouseEvent ev(qtype, QPointF(top->mapFromGlobal(global)), QPointF(global),
                   qtype == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held ? Qt::LeftButton : Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(top, &ev);
}

void xvt_test_key(WINDOW win, int16_t ch, uint16_t modifiers) {
    QWidget* target = client_of(win);
    if (!target) return;
    const int key = qt_key_for(ch);
    // Control with a small letter types its control character, as a keyboard does: 'c' is 99, and
    // 99 - 97 + 1 gives 3.
    QString text{QChar((modifiers & KM_CONTROL) && ch >= 'a' && ch <= 'z' ? ch - 'a' + 1 : ch)};
    if (ch > 0xFF) text.clear();  // the named keys type nothing
    const Qt::KeyboardModifiers held = qt_modifiers(modifiers);
    QKeyEvent press(QEvent::KeyPress, key, held, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, held, text);
    QApplication::sendEvent(target, &release);
}

void xvt_test_wheel(WINDOW win, PNT where, int16_t notches) {
    QWidget* client = client_of(win);
    if (!client) return;
    QPoint local(where.h, where.v);
    // The innermost child under the point gets the wheel, as it would under a real pointer; over
    // bare client there is none.
    QWidget* target = client->childAt(local);
    if (!target) target = client;
    QPointF at = target->mapFrom(client, local);
    // A notch is 120 units. Two notches down make -240, which Surface::wheelEvent turns into six
    // SC_LINE_DOWN events when the desktop asks for three lines a notch.
    QWheelEvent ev(at, QPointF(client->mapToGlobal(local)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &ev);
}

// True means the item's handlers have already run, since trigger calls directly connected ones
// before returning.
bool xvt_test_choose_menu(WINDOW win, int16_t tag) {
    QAction* action = menu_action(win, tag);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

bool xvt_test_menu_enabled(WINDOW win, int16_t tag) {
    QAction* action = menu_action(win, tag);
    return action && action->isEnabled();
}

std::vector<std::string> xvt_test_menu_items(WINDOW win) {
    std::vector<std::string> out;
    WinRec* rec = find_window_quiet(win);
    if (!rec || !rec->menubar) return out;
    for (QAction* top : rec->menubar->actions()) {
        QMenu* menu = top->menu();
        if (!menu) continue;
        // Only the items directly in a top menu are listed; submenus are not entered. Texts keep
        // their mnemonic marks, as in "&File/&Open=101".
        for (QAction* item : menu->actions()) {
            int16_t tag = 0;
            // The table runs from tag to action, so it is searched backwards; an item it does not
            // hold keeps tag 0.
            for (const auto& [t, a] : rec->menu_actions)
                if (a == item) tag = t;
            out.push_back(top->text().toStdString() + "/" + item->text().toStdString() + "=" + std::to_string(tag));
        }
    }
    return out;
}

std::vector<XVT_TEST_TIMER> xvt_test_timers(WINDOW win) {
    std::vector<XVT_TEST_TIMER> out;
    for (const auto& [id, timer] : backend().timers)
        if (win == 0 || timer.win == win) out.push_back({id, timer.win, timer.interval_ms});
    return out;
}

namespace {

XVT_TEST_IMAGE test_image(const QImage& source) {
    XVT_TEST_IMAGE out;
    QImage img = source.convertToFormat(QImage::Format_RGB32);
    out.width = img.width();
    out.height = img.height();
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Format_RGB32 fills the top byte with 0xFF; masked off, white reads as 0xFFFFFF. Pixel
        // (2, 1) of a picture 10 wide lands at index 12.
        for (int x = 0; x < out.width; ++x) out.pixels[static_cast<size_t>(y) * out.width + x] = row[x] & 0xFFFFFF;
    }
    return out;
}

}  // namespace

XVT_TEST_IMAGE xvt_test_grab(WINDOW win) {
    QWidget* client = client_of(win);
    if (!client) return {};
    xvt_test_process_events();
    // The task window's scroll bars lie beside its client, over its edges.
    WinRec* rec = find_window_quiet(win);
    // The parent is drawn with its children, cut to the client's place in it, so siblings lying
    // over the client are in the picture.
    if (rec && rec->kind == W_TASK && client->parentWidget())
        return test_image(client->parentWidget()->grab(client->geometry()).toImage());
    // Grabs are in device pixels: at a ratio of 2, a client 300 wide gives an image 600 wide.
    return test_image(client->grab().toImage());
}

// To be called before the task window is first exposed, when TaskFrame::eventFilter takes the
// picture.
void xvt_test_keep_first_frame() { backend().testing.keep_first_frame = true; }

XVT_TEST_IMAGE xvt_test_first_frame(WINDOW win) {
    WinRec* rec = find_window_quiet(win);
    return rec ? test_image(rec->first_frame) : XVT_TEST_IMAGE{};
}

// An id with no picture gives an image of size 0 by 0.
XVT_TEST_IMAGE xvt_test_bitmap(int16_t id) { return test_image(QImage(QStringLiteral(":/bitmaps/%1.bmp").arg(id))); }

std::vector<XVT_TEST_WINDOW> xvt_test_windows() {
    std::vector<XVT_TEST_WINDOW> out;
    Backend& b = backend();
    for (WINDOW h : b.windows.order) {
        WinRec* rec = find_window_quiet(h);
        if (!rec || !rec->client || !rec->outer) continue;
        QRect client = rec->client->geometry();
        QRect outer = rec->outer->isWindow() ? rec->outer->frameGeometry() : rec->outer->geometry();
        // A top-level window reports both rectangles in screen coordinates, the outer one with its
        // frame; for a child each is relative to its own parent widget.
        if (rec->outer->isWindow()) client = QRect(rec->client->mapToGlobal(QPoint(0, 0)), rec->client->size());
        out.push_back({h, rec->kind, rec->parent, rec->title, rct_of(client), rct_of(outer), rec->outer->isVisible()});
    }
    return out;
}

int16_t xvt_test_window_icon_id(WINDOW win) {
    WinRec* rec = find_window_quiet(win);
    return rec && rec->outer && !rec->outer->windowIcon().isNull() ? rec->icon_id : 0;
}

// Read from the widget's present state, not from the flags it was created with. A child window
// gives 0.
uint32_t xvt_test_window_flags(WINDOW win) {
    WinRec* rec = find_window_quiet(win);
    if (!rec || !rec->outer || !rec->outer->isWindow()) return 0;
    QWidget* w = rec->outer;
    uint32_t flags = frame_offers(w);
    if (w->windowState() & Qt::WindowMaximized) flags |= WSF_MAXIMIZED;
    if (w->windowState() & Qt::WindowFullScreen) flags |= WSF_FULL_SCREEN;
    return flags;
}

RCT xvt_test_screen_available() { return rct_of(QGuiApplication::primaryScreen()->availableGeometry()); }

std::vector<XVT_TEST_MESSAGE> xvt_test_messages() { return backend().testing.messages; }

void xvt_test_clear_messages() { backend().testing.messages.clear(); }

void xvt_test_on_dialog(std::function<void(XVT_TEST_DIALOG&)> handler) {
    backend().testing.dialog_handler = std::move(handler);
}

int32_t xvt_test_live_pictures() { return static_cast<int32_t>(backend().drawing.pictures.size()); }

WINDOW xvt_test_focus() {
    QWidget* focus = QApplication::focusWidget();
    // Only a window's own client counts: with the keyboard in a control that is no record's
    // client, the answer is 0.
    for (const auto& [handle, rec] : backend().windows.table)
        if (focus && rec->client == focus) return handle;
    return 0;
}

int32_t xvt_test_live_windows() { return static_cast<int32_t>(backend().windows.table.size()); }

void xvt_test_refuse_windows(std::function<bool(int16_t, WINDOW)> refuse) {
    backend().testing.refuse_windows = std::move(refuse);
}

bool xvt_test_wait_cursor() {
    // Only the topmost override cursor is seen, so a wait cursor covered by another reads as
    // false.
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

void xvt_test_hide_bitmap(int16_t id) { backend().testing.hidden_bitmaps.insert(id); }

std::vector<std::string> xvt_test_leftovers() {
    Backend& b = backend();
    std::vector<std::string> out;
    for (WINDOW h : b.windows.order)
        if (WinRec* rec = find_window_quiet(h))
            out.push_back("window " + std::to_string(h) + " \"" + rec->title + "\" of kind " +
                          std::to_string(rec->kind));
    for (const auto& [id, timer] : b.timers)
        out.push_back("timer " + std::to_string(id) + " of window " + std::to_string(timer.win));
    for (const auto& [tx, rec] : b.text_edits.table)
        out.push_back("text-edit " + std::to_string(tx) + " of window " + std::to_string(rec.win));
    // Without an application there are no widgets to ask about, but the backend's own tables are
    // still reported.
    if (!qApp) return out;
    const QWidget* kept[] = {b.process.message_box.data(), b.process.progress_dialog.data()};
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // These two dialogs may stay around hidden, and count as left over only while visible.
        if (std::find(std::begin(kept), std::end(kept), w) != std::end(kept) && !w->isVisible()) continue;
        out.push_back(std::string("Qt window ") + w->metaObject()->className() + " \"" +
                      w->windowTitle().toStdString() + "\"" + (w->isVisible() ? " showing" : ""));
    }
    // Asks Qt itself, so a timer still running on the host shows up even when its entry in the
    // backend's table is gone.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(); dispatcher && b.process.timer_host)
        for (const auto& t : dispatcher->registeredTimers(b.process.timer_host))
            out.push_back("Qt timer " + std::to_string(t.timerId) + " every " + std::to_string(t.interval) + " ms");
    return out;
}
