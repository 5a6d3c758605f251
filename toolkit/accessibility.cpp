// What screen readers learn of the toolkit's own windows: a role, a name, a
// description, a checked state, and the text of the window's text-edits as
// its value. Native controls are the platform's and speak for themselves;
// they only take a name.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

#include "backend.h"

namespace {

const char* const kWindowProperty = "xvt_window";
const char* const kListProperty = "xvt_list";

WinRec* record_of(const QWidget* w) {
    QVariant handle = w ? w->property(kWindowProperty) : QVariant();
    return handle.isValid() ? find_window_quiet(handle.toInt()) : nullptr;
}

QAccessible::Role role_of(int16_t role) {
    switch (role) {
        case ACC_PUSH_BUTTON:
        case ACC_TOGGLE_BUTTON: return QAccessible::Button;
        case ACC_LIST: return QAccessible::ComboBox;
        case ACC_GRAPHIC: return QAccessible::Graphic;
        case ACC_DOCUMENT: return QAccessible::Document;
        default: return QAccessible::Client;
    }
}

class SurfaceAccessible : public QAccessibleWidget {
public:
    explicit SurfaceAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}

    QAccessible::Role role() const override {
        WinRec* rec = record_of(widget());
        return rec ? role_of(rec->acc_role) : QAccessible::Client;
    }

    QString text(QAccessible::Text t) const override {
        WinRec* rec = record_of(widget());
        if (!rec) return QAccessibleWidget::text(t);
        switch (t) {
            case QAccessible::Name: return latin1(rec->acc_name.c_str());
            case QAccessible::Description: return latin1(rec->acc_description.c_str());
            case QAccessible::Value: return latin1(window_text(rec->handle).c_str());
            default: return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (WinRec* rec = record_of(widget()); rec && rec->acc_role == ACC_TOGGLE_BUTTON) {
            s.checkable = true;
            s.checked = rec->acc_checked;
        }
        if (WinRec* rec = record_of(widget()); rec && rec->acc_role == ACC_DOCUMENT) s.readOnly = true;
        return s;
    }
};

// A list control: named by the program, its value the entry chosen. (The
// platform's own names a list by its entry, looking for the name in a
// label beside it, which the program's lists do not have.)
class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        auto* c = qobject_cast<QComboBox*>(widget());
        if (t == QAccessible::Name) return widget()->accessibleName();
        if (t == QAccessible::Value && c) return c->currentText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (w->property(kWindowProperty).isValid()) return new SurfaceAccessible(w);
    if (w->property(kListProperty).isValid()) return new ListAccessible(w);
    return nullptr;
}

void install_factory() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

void announce(QWidget* w, QAccessible::Event type, const std::string& what) {
    record_accessibility_event(what);
    QAccessibleEvent event(w, type);
    QAccessible::updateAccessibility(&event);
}

std::vector<std::string>& announced() {
    static std::vector<std::string> events;
    return events;
}

}  // namespace

void mark_surface(QWidget* surface, WINDOW win) {
    install_factory();
    surface->setProperty(kWindowProperty, win);
}

void mark_list(QWidget* list) {
    install_factory();
    list->setProperty(kListProperty, true);
}

void record_accessibility_event(const std::string& what) {
    if (backend().test_mode) announced().push_back(what);  // for the tests alone, as messages are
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
    if (renamed) announce(rec->client, QAccessible::NameChanged, "name " + n);
    if (redescribed) announce(rec->client, QAccessible::DescriptionChanged, "description " + d);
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
    QAccessibleInterface* a = rec && rec->client ? QAccessible::queryAccessibleInterface(rec->client) : nullptr;
    if (!a) return out;
    switch (a->role()) {
        case QAccessible::Button: out.role = a->state().checkable ? "toggle button" : "push button"; break;
        case QAccessible::ComboBox: out.role = "list"; break;
        case QAccessible::Graphic: out.role = "graphic"; break;
        case QAccessible::Document: out.role = "document"; break;
        default: out.role = "other"; break;
    }
    out.name = a->text(QAccessible::Name).toStdString();
    out.description = a->text(QAccessible::Description).toStdString();
    out.value = a->text(QAccessible::Value).toStdString();
    out.checked = a->state().checked;
    return out;
}

std::vector<std::string> xvt_test_accessibility_events() { return announced(); }

void xvt_test_clear_accessibility_events() { announced().clear(); }
