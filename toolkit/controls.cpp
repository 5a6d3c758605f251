// Native controls: push buttons, scroll bars, list buttons and list edits.
// The platform draws them; their activity reaches the parent's handler as
// E_CONTROL.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTimer>

#include "backend.h"

namespace {

void send_control_event(WINDOW ctl, int16_t what = SC_NONE, int32_t pos = 0) {
    WinRec* rec = find_window_quiet(ctl);
    if (!rec || rec->closing) return;
    WINDOW parent = rec->parent;
    EVENT ev{};
    ev.type = E_CONTROL;
    ev.v.ctl.id = rec->ctl_id;
    ev.v.ctl.ci.type = rec->kind;
    ev.v.ctl.ci.win = ctl;
    ev.v.ctl.ci.v.scroll.what = what;
    ev.v.ctl.ci.v.scroll.pos = static_cast<int16_t>(pos);
    WinRec* p = find_window_quiet(parent);
    if (p && p->created && !p->closing) DISPATCH_EVENT(parent, &ev);
}

int16_t scroll_what(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: return SC_LINE_UP;
        case QAbstractSlider::SliderSingleStepAdd: return SC_LINE_DOWN;
        case QAbstractSlider::SliderPageStepSub: return SC_PAGE_UP;
        case QAbstractSlider::SliderPageStepAdd: return SC_PAGE_DOWN;
        // The bar's own menu goes to either end: the text goes with it, as
        // Home and End take it.
        case QAbstractSlider::SliderMove:
        case QAbstractSlider::SliderToMinimum:
        case QAbstractSlider::SliderToMaximum: return SC_THUMBTRACK;
        default: return SC_NONE;
    }
}

// A scroll bar whose thumb stands out from its track: the style's own is
// near-white on a light track. The thumb is drawn over the style's, a flat
// mid grey with a dark edge, so it reads the same under any style.
// Its own menu scrolls the text as the bar's other parts do.
class ScrollBar : public QScrollBar {
public:
    ScrollBar(Qt::Orientation o, QWidget* parent, WINDOW ctl) : QScrollBar(o, parent), ctl_(ctl) {
        connect(this, &QAbstractSlider::actionTriggered, this, [this] { acted_ = true; });
    }

protected:
    // The menu's "Scroll here" sets the value without an action: the thumb
    // goes back, and the program is told where the user pointed, as for a
    // dragged thumb, so the text goes there and the thumb with it.
    void contextMenuEvent(QContextMenuEvent* e) override {
        int before = value();
        acted_ = false;
        QPointer<ScrollBar> alive(this);
        QScrollBar::contextMenuEvent(e);
        // Its other entries are actions, already handed on.
        if (!alive || acted_ || value() == before) return;
        int pointed = value();
        setValue(before);
        send_control_event(ctl_, SC_THUMBTRACK, pointed);
    }

    void paintEvent(QPaintEvent* e) override {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        // With nothing to scroll there is no thumb: styles draw one the
        // whole track long, as if all were in view and could be dragged.
        if (maximum() == minimum()) {
            opt.subControls = QStyle::SubControls(QStyle::SC_All) & ~QStyle::SC_ScrollBarSlider;
            QPainter p(this);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
            return;
        }
        QScrollBar::paintEvent(e);
        QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
        if (thumb.isEmpty()) return;
        QPainter p(this);
        p.fillRect(thumb, isSliderDown() ? QColor(0x80, 0x80, 0x80) : QColor(0x98, 0x98, 0x98));
        p.setPen(QColor(0x5a, 0x5a, 0x5a));
        p.drawRect(thumb.adjusted(0, 0, -1, -1));
        p.setPen(QColor(0xb4, 0xb4, 0xb4));
        p.drawLine(thumb.left() + 1, thumb.top() + 1, thumb.right() - 1, thumb.top() + 1);
        p.drawLine(thumb.left() + 1, thumb.top() + 1, thumb.left() + 1, thumb.bottom() - 1);
    }

private:
    WINDOW ctl_;
    bool acted_ = false;
};

QWidget* make_widget(int16_t kind, const char* title, QWidget* parent, WINDOW ctl) {
    switch (kind) {
        case WC_PUSHBUTTON: {
            auto* b = new QPushButton(latin1(title), parent);
            QObject::connect(b, &QPushButton::clicked, b, [ctl] { send_control_event(ctl); });
            return b;
        }
        case WC_HSCROLL:
        case WC_VSCROLL: {
            auto* s = new ScrollBar(kind == WC_HSCROLL ? Qt::Horizontal : Qt::Vertical, parent, ctl);
            s->setRange(0, 0);
            // The program moves the thumb itself after it has scrolled; Qt
            // would step it on its own afterwards, to where the text may not
            // have gone. Whatever the program left alone goes back.
            QObject::connect(s, &QAbstractSlider::actionTriggered, s, [s, ctl](int action) {
                int16_t what = scroll_what(action);
                QPointer<QScrollBar> alive(s);
                if (what != SC_NONE) send_control_event(ctl, what, s->sliderPosition());
                if (alive) alive->setSliderPosition(alive->value());
            });
            QObject::connect(s, &QAbstractSlider::sliderReleased, s,
                             [s, ctl] { send_control_event(ctl, SC_THUMB, s->sliderPosition()); });
            return s;
        }
        case WC_LISTBUTTON:
        case WC_LISTEDIT: {
            auto* c = new QComboBox(parent);
            mark_list(c);
            c->setEditable(kind == WC_LISTEDIT);
            c->setInsertPolicy(QComboBox::NoInsert);
            if (kind == WC_LISTEDIT) c->setEditText(latin1(title));
            QObject::connect(c, &QComboBox::activated, c, [ctl](int) { send_control_event(ctl); });
            return c;
        }
        default: return nullptr;
    }
}

QComboBox* combo_of(WINDOW win) {
    WinRec* rec = find_window(win);
    auto* c = rec ? qobject_cast<QComboBox*>(rec->client.data()) : nullptr;
    if (!c) SET_XVTERRNO(XVT_ERR_BAD_ARG);
    return c;
}

QScrollBar* scroll_bar_of(WINDOW win, int16_t which, WinRec** out = nullptr) {
    WinRec* rec = find_window(win);
    auto* s = rec && which == HVSCROLL ? qobject_cast<QScrollBar*>(rec->client.data()) : nullptr;
    if (!s) SET_XVTERRNO(XVT_ERR_BAD_ARG);
    if (out) *out = rec;
    return s;
}

// The program's range counts every unit and its proportion is the part in
// view; the thumb can travel only until the proportion meets the end, so
// the last position shows the end of what is scrolled and the thumb keeps
// its size.
void apply_scroll_settings(const WinRec* rec, QScrollBar* s) {
    QSignalBlocker quiet(s);
    int32_t prop = std::max<int32_t>(0, rec->scroll_prop);
    s->setRange(rec->scroll_min, std::max(rec->scroll_min, rec->scroll_max - prop));
    s->setPageStep(prop);
}

}  // namespace

bool is_native_control(int16_t kind) {
    return kind == WC_PUSHBUTTON || kind == WC_HSCROLL || kind == WC_VSCROLL || kind == WC_LISTBUTTON ||
           kind == WC_LISTEDIT;
}

WINDOW CREATE_CONTROL(int16_t kind, const RCT* rct, const char* title, WINDOW parent, uint32_t flags, int32_t app_data,
                      int16_t id) {
    WinRec* p = find_window(parent);
    if (!rct || !p || !p->client || !is_native_control(kind)) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return 0;
    }
    QWidget* parent_widget = p->client;
    WinRec* rec = new_record(kind, parent, flags, 0, nullptr, app_data, title);
    rec->ctl_id = id;
    QWidget* w = make_widget(kind, title, parent_widget, rec->handle);
    QRect r = qrect(*rct);
    if (kind == WC_LISTBUTTON || kind == WC_LISTEDIT) {
        // The rectangle reaches down to where the list drops; the control
        // itself is as high as its selection field.
        rec->list_reach = static_cast<int16_t>(r.height());
        r.setHeight(std::min(r.height(), w->sizeHint().height()));
    }
    w->setGeometry(r);
    w->setEnabled(!(flags & WSF_DISABLED));
    // Buttons and lists are Tab stops; a scroll bar's keys are its
    // window's, which scrolls whichever of its parts has the keyboard.
    w->setFocusPolicy(kind == WC_HSCROLL || kind == WC_VSCROLL ? Qt::NoFocus : Qt::StrongFocus);
    rec->outer = w;
    rec->client = w;
    rec->created = true;
    if (!(flags & WSF_INVISIBLE)) w->show();
    return rec->handle;
}

void set_control_title(WinRec* rec, const QString& title) {
    if (auto* b = qobject_cast<QPushButton*>(rec->client.data())) b->setText(title);
    if (auto* c = qobject_cast<QComboBox*>(rec->client.data()); c && c->isEditable()) c->setEditText(title);
}

WINDOW GET_CTL_WINDOW(WINDOW parent, int16_t id) {
    for (WINDOW h : backend().windows.order) {
        WinRec* rec = find_window_quiet(h);
        if (rec && rec->parent == parent && is_native_control(rec->kind) && rec->ctl_id == id) return h;
    }
    SET_XVTERRNO(XVT_ERR_BAD_ARG);
    return 0;
}

// ---- Scroll bars ----------------------------------------------------------

void SET_SCROLL_RANGE(WINDOW win, int16_t which, int32_t min, int32_t max) {
    WinRec* rec = nullptr;
    if (QScrollBar* s = scroll_bar_of(win, which, &rec)) {
        rec->scroll_min = min;
        rec->scroll_max = std::max(min, max);
        apply_scroll_settings(rec, s);
    }
}

void SET_SCROLL_PROPORTION(WINDOW win, int16_t which, int32_t proportion) {
    WinRec* rec = nullptr;
    if (QScrollBar* s = scroll_bar_of(win, which, &rec)) {
        rec->scroll_prop = std::max(0, proportion);
        apply_scroll_settings(rec, s);
    }
}

void SET_SCROLL_POS(WINDOW win, int16_t which, int32_t pos) {
    if (QScrollBar* s = scroll_bar_of(win, which)) {
        QSignalBlocker quiet(s);  // setting the thumb is not a user's scroll
        s->setValue(pos);
    }
}

void GET_SCROLL_RANGE(WINDOW win, int16_t which, int32_t* min, int32_t* max) {
    WinRec* rec = nullptr;
    QScrollBar* s = scroll_bar_of(win, which, &rec);
    if (min) *min = s ? rec->scroll_min : 0;
    if (max) *max = s ? rec->scroll_max : 0;
}

int32_t GET_SCROLL_PROPORTION(WINDOW win, int16_t which) {
    WinRec* rec = nullptr;
    QScrollBar* s = scroll_bar_of(win, which, &rec);
    return s ? rec->scroll_prop : 0;
}

int32_t GET_SCROLL_POS(WINDOW win, int16_t which) {
    QScrollBar* s = scroll_bar_of(win, which);
    return s ? s->value() : 0;
}

// ---- Lists ----------------------------------------------------------------

bool WIN_LIST_ADD(WINDOW win, int32_t index, XVT_SLIST entries) {
    QComboBox* c = combo_of(win);
    if (!c || !entries) return false;
    QStringList items;
    for (SLIST_ITEM e = SLIST_FIRST(entries); e; e = SLIST_NEXT(entries, e))
        items << latin1(SLIST_GET(entries, e, nullptr));
    QString edit = c->currentText();
    c->insertItems(index < 0 || index > c->count() ? c->count() : index, items);
    // Adding entries does not choose one.
    if (c->isEditable()) c->setEditText(edit);
    return true;
}

void WIN_LIST_SET_SEL(WINDOW win, int32_t index, bool select) {
    QComboBox* c = combo_of(win);
    if (!c) return;
    if (index < 0 || index >= c->count()) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return;
    }
    c->setCurrentIndex(select ? index : -1);
}

int32_t WIN_LIST_GET_SEL_INDEX(WINDOW win) {
    QComboBox* c = combo_of(win);
    return c ? c->currentIndex() : -1;
}

int32_t WIN_LIST_COUNT_ALL(WINDOW win) {
    QComboBox* c = combo_of(win);
    return c ? c->count() : 0;
}

void WIN_LIST_SUSPEND(WINDOW win) {
    if (QComboBox* c = combo_of(win)) c->setUpdatesEnabled(false);
}

void WIN_LIST_RESUME(WINDOW win) {
    if (QComboBox* c = combo_of(win)) c->setUpdatesEnabled(true);
}

// ---- List fonts -----------------------------------------------------------

int32_t PLATFORM_CREATE_BOLD_UI_FONT() {
    Backend& b = backend();
    // The stock variable-pitch face is the interface font, made bold.
    QFont f = qt_font(FONT{FF_HELVETICA, FS_BOLD, 9});
    int32_t handle = b.next.font++;
    b.drawing.fonts[handle] = f;
    return handle;
}

void PLATFORM_SET_CONTROL_FONT(int32_t native, int32_t font, bool redraw) {
    WinRec* rec = find_window(native);
    auto it = backend().drawing.fonts.find(font);
    if (!rec || !rec->client || it == backend().drawing.fonts.end()) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return;
    }
    rec->client->setFont(it->second);
    if (redraw) rec->client->update();
}

void PLATFORM_SET_SELECTION_HEIGHT(int32_t native, int16_t height) {
    WinRec* rec = find_window(native);
    if (!rec || !rec->client || height <= 0) return;
    rec->client->resize(rec->client->width(), height);
}

void PLATFORM_DELETE_FONT(int32_t font) {
    if (backend().drawing.fonts.erase(font) == 0) SET_XVTERRNO(XVT_ERR_BAD_ARG);
}

// ---- Testing surface ------------------------------------------------------

void xvt_test_choose_list_entry(WINDOW ctl, int32_t index) {
    WinRec* rec = find_window_quiet(ctl);
    auto* c = rec ? qobject_cast<QComboBox*>(rec->client.data()) : nullptr;
    if (!c || !c->isEnabled() || index < 0 || index >= c->count()) return;
    c->setCurrentIndex(index);
    emit c->activated(index);
}

void xvt_test_scroll(WINDOW ctl, int16_t action) {
    WinRec* rec = find_window_quiet(ctl);
    auto* s = rec ? qobject_cast<QScrollBar*>(rec->client.data()) : nullptr;
    if (!s) return;
    switch (action) {
        case SC_LINE_UP: s->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case SC_LINE_DOWN: s->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case SC_PAGE_UP: s->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case SC_PAGE_DOWN: s->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        default: break;
    }
}

void xvt_test_drag_thumb(WINDOW ctl, int32_t pos) {
    WinRec* rec = find_window_quiet(ctl);
    auto* s = rec ? qobject_cast<QScrollBar*>(rec->client.data()) : nullptr;
    if (!s) return;
    s->setSliderDown(true);
    s->setSliderPosition(pos);
    s->triggerAction(QAbstractSlider::SliderMove);
    s->setSliderDown(false);
}

bool xvt_test_scroll_menu(WINDOW ctl, PNT where, const char* entry) {
    WinRec* rec = find_window_quiet(ctl);
    auto* s = rec ? qobject_cast<QScrollBar*>(rec->client.data()) : nullptr;
    if (!s || !entry) return false;
    auto chosen = std::make_shared<bool>(false);
    const QString wanted = QString::fromLatin1(entry);
    // Runs inside the menu's own loop, once it shows: the entry is chosen
    // with the keyboard, as a user may.
    QTimer::singleShot(0, s, [chosen, wanted] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || QString(a->text()).remove(QLatin1Char('&')) != wanted) continue;
            menu->setActiveAction(a);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
            *chosen = true;
            return;
        }
        menu->close();
    });
    QPoint at(where.h, where.v);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, at, s->mapToGlobal(at));
    QApplication::sendEvent(s, &ev);
    xvt_test_process_events();
    return *chosen;
}

int16_t xvt_test_list_reach(WINDOW ctl) {
    WinRec* rec = find_window_quiet(ctl);
    return rec ? rec->list_reach : 0;
}

XVT_TEST_SCROLL xvt_test_scroll_bar(WINDOW ctl) {
    WinRec* rec = find_window_quiet(ctl);
    auto* s = rec ? qobject_cast<QScrollBar*>(rec->client.data()) : nullptr;
    if (!s) return {};
    return {s->value(), s->minimum(), s->maximum(), s->maximum() > s->minimum() ? s->pageStep() : 0};
}

std::string xvt_test_control_text(WINDOW ctl) {
    WinRec* rec = find_window_quiet(ctl);
    if (!rec || !rec->client) return {};
    if (auto* b = qobject_cast<QPushButton*>(rec->client.data())) return b->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(rec->client.data())) return c->currentText().toStdString();
    return {};
}

std::vector<std::string> xvt_test_list_entries(WINDOW ctl) {
    std::vector<std::string> out;
    WinRec* rec = find_window_quiet(ctl);
    auto* c = rec ? qobject_cast<QComboBox*>(rec->client.data()) : nullptr;
    for (int i = 0; c && i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
    return out;
}

std::string xvt_test_control_font(WINDOW ctl) {
    WinRec* rec = find_window_quiet(ctl);
    if (!rec || !rec->client) return {};
    QFont f = rec->client->font();
    return f.family().toStdString() + "," + std::to_string(f.pixelSize()) + "," + (f.bold() ? "bold" : "normal");
}

int32_t xvt_test_live_fonts() { return static_cast<int32_t>(backend().drawing.fonts.size()); }
