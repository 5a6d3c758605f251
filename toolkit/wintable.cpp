// The window table: records made, looked up and forgotten by handle (never
// reused; a closed handle fails with error 4), and the events and data the
// program reaches through a handle.
#include "backend.h"
#include "qt_gaps.h"

namespace {

// Each event type owns the bit of its number: E_SIZE is 3, so the mask needs 1 << 3 = 8. The
// caller must keep the type within 0 to 31 for the shift to be valid.
bool handler_wants(const WinRec* rec, int16_t type) {
    return rec->handler && (rec->event_mask == -1 || (rec->event_mask & (int32_t{1} << type)) != 0);
}

}  // namespace

// Leaves the error number alone, for internal checks where a vanished window is normal. The
// pointer is good only until erase_record, so look it up again after running a handler.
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

WinRec* new_record(int16_t kind, WINDOW parent, uint32_t flags, int32_t mask, EVENT_HANDLER handler, int32_t app_data,
                   const char* title) {
    Backend& b = backend();
    auto rec = std::make_unique<WinRec>();
    // The counter only moves forward, which is what keeps a closed window's handle from naming a
    // new one.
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
    // Table and order must change together; order keeps creation sequence, which CLOSE_WINDOW and
    // LIST_WINDOWS walk.
    b.windows.table[raw->handle] = std::move(rec);
    b.windows.order.push_back(raw->handle);
    return raw;
}

void erase_record(WINDOW win) {
    Backend& b = backend();
    auto it = b.windows.table.find(win);
    if (it == b.windows.table.end()) return;
    QPointer<QWidget> widget = it->second->outer;
    b.windows.table.erase(it);
    std::erase(b.windows.order, win);
#if XVT_QT_GAP_WAYLAND_FRAME_CALLBACK_RACE
    // As the program ends on Wayland its windows stay up: the process ends
    // next and the compositor takes them down with it. Taking them down
    // here races Qt 6.4's Wayland event thread over a pending frame
    // callback, which libwayland ends with an abort (seen once in CI).
    const WinRec* task = find_window_quiet(b.windows.task);
    if (on_wayland() && !b.process.test_mode && (win == b.windows.task || (task && task->closing))) return;
#endif
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
}

// Delivers a platform-originated event: only to a window that has had its
// E_CREATE and is not being destroyed.
void deliver(WINDOW win, EVENT& ev) {
    WinRec* rec = find_window_quiet(win);
    if (!rec || !rec->created || rec->closing) return;
    DISPATCH_EVENT(win, &ev);
}

int32_t DISPATCH_EVENT(WINDOW win, EVENT* ep) {
    WinRec* rec = find_window(win);
    if (!rec || !ep) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return -1;
    }
    // The range test must precede handler_wants, which shifts by the type. An event the mask
    // leaves out returns -1, just as a bad handle does, but sets no error.
    if (ep->type < 0 || ep->type > 31 || !handler_wants(rec, ep->type)) return -1;
    EVENT_HANDLER handler = rec->handler;
    // The handler may close its window and free the record, so rec is not touched after this call.
    return handler(win, ep);
}

// A stored 0 and an unknown window both return 0; only the latter sets the error number.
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
    // The screen window is answered before the lookup, so asking about it sets no error.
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
        // Controls, plain child windows and hidden helpers are left out; the rest appear in the
        // order they were created.
        if (rec && (rec->kind == W_TASK || rec->kind == W_DOC))
            SLIST_ADD(list, nullptr, rec->title.c_str(), static_cast<long>(h));
    }
    return list;
}
