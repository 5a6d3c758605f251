// The status bar control: model, registration for its parent window,
// placement, drawing, and the text operations other controls call.
#include "statbar.h"

#include <cstring>

#include "controls_shared.h"
#include "xvtcm.h"

namespace {

constexpr int16_t DEFAULT_HEIGHT = 28;
constexpr int16_t DEFAULT_LEFT_OFFSET = 8;
constexpr int16_t DEFAULT_FIELD_OFFSET = 16;
constexpr int16_t DEFAULT_FONT_SIZE = 10;

struct Model {
    // Taken from the window itself in on_create, since the creation step may have replaced the
    // parent the caller asked for; statbar_autosize measures this window.
    WINDOW parent;
    char title[STATBAR_TEXT_MAX + 1];  // a tab separates the left and right fields
    char default_text[STATBAR_TEXT_MAX + 1];
    FONT font;
    int16_t autosized;   // only reported in the debug line
    int16_t scaled;      // kept only
    int16_t translated;  // kept only
    // Also set on a display without colour, where the grey bevel lines are left out.
    int16_t plain;
    int16_t task_win;  // kept only
    int16_t debug;
    int16_t height;
    // Used twice: from the bar's left edge to the left text, and from the right field's dividing
    // line to the right text.
    int16_t left_offset;
    // Added to the width of the right text to get the width of the right field.
    int16_t field_offset;
    COLOR fill_color;
    COLOR text_color;
    // Cached at E_CREATE and refreshed at E_SIZE; statbar_draw lays everything out from this copy
    // and does not ask the window again.
    RCT client_rect;
};

struct Registration {
    WINDOW parent;
    WINDOW statbar;
};

// In creation order; a bar leaves at its E_DESTROY so that its room can be
// reused and a dead window is never handed out.
Registration registry[STATBAR_REGISTRY_SIZE];
int16_t registered = 0;

bool register_statbar(WINDOW parent, WINDOW bar) {
    if (registered < 0 || registered >= STATBAR_REGISTRY_SIZE) return false;
    registry[registered++] = Registration{parent, bar};
    return true;
}

// Matches the bar's own handle only, unlike statbar_find, which also accepts relatives;
// statbar_draw needs this so that it never paints into a window that merely has a bar nearby.
bool is_registered(WINDOW bar) {
    for (int16_t i = 0; i < registered; ++i)
        if (registry[i].statbar == bar) return true;
    return false;
}

void unregister_statbar(WINDOW bar) {
    for (int16_t i = 0; i < registered; ++i) {
        if (registry[i].statbar != bar) continue;
        // Closing the gap by shifting keeps creation order, which first_for_parent relies on to
        // return the oldest bar left. With A, B, C registered, removing A leaves B, C and a count
        // of 2.
        for (int16_t j = i; j + 1 < registered; ++j) registry[j] = registry[j + 1];
        --registered;
        return;
    }
}

WINDOW first_for_parent(WINDOW parent) {
    for (int16_t i = 0; i < registered; ++i)
        if (registry[i].parent == parent) return registry[i].statbar;
    return 0;
}

// Titles and default texts keep STATBAR_TEXT_MAX characters; the source
// may be the buffer's own text.
void keep_text(char* dst, const char* src) { copy_bounded(dst, src, STATBAR_TEXT_MAX); }

// The model of the status bar that `win` finds, or null. Only registered
// windows are status bars, so a model of another control kind is never
// read as ours.
Model* found_model(WINDOW win, WINDOW* bar_out = nullptr) {
    WINDOW bar = statbar_find(win);
    // Handed out even when it is 0. Callers that redraw or move need the bar's own handle, because
    // `win` may be just its parent or a sibling control.
    if (bar_out) *bar_out = bar;
    if (!bar) return nullptr;
    return static_cast<Model*>(XVTCM_get_model(bar, sizeof(Model)));
}

void statbar_hline(WINDOW win, int y, int x1, int x2, COLOR color) { draw_line(win, color, x1, y, x2, y); }
void statbar_vline(WINDOW win, int x, int y1, int y2, COLOR color) { draw_line(win, color, x, y1, x, y2); }

void statbar_set_creation_args(XVTCM_CREATE_ARGS* args) {
    if (!args) return;
    int16_t count = args->prop_count;
    char** props = args->prop_list;
    int16_t height = DEFAULT_HEIGHT;
    // No model exists yet at this point, so HEIGHT is read here for the first rectangle and again
    // in on_create for later autosizing; both start from the same default.
    XVTCM_get_short(count, props, "HEIGHT", &height);

    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    // Must come before the checks below, so that they and the autosizing look at the parent the
    // bar will really get.
    if (XVTCM_has_prop(count, props, "TASK_WIN")) {
        args->parent = task;
        args->kind = W_PLAIN;
        args->flags = WSF_NO_MENUBAR;
    }
    // The task window carries at most one status bar.
    if (task && args->parent == task && statbar_find(task)) {
        // A zero parent is how this step refuses the bar; statbar_create then returns 0.
        args->parent = 0;
        return;
    }
    // A full table refuses the bar before any window exists.
    if (registered >= STATBAR_REGISTRY_SIZE) {
        args->parent = 0;
        return;
    }

    if (args->placement.autosized.value_or(true)) {
        RCT p{0, 0, 0, 0};
        GET_CLIENT_RECT(args->parent, &p);
        // Full width along the bottom edge: a parent client area 400 wide and 300 high with height
        // 28 gives top 272, left 0, bottom 300, right 400.
        args->rect = RCT{i16(p.bottom - height), p.left, p.bottom, p.right};
    } else {
        args->rect = XVTCM_place(args->placement, args->rect, PNT{0, 0});
    }
}

// Fills the model in two passes: every field gets a default first, then the properties overwrite
// those they name. The order matters, because the lookups write into fields that must already hold
// a usable value.
void on_create(WINDOW win, Model* m) {
    int16_t count = 0;
    char** props = XVTCM_get_props(win, &count);
    if (!props || count < 1) {
        XVT_ERROR("Could not get properties for statbar!");
        props = nullptr;
        // With a count of 0 the lookups below have nothing to search, so the bar carries on with
        // its defaults.
        count = 0;
    }

    bool color = GET_VALUE(0, ATTR_HAVE_COLOR) != 0;
    m->parent = GET_PARENT(win);
    const char* title = XVTCM_get_title(win);
    keep_text(m->title, title);
    m->default_text[0] = '\0';
    XVTCM_PLACEMENT placed = XVTCM_get_placement(win);
    m->autosized = placed.autosized.value_or(true);
    m->scaled = placed.scaled.value_or(true);
    m->translated = placed.translated.value_or(true);
    m->plain = color ? 0 : 1;
    m->task_win = 0;
    m->debug = 0;
    m->height = DEFAULT_HEIGHT;
    m->left_offset = DEFAULT_LEFT_OFFSET;
    m->field_offset = DEFAULT_FIELD_OFFSET;
    m->fill_color = color ? COLOR_LT_GRAY : COLOR_WHITE;
    m->text_color = COLOR_BLACK;
    GET_CLIENT_RECT(win, &m->client_rect);

    if (XVTCM_has_prop(count, props, "DEBUG")) m->debug = 1;
    // Before the colours, so that explicit colours win over the plain ones.
    if (XVTCM_has_prop(count, props, "PLAIN")) {
        m->plain = 1;
        m->fill_color = COLOR_WHITE;
        m->text_color = COLOR_BLACK;
    }
    if (const char* text = XVTCM_find_prop(count, props, "DEFAULT_TEXT")) keep_text(m->default_text, text);
    XVTCM_get_short(count, props, "HEIGHT", &m->height);
    XVTCM_get_short(count, props, "LEFT_OFFSET", &m->left_offset);
    XVTCM_get_short(count, props, "FIELD_OFFSET", &m->field_offset);
    XVTCM_get_color(count, props, "FILL_COLOR", &m->fill_color);
    XVTCM_get_color(count, props, "TEXT_COLOR", &m->text_color);
    if (XVTCM_has_prop(count, props, "TASK_WIN")) m->task_win = 1;
    // Keeps the default when FONTSIZE is absent, so the debug line below reports the right size
    // for either font.
    int16_t points = DEFAULT_FONT_SIZE;
    if (XVTCM_get_short(count, props, "FONTSIZE", &points))
        m->font = SELECT_FONT(FF_HELVETICA, FS_NORMAL, points);
    else
        m->font = SELECT_FONT(FF_SYSTEM, FS_NORMAL, DEFAULT_FONT_SIZE);

    if (m->debug) {
        if (m->autosized)
            XVT_DBG("Autosized statbar %ld created using %hd-point font:\n\t'%s'", static_cast<long>(win), points,
                    m->title);
        else
            XVT_DBG("Design-sized statbar %ld created using %hd-point font:\n\t'%s'", static_cast<long>(win), points,
                    m->title);
    }
}

}  // namespace

WINDOW statbar_create(int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t prop_count,
                      char** prop_list, WINDOW parent, int16_t unused1, int32_t unused2, const char* unused3) {
    WINDOW win = XVTCM_create(id, left, top, right, bottom, prop_count, prop_list, parent, unused1, unused2, unused3,
                              statbar_eh, statbar_set_creation_args);
    if (!win) return 0;
    // Asks the window for its parent instead of using the argument: with TASK_WIN the creation
    // step moved the bar to the task window, and it has to be found from there.
    if (!register_statbar(GET_PARENT(win), win)) {
        // The creation step already refuses a full table; a bar that still
        // finds no room must not live on unfindable.
        CLOSE_WINDOW(win);
        return 0;
    }
    return win;
}

WINDOW statbar_find(WINDOW win) {
    if (!win) return 0;
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    WINDOW screen = GET_VALUE(0, ATTR_SCREEN_WINDOW);
    // Climbing stops at the task and screen windows, so the search never goes above them. A child
    // of the task window still finds the task window's bar, since the task window is then its
    // parent.
    auto parent_of = [&](WINDOW w) { return w == 0 || w == task || w == screen ? 0 : GET_PARENT(w); };
    WINDOW parent = parent_of(win);
    WINDOW grandparent = parent_of(parent);

    // The nearest match wins: a bar on `win` itself comes before one on its parent, and that
    // before one on its grandparent. Among several on one parent the oldest is returned.
    for (int16_t i = 0; i < registered; ++i)
        if (registry[i].parent == win || registry[i].statbar == win) return registry[i].statbar;
    if (parent)
        if (WINDOW bar = first_for_parent(parent)) return bar;
    if (grandparent) return first_for_parent(grandparent);
    return 0;
}

const char* statbar_set_title(WINDOW win, const char* text) {
    WINDOW bar = 0;
    Model* m = found_model(win, &bar);
    if (!m) return nullptr;
    // When the default is shown, the returned pointer leads into the model, so its text changes
    // with a later statbar_set_default_text and it must not outlive the bar.
    const char* shown = text && *text ? text : m->default_text;
    // Compare what would be kept, so that repeating an over-long text does
    // not redraw every time.
    if (std::strncmp(shown, m->title, STATBAR_TEXT_MAX) != 0) {
        keep_text(m->title, shown);
        INVALIDATE_RECT(bar, nullptr);
    }
    if (m->debug) XVT_DBG("statbar_set_title called with: '%s'", shown);
    return shown;
}

char* statbar_get_title(WINDOW win, char* buf, int16_t size) {
    if (!buf || size < 1) return nullptr;
    Model* m = found_model(win);
    if (!m) return nullptr;
    // The limit leaves out the terminator, hence size - 1: a buffer of 1 receives an empty string.
    copy_bounded(buf, m->title, static_cast<size_t>(size - 1));
    return buf;
}

const char* statbar_set_default_text(WINDOW win, const char* text) {
    Model* m = found_model(win);
    if (!m) return nullptr;
    // The title on display stays as it is; the new default appears once statbar_set_title is next
    // called with null or "".
    keep_text(m->default_text, text);
    return text;
}

const FONT* statbar_set_font(WINDOW win, const FONT* font) {
    if (!font) return nullptr;
    WINDOW bar = 0;
    Model* m = found_model(win, &bar);
    if (!m) return nullptr;
    m->font = *font;
    INVALIDATE_RECT(bar, nullptr);
    return font;
}

FONT* statbar_get_font(WINDOW win, FONT* font) {
    if (!font) return nullptr;
    Model* m = found_model(win);
    if (!m) return nullptr;
    *font = m->font;
    return font;
}

void statbar_autosize(WINDOW win) {
    WINDOW bar = 0;
    Model* m = found_model(win, &bar);
    if (!m) return;
    RCT p;
    if (!GET_CLIENT_RECT(m->parent, &p)) return;
    // Same bottom strip as at creation, but from the height kept in the model. It does not look at
    // `autosized`, so a design-sized bar is moved too when this is called.
    RCT r{i16(p.bottom - m->height), p.left, p.bottom, p.right};
    if (m->debug) XVT_DBG("statbar_autosize autosized statbar to parent: %dx%d", r.right - r.left, r.bottom - r.top);
    MOVE_WINDOW(bar, &r);
}

int32_t statbar_eh(WINDOW win, EVENT* ep) {
    if (!ep) return 0;
    XVTCM_eh_enter(win, ep);
    // Done before the model is fetched, so a bar whose model cannot be had still leaves the table,
    // and lookups made during the rest of its destruction no longer find it.
    if (ep->type == E_DESTROY) unregister_statbar(win);
    auto* m = static_cast<Model*>(XVTCM_get_model(win, sizeof(Model)));
    if (!m) {
        XVT_ERROR("Unable to get model for statbar");
    } else {
        switch (ep->type) {
            case E_CREATE: on_create(win, m); break;
            case E_SIZE:
                GET_CLIENT_RECT(win, &m->client_rect);
                // The whole bar is redrawn, since the right field, the text's height and the frame
                // all depend on the edges that moved.
                INVALIDATE_RECT(win, nullptr);
                break;
            case E_UPDATE: statbar_draw(win); break;
            default: break;
        }
    }
    XVTCM_eh_leave(win, ep);
    return 0;
}

void statbar_draw(WINDOW win) {
    Model* m = is_registered(win) ? static_cast<Model*>(XVTCM_get_model(win, sizeof(Model))) : nullptr;
    if (!m) XVT_FATAL("Could not get model for statbar!");

    const int T = m->client_rect.top, L = m->client_rect.left, B = m->client_rect.bottom, R = m->client_rect.right;
    CLEAR_WINDOW(win, m->fill_color);
    // Each edge is a white, light grey and dark grey line. Bottom and right are exclusive, so B -
    // 1 is the last visible row.
    if (!m->plain) {
        statbar_hline(win, T, L, R, COLOR_WHITE);
        statbar_hline(win, T + 1, L, R, COLOR_LT_GRAY);
        statbar_hline(win, T + 2, L, R, COLOR_DK_GRAY);
        statbar_hline(win, B - 3, L, R, COLOR_WHITE);
        statbar_hline(win, B - 2, L, R, COLOR_LT_GRAY);
        statbar_hline(win, B - 1, L, R, COLOR_DK_GRAY);
    } else {
        statbar_hline(win, T, L, R, COLOR_BLACK);
    }

    // The font has to be set before the metrics and the text width are asked for, as both
    // positions below are computed from them.
    WIN_SET_FONT(win, &m->font, false);
    WIN_SET_FORE_COLOR(win, m->text_color);
    int16_t ascent = 0, descent = 0;
    WIN_GET_FONT_METRICS(win, nullptr, &ascent, &descent);
    // Baseline that centres the text: with T 0, B 28, ascent 10 and descent 2 it is 14 + 4 = 18,
    // so the text spans 8 to 20 around the middle, 14.
    const int16_t y = i16((B - T) / 2 + T + (ascent - descent) / 2);

    const char* tab = std::strchr(m->title, '\t');
    if (tab) {
        const char* right = tab + 1;
        if (std::strchr(right, '\t')) XVT_ERROR("Sorry, statbar only supports two fields right now.");
        // The field is measured back from the right edge. With a text 50 wide, the default offsets
        // and R 400, w is 66: the dividing lines stand at 334 and 337, and the text runs from 342
        // to 392.
        int w = WIN_GET_TEXT_WIDTH(win, right, -1) + m->field_offset;
        if (!m->plain) {
            statbar_vline(win, R - w, T, B - 3, COLOR_WHITE);
            statbar_vline(win, R - w + 3, T + 3, B, COLOR_DK_GRAY);
        }
        WIN_DRAW_TEXT(win, i16(R - w + m->left_offset), y, right, -1);
        if (m->debug) XVT_DBG("statbar_draw found right field '%s' to be %d pixels wide.", right, w);
    }

    // Drawn after the right field, so a long left text runs over it.
    if (m->title[0]) {
        char left[STATBAR_TEXT_MAX + 1];
        // Without a tab the left field is the whole title; "Ready\tLine 3" copies the 5 characters
        // before the tab.
        copy_bounded(left, m->title, tab ? static_cast<size_t>(tab - m->title) : STATBAR_TEXT_MAX);
        const int16_t x = i16(L + m->left_offset);
        WIN_DRAW_TEXT(win, x, y, left, -1);
        if (m->debug) XVT_DBG("statbar_draw placed text '%s' at %d,%d.", left, x, y);
    }

    // The side edges come last so that text reaching either end of the bar is covered by the frame
    // and does not break it.
    if (!m->plain) {
        statbar_vline(win, L, T, B, COLOR_WHITE);
        statbar_vline(win, L + 1, T + 1, B - 1, COLOR_LT_GRAY);
        statbar_vline(win, L + 2, T + 2, B - 2, COLOR_DK_GRAY);
        statbar_vline(win, R - 3, T + 2, B - 2, COLOR_WHITE);
        statbar_vline(win, R - 2, T + 1, B - 1, COLOR_LT_GRAY);
        statbar_vline(win, R - 1, T, B, COLOR_DK_GRAY);
    }
}
