// What screen readers learn of the toolkit's own windows: a role, a name, a
// description, a checked state, the text of the window's text-edits, and
// actions that press and choose. What counts is what reaches the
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
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QTimer>
#include <map>

#include "backend.h"

namespace {

const char* const kWindowProperty = "xvt_window";
const char* const kListProperty = "xvt_list";
const char* const kFrameProperty = "xvt_frame";

WinRec* record_of(const QWidget* w) {
    QVariant handle = w ? w->property(kWindowProperty) : QVariant();
    return handle.isValid() ? find_window_quiet(handle.toInt()) : nullptr;
}

QAccessible::Role role_of(int16_t role) {
    switch (role) {
        case ACC_PUSH_BUTTON: return QAccessible::Button;
        // Qt's own checkable buttons take this role on the bus; readers say
        // "checked" for it.
        case ACC_TOGGLE_BUTTON: return QAccessible::CheckBox;
        case ACC_LIST: return QAccessible::ComboBox;
        case ACC_GRAPHIC: return QAccessible::Graphic;
        case ACC_DOCUMENT: return QAccessible::Document;
        case ACC_TOOL_BAR: return QAccessible::ToolBar;
        default: return QAccessible::Client;
    }
}

// Where a widget can be seen: its rectangle cut to each parent's. (A toolbar
// is made wider than any screen and lets its parent cut it.)
QRect seen(const QWidget* w, QRect global) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        global &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    return global;
}

// Actions run after the bus has had its answer: one may open a modal
// dialog, and the reader waits for nothing.
void later(QObject* context, std::function<void()> act) {
    QMetaObject::invokeMethod(context, std::move(act), Qt::QueuedConnection);
}

// Text a reader can go through but not change.
class ReadOnlyText : public QAccessibleTextInterface {
public:
    virtual QString whole() const = 0;

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        QString t = whole();
        if (end < 0 || end > t.size()) end = static_cast<int>(t.size());
        start = std::clamp(start, 0, end);
        return t.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(whole().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

// A piece of a window with no widget of its own. Its owner makes it,
// registers it and deletes it.
class PartAccessible : public QAccessibleInterface {
public:
    explicit PartAccessible(QAccessibleInterface* owner) : owner_(owner) {}

    bool isValid() const override { return owner_->isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_->window(); }
    QAccessibleInterface* parent() const override { return owner_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = rect().isEmpty();
        s.disabled = owner_->state().disabled;
        return s;
    }

protected:
    QAccessibleInterface* owner_;
};

// Parts kept by their owner: made on first use, found again by key, and
// deleted with the owner or when the thing they stand for has gone.
class Parts {
public:
    ~Parts() {
        for (auto& [key, id] : ids_) QAccessible::deleteAccessibleInterface(id);
    }
    template <typename Make>
    QAccessibleInterface* get(int key, Make make) {
        auto it = ids_.find(key);
        if (it != ids_.end()) return QAccessible::accessibleInterface(it->second);
        QAccessibleInterface* part = make();
        ids_[key] = QAccessible::registerAccessibleInterface(part);
        return part;
    }
    void keep_only(const std::vector<int>& keys) {
        for (auto it = ids_.begin(); it != ids_.end();) {
            if (std::find(keys.begin(), keys.end(), it->first) != keys.end()) {
                ++it;
            } else {
                QAccessible::deleteAccessibleInterface(it->second);
                it = ids_.erase(it);
            }
        }
    }

private:
    std::map<int, QAccessible::Id> ids_;
};

QRect window_rect_to_global(const QWidget* surface, const QRect& r) {
    return QRect(surface->mapToGlobal(r.topLeft()), r.size());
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

private:
    QPointer<QWidget> surface_;
};

// A text-edit that is not a document's own text: a caption, say.
class TextPart : public PartAccessible, public ReadOnlyText {
public:
    TextPart(QAccessibleInterface* owner, QWidget* surface, TXEDIT tx)
        : PartAccessible(owner), surface_(surface), tx_(tx) {}
    QAccessible::Role role() const override { return QAccessible::StaticText; }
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

class SurfaceAccessible : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit SurfaceAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}

    QAccessible::Role role() const override {
        WinRec* rec = record();
        if (!rec || rec->acc_part) return QAccessible::Client;
        return role_of(rec->acc_role);
    }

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
        if (!rec || !actionNames().contains(name) || !widget()->isEnabled()) return;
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

    QString whole() const override {
        WinRec* rec = record();
        return rec ? latin1(window_text(rec->handle).c_str()) : QString();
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

// One entry of a list control.
class EntryPart : public PartAccessible {
public:
    EntryPart(QAccessibleInterface* owner, QComboBox* combo, int index)
        : PartAccessible(owner), combo_(combo), index_(index) {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && combo_ ? combo_->itemText(index_) : QString();
    }
    QRect rect() const override { return {}; }  // shown only while the list is dropped
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.selected = combo_ && combo_->currentIndex() == index_;
        s.invisible = !combo_ || !combo_->view()->isVisible();
        s.disabled = !combo_ || !combo_->isEnabled();
        return s;
    }
    bool isValid() const override { return combo_ && index_ < combo_->count(); }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(&action_) : nullptr;
    }

private:
    // Choosing the entry, as a click on it in the dropped list does.
    class Choose : public QAccessibleActionInterface {
    public:
        explicit Choose(EntryPart* entry) : entry_(entry) {}
        QStringList actionNames() const override { return {pressAction()}; }
        void doAction(const QString& name) override {
            QPointer<QComboBox> c = entry_->combo_;
            int index = entry_->index_;
            if (name != pressAction() || !c || !c->isEnabled()) return;
            later(c, [c, index] {
                if (!c || index >= c->count()) return;
                c->setCurrentIndex(index);
                emit c->activated(index);
            });
        }
        QStringList keyBindingsForAction(const QString&) const override { return {}; }

    private:
        EntryPart* entry_;
    };

    QPointer<QComboBox> combo_;
    int index_;
    Choose action_{this};
};

// The entries of a list control, as its dropped list shows them.
class EntriesPart : public PartAccessible {
public:
    EntriesPart(QAccessibleInterface* owner, QComboBox* combo) : PartAccessible(owner), combo_(combo) {}
    QAccessible::Role role() const override { return QAccessible::List; }
    QString text(QAccessible::Text) const override { return {}; }
    QRect rect() const override {
        QWidget* v = combo_ ? combo_->view() : nullptr;
        return v && v->isVisible() ? QRect(v->mapToGlobal(QPoint(0, 0)), v->size()) : QRect();
    }
    int childCount() const override { return combo_ ? combo_->count() : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        auto* self = const_cast<EntriesPart*>(this);
        QComboBox* c = combo_;
        return entries_.get(index, [self, c, index] { return new EntryPart(self, c, index); });
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i) == c) return i;
        return -1;
    }

private:
    QPointer<QComboBox> combo_;
    mutable Parts entries_;
};

// A list control: named by the program, read as the entry chosen, its
// entries below it. (The platform's own names a list by its entry, looking
// for the name in a label beside it, which the program's lists do not have.)
class ListAccessible : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit ListAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        if (t == QAccessible::Value) return whole();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.hasPopup = true;
        s.expanded = combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    QRect rect() const override { return seen(widget(), QAccessibleWidget::rect()); }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        if (index != 0) return nullptr;
        auto* self = const_cast<ListAccessible*>(this);
        QComboBox* c = combo();
        return parts_.get(0, [self, c] { return new EntriesPart(self, c); });
    }
    int indexOfChild(const QAccessibleInterface* c) const override { return c == child(0) ? 0 : -1; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) return;
        QPointer<QComboBox> c = combo();
        if (!c->isEnabled()) return;
        later(c, [c] {
            if (c && !c->view()->isVisible()) c->showPopup();
        });
    }

    QString whole() const override { return combo()->currentText(); }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    mutable Parts parts_;
};

// ---- What Qt's bridge leaves out --------------------------------------------
// Qt 6.4's bridge has no state bit for "checkable", so on the bus a toggle
// button looks like one that merely happens to be down, and readers do not
// say whether it is. Asked for the state of a checkable object, the program
// answers itself; every other question goes on to the bridge.

constexpr const char* kBridgePath = "/org/a11y/atspi/accessible";

enum : int {
    SPI_ACTIVE = 1,
    SPI_CHECKED = 4,
    SPI_ENABLED = 8,
    SPI_FOCUSABLE = 11,
    SPI_FOCUSED = 12,
    SPI_PRESSED = 20,
    SPI_SELECTABLE = 22,
    SPI_SELECTED = 23,
    SPI_SENSITIVE = 24,
    SPI_SHOWING = 25,
    SPI_VISIBLE = 30,
    SPI_INDETERMINATE = 32,
    SPI_IS_DEFAULT = 39,
    SPI_CHECKABLE = 41,
    SPI_READ_ONLY = 43,
};

QList<uint> bus_states(const QAccessible::State& s) {
    quint64 bits = 0;
    auto set = [&bits](int bit, bool on) {
        if (on) bits |= quint64{1} << bit;
    };
    set(SPI_ACTIVE, s.active);
    set(SPI_ENABLED, !s.disabled);
    set(SPI_SENSITIVE, !s.disabled);
    set(SPI_FOCUSABLE, s.focusable);
    set(SPI_FOCUSED, s.focused);
    set(SPI_PRESSED, s.pressed);
    set(SPI_CHECKED, s.checked);
    set(SPI_INDETERMINATE, s.checkStateMixed);
    set(SPI_SELECTABLE, s.selectable);
    set(SPI_SELECTED, s.selected);
    set(SPI_SHOWING, !s.invisible && !s.offscreen);
    set(SPI_VISIBLE, !s.invisible && !s.offscreen);
    set(SPI_IS_DEFAULT, s.defaultButton);
    set(SPI_READ_ONLY, s.readOnly);
    set(SPI_CHECKABLE, s.checkable);
    return {static_cast<uint>(bits & 0xffffffffu), static_cast<uint>(bits >> 32)};
}

class StateAnswers : public QDBusVirtualObject {
public:
    explicit StateAnswers(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge_(bridge) {}

    QString introspect(const QString& path) const override { return bridge_ ? bridge_->introspect(path) : QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() == QLatin1String("org.a11y.atspi.Accessible") &&
            message.member() == QLatin1String("GetState")) {
            bool ok = false;
            uint id = message.path().section(QLatin1Char('/'), -1).toUInt(&ok);
            QAccessibleInterface* a = ok ? QAccessible::accessibleInterface(id) : nullptr;
            if (a && a->isValid() && a->state().checkable) {
                connection.send(message.createReply(QVariant::fromValue(bus_states(a->state()))));
                return true;
            }
        }
        return bridge_ && bridge_->handleMessage(message, connection);
    }

private:
    QPointer<QDBusVirtualObject> bridge_;
};

void answer_states() {
    QDBusConnection bus(QStringLiteral("a11y"));  // the bridge's own connection
    if (!bus.isConnected()) return;
    auto* bridge = dynamic_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(QLatin1String(kBridgePath)));
    if (!bridge || dynamic_cast<StateAnswers*>(bridge)) return;
    qDBusRegisterMetaType<QList<uint>>();
    bus.unregisterObject(QLatin1String(kBridgePath), QDBusConnection::UnregisterTree);
    if (!bus.registerVirtualObject(QLatin1String(kBridgePath), new StateAnswers(bridge), QDBusConnection::SubPath))
        bus.registerVirtualObject(QLatin1String(kBridgePath), bridge, QDBusConnection::SubPath);
}

// Not while the bridge may be answering a call: it holds the connection's
// object tree then.
void answer_states_soon() {
    bool& pending = backend().process.states_pending;
    if (pending || !QAccessible::isActive()) return;
    pending = true;
    QTimer::singleShot(0, qApp, [] {
        backend().process.states_pending = false;
        answer_states();
    });
}

// The bridge registers itself once accessibility comes on.
class WhenActive : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool) override { answer_states_soon(); }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (w->property(kWindowProperty).isValid()) {
        answer_states_soon();  // in case the bridge came up before the program looked
        return new SurfaceAccessible(w);
    }
    if (w->property(kListProperty).isValid()) return new ListAccessible(w);
    if (w->property(kFrameProperty).isValid()) return new FrameAccessible(w);
    return nullptr;
}

void install_factory() {
    bool& installed = backend().process.accessibility_installed;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
    static WhenActive observer;
    QAccessible::installActivationObserver(&observer);
    answer_states_soon();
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

void mark_list(QWidget* list) {
    install_factory();
    list->setProperty(kListProperty, true);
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
    return out;
}

std::vector<std::string> xvt_test_accessibility_events() { return announced(); }

void xvt_test_clear_accessibility_events() { announced().clear(); }
