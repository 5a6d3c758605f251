// The toolbar control: its window, model, drawing, notices and operations.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "narrow.h"
#include "toolbar_model.h"
#include "toolbar_parse.h"

namespace {

// The toolbar first made on the task window; a second one is refused, also
// after the first has gone. Kept with the task window it was made on, since
// handles are never reused: a new task window starts afresh.
WINDOW task_toolbar = 0;
WINDOW task_toolbar_owner = 0;

// The rectangle hook and create both start from these two values, so window and model agree when
// HEIGHT or WIDTH is left out.
constexpr int16_t DEFAULT_HEIGHT = 28;
constexpr int16_t DEFAULT_WIDTH = 2;
// The far edge given to an autosized bar along its length, whatever the parent's size;
// toolbar_autosize later swaps it for the parent's right edge.
constexpr int16_t AUTOSIZED_LENGTH = 2000;

// Passed to XVTCM_create by toolbar_create to settle the parent, window kind and rectangle in
// args. Setting the parent to 0 is how it refuses a toolbar.
void set_creation_args(XVTCM_CREATE_ARGS* args) {
    if (!args || !args->prop_count || !args->prop_list) {
        XVT_ERROR("Could not get properties in set_creation args!");
        return;
    }
    int16_t n = args->prop_count;
    char** props = args->prop_list;
    bool vertical = false;
    int16_t height = DEFAULT_HEIGHT, width = DEFAULT_WIDTH;

    if (XVTCM_has_prop(n, props, "VERTICAL")) vertical = true;
    if (XVTCM_has_prop(n, props, "HORIZONTAL")) vertical = false;
    XVTCM_get_short(n, props, "HEIGHT", &height);
    XVTCM_get_short(n, props, "WIDTH", &width);
    // TASK_WIN replaces whatever parent the caller gave. It has to be handled before the test
    // below, so that a toolbar sent to the task window this way also counts towards the limit of
    // one.
    if (XVTCM_has_prop(n, props, "TASK_WIN")) {
        args->parent = GET_VALUE(0, ATTR_TASK_WINDOW);
        args->kind = W_PLAIN;
        args->flags = WSF_NO_MENUBAR;
    }
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    if (args->parent && args->parent == task && task_toolbar && task_toolbar_owner == task) {
        args->parent = 0;
        return;
    }

    // No placement option at all counts as autosized. create uses the same default, and the two
    // must stay alike, or the model would take its height and width from the wrong source.
    if (args->placement.autosized.value_or(true)) {
        RCT p{};
        GET_CLIENT_RECT(args->parent, &p);
        // Only the thickness comes from the properties. With the parent's client area at 0,0,
        // HEIGHT 28 gives a horizontal bar of top 0, left 0, bottom 28, right 2000; a vertical bar
        // with WIDTH 40 gets right 40 and bottom 2000.
        RCT out{p.top, p.left, 0, 0};
        out.bottom = vertical ? AUTOSIZED_LENGTH : i16(out.top + height);
        out.right = vertical ? i16(out.left + width) : AUTOSIZED_LENGTH;
        args->rect = out;
        return;
    }
    args->rect = XVTCM_place(args->placement, args->rect, PNT{0, 0});
}

// The items take the colour behind them from these tools, so they are set
// before the first item draws, not only when the toolbar itself does.
void use_colours(WINDOW win, const TOOLBAR_MODEL* m) {
    DRAW_CTOOLS tools;
    GET_NORMAL_CTOOLS(&tools);
    tools.pen.width = 1;
    tools.pen.color = m->text_color;
    tools.fore_color = m->text_color;
    tools.back_color = m->fill_color;
    WIN_SET_DRAW_CTOOLS(win, &tools);
}

// The callback create gives to toolbar_parse_items; context is the address of the toolbar's window
// handle. The result is dropped, so the parser does not learn of a refused item, which
// toolbar_add_control has already reported.
void add_parsed_item(const TOOLBAR_ITEM_DEF& item, void* context) {
    toolbar_add_control(*static_cast<WINDOW*>(context), item.id, item.kind, item.title, item.res_id, item.width,
                        item.selection, item.desc, item.list);
}

// Fills the model at E_CREATE in layers: defaults, then properties, then the real placement, then
// PLAIN. Items come last, because their size and position are worked out from all of these.
void create(WINDOW win, TOOLBAR_MODEL* m) {
    *m = TOOLBAR_MODEL{};
    if (const char* title = XVTCM_get_title(win)) std::snprintf(m->title, sizeof m->title, "%s", title);
    m->fill_color = COLOR_LT_GRAY;
    m->text_color = COLOR_BLACK;
    m->height = DEFAULT_HEIGHT;
    m->top_offset = 3;
    m->left_start = 4;
    m->width = DEFAULT_WIDTH;
    m->autosized = 1;
    // item_rect measures from this rectangle's left and top, so it must be known before the first
    // item is added.
    GET_CLIENT_RECT(win, &m->client_rect);
    WIN_SET_ACCESSIBLE(win, ACC_TOOL_BAR, "", nullptr);

    int16_t n = 0;
    char** props = XVTCM_get_props(win, &n);
    // The window stays open in this case, with the defaults above and no items.
    if (!props || n < 1 || n > TOOLBAR_MAX_STRINGS) {
        XVT_ERROR("Could not get properties for toolbar in toolbar E_CREATE!");
        return;
    }
    XVTCM_get_color(n, props, "FILL_COLOR", &m->fill_color);
    XVTCM_get_color(n, props, "TEXT_COLOR", &m->text_color);
    XVTCM_get_short(n, props, "HEIGHT", &m->height);
    XVTCM_get_short(n, props, "TOP_OFFSET", &m->top_offset);
    XVTCM_get_short(n, props, "LEFT_START", &m->left_start);
    XVTCM_get_short(n, props, "WIDTH", &m->width);
    XVTCM_get_short(n, props, "LEFT_OFFSET", &m->left_offset);
    XVTCM_get_short(n, props, "TOP_START", &m->top_start);
    m->vertical = XVTCM_has_prop(n, props, "VERTICAL");
    m->task_win = XVTCM_has_prop(n, props, "TASK_WIN");
    XVTCM_PLACEMENT placed = XVTCM_get_placement(win);
    m->autosized = placed.autosized.value_or(true);
    m->scaled = placed.scaled.value_or(false);
    m->translated = placed.translated.value_or(false);
    // A toolbar placed by its options is as big as it came out.
    if (!m->autosized) {
        // This overrides HEIGHT and WIDTH. A client area 40 tall makes the height 40 even with
        // HEIGHT=28, and with a top offset of 3 the items come out 40 - 6 = 34 tall.
        m->height = i16(m->client_rect.bottom - m->client_rect.top);
        m->width = i16(m->client_rect.right - m->client_rect.left);
    }
    // Read after FILL_COLOR and TEXT_COLOR, so PLAIN wins over both.
    if (XVTCM_has_prop(n, props, "PLAIN")) {
        m->plain = 1;
        m->fill_color = COLOR_WHITE;
        m->text_color = COLOR_BLACK;
    }
    m->debug = XVTCM_has_prop(n, props, "DEBUG");
    // The first items start at 4 across (0 down) whatever LEFT_START and
    // TOP_START say; only items added after toolbar_del_controls start there.
    // Kept on purpose: DeletingItemsStartsAgainAtTheStartOffset holds it.
    m->next_pos = m->vertical ? 0 : 4;
    use_colours(win, m);

    toolbar_parse_items(n, props, add_parsed_item, &win);
    toolbar_force_update(win);
    // Looked up again because adding items ran other handlers. Null means the window no longer
    // answers as a toolbar, and the old pointer must not be used.
    if (!(m = static_cast<TOOLBAR_MODEL*>(XVTCM_get_model_of(win, toolbar_eh)))) return;
    if (m->debug) {
        XVT_DBG("TOOLBAR created @ win=%ld with %d controls", static_cast<long>(win), m->item_count);
        if (!m->autosized) XVT_DBG("Toolbar is NOT autosized");
    }
}

// The slot of the item with that id; the last one when ids repeat.
int find_slot(const TOOLBAR_MODEL* m, int16_t id) {
    // The scan goes on after a match, unlike toolbar_get_ctl_window, which stops at the first.
    // With ids 5, 7, 5 this gives slot 2 for id 5, while the other returns the window in slot 0.
    int found = -1;
    for (int i = 0; i < m->item_count && i < TOOLBAR_MAX_ITEMS; ++i)
        if (m->item_ids[i] == id) found = i;
    return found;
}

// Turns an item's event into one TOOLBAR_NOTICE for the parent. Native controls arrive as
// E_CONTROL and carry control information; custom windows arrive as E_USER and carry a notice of
// their own. An id without a slot is dropped silently.
void notify_parent(WINDOW win, const TOOLBAR_MODEL* m, EVENT* ep) {
    bool native = ep->type == E_CONTROL;
    // Slots hold 16-bit ids, so the user id is cut to its low 16 bits and made signed again:
    // 0xFFFFFFFD becomes 65533, then -3, and matches an item stored as -3.
    int16_t id = native ? ep->v.ctl.id : static_cast<int16_t>(ep->v.user.id & 0xFFFF);
    int slot = find_slot(m, id);
    if (slot < 0) return;
    auto* item_notice = static_cast<XVTCM_NOTICE*>(native ? nullptr : ep->v.user.ptr);
    if (!native && !item_notice) return;

    // Starts zeroed, so a native item reports item_code 0 and a custom item reports empty
    // control_info. It is a local: a receiver that wants it after this call must copy it.
    TOOLBAR_NOTICE notice{};
    notice.header.code = TOOLBAR_NOTICE_CODE;
    std::snprintf(notice.header.kind_name, sizeof notice.header.kind_name, "%s", "toolbar");
    notice.item_id = m->item_ids[slot];
    notice.item_type = m->item_types[slot];
    notice.item_index = static_cast<int16_t>(slot);
    if (native) {
        notice.item_window = m->item_windows[slot];
        notice.control_info = ep->v.ctl.ci;
    } else {
        notice.item_window = item_notice->window;
        notice.item_code = item_notice->code;
    }
    notice.focus_window = XVTCM_get_last_focus();
    if (!XVTCM_notify(win, &notice.header)) {
        XVT_ERROR(native ? "XVTCM_notify failed in processing toolbar native control event"
                         : "XVTCM_notify failed in processing toolbar custom control notice!");
    }
}

}  // namespace

// Looks the model up together with toolbar_eh, so a window of another control kind gives null. The
// op name goes into the report to show which operation was misused.
TOOLBAR_MODEL* toolbar_model(WINDOW toolbar, const char* op) {
    auto* m = toolbar ? static_cast<TOOLBAR_MODEL*>(XVTCM_get_model_of(toolbar, toolbar_eh)) : nullptr;
    if (!m) XVT_ERROR("Could not get model in %s!", op);
    return m;
}

// Walks every slot, used or not, and zeroes each handle after deleting it. That lets
// toolbar_del_controls and E_DESTROY both call it without deleting a font twice.
void toolbar_release_fonts(TOOLBAR_MODEL* m) {
    for (int32_t& font : m->item_fonts) {
        if (font) PLATFORM_DELETE_FONT(font);
        font = 0;
    }
}

WINDOW toolbar_create(int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t prop_count,
                      char** prop_list, WINDOW parent, int16_t unused1, int32_t unused2, const char* unused3) {
    WINDOW win = XVTCM_create(id, left, top, right, bottom, prop_count, prop_list, parent, unused1, unused2, unused3,
                              toolbar_eh, set_creation_args);
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    // Asks the window for its parent instead of using the argument, since TASK_WIN may have
    // changed it. Recording only after success means a failed creation does not use up the task
    // window's one toolbar.
    if (win && GET_PARENT(win) == task) {
        task_toolbar = win;
        task_toolbar_owner = task;
    }
    return win;
}

int32_t toolbar_eh(WINDOW win, EVENT* ep) {
    XVTCM_eh_enter(win, ep);
    auto* m = win ? static_cast<TOOLBAR_MODEL*>(XVTCM_get_model(win, sizeof(TOOLBAR_MODEL))) : nullptr;
    if (!win || !m || !ep) {
        XVT_ERROR("Unable to get or create model in toolbar_eh");
        return 0;
    }
    switch (ep->type) {
        case E_CREATE: create(win, m); break;
        case E_DESTROY: toolbar_release_fonts(m); break;
        // Existing items are not moved; the new rectangle only matters to items added later.
        case E_SIZE: GET_CLIENT_RECT(win, &m->client_rect); break;
        case E_UPDATE: toolbar_draw(win); break;
        case E_CONTROL:
        case E_USER: notify_parent(win, m, ep); break;
        default: break;
    }
    XVTCM_eh_leave(win, ep);
    return 0;
}

void toolbar_draw(WINDOW toolbar) {
    TOOLBAR_MODEL* m = toolbar_model(toolbar, "toolbar_draw");
    if (!m) return;
    use_colours(toolbar, m);
    CLEAR_WINDOW(toolbar, m->fill_color);
}

WINDOW toolbar_get_ctl_window(WINDOW toolbar, int16_t item_id) {
    TOOLBAR_MODEL* m = toolbar_model(toolbar, "toolbar_get_ctl_window");
    if (!m) return 0;
    for (int i = 0; i < m->item_count && i < TOOLBAR_MAX_ITEMS; ++i)
        if (m->item_ids[i] == item_id) return m->item_windows[i];
    return 0;
}

void toolbar_force_update(WINDOW toolbar) {
    TOOLBAR_MODEL* m = toolbar_model(toolbar, "toolbar_force_update");
    if (!m) return;
    INVALIDATE_RECT(toolbar, nullptr);
    for (int i = 0; i < m->item_count && i < TOOLBAR_MAX_ITEMS; ++i) {
        // Relies on the order of the item kinds: a new native kind must be numbered below
        // TOOLBAR_PICBUTN to be repainted by the other branch.
        if (m->item_types[i] >= TOOLBAR_PICBUTN) {
            INVALIDATE_RECT(m->item_windows[i], nullptr);
        } else {
            // Native controls repaint when shown again.
            SHOW_WINDOW(m->item_windows[i], false);
            SHOW_WINDOW(m->item_windows[i], true);
        }
    }
}

void toolbar_del_controls(WINDOW toolbar) {
    TOOLBAR_MODEL* m = toolbar_model(toolbar, "toolbar_del_controls");
    if (!m) return;
    for (int i = std::min<int>(m->item_count, TOOLBAR_MAX_ITEMS) - 1; i >= 0; --i) CLOSE_WINDOW(m->item_windows[i]);
    // Released only after the list controls that draw with these fonts have been closed, and the
    // slots are cleared only after their windows were used for closing.
    toolbar_release_fonts(m);
    std::memset(m->item_ids, 0, sizeof m->item_ids);
    std::memset(m->item_windows, 0, sizeof m->item_windows);
    std::memset(m->item_types, 0, sizeof m->item_types);
    m->item_count = 0;
    m->next_pos = m->vertical ? m->top_start : m->left_start;
    INVALIDATE_RECT(toolbar, nullptr);
}

void toolbar_autosize(WINDOW toolbar) {
    // Looked up directly, not through toolbar_model, so that a wrong window is passed over without
    // a report.
    auto* m = toolbar ? static_cast<TOOLBAR_MODEL*>(XVTCM_get_model_of(toolbar, toolbar_eh)) : nullptr;
    WINDOW parent = toolbar ? GET_PARENT(toolbar) : 0;
    if (!m || !parent) return;
    RCT p{};
    GET_CLIENT_RECT(parent, &p);
    RCT r{p.top, p.left, i16(p.top + m->height), p.right};
    if (m->debug) XVT_DBG("toolbar_autosize autosized toolbar to parent: %dx%d", r.right - r.left, r.bottom - r.top);
    MOVE_WINDOW(toolbar, &r);
}
