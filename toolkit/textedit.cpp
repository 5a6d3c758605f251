// Text-edit objects: paragraphs wrapped into lines that fit the view, drawn
// into their window, scrolled by lines and pixels.
//
// The view is the rectangle less a 4-pixel inset when framed. Lines are
// wrapped at blanks; a word wider than the view stays whole on a line of its
// own (the horizontal offset reveals it). An empty paragraph is one empty
// line. The scroll callback hears of every change of first line, line count
// or horizontal offset while drawing is not suspended.
#include <QFontMetrics>
#include <QPainter>

#include "backend.h"
#include "xvt_tx.h"

namespace {

std::map<TXEDIT, TxRec>& text_edits() { return backend().text_edits.table; }

TxRec* find_tx(TXEDIT tx) {
    auto& t = text_edits();
    auto it = t.find(tx);
    if (it == t.end()) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    return &it->second;
}

QRect view_of(const TxRec& t) {
    int inset = (t.attrs & TX_BORDER) ? 4 : 0;
    return qrect(t.border).adjusted(inset, inset, -inset, -inset);
}

int line_height(const TxRec& t) {
    const QFontMetrics& fm = font_metrics(t.font);
    return std::max(1, fm.leading() + fm.ascent() + fm.descent());
}

int width_of(const QFontMetrics& fm, const std::string& s, size_t start, size_t len) {
    return fm.horizontalAdvance(QString::fromLatin1(s.data() + start, static_cast<int>(len)));
}

void wrap_paragraph(TxRec& t, size_t p, int width, const QFontMetrics& fm) {
    const std::string& s = t.pars[p];
    size_t n = s.size(), start = 0;
    if (n == 0 || !(t.attrs & TX_WRAP)) {
        t.lines.push_back({p, 0, n});
        return;
    }
    while (start < n) {
        // Most often the rest of the paragraph fits: one measurement.
        if (width_of(fm, s, start, n - start) <= width) {
            t.lines.push_back({p, start, n - start});
            return;
        }
        size_t end = start;  // end of what fits so far, blanks after it included
        bool any = false;
        for (size_t i = start; i < n;) {
            size_t j = i;
            while (j < n && s[j] == ' ') ++j;  // leading blanks belong to the word
            while (j < n && s[j] != ' ') ++j;
            if (any && width_of(fm, s, start, j - start) > width) break;
            any = true;
            while (j < n && s[j] == ' ') ++j;
            end = i = j;
        }
        t.lines.push_back({p, start, end - start});
        start = end;
    }
}

void ensure_wrapped(TxRec& t) {
    if (t.wrapped) return;
    t.wrapped = true;
    t.lines.clear();
    const QFontMetrics& fm = font_metrics(t.font);
    int width = view_of(t).width();
    for (size_t p = 0; p < t.pars.size(); ++p) wrap_paragraph(t, p, width, fm);
    t.widest = 0;
    for (const TxLine& l : t.lines) t.widest = std::max(t.widest, width_of(fm, t.pars[l.par], l.start, l.len));
}

int visible_lines(const TxRec& t) { return std::max(0, view_of(t).height() / line_height(t)); }

int widest_line(TxRec& t) {
    ensure_wrapped(t);
    return t.widest;
}

void clamp_origin(TxRec& t) {
    ensure_wrapped(t);
    int32_t max_first = std::max<int32_t>(0, static_cast<int32_t>(t.lines.size()) - visible_lines(t));
    t.first = std::clamp(t.first, 0, max_first);
    int32_t max_offset = std::max(0, widest_line(t) - view_of(t).width());
    t.offset = std::clamp(t.offset, 0, max_offset);
}

void draw(TxRec& t) {
    if (t.suspended) return;
    WinRec* rec = find_window_quiet(t.win);
    QRect outer = qrect(t.border);
    if (!rec || rec->backing.isNull() || outer.isEmpty()) return;
    ensure_wrapped(t);
    QPainter p(&rec->backing);
    p.fillRect(outer, Qt::white);
    if (t.attrs & TX_BORDER) {
        p.setPen(Qt::black);
        p.drawRect(outer.adjusted(0, 0, -1, -1));
    }
    QRect view = view_of(t);
    if (!view.isEmpty()) {
        const QFontMetrics& fm = font_metrics(t.font);
        int lh = line_height(t);
        p.setClipRect(view);
        p.setFont(qt_font(t.font));
        p.setPen(Qt::black);
        int y = view.top();
        for (size_t i = static_cast<size_t>(t.first); i < t.lines.size() && y < view.bottom() + 1; ++i, y += lh) {
            const TxLine& l = t.lines[i];
            p.drawText(QPoint(view.left() - t.offset, y + fm.ascent()),
                       QString::fromLatin1(t.pars[l.par].data() + l.start, static_cast<int>(l.len)));
        }
    }
    paint_now(rec, outer);
}

// Tells the scroll callback what changed since it was last told. A new
// font or view may leave the line count as it was while changing how many
// lines the view holds or how wide the text is against it; the count is
// told again then, so that scroll bars are sized afresh.
void report(TXEDIT handle, TxRec& t) {
    if (t.suspended) return;
    clamp_origin(t);
    auto lines = static_cast<int32_t>(t.lines.size());
    int32_t visible = visible_lines(t), view_width = view_of(t).width();
    bool measures_changed = visible != t.told_visible || t.widest != t.told_widest || view_width != t.told_view_width;
    int32_t first = t.first == t.told_first ? -1 : t.first;
    int32_t count = lines == t.told_lines && !measures_changed ? -1 : lines;
    int32_t offset = t.offset == t.told_offset ? -1 : t.offset;
    t.told_first = t.first;
    t.told_lines = lines;
    t.told_offset = t.offset;
    t.told_visible = visible;
    t.told_widest = t.widest;
    t.told_view_width = view_width;
    if (t.callback && (first != -1 || count != -1 || offset != -1)) t.callback(handle, first, count, offset);
}

// After a change: redraw and report, unless suspended. The callback may
// destroy the text-edit, so it runs last.
void changed(TXEDIT handle) {
    TxRec* t = find_tx(handle);
    if (!t || t->suspended) return;
    clamp_origin(*t);
    draw(*t);
    report(handle, *t);
}

}  // namespace

TXEDIT TX_CREATE(WINDOW win, const RCT* rct, uint32_t attrs, const FONT* font, int16_t, int32_t) {
    if (!rct || !find_window(win)) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return BAD_TXEDIT;
    }
    TXEDIT& next_handle = backend().text_edits.next;
    if (next_handle == INT16_MAX) {
        SET_XVTERRNO(XVT_ERR_NO_MEMORY);
        return BAD_TXEDIT;
    }
    TXEDIT handle = next_handle++;
    TxRec& t = text_edits()[handle];
    t.win = win;
    t.border = *rct;
    t.attrs = attrs;
    t.font = font ? *font : FONT{FF_SYSTEM, FS_NORMAL, 10};
    changed(handle);
    return handle;
}

void TX_DESTROY(TXEDIT tx) {
    if (text_edits().erase(tx) == 0) SET_XVTERRNO(XVT_ERR_BAD_ARG);
}

WINDOW TX_GET_WINDOW(TXEDIT tx) {
    TxRec* t = find_tx(tx);
    return t ? t->win : 0;
}

void TX_EVENT(WINDOW win, EVENT* ep) {
    if (!ep || ep->type != E_UPDATE) return;
    draw_window_text_edits(win);
}

void draw_window_text_edits(WINDOW win) {
    for (auto& entry : text_edits())
        if (entry.second.win == win) draw(entry.second);
}

void destroy_window_text_edits(WINDOW win) {
    std::erase_if(text_edits(), [win](const auto& entry) { return entry.second.win == win; });
}

void TX_CLEAR(TXEDIT tx) {
    TxRec* t = find_tx(tx);
    if (!t) return;
    t->pars.clear();
    t->wrapped = false;
    t->first = t->offset = 0;
    changed(tx);
}

bool TX_ADD_PAR(TXEDIT tx, int32_t par, const char* text) {
    TxRec* t = find_tx(tx);
    if (!t || !text) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return false;
    }
    if (par < 0 || static_cast<size_t>(par) >= t->pars.size())
        t->pars.emplace_back(text);
    else
        t->pars.insert(t->pars.begin() + par, text);
    t->wrapped = false;
    changed(tx);
    return true;
}

void TX_SUSPEND(TXEDIT tx) {
    if (TxRec* t = find_tx(tx)) ++t->suspended;
}

void TX_RESUME(TXEDIT tx) {
    TxRec* t = find_tx(tx);
    if (!t || t->suspended == 0) return;
    if (--t->suspended == 0) changed(tx);
}

void TX_SET_BORDER(TXEDIT tx, const RCT* rct) {
    TxRec* t = find_tx(tx);
    if (!t || !rct) return;
    // Moving without a change of width keeps the lines as they are.
    if (rct->right - rct->left != t->border.right - t->border.left) t->wrapped = false;
    t->border = *rct;
    // The window redraws the area it is moved into; only the scroll state
    // is reported here.
    if (!t->suspended) report(tx, *t);
}

void TX_SET_FONT(TXEDIT tx, const FONT* font) {
    TxRec* t = find_tx(tx);
    if (!t || !font) return;
    t->font = *font;
    TX_RESET(tx);
}

void TX_RESET(TXEDIT tx) {
    TxRec* t = find_tx(tx);
    if (!t) return;
    t->wrapped = false;
    t->first = t->offset = 0;
    changed(tx);
}

int32_t TX_GET_NUM_LINES(TXEDIT tx) {
    TxRec* t = find_tx(tx);
    if (!t) return 0;
    ensure_wrapped(*t);
    return static_cast<int32_t>(t->lines.size());
}

void TX_GET_ORIGIN(TXEDIT tx, int32_t* par, int32_t* chr, int32_t* line, int32_t* offset) {
    TxRec* t = find_tx(tx);
    if (!t) return;
    clamp_origin(*t);
    bool any = !t->lines.empty();
    if (par) *par = any ? static_cast<int32_t>(t->lines[static_cast<size_t>(t->first)].par) : 0;
    if (chr) *chr = any ? static_cast<int32_t>(t->lines[static_cast<size_t>(t->first)].start) : 0;
    if (line) *line = t->first;
    if (offset) *offset = t->offset;
}

void TX_VSCROLL(TXEDIT tx, int32_t lines) {
    TxRec* t = find_tx(tx);
    if (!t) return;
    t->first -= lines;
    changed(tx);
}

void TX_HSCROLL(TXEDIT tx, int32_t pixels) {
    TxRec* t = find_tx(tx);
    if (!t) return;
    t->offset -= pixels;
    changed(tx);
}

void TX_SET_SCROLL_CALLBACK(TXEDIT tx, TX_SCROLL_CALLBACK callback) {
    if (TxRec* t = find_tx(tx)) t->callback = callback;
}

FONT* XVTWI_TX_GET_FONT(TXEDIT tx, FONT* font) {
    TxRec* t = find_tx(tx);
    if (!t || !font) return nullptr;
    *font = t->font;
    return font;
}

int32_t XVTWI_TX_GET_TEXT_WIDTH(TXEDIT tx) {
    TxRec* t = find_tx(tx);
    return t ? widest_line(*t) : 0;
}

RCT* XVTWI_TX_GET_VIEW(TXEDIT tx, RCT* view) {
    TxRec* t = find_tx(tx);
    if (!t || !view) return nullptr;
    QRect v = view_of(*t);
    *view = rct_of(v);
    return view;
}

std::string window_text(WINDOW win) {
    std::string out;
    bool first = true;
    for (const auto& [handle, t] : text_edits()) {
        if (t.win != win) continue;
        for (const std::string& par : t.pars) {
            if (!first) out += '\n';
            out += par;
            first = false;
        }
    }
    return out;
}

std::vector<TextEditView> window_text_edits(WINDOW win) {
    std::vector<TextEditView> out;
    for (const auto& [handle, t] : text_edits()) {
        if (t.win != win) continue;
        std::string text;
        for (size_t i = 0; i < t.pars.size(); ++i) text += (i ? "\n" : "") + t.pars[i];
        out.push_back({handle, qrect(t.border), text});
    }
    return out;
}

// ---- Testing surface ------------------------------------------------------

std::vector<std::string> xvt_test_tx_lines(TXEDIT tx) {
    std::vector<std::string> out;
    TxRec* t = find_tx(tx);
    if (!t) return out;
    ensure_wrapped(*t);
    for (const TxLine& l : t->lines) out.push_back(t->pars[l.par].substr(l.start, l.len));
    return out;
}

RCT xvt_test_tx_border(TXEDIT tx) {
    TxRec* t = find_tx(tx);
    return t ? t->border : RCT{};
}

int32_t xvt_test_live_text_edits() { return static_cast<int32_t>(text_edits().size()); }
