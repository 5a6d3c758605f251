// Text-edit objects: paragraphs wrapped into lines that fit the view, drawn
// into their window, scrolled by lines and pixels.
//
// The view is the rectangle less a 4-pixel inset when framed. Lines are
// wrapped at blanks; a word wider than the view stays whole on a line of its
// own (the horizontal offset reveals it). An empty paragraph is one empty
// line. The scroll callback hears of every change of first line, line count
// or horizontal offset while drawing is not suspended.
//
// The caret lives in the text readers get (paragraphs joined by line ends).
// An offset belongs to the wrapped line it starts; a wrapped line's last
// place is before its final blank, so that every place is on one line. Keys
// go on from what the user sees: the program scrolls for its keys first,
// and where that moved the view, the caret keeps its row; a caret the wheel
// or a bar left out of sight starts from the view's nearest line. The view
// then follows the caret by as little as it can, except across where the
// program has just scrolled the view itself.
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QTextBoundaryFinder>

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

// Lines are measured once: a shaping pass is most of a caption's cost.
void wrap_paragraph(TxRec& t, size_t p, int width, const QFontMetrics& fm) {
    const std::string& s = t.pars[p];
    size_t n = s.size(), start = 0;
    if (n == 0 || !(t.attrs & TX_WRAP)) {
        t.lines.push_back({p, 0, n});
        t.widest = std::max(t.widest, n ? width_of(fm, s, 0, n) : 0);
        return;
    }
    while (start < n) {
        // Most often the rest of the paragraph fits: one measurement.
        if (const int rest = width_of(fm, s, start, n - start); rest <= width) {
            t.lines.push_back({p, start, n - start});
            t.widest = std::max(t.widest, rest);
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
        t.widest = std::max(t.widest, width_of(fm, s, start, end - start));
        start = end;
    }
}

void ensure_wrapped(TxRec& t) {
    if (t.wrapped) return;
    t.wrapped = true;
    t.lines.clear();
    t.par_start.clear();
    int32_t at = 0;
    for (const std::string& par : t.pars) {
        t.par_start.push_back(at);
        at += static_cast<int32_t>(par.size()) + 1;
    }
    const QFontMetrics& fm = font_metrics(t.font);
    int width = view_of(t).width();
    t.widest = 0;
    for (size_t p = 0; p < t.pars.size(); ++p) wrap_paragraph(t, p, width, fm);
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

// ---- The caret's places ----------------------------------------------------

int32_t text_length(TxRec& t) {
    ensure_wrapped(t);
    return t.pars.empty() ? 0 : t.par_start.back() + static_cast<int32_t>(t.pars.back().size());
}

int32_t line_start(const TxRec& t, size_t i) {
    return t.par_start[t.lines[i].par] + static_cast<int32_t>(t.lines[i].start);
}

bool ends_paragraph(const TxRec& t, size_t i) {
    return i + 1 == t.lines.size() || t.lines[i + 1].par != t.lines[i].par;
}

// The line's last place: its end when it ends a paragraph, else before the
// blank it was wrapped at.
int32_t line_end(const TxRec& t, size_t i) {
    auto len = static_cast<int32_t>(t.lines[i].len);
    return line_start(t, i) + (ends_paragraph(t, i) || len == 0 ? len : len - 1);
}

size_t line_of(TxRec& t, int32_t offset) {
    ensure_wrapped(t);
    size_t lo = 0, hi = t.lines.size();
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        if (line_start(t, mid) <= offset)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Pixels from the line's start to a place on it.
int x_on_line(const TxRec& t, size_t i, int32_t offset) {
    const TxLine& l = t.lines[i];
    auto col = static_cast<size_t>(std::clamp(offset - line_start(t, i), 0, static_cast<int32_t>(l.len)));
    return width_of(font_metrics(t.font), t.pars[l.par], l.start, col);
}

int x_of(TxRec& t, int32_t offset) {
    ensure_wrapped(t);
    return t.lines.empty() ? 0 : x_on_line(t, line_of(t, offset), offset);
}

// The place on line i nearest to x, or (`under`) the character x falls on.
int32_t place_at_x(const TxRec& t, size_t i, int x, bool under = false) {
    int32_t start = line_start(t, i), end = line_end(t, i);
    int before = 0;
    for (int32_t o = start; o < end; ++o) {
        int after = x_on_line(t, i, o + 1);
        if (x < (under ? after : (before + after + 1) / 2)) return o;
        before = after;
    }
    return end;
}

int32_t selection_start(const TxRec& t) { return std::min(t.caret, t.anchor); }
int32_t selection_end(const TxRec& t) { return std::max(t.caret, t.anchor); }

// Scrolls by as little as shows the caret: down or up to its line and,
// unless told not to, across to its x.
void follow_caret(TxRec& t, bool across) {
    clamp_origin(t);
    if (t.lines.empty()) return;
    auto line = static_cast<int32_t>(line_of(t, t.caret));
    int32_t visible = std::max(1, visible_lines(t));
    if (line < t.first)
        t.first = line;
    else if (line >= t.first + visible)
        t.first = line - visible + 1;
    if (!across) return;
    int x = x_of(t, t.caret), width = view_of(t).width();
    if (x < t.offset)
        t.offset = x;
    else if (x >= t.offset + width)
        t.offset = x - width + 1;
}

// The window's keys and clicks go to its text-edit, unless it is a task
// window: there they are the program's (the arrows step its pictures), and
// its text-edits are captions.
bool takes_keys(const TxRec& t) {
    WinRec* rec = find_window_quiet(t.win);
    return rec && rec->kind != W_TASK;
}

bool has_keyboard(const TxRec& t) {
    WinRec* rec = find_window_quiet(t.win);
    return takes_keys(t) && rec->client && rec->client->hasFocus();
}

// The text-edit drawn whole, or only the caret's row: all a change of
// focus alters is the caret, and a document's text is long.
void draw(TxRec& t, bool caret_row = false) {
    if (t.suspended) return;
    WinRec* rec = find_window_quiet(t.win);
    QRect outer = qrect(t.border);
    if (!rec || rec->backing.isNull() || outer.isEmpty()) return;
    ensure_wrapped(t);
    const int64_t only = caret_row && !t.lines.empty() ? static_cast<int64_t>(line_of(t, t.caret)) : -1;
    QRect view = view_of(t);
    const int lh = line_height(t);
    if (only >= 0) {
        outer = QRect(view.left(), view.top() + static_cast<int>(only - t.first) * lh, view.width(), lh) & view;
        if (outer.isEmpty()) return;
    }
    QPainter p(&rec->backing.paint_on(outer));
    p.fillRect(outer, Qt::white);
    if (only < 0 && (t.attrs & TX_BORDER)) {
        p.setPen(Qt::black);
        p.drawRect(outer.adjusted(0, 0, -1, -1));
    }
    if (!view.isEmpty()) {
        const QFontMetrics& fm = font_metrics(t.font);
        p.setClipRect(only < 0 ? view : outer);
        p.setFont(qt_font(t.font));
        p.setPen(Qt::black);
        const QPalette palette = QApplication::palette();
        const int32_t sel_start = selection_start(t), sel_end = selection_end(t);
        const bool caret_shows = has_keyboard(t);
        const int left = view.left() - t.offset;
        int y = view.top();
        for (size_t i = static_cast<size_t>(t.first); i < t.lines.size() && y < view.bottom() + 1; ++i, y += lh) {
            if (only >= 0 && static_cast<int64_t>(i) != only) continue;
            const TxLine& l = t.lines[i];
            const QString shown = QString::fromLatin1(t.pars[l.par].data() + l.start, static_cast<int>(l.len));
            const int32_t start = line_start(t, i);
            const int32_t from = std::max(sel_start, start);
            const int32_t to = std::min(sel_end, start + static_cast<int32_t>(l.len));
            QRect selected;
            if (from < to) {
                int x1 = x_on_line(t, i, from), x2 = x_on_line(t, i, to);
                selected = QRect(left + x1, y, x2 - x1, lh);
                p.fillRect(selected, palette.color(QPalette::Highlight));
            }
            p.setPen(Qt::black);
            p.drawText(QPoint(left, y + fm.ascent()), shown);
            if (!selected.isEmpty()) {
                p.save();
                p.setClipRect(selected & view);
                p.setPen(palette.color(QPalette::HighlightedText));
                p.drawText(QPoint(left, y + fm.ascent()), shown);
                p.restore();
            }
            // A steady line: a blinking one would keep the program awake.
            if (caret_shows && line_of(t, t.caret) == i)
                p.fillRect(std::min(left + x_on_line(t, i, t.caret), view.right()), y, 1, lh, Qt::black);
        }
        if (caret_shows && t.lines.empty()) p.fillRect(view.left(), view.top(), 1, lh, Qt::black);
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

// Places the caret and the selection's other end, brings the view to the
// caret, redraws and tells the scroll callback and readers what changed.
void place_caret(TXEDIT handle, int32_t caret, int32_t anchor, bool across = true, bool keep_goal = false) {
    TxRec* t = find_tx(handle);
    if (!t) return;
    int32_t length = text_length(*t);
    caret = std::clamp(caret, 0, length);
    anchor = std::clamp(anchor, 0, length);
    const int32_t was_caret = t->caret, was_start = selection_start(*t), was_end = selection_end(*t);
    t->caret = caret;
    t->anchor = anchor;
    if (!keep_goal) t->goal_x = -1;
    follow_caret(*t, across);
    const int32_t start = selection_start(*t), end = selection_end(*t);
    const WINDOW win = t->win;
    changed(handle);
    // An empty selection going along with the caret is no news.
    if ((start != was_start || end != was_end) && (start != end || was_start != was_end))
        announce_selection(win, start, end);
    if (caret != was_caret) announce_caret(win, caret);
}

// Back to the start with nothing selected, as when the text is new.
void caret_home(TxRec& t) {
    const bool moved = t.caret != 0, selected = t.anchor != t.caret;
    t.caret = t.anchor = 0;
    t.goal_x = -1;
    t.seen_first = t.seen_offset = 0;
    if (selected) announce_selection(t.win, 0, 0);
    if (moved) announce_caret(t.win, 0);
}

// The selection onto the clipboard; a text-edit made not to be copied
// from copies nothing.
void copy_selection(TxRec& t) {
    if ((t.attrs & TX_NOCOPY) || t.caret == t.anchor) return;
    std::string text;
    for (size_t p = 0; p < t.pars.size(); ++p) text += (p ? "\n" : "") + t.pars[p];
    const auto start = static_cast<size_t>(selection_start(t));
    QGuiApplication::clipboard()->setText(
        latin1(text.substr(start, static_cast<size_t>(selection_end(t)) - start).c_str()));
}

// The start of the word after the caret, or before it; the text's end or
// start when there is none. Words are those readers are given (Qt's word
// boundaries, where a word starts at a letter or digit), so that the word
// Orca speaks after the move is the one the caret went to.
int32_t word_start_from(const TxRec& t, int32_t caret, bool forward) {
    QString text;
    for (size_t p = 0; p < t.pars.size(); ++p) text += (p ? "\n" : "") + QString::fromLatin1(t.pars[p].c_str());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(caret);
    for (;;) {
        const qsizetype at = forward ? words.toNextBoundary() : words.toPreviousBoundary();
        if (at < 0) return forward ? static_cast<int32_t>(text.size()) : 0;
        if (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem) return static_cast<int32_t>(at);
    }
}

bool is_copy(int16_t ch, bool control) { return ch == 3 || (control && (ch == 'c' || ch == 'C')); }

void key(TXEDIT handle, int16_t ch, bool shift, bool control) {
    TxRec* found = find_tx(handle);
    if (!found || !has_keyboard(*found)) return;
    TxRec& t = *found;
    if (is_copy(ch, control)) return copy_selection(t);
    if (ch < K_UP || ch > K_END) return;
    clamp_origin(t);
    const int32_t length = text_length(t);
    const auto count = static_cast<int32_t>(t.lines.size());
    if (count == 0) return;
    const int32_t visible = std::max(1, visible_lines(t));
    const bool to_an_end = control && (ch == K_HOME || ch == K_END);
    int32_t caret = std::min(t.caret, length);
    int goal = t.goal_x >= 0 ? t.goal_x : x_of(t, caret);
    auto line = static_cast<int32_t>(line_of(t, caret));
    // Out of the sight the user had before this key: start from there.
    if (!to_an_end && (line < t.seen_first || line >= t.seen_first + visible)) {
        line = std::clamp(line < t.seen_first ? t.seen_first : t.seen_first + visible - 1, 0, count - 1);
        caret = place_at_x(t, static_cast<size_t>(line), goal);
    }
    // How far the program's own scrolling for this key moved the view.
    const int32_t scrolled = t.first - t.seen_first;
    bool keep_goal = false;
    switch (ch) {
        case K_LEFT: caret = control ? word_start_from(t, caret, false) : std::max(0, caret - 1); break;
        case K_RIGHT: caret = control ? word_start_from(t, caret, true) : std::min(length, caret + 1); break;
        case K_UP:
        case K_DOWN:
        case K_PREV:
        case K_NEXT: {
            int32_t step = 1;
            if (ch == K_PREV) step = scrolled < 0 ? -scrolled : visible;
            if (ch == K_NEXT) step = scrolled > 0 ? scrolled : visible;
            if (ch == K_UP || ch == K_PREV) step = -step;
            line = std::clamp(line + step, 0, count - 1);
            caret = place_at_x(t, static_cast<size_t>(line), goal);
            keep_goal = true;
            break;
        }
        case K_HOME: caret = control ? 0 : line_start(t, static_cast<size_t>(line)); break;
        case K_END: caret = control ? length : line_end(t, static_cast<size_t>(line)); break;
        default: return;
    }
    if (keep_goal) t.goal_x = goal;
    // Where the program has just scrolled across for this key, its scrolling stands.
    place_caret(handle, caret, shift ? t.anchor : caret, t.offset == t.seen_offset, keep_goal);
}

void click(TXEDIT handle, const EVENT& ev) {
    TxRec* t = find_tx(handle);
    if (!t || ev.v.mouse.button != 0) return;
    QPoint at(ev.v.mouse.where.h, ev.v.mouse.where.v);
    if (!view_of(*t).contains(at)) return;
    int32_t offset = tx_offset_at(handle, at);
    if (offset < 0) offset = text_length(*t);
    // Read-only text made not to be copied from selects nothing by a click.
    bool extend = ev.v.mouse.shift && !((t->attrs & TX_READONLY) && (t->attrs & TX_NOCOPY));
    place_caret(handle, offset, extend ? t->anchor : offset);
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
    if (!ep) return;
    TXEDIT keyboard = window_text_edit(win);
    switch (ep->type) {
        case E_UPDATE: draw_window_text_edits(win); break;
        case E_FOCUS:
            // The caret comes or goes; a caption has none.
            for (auto& [handle, t] : text_edits())
                if (t.win == win && takes_keys(t)) draw(t, true);
            break;
        case E_MOUSE_DOWN:
            if (keyboard != BAD_TXEDIT) click(keyboard, *ep);
            break;
        case E_CHAR:
            if (keyboard != BAD_TXEDIT) key(keyboard, ep->v.chr.ch, ep->v.chr.shift, ep->v.chr.control);
            break;
        default: break;
    }
    for (auto& [handle, t] : text_edits()) {
        if (t.win != win) continue;
        t.seen_first = t.first;
        t.seen_offset = t.offset;
    }
}

TXEDIT window_text_edit(WINDOW win) {
    for (auto& [handle, t] : text_edits())
        if (t.win == win && takes_keys(t)) return handle;
    return BAD_TXEDIT;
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
    caret_home(*t);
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
    caret_home(*t);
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

int32_t TX_GET_CARET(TXEDIT tx) {
    TxRec* t = find_tx(tx);
    return t ? std::min(t->caret, text_length(*t)) : 0;
}

void TX_SET_CARET(TXEDIT tx, int32_t offset) { place_caret(tx, offset, offset); }

bool TX_GET_SELECTION(TXEDIT tx, int32_t* start, int32_t* end) {
    TxRec* t = find_tx(tx);
    int32_t s = t ? selection_start(*t) : 0, e = t ? selection_end(*t) : 0;
    if (start) *start = s;
    if (end) *end = e;
    return s != e;
}

void TX_SET_SELECTION(TXEDIT tx, int32_t anchor, int32_t caret) { place_caret(tx, caret, anchor); }

bool XVTWI_TX_GET_LINE_OF(TXEDIT tx, int32_t offset, int32_t* line, int32_t* column) {
    TxRec* t = find_tx(tx);
    if (!t) return false;
    ensure_wrapped(*t);
    offset = std::clamp(offset, 0, text_length(*t));
    size_t i = line_of(*t, offset);
    if (line) *line = static_cast<int32_t>(i);
    if (column) *column = t->lines.empty() ? 0 : offset - line_start(*t, i);
    return true;
}

QRect tx_char_rect(TXEDIT tx, int32_t offset) {
    TxRec* t = find_tx(tx);
    if (!t) return {};
    clamp_origin(*t);
    if (t->lines.empty()) return {};
    offset = std::clamp(offset, 0, text_length(*t));
    size_t i = line_of(*t, offset);
    const QRect view = view_of(*t);
    const int lh = line_height(*t);
    const int x = x_on_line(*t, i, offset);
    // A line end has the width of a blank.
    int width = offset < line_start(*t, i) + static_cast<int32_t>(t->lines[i].len)
                    ? x_on_line(*t, i, offset + 1) - x
                    : font_metrics(t->font).horizontalAdvance(QLatin1Char(' '));
    return QRect(view.left() - t->offset + x, view.top() + (static_cast<int>(i) - t->first) * lh, std::max(1, width),
                 lh);
}

int32_t tx_offset_at(TXEDIT tx, QPoint at) {
    TxRec* t = find_tx(tx);
    if (!t) return -1;
    clamp_origin(*t);
    const QRect view = view_of(*t);
    if (!view.contains(at)) return -1;
    const int32_t i = t->first + (at.y() - view.top()) / line_height(*t);
    if (i >= static_cast<int32_t>(t->lines.size())) return -1;
    return place_at_x(*t, static_cast<size_t>(i), at.x() - view.left() + t->offset, true);
}

bool tx_line_range(TXEDIT tx, int32_t offset, int32_t* start, int32_t* end) {
    TxRec* t = find_tx(tx);
    if (!t) return false;
    ensure_wrapped(*t);
    if (t->lines.empty()) {
        *start = *end = 0;
        return true;
    }
    const int32_t length = text_length(*t);
    size_t i = line_of(*t, std::clamp(offset, 0, length));
    *start = line_start(*t, i);
    *end = i + 1 < t->lines.size() ? line_start(*t, i + 1) : length;
    return true;
}

void tx_show_range(TXEDIT tx, int32_t start, int32_t end) {
    TxRec* t = find_tx(tx);
    if (!t) return;
    const int32_t caret = t->caret;
    t->caret = std::clamp(end, 0, text_length(*t));
    follow_caret(*t, true);
    t->caret = std::clamp(start, 0, text_length(*t));
    follow_caret(*t, true);
    t->caret = caret;
    changed(tx);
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
