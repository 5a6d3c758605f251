// The toggle button: model, creation, drawing, mouse and keyboard handling,
// and the notices to the parent.
#include "toglbutn.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls_shared.h"
#include "picture.h"
#include "statbar.h"

namespace {

// Fields in this order; the framework keeps one per button window.
struct Model {
    int16_t state;
    int16_t saved_state;  // before the press in progress; while disabled, the state to return to
    int16_t autosized;
    int16_t scaled;  // stretch the picture over the face
    int16_t translated;
    int16_t toggles;  // 0: push button
    int16_t debug;
    char desc[TOGLBUTN_TEXT_MAX + 1];
    char title[TOGLBUTN_TEXT_MAX + 1];  // text, or "#" and a bitmap resource id
    FONT font;
    uint32_t alignment;
    int16_t bitmap_id;
    PICTURE picture;
    int16_t use_parent_back;
    COLOR back_color;  // the four corner pixels
    COLOR fill_color;  // the face
    int16_t tracking;  // a press is in progress and the mouse is ours
    RCT client_rect;
};

constexpr int16_t kStateCount = 6;
constexpr int16_t kAutosize = 22;  // pixels, both ways

// How each state looks.
struct Look {
    int16_t shift;  // content moved right and down
    int16_t tl_lines;
    COLOR tl_color;
    int16_t br_lines;
    COLOR br_color;
    COLOR outline_color;
    COLOR text_color;
    int16_t picture_border;  // kept clear around a stretched picture
    bool hatched;
};

constexpr Look kLooks[kStateCount] = {
    /* UP            */ {0, 1, COLOR_WHITE, 2, COLOR_GRAY, COLOR_BLACK, COLOR_BLACK, 2, false},
    /* MOUSE_DOWN    */ {2, 2, COLOR_GRAY, 0, COLOR_DK_GRAY, COLOR_BLACK, COLOR_BLACK, 2, false},
    /* DOWN          */ {1, 1, COLOR_DK_GRAY, 1, COLOR_WHITE, COLOR_BLACK, COLOR_BLACK, 2, false},
    /* INDETERMINATE */ {0, 0, COLOR_WHITE, 0, COLOR_GRAY, COLOR_BLACK, COLOR_BLACK, 2, false},
    /* DISABLED      */ {0, 1, COLOR_WHITE, 2, COLOR_GRAY, COLOR_BLACK, COLOR_BLACK, 2, true},
    /* DOWN_DISABLED */ {1, 1, COLOR_GRAY, 1, COLOR_WHITE, COLOR_BLACK, COLOR_BLACK, 2, true},
};

// A toggle button's state after a completed click, by the state it had
// before the press. A disabled state cannot be clicked out of; it stays and
// is reported.
constexpr int16_t kAfterClick[kStateCount] = {
    /* UP            */ TOGLBUTN_DOWN,
    /* MOUSE_DOWN    */ TOGLBUTN_UP,
    /* DOWN          */ TOGLBUTN_UP,
    /* INDETERMINATE */ TOGLBUTN_DOWN,
    /* DISABLED      */ TOGLBUTN_DISABLED,
    /* DOWN_DISABLED */ TOGLBUTN_DOWN_DISABLED,
};

// Double clicks with DEBUG step through every look; a held button stays held.
constexpr int16_t kDebugNext[kStateCount] = {
    /* UP            */ TOGLBUTN_DOWN,
    /* MOUSE_DOWN    */ TOGLBUTN_MOUSE_DOWN,
    /* DOWN          */ TOGLBUTN_DISABLED,
    /* INDETERMINATE */ TOGLBUTN_UP,
    /* DISABLED      */ TOGLBUTN_DOWN_DISABLED,
    /* DOWN_DISABLED */ TOGLBUTN_INDETERMINATE,
};

struct Keyword {
    const char* name;
    int16_t state;
};

constexpr Keyword kKeywords[] = {
    {"UP", TOGLBUTN_UP},
    {"MOUSE_DOWN", TOGLBUTN_MOUSE_DOWN},
    {"DOWN", TOGLBUTN_DOWN},
    {"INDETERMINATE", TOGLBUTN_INDETERMINATE},
    {"DISABLED", TOGLBUTN_DISABLED},
    {"DOWN_DISABLED", TOGLBUTN_DOWN_DISABLED},
    {"PUSH", TOGLBUTN_UP},
    {"PUSH_DISABLED", TOGLBUTN_DISABLED},
};

bool valid_state(int16_t s) { return s >= 0 && s < kStateCount; }

// Anything out of range draws as UP rather than reading past the table.
const Look& look_of(int16_t s) { return kLooks[valid_state(s) ? s : int16_t{TOGLBUTN_UP}]; }

bool disabled(const Model* m) { return m->state == TOGLBUTN_DISABLED || m->state == TOGLBUTN_DOWN_DISABLED; }

// The model of an existing button; operations never make one.
Model* model_of(WINDOW win) { return win ? static_cast<Model*>(XVTCM_get_model_of(win, toglbutn_eh)) : nullptr; }

// Titles and descriptions keep TOGLBUTN_TEXT_MAX characters.
void keep_text(char* dst, const char* src) { copy_bounded(dst, src, TOGLBUTN_TEXT_MAX); }

int16_t toglbutn_parse_state(const char* text) {
    if (!text) return TOGLBUTN_UP;
    for (const Keyword& k : kKeywords)
        if (XVT_MATCH(k.name, text, false)) return k.state;
    return TOGLBUTN_UP;
}

void invalidate(WINDOW win) { INVALIDATE_RECT(win, nullptr); }

// Drops a press in progress: the face goes back to what it was before and
// the description leaves the status bar (a button disabled meanwhile would
// ignore the release that normally clears it). True when the state changed.
bool cancel_press(WINDOW win, Model* m) {
    bool changed = false;
    if (m->tracking) {
        m->tracking = 0;
        changed = m->state != m->saved_state;
        m->state = m->saved_state;
        statbar_set_title(win, nullptr);
    }
    RELEASE_MOUSE();
    return changed;
}

void toglbutn_set_creation_args(XVTCM_CREATE_ARGS* args) {
    if (!args) return;
    const XVTCM_PLACEMENT& placed = args->placement;
    // A size that never arrives (AUTOSIZED then POS alone) keeps the
    // autosized one rather than an undefined one.
    RCT r = XVTCM_place(placed, args->rect, PNT{kAutosize, kAutosize});
    if (placed.autosized.value_or(true)) {
        r.right = i16(r.left + kAutosize);
        r.bottom = i16(r.top + kAutosize);
    }
    args->rect = r;
}

void set_defaults(WINDOW win, Model* m) {
    m->state = TOGLBUTN_UP;
    m->saved_state = TOGLBUTN_UP;
    XVTCM_PLACEMENT placed = XVTCM_get_placement(win);
    m->autosized = placed.autosized.value_or(true);
    m->scaled = placed.scaled.value_or(false);
    m->translated = placed.translated.value_or(true);
    m->toggles = 1;
    m->debug = 0;
    m->desc[0] = '\0';
    keep_text(m->title, "no title");
    m->font = SELECT_FONT(FF_SYSTEM, FS_NORMAL, 10);
    m->alignment = CTL_CENTER;
    m->bitmap_id = 0;
    m->picture = 0;
    m->use_parent_back = 1;
    m->back_color = COLOR_WHITE;
    m->fill_color = GET_VALUE(0, ATTR_HAVE_COLOR) ? COLOR_LT_GRAY : COLOR_WHITE;
    m->tracking = 0;
    m->client_rect = RCT{0, 0, 0, 0};
    GET_CLIENT_RECT(win, &m->client_rect);
}

void apply_props(Model* m, int16_t count, char** props) {
    if (const char* desc = XVTCM_find_prop(count, props, "DESC")) keep_text(m->desc, desc);
    if (XVTCM_get_color(count, props, "BACK_COLOR", &m->back_color)) m->use_parent_back = 0;
    XVTCM_get_color(count, props, "FILL_COLOR", &m->fill_color);
    if (XVTCM_has_prop(count, props, "DEBUG")) m->debug = 1;
    int16_t points = 0;
    if (XVTCM_get_short(count, props, "FONTSIZE", &points)) m->font = SELECT_FONT(FF_HELVETICA, FS_NORMAL, points);
    const char* state = XVTCM_find_prop(count, props, "STATE");
    if (state && *state) {
        m->state = toglbutn_parse_state(state);
        // Exact on purpose: "push" in lower case still makes a toggle button.
        if (std::strncmp(state, "PUSH", 4) == 0) m->toggles = 0;
    }
}

// Descriptions run words together ("OrderForm"); a reader would spell them
// out. Each capital inside the text starts a new, lower-case word.
std::string spoken(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        bool starts_word = p != text && std::isupper(static_cast<unsigned char>(*p)) &&
                           std::islower(static_cast<unsigned char>(p[-1]));
        if (starts_word) out += ' ';
        out += starts_word ? static_cast<char>(std::tolower(static_cast<unsigned char>(*p))) : *p;
    }
    return out;
}

void on_create(WINDOW win, Model* m) {
    set_defaults(win, m);
    int16_t count = 0;
    char** props = XVTCM_get_props(win, &count);
    if (!props || count < 1) XVT_ERROR("Could not get properties for toglbutn!");
    char title[TOGLBUTN_TEXT_MAX + 1];
    const char* given = XVTCM_get_title(win);
    keep_text(title, given ? given : m->title);
    apply_props(m, count, props);
    // Only a failed bitmap load whose report returned gets here: a button
    // with no face is of no use.
    if (!toglbutn_set_title(win, title)) {
        CLOSE_WINDOW(win);
        return;
    }
    WIN_SET_TAB_STOP(win, true);
    // A screen reader calls it by its description, as the status bar does,
    // spoken as words.
    std::string name = spoken(m->desc[0] ? m->desc : m->title);
    WIN_SET_ACCESSIBLE(win, m->toggles ? ACC_TOGGLE_BUTTON : ACC_PUSH_BUTTON, name.c_str(), nullptr);
}

// The parent may close the button while it hears the notice: nothing of
// the model is touched after that.
void finish_click(WINDOW win, Model* m) {
    int16_t before = valid_state(m->saved_state) ? m->saved_state : int16_t{TOGLBUTN_UP};
    m->state = m->toggles ? kAfterClick[before] : int16_t{TOGLBUTN_UP};
    int16_t now = m->state;
    invalidate(win);
    if (now == TOGLBUTN_UP)
        toglbutn_notify(win, TOGLBUTN_NOW_UP, nullptr);
    else if (now == TOGLBUTN_DOWN)
        toglbutn_notify(win, TOGLBUTN_NOW_DOWN, nullptr);
    else
        XVT_ERROR("Toggle button toggled to illegal value: %d", now);
}

void on_mouse_down(WINDOW win, Model* m) {
    if (disabled(m)) return;
    m->tracking = 1;
    TRAP_MOUSE(win);
    statbar_set_title(win, m->desc);
    m->saved_state = m->state;
    m->state = TOGLBUTN_MOUSE_DOWN;
    invalidate(win);
}

void on_mouse_move(WINDOW win, Model* m, PNT where) {
    if (!m->tracking) return;
    if (PT_IN_RECT(&m->client_rect, where)) {
        if (m->state != TOGLBUTN_MOUSE_DOWN) {
            m->state = TOGLBUTN_MOUSE_DOWN;
            invalidate(win);
        }
    } else if (m->state == TOGLBUTN_MOUSE_DOWN) {
        m->state = m->saved_state;
        invalidate(win);
    }
}

void on_mouse_up(WINDOW win, Model* m) {
    if (disabled(m)) return;
    RELEASE_MOUSE();
    m->tracking = 0;
    statbar_set_title(win, nullptr);
    if (m->state == TOGLBUTN_MOUSE_DOWN) finish_click(win, m);
}

void debug_cycle(WINDOW win, Model* m) {
    if (valid_state(m->state)) m->state = kDebugNext[m->state];
    RELEASE_MOUSE();
    invalidate(win);
}

void on_destroy(WINDOW win, Model* m) {
    // A button closed while held must not leave its description behind.
    if (m->tracking) statbar_set_title(win, nullptr);
    m->tracking = 0;
    if (m->picture) PICTURE_FREE(m->picture);
    m->picture = 0;
}

// ---- Drawing ----------------------------------------------------------------

// Where content `width` pixels wide starts, by the alignment; `gap` keeps
// it off the bevel.
int aligned_x(const Model* m, const Look& look, int width, int gap) {
    const RCT& r = m->client_rect;
    if (m->alignment == CTL_LEFT) return look.tl_lines + gap;
    if (m->alignment == CTL_RIGHT) return r.right - width - (look.br_lines + gap);
    return (r.right - r.left) / 2 + r.left - width / 2 - 1;
}

void draw_text(WINDOW win, const Model* m, const Look& look) {
    const RCT& r = m->client_rect;
    WIN_SET_FONT(win, &m->font, false);
    int w = WIN_GET_TEXT_WIDTH(win, m->title, -1);
    int16_t ascent = 0, descent = 0;
    WIN_GET_FONT_METRICS(win, nullptr, &ascent, &descent);
    int y = (r.bottom - r.top) / 2 + r.top + (ascent - descent) / 2 - 1;
    int x = aligned_x(m, look, w, 5);
    WIN_DRAW_TEXT(win, i16(x + look.shift), i16(y + look.shift), m->title, -1);
}

void draw_picture(WINDOW win, const Model* m, const Look& look) {
    const RCT& r = m->client_rect;
    int s = look.shift, border = look.picture_border;
    if (m->scaled) {
        RCT dest{i16(r.top + border + s + 1), i16(r.left + border + s + 1),
                 i16(r.top + (r.bottom - r.top - 2 * border) + s), i16(r.left + (r.right - r.left - 2 * border) + s)};
        WIN_PICTURE_DRAW(win, m->picture, &dest);
        return;
    }
    RCT frame;
    if (!picture_get_frame(m->picture, &frame)) return;
    int h = frame.bottom, pw = frame.right;
    int y = (r.bottom - r.top) / 2 + r.top - h / 2 - 1;
    int x = aligned_x(m, look, pw, 2);
    picture_draw_at(win, m->picture, i16(x + s), i16(y + s));
}

// Every second diagonal in the face colour greys content and face alike.
void draw_hatch(WINDOW win, const Model* m) {
    const RCT& r = m->client_rect;
    // Diagonals past the window paint nothing; the cap keeps coordinates
    // within 16 bits.
    for (int i = 1; (i <= 2 * r.right || i <= 2 * r.bottom) && i <= INT16_MAX; i += 2)
        draw_line(win, m->fill_color, i, 0, 0, i);
}

void draw_bevels(WINDOW win, const Model* m, const Look& look) {
    const RCT& r = m->client_rect;
    int T = r.top, L = r.left, B = r.bottom, R = r.right;
    for (int i = 1; i <= look.tl_lines; ++i) draw_line(win, look.tl_color, L, T + i, R - 1, T + i);
    for (int i = 1; i <= look.tl_lines; ++i) draw_line(win, look.tl_color, L + i, T, L + i, B - 1);
    for (int i = 1; i <= look.br_lines; ++i) draw_line(win, look.br_color, R - 1 - i, T, R - 1 - i, B - 1);
    for (int i = 1; i <= look.br_lines; ++i) draw_line(win, look.br_color, L, B - 1 - i, R - 1, B - 1 - i);
}

void draw_frame(WINDOW win, const Model* m, const Look& look) {
    const RCT& r = m->client_rect;
    DRAW_CTOOLS tools;
    GET_NORMAL_CTOOLS(&tools);
    tools.pen = CPEN{1, PAT_SOLID, 0, look.outline_color};
    tools.brush.pat = PAT_HOLLOW;
    WIN_SET_DRAW_CTOOLS(win, &tools);
    WIN_DRAW_RECT(win, &r);

    // The corners take the colour behind the button, which rounds them.
    const COLOR corner = m->back_color;
    int T = r.top, L = r.left, B = r.bottom, R = r.right;
    draw_line(win, corner, L, T, L + 1, T);
    draw_line(win, corner, R - 1, T, R, T);
    draw_line(win, corner, R - 1, B - 1, R, B - 1);
    draw_line(win, corner, L, B - 1, L + 1, B - 1);
}

// ---- Events -----------------------------------------------------------------

void handle(WINDOW win, EVENT* ep, Model* m) {
    switch (ep->type) {
        case E_CREATE: on_create(win, m); break;
        case E_DESTROY: on_destroy(win, m); break;
        case E_SIZE:
            GET_CLIENT_RECT(win, &m->client_rect);
            invalidate(win);
            break;
        case E_UPDATE: toglbutn_draw(win); break;
        case E_MOUSE_DOWN: on_mouse_down(win, m); break;
        case E_MOUSE_MOVE: on_mouse_move(win, m, ep->v.mouse.where); break;
        case E_MOUSE_UP: on_mouse_up(win, m); break;
        case E_MOUSE_DBL:
            if (m->debug)
                debug_cycle(win, m);
            else
                on_mouse_up(win, m);
            break;
        case E_CHAR:
            if (!disabled(m) && (ep->v.chr.ch == ' ' || ep->v.chr.ch == '\r') && !m->tracking) toglbutn_click(win);
            break;
        default: break;
    }
}

}  // namespace

WINDOW toglbutn_create(int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t prop_count,
                       char** prop_list, WINDOW parent, int16_t unused1, int32_t unused2, const char* unused3) {
    return XVTCM_create(id, left, top, right, bottom, prop_count, prop_list, parent, unused1, unused2, unused3,
                        toglbutn_eh, toglbutn_set_creation_args);
}

int32_t toglbutn_eh(WINDOW win, EVENT* ep) {
    if (!ep) return 0;
    XVTCM_eh_enter(win, ep);
    if (auto* m = static_cast<Model*>(XVTCM_get_model(win, sizeof(Model))))
        handle(win, ep, m);
    else
        XVT_ERROR("Unable to get model for toggle-button");
    XVTCM_eh_leave(win, ep);
    return 0;
}

void toglbutn_set_state(WINDOW win, int16_t state) {
    Model* m = model_of(win);
    if (!m) return;
    bool changed = cancel_press(win, m);
    if (valid_state(state) && state != m->state) {
        m->state = state;
        changed = true;
    }
    if (changed) invalidate(win);
}

int16_t toglbutn_get_state(WINDOW win) {
    Model* m = model_of(win);
    return m ? m->state : -1;
}

void toglbutn_toggle_disabled(WINDOW win) {
    Model* m = model_of(win);
    if (!m) return;
    cancel_press(win, m);
    switch (m->state) {
        case TOGLBUTN_UP:
        case TOGLBUTN_INDETERMINATE:
            m->saved_state = m->state;
            m->state = TOGLBUTN_DISABLED;
            break;
        case TOGLBUTN_DOWN:
            m->saved_state = TOGLBUTN_DOWN;
            m->state = TOGLBUTN_DOWN_DISABLED;
            break;
        case TOGLBUTN_DISABLED:
        case TOGLBUTN_DOWN_DISABLED: {
            int16_t was = m->state;
            m->state = m->saved_state;
            m->saved_state = was;
            break;
        }
        default: break;
    }
    invalidate(win);
}

void toglbutn_click(WINDOW win) {
    if (!model_of(win)) return;
    RELEASE_MOUSE();
    EVENT ev{};
    ev.type = E_MOUSE_DOWN;
    ev.v.mouse.where = PNT{1, 1};
    toglbutn_eh(win, &ev);
    ev.type = E_MOUSE_UP;
    toglbutn_eh(win, &ev);
}

int16_t toglbutn_get_toggle(WINDOW win) {
    Model* m = model_of(win);
    return m ? m->toggles : 0;
}

void toglbutn_set_alignment(WINDOW win, uint32_t alignment) {
    Model* m = model_of(win);
    if (!m || (alignment != CTL_LEFT && alignment != CTL_CENTER && alignment != CTL_RIGHT)) return;
    m->alignment = alignment;
    invalidate(win);
}

uint32_t toglbutn_get_alignment(WINDOW win) {
    Model* m = model_of(win);
    return m ? m->alignment : 0;
}

const char* toglbutn_set_title(WINDOW win, const char* text) {
    Model* m = model_of(win);
    if (!m || !text) return nullptr;
    if (std::strcmp(text, m->title) == 0) return text;
    keep_text(m->title, text);

    // The face follows the new title alone: a text title after a picture
    // shows the text, and the old picture goes.
    if (m->picture) PICTURE_FREE(m->picture);
    m->picture = 0;
    m->bitmap_id = 0;
    if (m->title[0] == '#') {
        // An id no bitmap can have (below 1, or past 16 bits) leaves a text title.
        char* end = nullptr;
        long id = std::strtol(m->title + 1, &end, 10);
        if (end != m->title + 1 && id >= 1 && id <= INT16_MAX) m->bitmap_id = static_cast<int16_t>(id);
    }

    if (m->bitmap_id != 0) {
        m->picture = picture_load_resource(m->bitmap_id);
        if (!m->picture) {
            picture_report_load_error(m->bitmap_id);
            m->bitmap_id = 0;
            return nullptr;
        }
        RCT frame;
        const RCT& r = m->client_rect;
        if (picture_get_frame(m->picture, &frame) &&
            (frame.bottom > r.bottom - r.top - 4 || frame.right > r.right - r.left - 4))
            m->scaled = 1;
    }
    invalidate(win);
    return text;
}

char* toglbutn_get_title(WINDOW win, char* buf, int16_t size) {
    Model* m = model_of(win);
    if (!m || !buf || size < 1) return nullptr;
    copy_bounded(buf, m->title, static_cast<size_t>(size - 1));
    return buf;
}

const FONT* toglbutn_set_font(WINDOW win, const FONT* font) {
    Model* m = model_of(win);
    if (!m || !font) return nullptr;
    m->font = *font;
    invalidate(win);
    return font;
}

FONT* toglbutn_get_font(WINDOW win, FONT* font) {
    Model* m = model_of(win);
    if (!m || !font) return nullptr;
    *font = m->font;
    return font;
}

void toglbutn_notify(WINDOW win, int16_t code, XVTCM_NOTICE* notice) {
    if (!model_of(win)) return;
    XVTCM_NOTICE local;
    XVTCM_NOTICE* n = notice ? notice : &local;
    std::memset(n, 0, sizeof *n);
    n->code = code;
    std::snprintf(n->kind_name, sizeof n->kind_name, "%s", "toglbutn");
    if (!XVTCM_notify(win, n)) XVT_ERROR("XVTCM_notify failed in toglbutn notify");
}

void toglbutn_draw(WINDOW win) {
    Model* m = model_of(win);
    if (!m) return;
    if (m->use_parent_back) {
        DRAW_CTOOLS parent_tools;
        if (WIN_GET_DRAW_CTOOLS(GET_PARENT(win), &parent_tools)) m->back_color = parent_tools.back_color;
    }
    const Look& look = look_of(m->state);
    WIN_SET_ACCESSIBLE_CHECKED(win, m->state == TOGLBUTN_DOWN || m->state == TOGLBUTN_DOWN_DISABLED);
    WIN_SET_ACCESSIBLE_ENABLED(win, !disabled(m));

    DRAW_CTOOLS tools;
    GET_NORMAL_CTOOLS(&tools);
    tools.pen = CPEN{1, PAT_SOLID, 0, look.outline_color};
    tools.brush.color = m->fill_color;
    tools.fore_color = look.text_color;
    WIN_SET_DRAW_CTOOLS(win, &tools);
    CLEAR_WINDOW(win, m->fill_color);

    if (!m->picture)
        draw_text(win, m, look);
    else
        draw_picture(win, m, look);
    if (look.hatched) draw_hatch(win, m);
    draw_bevels(win, m, look);
    draw_frame(win, m, look);
}
