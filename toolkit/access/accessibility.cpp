// What screen readers learn of the toolkit's own windows: a role, a name, a
// description, checked and unavailable states, the text of the window's
// text-edits, and actions that press and choose. What counts is what reaches the
// accessibility bus, since that is all Orca and switch access read.
//
//  - A task frame is a frame, a document frame a panel, both named by their
//    titles; every window is seen only where its parents let it show.
//  - A window described as a part of itself (the picture on a slide) holds
//    that part as a child of its own, with the part's rectangle; the
//    text-edits of a window that is not a document are children holding
//    their text; a document holds its text itself.
//  - Buttons offer Press (Toggle when they stay down), which works as the
//    space bar does on them; lists show their entries and which is chosen.
//
// Where Qt 6.4 leaves a gap that readers fall into, the answer lives in a
// file of its own, qtfix_*.cpp, which names the gap and the test that
// guards it.
#include <QApplication>

#include "accessible.h"

namespace {

// Whether a document open in front of the window hides any of `area`
// (global). The show's picture and caption are then not showing, however
// much of them peeks out: the show stands still while a document is open,
// and its reader is with the document. A minimized document hides nothing.
bool covered_by_document(const QWidget* surface, const QRect& area) {
    WinRec* rec = record_of(surface);
    if (!rec || area.isEmpty()) return false;
    for (const auto& [win, doc] : backend().windows.table)
        if (doc->kind == W_DOC && doc->parent == rec->handle && !doc->closing && doc->outer && doc->client &&
            doc->client->isVisible() && window_rect_to_global(doc->outer, doc->outer->rect()).intersects(area))
            return true;
    return false;
}

// The part of a window its description speaks of, where it is drawn.
class DescribedPart : public PartAccessible {
public:
    DescribedPart(QAccessibleInterface* owner, QWidget* surface) : PartAccessible(owner), surface_(surface) {}
    QAccessible::Role role() const override {
        WinRec* rec = record_of(surface_);
        return rec ? role_of(rec->acc_role) : QAccessible::Client;
    }
    QString text(QAccessible::Text t) const override {
        WinRec* rec = record_of(surface_);
        if (!rec) return {};
        if (t == QAccessible::Name) return latin1(rec->acc_name.c_str());
        if (t == QAccessible::Description) return latin1(rec->acc_description.c_str());
        return {};
    }
    QRect rect() const override {
        WinRec* rec = record_of(surface_);
        if (!rec || !surface_->isVisible()) return {};
        return seen(surface_, window_rect_to_global(surface_, rec->acc_rect) &
                                  QRect(surface_->mapToGlobal(QPoint(0, 0)), surface_->size()));
    }
    QAccessible::State state() const override {
        QAccessible::State s = PartAccessible::state();
        s.offscreen = covered_by_document(surface_, rect());
        return s;
    }

private:
    QPointer<QWidget> surface_;
};

// A text-edit that is not a document's own text: a caption, say.
class TextPart : public PartAccessible, public ReadOnlyText {
public:
    TextPart(QAccessibleInterface* owner, QWidget* surface, TXEDIT tx)
        : PartAccessible(owner), surface_(surface), tx_(tx) {}
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    using ReadOnlyText::text;  // the text's own, by offsets, beside the object's
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? whole().trimmed() : QString(); }
    QRect rect() const override {
        const TextEditView* v = view();
        if (!v || !surface_->isVisible() || v->border.isEmpty()) return {};
        QRect inside =
            window_rect_to_global(surface_, v->border) & QRect(surface_->mapToGlobal(QPoint(0, 0)), surface_->size());
        return seen(surface_, inside);
    }
    QAccessible::State state() const override {
        QAccessible::State s = PartAccessible::state();
        s.readOnly = true;
        s.multiLine = true;
        s.offscreen = covered_by_document(surface_, rect());
        return s;
    }
    QString whole() const override {
        const TextEditView* v = view();
        return v ? latin1(v->text.c_str()) : QString();
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }

private:
    const TextEditView* view() const {
        WinRec* rec = record_of(surface_);
        if (!rec) return nullptr;
        views_ = window_text_edits(rec->handle);
        for (const TextEditView& v : views_)
            if (v.handle == tx_) return &v;
        return nullptr;
    }
    QPointer<QWidget> surface_;
    TXEDIT tx_;
    mutable std::vector<TextEditView> views_;
};

class SurfaceAccessible : public QAccessibleWidget, public DocumentText {
public:
    explicit SurfaceAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client), DocumentText(w) {}

    QAccessible::Role role() const override {
        WinRec* rec = record();
        if (!rec || rec->acc_part) return QAccessible::Client;
        return role_of(rec->acc_role);
    }

    using DocumentText::text;  // the text's own, by offsets, beside the object's
    QString text(QAccessible::Text t) const override {
        WinRec* rec = record();
        if (!rec) return QAccessibleWidget::text(t);
        if (rec->acc_part) return {};
        switch (t) {
            case QAccessible::Name: return latin1(rec->acc_name.c_str());
            case QAccessible::Description: return latin1(rec->acc_description.c_str());
            case QAccessible::Value: return whole();
            default: return QAccessibleWidget::text(t);
        }
    }

    QRect rect() const override { return seen(widget(), QAccessibleWidget::rect()); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        WinRec* rec = record();
        if (!rec || rec->acc_part) return s;
        if (rec->acc_role == ACC_TOGGLE_BUTTON) {
            s.checkable = true;
            s.checked = rec->acc_checked;
        }
        if (rec->acc_role == ACC_DOCUMENT) {
            s.readOnly = true;
            s.multiLine = true;
        }
        if (rec->acc_unavailable) s.disabled = true;
        if (rect().isEmpty()) s.offscreen = true;
        return s;
    }

    // Children: the window's child windows, then its parts.
    int childCount() const override { return QAccessibleWidget::childCount() + static_cast<int>(part_keys().size()); }
    QAccessibleInterface* child(int index) const override {
        int widgets = QAccessibleWidget::childCount();
        if (index < widgets) return QAccessibleWidget::child(index);
        std::vector<int> keys = part_keys();
        index -= widgets;
        return index >= 0 && index < static_cast<int>(keys.size()) ? part(keys[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        int i = QAccessibleWidget::indexOfChild(c);
        if (i >= 0 || c->object()) return i;
        std::vector<int> keys = part_keys();
        for (size_t k = 0; k < keys.size(); ++k)
            if (part(keys[k]) == c) return QAccessibleWidget::childCount() + static_cast<int>(k);
        return -1;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (WinRec* rec = record(); rec && !rec->acc_part) {
            if (rec->acc_role == ACC_PUSH_BUTTON) names << pressAction();
            if (rec->acc_role == ACC_TOGGLE_BUTTON) names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name != pressAction() && name != toggleAction()) return QAccessibleWidget::doAction(name);
        WinRec* rec = record();
        if (!rec || !actionNames().contains(name) || state().disabled) return;
        // As the space bar presses it, so that the button's own rules apply.
        WINDOW win = rec->handle;
        later(widget(), [win] {
            WinRec* rec = find_window_quiet(win);
            if (!rec || !rec->created || rec->closing) return;
            EVENT ev{};
            ev.type = E_CHAR;
            ev.v.chr.ch = ' ';
            DISPATCH_EVENT(win, &ev);
        });
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        WinRec* rec = record();
        if (t == QAccessible::TextInterface)
            return rec && !rec->acc_part && rec->acc_role == ACC_DOCUMENT ? static_cast<QAccessibleTextInterface*>(this)
                                                                          : nullptr;
        return QAccessibleWidget::interface_cast(t);
    }

    // The described part, when the window has one.
    QAccessibleInterface* described_part() const {
        WinRec* rec = record();
        return rec && rec->acc_part ? part(kDescribed) : nullptr;
    }

private:
    static constexpr int kDescribed = -1;

    WinRec* record() const { return record_of(widget()); }

    // The described part first; then each text-edit, unless the window is a
    // document, whose text is its own.
    std::vector<int> part_keys() const {
        std::vector<int> keys;
        WinRec* rec = record();
        if (!rec) return keys;
        if (rec->acc_part) keys.push_back(kDescribed);
        if (rec->acc_part || rec->acc_role != ACC_DOCUMENT)
            for (const TextEditView& v : window_text_edits(rec->handle)) keys.push_back(v.handle);
        parts_.keep_only(keys);
        return keys;
    }
    QAccessibleInterface* part(int key) const {
        auto* self = const_cast<SurfaceAccessible*>(this);
        QWidget* w = widget();
        if (key == kDescribed) return parts_.get(key, [self, w] { return new DescribedPart(self, w); });
        return parts_.get(key, [self, w, key] { return new TextPart(self, w, static_cast<TXEDIT>(key)); });
    }

    mutable Parts parts_;
};

// The widget around a window's client: the task window's frame, a
// document's frame. Named by the window's title.
class FrameAccessible : public QAccessibleWidget {
public:
    explicit FrameAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
    QAccessible::Role role() const override { return widget()->isWindow() ? QAccessible::Window : QAccessible::Pane; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
    QRect rect() const override { return seen(widget(), QAccessibleWidget::rect()); }
};

class TitleStripAccessible : public QAccessibleWidget {
public:
    explicit TitleStripAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::TitleBar) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->window()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

#if XVT_QT_GAP_CHECKABLE_STATE
// The bridge registers itself once accessibility comes on.
class WhenActive : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool) override { answer_states_soon(); }
};
#endif

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (w->property(kWindowProperty).isValid()) {
#if XVT_QT_GAP_CHECKABLE_STATE
        answer_states_soon();  // in case the bridge came up before the program looked
#endif
        return new SurfaceAccessible(w);
    }
#if XVT_QT_GAP_LIST_ACCESSIBLE
    if (w->property(kListProperty).isValid()) return list_accessible(w);
#endif
    if (w->property(kFrameProperty).isValid()) return new FrameAccessible(w);
    if (w->property(kTitleStripProperty).isValid()) return new TitleStripAccessible(w);
    return nullptr;
}

void install_factory() {
    bool& installed = backend().process.accessibility_installed;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
#if XVT_QT_GAP_CHECKABLE_STATE
    static WhenActive observer;
    QAccessible::installActivationObserver(&observer);
    answer_states_soon();
#endif
}

// The part a window's description speaks of, or the window itself.
QAccessibleInterface* described(WinRec* rec) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(rec->client);
    auto* surface = dynamic_cast<SurfaceAccessible*>(a);
    QAccessibleInterface* part = surface ? surface->described_part() : nullptr;
    return part ? part : a;
}

void announce(WinRec* rec, QAccessible::Event type, const std::string& what) {
    record_accessibility_event(what);
    if (!QAccessible::isActive()) return;
    if (QAccessibleInterface* a = described(rec)) {
        QAccessibleEvent event(a, type);
        QAccessible::updateAccessibility(&event);
    }
}

std::vector<std::string>& announced() { return backend().accessibility.events; }

}  // namespace

void mark_surface(QWidget* surface, WINDOW win) {
    install_factory();
    surface->setProperty(kWindowProperty, win);
}

void mark_frame(QWidget* frame) {
    install_factory();
    frame->setProperty(kFrameProperty, true);
}

void mark_title_strip(QWidget* strip) {
    install_factory();
    strip->setProperty(kTitleStripProperty, true);
}

void mark_list(QWidget* list) {
    install_factory();
    list->setProperty(kListProperty, true);
#if XVT_QT_GAP_LIST_ACCESSIBLE
    watch_list(list);
    // A list of Qt's own (the print dialog's) may have been read already,
    // and Qt keeps what it made then: the next reader gets the list's.
    if (QAccessible::isActive())
        if (QAccessibleInterface* had = QAccessible::queryAccessibleInterface(list); had && !is_list_accessible(had))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(had));
#endif
}

void record_accessibility_event(const std::string& what) {
    if (backend().process.test_mode) announced().push_back(what);  // for the tests alone, as messages are
}

void WIN_SET_ACCESSIBLE(WINDOW win, int16_t role, const char* name, const char* description) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->client) return;
    std::string n = name ? name : "", d = description ? description : "";
    if (is_native_control(rec->kind)) {
        rec->client->setAccessibleName(latin1(n.c_str()));
        rec->client->setAccessibleDescription(latin1(d.c_str()));
        return;
    }
    rec->acc_role = role;
    bool renamed = n != rec->acc_name, redescribed = d != rec->acc_description;
    rec->acc_name = n;
    rec->acc_description = d;
    if (renamed) announce(rec, QAccessible::NameChanged, "name " + n);
    if (redescribed) announce(rec, QAccessible::DescriptionChanged, "description " + d);
}

void WIN_SET_ACCESSIBLE_RECT(WINDOW win, const RCT* rct) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->client || !rct || is_native_control(rec->kind)) return;
    QRect r = qrect(*rct);
    if (rec->acc_part && r == rec->acc_rect) return;
    bool had_part = rec->acc_part;
    rec->acc_part = true;
    rec->acc_rect = r;
    if (!QAccessible::isActive()) return;
    if (had_part) {
        QAccessibleEvent event(described(rec), QAccessible::LocationChanged);
        QAccessible::updateAccessibility(&event);
    } else {
        // The window has become a container with a new child.
        QAccessibleEvent event(rec->client, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void WIN_SET_ACCESSIBLE_CHECKED(WINDOW win, bool checked) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->client || rec->acc_checked == checked) return;
    rec->acc_checked = checked;
    record_accessibility_event(std::string(checked ? "checked " : "unchecked ") + rec->acc_name);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(rec->client, changed);
    QAccessible::updateAccessibility(&event);
}

void WIN_SET_ACCESSIBLE_ENABLED(WINDOW win, bool enabled) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->client || rec->acc_unavailable == !enabled) return;
    rec->acc_unavailable = !enabled;
    record_accessibility_event(std::string(enabled ? "available " : "unavailable ") + rec->acc_name);
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(rec->client, changed);
    QAccessible::updateAccessibility(&event);
}

// ---- Testing surface ------------------------------------------------------

XVT_TEST_ACCESSIBLE xvt_test_accessible(WINDOW win) {
    XVT_TEST_ACCESSIBLE out;
    WinRec* rec = find_window_quiet(win);
    QAccessibleInterface* a = rec && rec->client ? described(rec) : nullptr;
    if (!a) return out;
    switch (a->role()) {
        case QAccessible::Button:
        case QAccessible::CheckBox: out.role = a->state().checkable ? "toggle button" : "push button"; break;
        case QAccessible::ComboBox: out.role = "list"; break;
        case QAccessible::Graphic: out.role = "graphic"; break;
        case QAccessible::Document: out.role = "document"; break;
        case QAccessible::ToolBar: out.role = "tool bar"; break;
        default: out.role = "other"; break;
    }
    out.name = a->text(QAccessible::Name).toStdString();
    out.description = a->text(QAccessible::Description).toStdString();
    // The text a reader can go through: the window's own, or that of the
    // text-edits beside its described part.
    if (QAccessibleTextInterface* t = a->textInterface())
        out.value = t->text(0, t->characterCount()).toStdString();
    else if (rec->acc_part)
        out.value = window_text(win);
    else
        out.value = a->text(QAccessible::Value).toStdString();
    out.checked = a->state().checked;
    out.available = !a->state().disabled;
    auto showing = [](QAccessibleInterface* i) { return !i->state().invisible && !i->state().offscreen; };
    out.showing = out.value_showing = showing(a);
    if (rec->acc_part) {
        QAccessibleInterface* owner = a->parent();
        for (int i = 0; owner && i < owner->childCount(); ++i)
            if (QAccessibleInterface* c = owner->child(i); c && !c->object() && c->role() == QAccessible::StaticText)
                out.value_showing = showing(c);
    }
    return out;
}

std::vector<std::string> xvt_test_accessibility_events() { return announced(); }

void xvt_test_clear_accessibility_events() { announced().clear(); }
