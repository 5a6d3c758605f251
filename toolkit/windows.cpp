// Window operations: plain and borderless child windows, documents in the
// task window's client area (docframe.cpp), hidden top-level helpers on the
// screen window; closing, geometry, titles, mouse capture and attributes.
#include <QApplication>
#include <QScreen>
#include <algorithm>

#include "backend.h"

// Events run the program's own handler, which may close the window. So the record is looked up
// again by handle after each step that can do so, and the result is 0 once it is gone.
WINDOW finish_creation(WINDOW win) {
    EVENT ev{};
    ev.type = E_CREATE;
    DISPATCH_EVENT(win, &ev);
    WinRec* rec = find_window_quiet(win);
    if (!rec || rec->closing) return 0;  // closed itself during E_CREATE
    rec->created = true;
    // Kept in locals because the record may be gone by the time they are needed below.
    const bool shown = !(rec->flags & WSF_INVISIBLE) && rec->outer;
    const bool task = rec->kind == W_TASK;
    if (shown && !task) {
        rec->outer->show();
        if (rec->kind == W_DOC) front_doc_frame(rec);  // a new document takes the keyboard
    }
    send_size(win);
    if ((rec = find_window_quiet(win)) && rec->client) invalidate(rec, rec->client->rect());
    // Its first frame still shows everything it holds: what the window and
    // its child windows owe is drawn in the paint that first shows them, at
    // the size the window then has, which a window manager (or the platform,
    // adding a frame) may only give it as it appears.
    if (task && shown && (rec = find_window_quiet(win)) && rec->outer) rec->outer->show();
    // Sending the size or showing the window may also have ended it, so the handle is checked once
    // more before the caller gets it.
    return find_window_quiet(win) ? win : 0;
}

// All refusals come before new_record, so a failed call returns 0 and leaves no record behind. A
// parent other than the screen must have a client, which becomes the Qt parent of the new surface.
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
    // The record comes first because the surface and the document frame are both made from its
    // handle.
    WinRec* rec = new_record(kind, parent, flags, event_mask, handler, app_data, title);
    QWidget* surface = make_surface(rec->handle, parent_widget);
    if (kind == W_DOC) {
        rec->outer = make_doc_frame(rec->handle, latin1(title), flags, parent_widget, surface, qrect(*rct));
    } else {
        // Without a parent widget the surface is a top-level window. Having no frame, it can serve
        // as outer and client at once, and the rectangle is its client area.
        if (!parent_widget) surface->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        surface->setGeometry(qrect(*rct));
        rec->outer = surface;
    }
    if (flags & WSF_DISABLED) surface->setEnabled(false);
    rec->client = surface;
    // The backing gets its size before finish_creation, whose E_CREATE handler is the first
    // program code to run for this window.
    resize_backing(rec, surface->size());
    return finish_creation(rec->handle);
}

// Closes from the inside out: children first, then E_DESTROY, then timers, text edits and the
// mouse trap, and the record last. The closing flag is set before any of this, so a nested call
// for the same window, say from its E_DESTROY handler, returns at once.
void CLOSE_WINDOW(WINDOW win) {
    Backend& b = backend();
    WinRec* rec = find_window(win);
    if (!rec || rec->closing) return;
    rec->closing = true;
    if (rec->kind == W_DOC) leave_document(rec);

    // The handles are copied first because closing a child changes the set of windows while this
    // loop would still be walking it.
    std::vector<WINDOW> children;
    for (WINDOW h : b.windows.order)
        if (WinRec* c = find_window_quiet(h); c && c->parent == win) children.push_back(h);
    // Last in the list goes first: children listed as 5, 6, 7 close as 7, 6, 5, each taking its
    // own children with it.
    for (auto it = children.rbegin(); it != children.rend(); ++it) CLOSE_WINDOW(*it);

    EVENT ev{};
    ev.type = E_DESTROY;
    DISPATCH_EVENT(win, &ev);

    kill_window_timers(win);
    destroy_window_text_edits(win);
    // Must come before erase_record, since RELEASE_MOUSE finds the grabbing widget through the
    // record.
    if (b.windows.mouse_trap == win) RELEASE_MOUSE();
    if (!find_window_quiet(win)) return;
    erase_record(win);
    // Closing the task window ends the event loop with exit code 0, except in test mode, where the
    // process carries on.
    if (win == b.windows.task) {
        b.windows.task = 0;
        if (!b.process.test_mode) QCoreApplication::exit(0);
    }
}

// Program-wide attributes are asked with window 0; a real window answers only ATTR_NATIVE_WINDOW.
// A failure also returns 0, which can be a valid value, so only the error number tells them apart.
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

// The rectangle always starts at 0,0, so only its size says anything: a client 800 wide and 600
// high gives bottom 600 and right 800. A print window takes its size from print_window_size and
// needs no client widget.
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
    // A top-level window is measured with its frame, in screen coordinates; a child window is
    // measured relative to its parent widget.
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

// Converts the points in place by way of screen coordinates, and the screen's side needs no step.
// With clients at screen positions 100,50 and 30,20 and no shifts, the point h 5, v 7 becomes
// 105,57 on the screen and then 75,37. The arguments are checked first, so a bad call changes no
// point.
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
    // A minimized document's client keeps, for the program, the place it
    // has when restored, as its size does: what is placed from it lands on
    // the screen, not below the strip it is parked as.
    const QPoint src_shift = src ? doc_frame_away_from_normal(from) : QPoint();
    // The shift is taken off on the way out of a window and put back on the way in, so translating
    // from a window to itself changes nothing.
    const QPoint dst_shift = dst ? doc_frame_away_from_normal(to) : QPoint();
    for (int16_t i = 0; i < count; ++i) {
        QPoint p(pnts[i].h, pnts[i].v);
        if (src) p = src->mapToGlobal(p) - src_shift;
        if (dst) p = dst->mapFromGlobal(p + dst_shift);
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
    // Raising only reorders a child among its siblings; activation applies to top-level windows
    // alone.
    if (rec->outer->isWindow()) activate_window(rec->outer);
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
    // GET_TITLE answers from this copy, not from the widget.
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
    return copy_out(rec->title, buf, size);
}

bool PT_IN_RECT(const RCT* rct, PNT pnt) {
    // Left and top belong to the rectangle, right and bottom do not: from left 0 to right 10, h 9
    // is inside and 10 is outside. Adjoining rectangles therefore never share a point, and an
    // empty one holds none.
    return rct && pnt.h >= rct->left && pnt.h < rct->right && pnt.v >= rct->top && pnt.v < rct->bottom;
}

void WIN_SET_TAB_STOP(WINDOW win, bool stop) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->client || is_native_control(rec->kind)) return;
    rec->tab_stop = stop;
    // Without a tab stop the window still takes the keyboard when clicked.
    rec->client->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRAP_MOUSE(WINDOW win) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->client) return;
    // Ends any earlier trap first. This also clears mouse_trap, so the new owner must be stored
    // after it.
    RELEASE_MOUSE();
    // Where the platform grants no grab (Wayland, headless) the window that
    // had the button pressed gets the moves and the release anyway; the
    // testing surface routes input to the trapping window as well.
    if (rec->client->isVisible() && platform_grants_mouse_grab()) rec->client->grabMouse();
    backend().windows.mouse_trap = win;
}

void RELEASE_MOUSE() {
    Backend& b = backend();
    // Lets go only if this client is the current grabber, so a grab held by another widget is left
    // alone.
    if (WinRec* rec = find_window_quiet(b.windows.mouse_trap); rec && rec->client && QWidget::mouseGrabber() == rec->client)
        rec->client->releaseMouse();
    b.windows.mouse_trap = 0;
}

void WAIT_CURSOR() {
    // The busy cursor lasts until the event loop is idle again.
    if (!qApp || QApplication::overrideCursor()) return;
    // Qt stacks override cursors. The check above keeps this from adding to one already set, so
    // the single queued restore matches the single set.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QMetaObject::invokeMethod(
        qApp, [] { QApplication::restoreOverrideCursor(); }, Qt::QueuedConnection);
}

// ---- Testing surface --------------------------------------------------------

void xvt_test_close_box(WINDOW win) {
    if (press_doc_close_box(win)) return;
    WinRec* rec = find_window_quiet(win);
    // Goes through Qt's close event, as a click on the frame's close box would.
    if (rec && rec->outer && rec->outer->isWindow()) rec->outer->close();
}

void xvt_test_resize_client(WINDOW win, int16_t width, int16_t height) {
    WinRec* rec = find_window_quiet(win);
    if (!rec || !rec->client || !rec->outer) return;
    // What the outer widget adds around the client stays constant: with an outer size of 410 by
    // 330 around a client of 400 by 300, asking for 200 by 100 resizes the outer widget to 210 by
    // 130.
    QSize extra = rec->outer->size() - rec->client->size();
    QSize outer(width + extra.width(), height + extra.height());
    // A window fixed in size has equal minimum and maximum sizes, which would hold the resize
    // back, so both limits are lifted first.
    rec->outer->setMinimumSize(0, 0);
    rec->outer->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    rec->outer->resize(outer);
    // A top-level window without WSF_SIZE is fixed again, now at the new size.
    if (rec->outer->isWindow() && !(rec->flags & WSF_SIZE)) rec->outer->setFixedSize(outer);
    // Lets pending resize and paint events run before the test looks at the result.
    QCoreApplication::processEvents();
}
