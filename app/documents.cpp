// Document windows: opening and closing them in step with their buttons,
// their handler, toolbar commands, fonts and scrolling.
#include "documents.h"

#include <algorithm>

#include "catalogue.h"
#include "demo.h"
#include "kiosk.h"
#include "layout.h"
#include "narrow.h"
#include "printing.h"
#include "slideshow.h"
#include "toglbutn.h"
#include "toolbar.h"
#include "toolbar_defs.h"

doc_entry doc_table[DOCUMENT_COUNT];
int16_t last_document;
FONT doc_fonts[DOCUMENT_COUNT];

namespace {

constexpr uint32_t DOC_FLAGS = WSF_SIZE | WSF_CLOSE | WSF_ICONIZABLE | WSF_NO_MENUBAR;
constexpr uint32_t TEXT_ATTRS = TX_READONLY | TX_WRAP | TX_BORDER | TX_NOCOPY | TX_NOMENU;
constexpr int16_t LINE_STEP = 1, PAGE_STEP = 10;  // lines
constexpr int16_t PIXEL_STEP = 10, PIXEL_PAGE = 100;
constexpr int16_t OPENING_BOTTOM = 50;  // a new window stays clear of the caption band

// The size and family lists' entries, in order.
constexpr int FONT_SIZE_COUNT = 8;
constexpr int FONT_FAMILY_COUNT = 3;
constexpr int16_t font_sizes[FONT_SIZE_COUNT] = {10, 12, 14, 16, 18, 20, 22, 24};
constexpr int16_t font_families[FONT_FAMILY_COUNT] = {FF_HELVETICA, FF_TIMES, FF_FIXED};

// 0 from a document window's creation to its first E_SIZE, which is the
// toolkit placing it and needs no layout; one flag for all of them.
int16_t size_seen;

bool valid_index(int16_t index) { return index >= 0 && index < DOCUMENT_COUNT; }

void set_button(int16_t button, int16_t state) {
    if (WINDOW b = toolbar_get_ctl_window(slide_show.main_toolbar, button)) toglbutn_set_state(b, state);
}

void enable_reviews(bool enable) { WIN_MENU_ENABLE(task_window(), MENU_REVIEWS, enable); }

// One step right and down from the last document's window, the same size;
// the opening place when that window cannot be read.
RCT cascaded_from(WINDOW last) {
    RCT c{};
    if (!GET_CLIENT_RECT(last, &c)) return opening_rect(OPENING_BOTTOM);
    PNT corners[2] = {{c.top, c.left}, {c.bottom, c.right}};
    TRANSLATE_POINTS(last, task_window(), corners, 2);
    auto sx = i16(GET_VALUE(0, ATTR_DOC_STAGGER_HORZ));
    auto sy = i16(GET_VALUE(0, ATTR_DOC_STAGGER_VERT));
    return RCT{i16(corners[0].v + sy), i16(corners[0].h + sx), i16(corners[1].v + sy), i16(corners[1].h + sx)};
}

// The button and the Reviews item follow the window: down and greyed while
// it is open.
void sync_document_button(const DocumentKind& d) {
    bool open = doc_table[d.index].window != 0;
    set_button(d.button, open ? TOGLBUTN_DOWN : TOGLBUTN_UP);
    if (d.index == DOC_REVIEW) enable_reviews(!open);
}

// The entry's window is cleared first: closing the window must not find it.
void forget_window(int16_t index) {
    doc_table[index].window = 0;
    sync_document_button(DOCUMENTS[index]);
}

void create(WINDOW win) {
    size_seen = 0;
    RCT c{};
    GET_CLIENT_RECT(win, &c);
    RCT bar = document_vbar_rect(c, false);
    CREATE_CONTROL(WC_VSCROLL, &bar, "", win, 0, 0, DOC_VSCROLL_ID);

    RCT text = document_text_rect(c, false);
    FONT font = SELECT_FONT(DOCUMENT_FONT.family, DOCUMENT_FONT.style, DOCUMENT_FONT.size);
    TXEDIT tx = TX_CREATE(win, &text, TEXT_ATTRS, &font, 0, 0);
    SET_APP_DATA(win, tx);
    TX_SET_SCROLL_CALLBACK(tx, update_scroll_bars);
    TX_SUSPEND(tx);
    TX_CLEAR(tx);

    int16_t i = find_document(win);
    if (valid_index(i)) doc_fonts[i] = DOCUMENT_FONT;

    WINDOW toolbar = toolbar_create(DOC_TOOLBAR_ID, 0, 0, 0, 0, DOC_TOOLBAR_COUNT, doc_toolbar_def, win, 0, 0, "");
    if (!toolbar) XVT_FATAL("unable to create toolbar window");
    kiosk_document_toolbar(toolbar);
    // Tab goes from the text through the toolbar and back, in reading order.
    WIN_SET_TAB_STOP(win, true);
    WIN_SET_ACCESSIBLE(toolbar, ACC_TOOL_BAR, "Document toolbar", nullptr);
    char title[64];
    if (GET_TITLE(win, title, sizeof title)) WIN_SET_ACCESSIBLE(win, ACC_DOCUMENT, title, nullptr);
    WIN_SET_ACCESSIBLE(GET_CTL_WINDOW(toolbar, DOC_CMD_SIZE), ACC_LIST, "Font size", nullptr);
    WIN_SET_ACCESSIBLE(GET_CTL_WINDOW(toolbar, DOC_CMD_FAMILY), ACC_LIST, "Font family", nullptr);
    if (valid_index(i)) {
        doc_table[i].toolbar = toolbar;
        const DocumentKind& d = DOCUMENTS[i];
        for (int32_t id = d.first_line_id; id <= d.first_line_id + d.extra_lines; ++id) {
            char line[256];
            if (!GET_RES_STR(id, line, sizeof line)) line[0] = '\0';
            TX_ADD_PAR(tx, -1, line);
        }
    }
    TX_RESUME(tx);
}

void destroy(WINDOW win) {
    if (GET_APP_DATA(win) != 0) TX_DESTROY(text_of(win));
    SET_APP_DATA(win, 0);
    std::vector<WINDOW> open = document_windows();
    auto others = std::count_if(open.begin(), open.end(), [win](WINDOW w) { return w != win; });
    if (others == 0) start_slide_timer();
}

// The wheel and the keys scroll through the scroll bars' own path.
void scroll_by_user(WINDOW win, int16_t kind, int16_t what, int32_t pos = 0) {
    WINDOW bar = GET_CTL_WINDOW(win, kind == WC_VSCROLL ? DOC_VSCROLL_ID : DOC_HSCROLL_ID);
    if (!bar) return;
    CONTROL_INFO info{};
    info.type = kind;
    info.win = bar;
    info.v.scroll.what = what;
    info.v.scroll.pos = i16(std::min<int32_t>(pos, INT16_MAX));
    scroll_document(text_of(win), &info);
}

// The text-edit then moves its caret by the same key and keeps it in view.
// Plain Home and End are the caret's, to its line's start and end.
void key(WINDOW win, int16_t ch, bool control) {
    switch (ch) {
        case K_UP: scroll_by_user(win, WC_VSCROLL, SC_LINE_UP); break;
        case K_DOWN: scroll_by_user(win, WC_VSCROLL, SC_LINE_DOWN); break;
        case K_PREV: scroll_by_user(win, WC_VSCROLL, SC_PAGE_UP); break;
        case K_NEXT: scroll_by_user(win, WC_VSCROLL, SC_PAGE_DOWN); break;
        case K_HOME:
            if (control) scroll_by_user(win, WC_VSCROLL, SC_THUMBTRACK, 0);
            break;
        case K_END:
            if (control) scroll_by_user(win, WC_VSCROLL, SC_THUMBTRACK, TX_GET_NUM_LINES(text_of(win)));
            break;
        case K_LEFT: scroll_by_user(win, WC_HSCROLL, SC_LINE_UP); break;
        case K_RIGHT: scroll_by_user(win, WC_HSCROLL, SC_LINE_DOWN); break;
        default: break;
    }
}

// Opens the document's window, or closes it when it is open. A new window
// cascades from the last one opened, unless that one is gone or was tiled.
void open_or_close_document(const DocumentKind& d) {
    doc_entry& e = doc_table[d.index];
    if (e.window != 0) {
        CLOSE_WINDOW(e.window);
        e.window = 0;
        return;
    }
    const doc_entry& last = doc_table[valid_index(last_document) ? last_document : 0];
    RCT r = (last.window == 0 || last.window == BEING_CREATED || last.tiled == 1) ? opening_rect(OPENING_BOTTOM)
                                                                                  : cascaded_from(last.window);
    e.window = BEING_CREATED;
    WINDOW win = CREATE_WINDOW(W_DOC, &r, d.title, 0, task_window(), DOC_FLAGS, -1, doc_eh, 0);
    e.window = win;
    if (!win) XVT_FATAL("unable to create order window");
    last_document = d.index;
}

}  // namespace

bool document_command(int16_t button) {
    const DocumentKind* d = document_of_button(button);
    if (!d) return false;
    open_or_close_document(*d);
    sync_document_button(*d);
    return true;
}

void init_documents() {
    for (doc_entry& e : doc_table) e = doc_entry{0, 0, 0};
    for (FONT& f : doc_fonts) f = DOCUMENT_FONT;
    last_document = 0;
    size_seen = 0;
}

int16_t find_document(WINDOW win) {
    for (int16_t i = 0; i < DOCUMENT_COUNT; ++i)
        if (doc_table[i].window == win || doc_table[i].window == BEING_CREATED) return i;
    return -1;
}

int32_t doc_eh(WINDOW win, EVENT* ep) {
    switch (ep->type) {
        case E_CREATE: create(win); break;
        case E_DESTROY: destroy(win); break;
        case E_SIZE:
            if (size_seen == 1) layout_document(win);
            size_seen = 1;
            break;
        case E_UPDATE: CLEAR_WINDOW(win, COLOR_WHITE); break;
        case E_CLOSE: close_document(win); break;
        case E_CONTROL:
            if (ep->v.ctl.id == DOC_VSCROLL_ID || ep->v.ctl.id == DOC_HSCROLL_ID)
                scroll_document(text_of(win), &ep->v.ctl.ci);
            break;
        case E_VSCROLL: scroll_by_user(win, WC_VSCROLL, ep->v.scroll.what); break;
        case E_CHAR: key(win, ep->v.chr.ch, ep->v.chr.control); break;
        case E_QUIT: answer_quit(ep); break;
        case E_USER:
            if (ep->v.user.id == DOC_TOOLBAR_ID && ep->v.user.ptr)
                doc_toolbar_command(win, static_cast<const TOOLBAR_NOTICE*>(ep->v.user.ptr)->item_id);
            break;
        default: break;
    }
    // The handler may have closed the window; its text-edit went with it.
    if (GET_WINDOW_TYPE(win) == W_DOC) TX_EVENT(win, ep);
    return 0;
}

void doc_toolbar_command(WINDOW win, int16_t item) {
    switch (item) {
        case DOC_CMD_PRINT:
            if (!kiosk_refuses_print()) print_document(win);
            break;
        case DOC_CMD_CLOSE: close_document(win); break;
        case DOC_CMD_SIZE:
        case DOC_CMD_FAMILY: change_document_font(win, item); break;
        default: break;
    }
}

void close_document(WINDOW win) {
    int16_t i = find_document(win);
    if (document_with_focus() == win) {
        // Handed on before the window goes, so that it never rests on a
        // control being closed: to the next document still open, or back
        // to the button that opened this one.
        std::vector<WINDOW> open = document_windows();
        auto at = std::find(open.begin(), open.end(), win);
        if (open.size() > 1 && at != open.end())
            SET_FOCUS_WINDOW(std::next(at) == open.end() ? open.front() : *std::next(at));
        else if (valid_index(i))
            SET_FOCUS_WINDOW(toolbar_get_ctl_window(slide_show.main_toolbar, DOCUMENTS[i].button));
    }
    if (valid_index(i)) forget_window(i);
    CLOSE_WINDOW(win);
}

WINDOW document_with_focus() {
    WINDOW task = task_window();
    for (WINDOW w = GET_FOCUS_WINDOW(); w != 0 && w != task; w = GET_PARENT(w))
        if (GET_WINDOW_TYPE(w) == W_DOC) return w;
    return 0;
}

void change_document_font(WINDOW win, int16_t list) {
    int16_t i = find_document(win);
    if (!valid_index(i)) return;
    WINDOW ctl = GET_CTL_WINDOW(doc_table[i].toolbar, list);
    if (!ctl) return;
    WIN_LIST_SUSPEND(ctl);
    int32_t s = WIN_LIST_GET_SEL_INDEX(ctl);
    WIN_LIST_RESUME(ctl);
    // A list without a selection leaves the font as it is.
    int32_t count = list == DOC_CMD_SIZE ? FONT_SIZE_COUNT : FONT_FAMILY_COUNT;
    if (s < 0 || s >= count) return;
    WAIT_CURSOR();
    FONT& f = doc_fonts[i];
    if (list == DOC_CMD_SIZE)
        f.size = font_sizes[s];
    else
        f.family = font_families[s];
    FONT font = SELECT_FONT(f.family, f.style, f.size);
    TX_SET_FONT(text_of(win), &font);
}

void scroll_document(TXEDIT tx, const CONTROL_INFO* info) {
    if (!info) return;
    bool vertical = info->type == WC_VSCROLL;
    int32_t line = 0, offset = 0;
    int32_t amount = 0;
    switch (info->v.scroll.what) {
        case SC_LINE_UP: amount = vertical ? LINE_STEP : PIXEL_STEP; break;
        case SC_LINE_DOWN: amount = vertical ? -LINE_STEP : -PIXEL_STEP; break;
        case SC_PAGE_UP: amount = vertical ? PAGE_STEP : PIXEL_PAGE; break;
        case SC_PAGE_DOWN: amount = vertical ? -PAGE_STEP : -PIXEL_PAGE; break;
        case SC_THUMBTRACK:
            TX_GET_ORIGIN(tx, nullptr, nullptr, &line, &offset);
            amount = (vertical ? line : offset) - info->v.scroll.pos;
            break;
        default: return;
    }
    if (vertical)
        TX_VSCROLL(tx, amount);
    else
        TX_HSCROLL(tx, amount);
}

void update_scroll_bars(TXEDIT tx, int32_t first, int32_t lines, int32_t offset) {
    WINDOW w = TX_GET_WINDOW(tx);
    WINDOW v = GET_CTL_WINDOW(w, DOC_VSCROLL_ID);
    WINDOW h = GET_CTL_WINDOW(w, DOC_HSCROLL_ID);
    if (lines != -1) {
        FONT font{};
        XVTWI_TX_GET_FONT(tx, &font);
        WIN_SET_FONT(w, &font, false);
        int16_t leading = 0, ascent = 0, descent = 0;
        WIN_GET_FONT_METRICS(w, &leading, &ascent, &descent);
        int32_t height = leading + ascent + descent;
        RCT view{};
        XVTWI_TX_GET_VIEW(tx, &view);
        int32_t visible = height > 0 ? (view.bottom - view.top) / height : 0;
        if (lines <= visible) {
            SET_SCROLL_RANGE(v, HVSCROLL, 0, 0);
            SET_SCROLL_PROPORTION(v, HVSCROLL, 0);
            SET_SCROLL_POS(v, HVSCROLL, 0);
        } else {
            SET_SCROLL_RANGE(v, HVSCROLL, 0, lines);
            SET_SCROLL_PROPORTION(v, HVSCROLL, visible);
        }
        // Across, the range is the text's width and the thumb the view's,
        // so that the thumb ends its track where the text ends the view.
        int32_t width = XVTWI_TX_GET_TEXT_WIDTH(tx), view_width = view.right - view.left;
        if (h && width <= view_width) {
            SET_SCROLL_RANGE(h, HVSCROLL, 0, 0);
            SET_SCROLL_PROPORTION(h, HVSCROLL, 0);
            SET_SCROLL_POS(h, HVSCROLL, 0);
        } else if (h) {
            SET_SCROLL_RANGE(h, HVSCROLL, 0, width);
            SET_SCROLL_PROPORTION(h, HVSCROLL, view_width);
        }
    }
    if (first != -1) SET_SCROLL_POS(v, HVSCROLL, first);
    if (offset != -1 && h) SET_SCROLL_POS(h, HVSCROLL, offset);
}
