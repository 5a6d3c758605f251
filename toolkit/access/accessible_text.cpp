// A document's text on the accessibility bus. Orca reads a text by its
// caret: the offset, the caret-moved events, each character's extents and
// the line at an offset. Lines are the wrapped lines shown, so that "the
// line" Orca speaks on Down is the one the caret went to.
#include <QClipboard>
#include <QGuiApplication>
#include <QTextBoundaryFinder>

#include "accessible.h"

namespace {

// Answers a reader's questions about a document window's text and tells readers when its caret or
// selection moves. Nothing is cached: each DocumentText call finds the window's record again from
// the surface widget, then asks the text edit behind it, so a surface that has gone yields no
// record. The announce functions run the other way, from the window to the bus, after listened_to
// has accepted the window. The test functions at the end go in through Qt's accessible interface,
// and so take the path a reader's calls take.
WinRec* document_of(const QWidget* surface) {
    WinRec* rec = record_of(surface);
    return rec && rec->acc_role == ACC_DOCUMENT && !rec->acc_part ? rec : nullptr;
}

// Readers hear of a window's caret only while it is a live document and
// somebody listens; tests hear of it always.
WinRec* listened_to(WINDOW win) {
    WinRec* rec = find_window_quiet(win);
    // Whether a reader is attached is not asked here; the announce functions ask that after
    // recording the event.
    if (!rec || !rec->created || rec->closing || !rec->client || !document_of(rec->client)) return nullptr;
    return rec;
}

}  // namespace

// BAD_TXEDIT stands for "no document", and the methods below hand it straight to the text edit
// calls without testing it.
TXEDIT DocumentText::text_edit() const {
    WinRec* rec = document_of(surface_);
    return rec ? window_text_edit(rec->handle) : BAD_TXEDIT;
}

QString DocumentText::whole() const {
    WinRec* rec = record_of(surface_);
    // Any window with a record gives its text here, whatever its role, while text_edit() insists
    // on a document.
    return rec ? latin1(window_text(rec->handle).c_str()) : QString();
}

void DocumentText::selection(int index, int* start, int* end) const {
    *start = *end = 0;
    // Only index 0 exists; any other leaves the empty range 0, 0 set above.
    if (index == 0) TX_GET_SELECTION(text_edit(), start, end);
}

// Null pointers because only the yes or no matters here.
int DocumentText::selectionCount() const { return TX_GET_SELECTION(text_edit(), nullptr, nullptr) ? 1 : 0; }

// One selection at most: a new one takes the old one's place.
void DocumentText::addSelection(int start, int end) { TX_SET_SELECTION(text_edit(), start, end); }

void DocumentText::removeSelection(int index) {
    // Putting the caret where it already is relies on that call dropping the selection, so the
    // reader's place is kept.
    if (index == 0) TX_SET_CARET(text_edit(), TX_GET_CARET(text_edit()));
}

void DocumentText::setSelection(int index, int start, int end) {
    if (index == 0) TX_SET_SELECTION(text_edit(), start, end);
}

int DocumentText::cursorPosition() const { return TX_GET_CARET(text_edit()); }

void DocumentText::setCursorPosition(int position) { TX_SET_CARET(text_edit(), position); }

QString DocumentText::text(int start, int end) const {
    QString t = whole();
    // The end is settled first because clamp needs its lower bound no greater than its upper. With
    // 10 characters, (4, -1) gives the last six, and (8, 5) pulls the start back to 5 and gives
    // nothing.
    if (end < 0 || end > t.size()) end = static_cast<int>(t.size());
    start = std::clamp(start, 0, end);
    return t.mid(start, end - start);
}

int DocumentText::characterCount() const { return static_cast<int>(whole().size()); }

#if XVT_QT_GAP_ITEM_AT_START_HANGS
bool item_at(const QString& text, int offset, QAccessible::TextBoundaryType type, QString* item, int* start, int* end) {
    if (type != QAccessible::WordBoundary && type != QAccessible::SentenceBoundary) return false;
    *start = *end = -1;
    item->clear();
    // True with an empty item and -1, -1: the question is answered, so the caller does not go on
    // to Qt's version. An offset equal to the size is valid, as the caret can stand after the last
    // character.
    if (offset < 0 || offset > text.size()) return true;
    QTextBoundaryFinder b(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence,
                          text);
    // The finder also stops at breaks where no item starts or ends, such as between two spaces;
    // those are passed over.
    auto edge = [&b] {
        return (b.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
    };
    // Back to where an item starts or ends, or the text's start: Qt's own
    // goes on past the start and never finds its way forward again.
    b.setPosition(offset);
    while (b.position() > 0 && !edge()) b.toPreviousBoundary();
    *start = static_cast<int>(std::max<qsizetype>(0, b.position()));
    b.setPosition(*start);
    // In "one two", offset 5 goes back to 4 and forward to 7, giving "two". Offset 3 is already an
    // edge, so the item is the space from 3 to 4. A finder that runs out reports -1, which becomes
    // the text's end.
    while (b.toNextBoundary() >= 0 && b.position() < text.size() && !edge()) {
    }
    *end = b.position() < 0 ? static_cast<int>(text.size()) : static_cast<int>(b.position());
    *item = text.mid(*start, *end - *start);
    return true;
}
#endif

QString DocumentText::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
#if XVT_QT_GAP_ITEM_AT_START_HANGS
    if (QString item; item_at(whole(), offset, type, &item, start, end)) return item;
#endif
    // Qt's base class sees only the characters and cannot know where the screen wraps them, so
    // lines alone are worked out here.
    if (type != QAccessible::LineBoundary) return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    *start = *end = -1;
    if (offset < 0 || offset > characterCount() || !tx_line_range(text_edit(), offset, start, end)) return {};
    return text(*start, *end);
}

QString DocumentText::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
    if (type != QAccessible::LineBoundary) return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
    int line_start = 0, line_end = 0;
    *start = *end = -1;
    // The first line has nothing before it, and leaves -1, -1.
    if (offset < 0 || offset > characterCount() || !tx_line_range(text_edit(), offset, &line_start, &line_end) ||
        line_start == 0)
        return {};
    return textAtOffset(line_start - 1, type, start, end);
}

QString DocumentText::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
    if (type != QAccessible::LineBoundary) return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
    int line_start = 0, line_end = 0;
    *start = *end = -1;
    if (offset < 0 || offset > characterCount() || !tx_line_range(text_edit(), offset, &line_start, &line_end) ||
        line_end >= characterCount())
        return {};
    // The line's end is taken as an offset in the next line: from offset 5 in those same lines, it
    // asks again at 20.
    return textAtOffset(line_end, type, start, end);
}

QRect DocumentText::characterRect(int offset) const {
    QRect r = tx_char_rect(text_edit(), offset);
    // The text edit answers in the surface's coordinates, and readers want the screen's.
    return r.isNull() || !surface_ ? QRect() : window_rect_to_global(surface_, r);
}

int DocumentText::offsetAtPoint(const QPoint& point) const {
    return surface_ ? tx_offset_at(text_edit(), surface_->mapFromGlobal(point)) : -1;
}

void DocumentText::scrollToSubstring(int start, int end) { tx_show_range(text_edit(), start, end); }

QString DocumentText::attributes(int, int* start, int* end) const {
    *start = 0;
    *end = characterCount();
    return {};
}

void announce_caret(WINDOW win, int32_t caret) {
    WinRec* rec = listened_to(win);
    if (!rec) return;
    // Recorded before the check for a listener, so that tests see the event with no reader
    // running.
    record_accessibility_event("caret " + std::to_string(caret));
    if (!QAccessible::isActive()) return;
    QAccessibleTextCursorEvent event(rec->client, caret);
    QAccessible::updateAccessibility(&event);
}

void announce_selection(WINDOW win, int32_t start, int32_t end) {
    WinRec* rec = listened_to(win);
    if (!rec) return;
    record_accessibility_event("selection " + std::to_string(start) + " " + std::to_string(end));
    if (!QAccessible::isActive()) return;
    QAccessibleTextSelectionEvent event(rec->client, start, end);
    QAccessible::updateAccessibility(&event);
}

// ---- Testing surface ------------------------------------------------------

namespace {

QAccessibleInterface* accessible_of(WINDOW win) {
    WinRec* rec = find_window_quiet(win);
    // Qt keeps the interface it returns, so callers must not delete it.
    return rec && rec->client ? QAccessible::queryAccessibleInterface(rec->client) : nullptr;
}

QAccessibleTextInterface* text_of(WINDOW win) {
    QAccessibleInterface* a = accessible_of(win);
    return a ? a->textInterface() : nullptr;
}

}  // namespace

int32_t xvt_test_text_caret(WINDOW win) {
    QAccessibleTextInterface* t = text_of(win);
    return t ? t->cursorPosition() : -1;
}

bool xvt_test_text_set_caret(WINDOW win, int32_t offset) {
    QAccessibleTextInterface* t = text_of(win);
    if (t) t->setCursorPosition(offset);
    // True means the window has a text interface, not that the caret moved.
    return t != nullptr;
}

RCT xvt_test_text_char_rect(WINDOW win, int32_t offset) {
    QAccessibleTextInterface* t = text_of(win);
    return t ? rct_of(t->characterRect(offset)) : RCT{};
}

int32_t xvt_test_text_offset_at(WINDOW win, PNT screen) {
    QAccessibleTextInterface* t = text_of(win);
    return t ? t->offsetAtPoint(QPoint(screen.h, screen.v)) : -1;
}

XVT_TEST_TEXT_AT xvt_test_text_at(WINDOW win, int32_t offset, char unit) {
    XVT_TEST_TEXT_AT out;
    QAccessibleTextInterface* t = text_of(win);
    if (!t) return out;
    // Any unit other than l, w or s is read as a character.
    QAccessible::TextBoundaryType type = unit == 'l'   ? QAccessible::LineBoundary
                                         : unit == 'w' ? QAccessible::WordBoundary
                                         : unit == 's' ? QAccessible::SentenceBoundary
                                                       : QAccessible::CharBoundary;
    int start = -1, end = -1;
    out.text = t->textAtOffset(offset, type, &start, &end).toStdString();
    out.start = start;
    out.end = end;
    return out;
}

RCT xvt_test_accessible_rect(WINDOW win) {
    QAccessibleInterface* a = accessible_of(win);
    return a ? rct_of(a->rect()) : RCT{};
}

std::string xvt_test_clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

// Text passes as UTF-8 both ways here, unlike the window's own text, which whole() reads as
// Latin-1.
void xvt_test_set_clipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}
