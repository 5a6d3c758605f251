// Fitting a document window's text and scroll bars to its size, and tiling
// or cascading all document windows in the task window.
#include "layout.h"

#include <cmath>
#include <vector>

#include "demo.h"
#include "documents.h"
#include "narrow.h"

namespace {

constexpr int16_t TEXT_TOP = 40;  // below the document toolbar
constexpr int16_t SIDE = 10;
constexpr int16_t BAR_WIDTH = 20;  // the vertical bar's width
constexpr int16_t RIGHT_GAP = BAR_WIDTH + SIDE;
constexpr int16_t WIDER_THAN_TEXT = 50;  // no horizontal bar needed beyond this
constexpr int16_t WIDE_WINDOW = 600;     // a kept horizontal bar goes above this
constexpr int16_t OPENING_TOP = 70, OPENING_SIDE = 10;
constexpr int16_t CASCADE_BOTTOM = 10;

// Window heights below which the horizontal bar sits low, 2 pixels above
// the foot rather than 10.
struct LowBarHeights {
    int16_t placed_below;  // a bar added or moved because the text is wider than the window
    int16_t kept_below;    // a bar kept on a window not wide enough to lose it
};

RCT hbar_rect(const RCT& c, bool low) {
    return low ? RCT{i16(c.bottom - 22), i16(c.left + SIDE), i16(c.bottom - 2), i16(c.right - RIGHT_GAP)}
               : RCT{i16(c.bottom - 30), i16(c.left + SIDE), i16(c.bottom - 10), i16(c.right - RIGHT_GAP)};
}

// The text and the vertical bar beside it, down to the same bottom.
void place_text(WINDOW win, TXEDIT tx, const RCT& c, bool has_bar) {
    RCT text = document_text_rect(c, has_bar);
    TX_SET_BORDER(tx, &text);
    RCT bar = document_vbar_rect(c, has_bar);
    if (WINDOW v = GET_CTL_WINDOW(win, DOC_VSCROLL_ID)) MOVE_WINDOW(v, &bar);
}

// Adds, moves or removes the horizontal bar by how much wider the window
// is than its text was; true when the bar was removed.
bool fit_horizontal_bar(WINDOW win, TXEDIT tx, const RCT& c, LowBarHeights low) {
    RCT v{};
    XVTWI_TX_GET_VIEW(tx, &v);
    int w = c.right - c.left, h = c.bottom - c.top, vw = v.right - v.left;
    WINDOW bar = GET_CTL_WINDOW(win, DOC_HSCROLL_ID);
    bool has_bar = true, removed = false;
    if (w < vw + WIDER_THAN_TEXT) {
        RCT r = hbar_rect(c, h < low.placed_below);
        if (!bar)
            CREATE_CONTROL(WC_HSCROLL, &r, "", win, 0, 0, DOC_HSCROLL_ID);
        else
            MOVE_WINDOW(bar, &r);
    } else if (bar) {
        if (w > WIDE_WINDOW) {
            CLOSE_WINDOW(bar);
            has_bar = false;
            removed = true;
        } else {
            RCT r = hbar_rect(c, h < low.kept_below);
            MOVE_WINDOW(bar, &r);
        }
    } else {
        has_bar = false;
    }
    place_text(win, tx, c, has_bar);
    return removed;
}

RCT client_of(WINDOW win) {
    RCT c{};
    GET_CLIENT_RECT(win, &c);
    return c;
}

void invalidate_client(WINDOW win) {
    RCT c = client_of(win);
    INVALIDATE_RECT(win, &c);
}

}  // namespace

RCT document_text_rect(const RCT& c, bool has_bar) {
    return RCT{i16(c.top + TEXT_TOP), i16(c.left + SIDE), i16(c.bottom - (has_bar ? 30 : 2)), i16(c.right - RIGHT_GAP)};
}

RCT document_vbar_rect(const RCT& c, bool has_bar) {
    RCT text = document_text_rect(c, has_bar);
    return RCT{text.top, i16(c.right - RIGHT_GAP), text.bottom, i16(c.right - SIDE)};
}

RCT opening_rect(int16_t bottom) {
    RCT t = client_of(task_window());
    return RCT{i16(t.top + OPENING_TOP), i16(t.left + OPENING_SIDE), i16(t.bottom - bottom),
               i16(t.right - OPENING_SIDE)};
}

std::vector<WINDOW> document_windows() {
    std::vector<WINDOW> out;
    WINDOW task = task_window();
    XVT_SLIST list = LIST_WINDOWS();
    for (SLIST_ITEM e = SLIST_FIRST(list); e; e = SLIST_NEXT(list, e)) {
        long data = 0;
        SLIST_GET(list, e, &data);
        auto w = static_cast<WINDOW>(data);
        if (w != task && GET_WINDOW_TYPE(w) == W_DOC) out.push_back(w);
    }
    SLIST_DISPOSE(list);
    return out;
}

void layout_document(WINDOW win) {
    TXEDIT tx = text_of(win);
    if (fit_horizontal_bar(win, tx, client_of(win), LowBarHeights{.placed_below = 50, .kept_below = 60})) TX_RESET(tx);
    int32_t lines = TX_GET_NUM_LINES(tx), first = 0, offset = 0;
    TX_GET_ORIGIN(tx, nullptr, nullptr, &first, &offset);
    update_scroll_bars(tx, first, lines, offset);
    invalidate_client(win);
}

void tile_documents() {
    std::vector<WINDOW> docs = document_windows();
    auto n = static_cast<int>(docs.size());
    if (n == 0) return;
    int rows = static_cast<int>(std::sqrt(static_cast<double>(n)));
    double per_row = static_cast<double>(n) / rows;
    int cols = static_cast<int>(per_row);
    if (static_cast<int>(std::ceil(per_row)) != cols) ++rows;

    WINDOW task = task_window();
    RCT t = client_of(task);
    int cell_w = t.right / cols, cell_h = t.bottom / rows;
    for (int k = 0; k < n; ++k) {
        WINDOW win = docs[static_cast<size_t>(k)];
        RESTORE_WINDOW(win);  // a minimized one takes its cell like the others
        int x = (k % cols) * cell_w, y = (k / cols) * cell_h;
        // The frame's width on each side, from the client and outer rectangles.
        RCT c = client_of(win), outer{};
        PNT corners[2] = {{c.top, c.left}, {c.bottom, c.right}};
        TRANSLATE_POINTS(win, task, corners, 2);
        if (!GET_OUTER_RECT(win, &outer)) continue;
        RCT cell{i16(y + corners[0].v - outer.top), i16(x + corners[0].h - outer.left),
                 i16(y + cell_h - (outer.bottom - corners[1].v)), i16(x + cell_w - (outer.right - corners[1].h))};
        MOVE_WINDOW(win, &cell);
        TXEDIT tx = text_of(win);
        fit_horizontal_bar(win, tx, client_of(win), LowBarHeights{.placed_below = 50, .kept_below = 50});
        update_scroll_bars(tx, 0, TX_GET_NUM_LINES(tx), 0);
        TX_RESET(tx);
        invalidate_client(win);
    }
}

void cascade_documents() {
    std::vector<WINDOW> docs = document_windows();
    if (docs.empty()) return;
    int sx = GET_VALUE(0, ATTR_DOC_STAGGER_HORZ), sy = GET_VALUE(0, ATTR_DOC_STAGGER_VERT);
    RCT base = opening_rect(CASCADE_BOTTOM);
    int k = 1;
    for (WINDOW win : docs) {
        RCT r{i16(base.top + k * sy), i16(base.left + k * sx), i16(base.bottom + k * sy), i16(base.right + k * sx)};
        ++k;
        RESTORE_WINDOW(win);
        MOVE_WINDOW(win, &r);
        SET_FRONT_WINDOW(win);
        if (WINDOW bar = GET_CTL_WINDOW(win, DOC_HSCROLL_ID)) CLOSE_WINDOW(bar);
        TXEDIT tx = text_of(win);
        place_text(win, tx, client_of(win), false);
        int32_t lines = TX_GET_NUM_LINES(tx);
        TX_RESET(tx);
        update_scroll_bars(tx, 0, lines, 0);
        invalidate_client(win);
    }
}
