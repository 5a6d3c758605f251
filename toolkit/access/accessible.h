// What the toolkit's accessibility files share: how a widget names its
// window, the pieces every accessible object is built from, and the
// answers to Qt's gaps that live in files of their own (qtfix_*.cpp).
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "backend.h"
#include "qt_gaps.h"

inline const char* const kWindowProperty = "xvt_window";
inline const char* const kListProperty = "xvt_list";
inline const char* const kFrameProperty = "xvt_frame";
inline const char* const kTitleStripProperty = "xvt_title_strip";

inline WinRec* record_of(const QWidget* w) {
    QVariant handle = w ? w->property(kWindowProperty) : QVariant();
    return handle.isValid() ? find_window_quiet(handle.toInt()) : nullptr;
}

inline QAccessible::Role role_of(int16_t role) {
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
inline QRect seen(const QWidget* w, QRect global) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        global &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    return global;
}

// Actions run after the bus has had its answer: one may open a modal
// dialog, and the reader waits for nothing.
inline void later(QObject* context, std::function<void()> act) {
    QMetaObject::invokeMethod(context, std::move(act), Qt::QueuedConnection);
}

// Text a reader can go through but not change.
#if XVT_QT_GAP_ITEM_AT_START_HANGS
// The word or sentence at an offset of `text`, as Qt's own gives it where
// that returns (qt_gaps.h); false for another kind of boundary.
bool item_at(const QString& text, int offset, QAccessible::TextBoundaryType type, QString* item, int* start, int* end);
#endif

class ReadOnlyText : public QAccessibleTextInterface {
public:
    virtual QString whole() const = 0;
#if XVT_QT_GAP_ITEM_AT_START_HANGS
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        QString item;
        if (item_at(whole(), offset, type, &item, start, end)) return item;
        return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    }
#endif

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

// A document window's text as a reader goes through it: the caret and
// selection the keyboard moves, each character where it is drawn, lines as
// wrapped on the screen (accessible_text.cpp).
class DocumentText : public QAccessibleTextInterface {
public:
    explicit DocumentText(QWidget* surface) : surface_(surface) {}
    QString whole() const;

    void selection(int index, int* start, int* end) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override;
    void removeSelection(int index) override;
    void setSelection(int index, int start, int end) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int start, int end) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int start, int end) override;
    QString attributes(int offset, int* start, int* end) const override;

private:
    TXEDIT text_edit() const;
    QPointer<QWidget> surface_;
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

inline QRect window_rect_to_global(const QWidget* surface, const QRect& r) {
    return QRect(surface->mapToGlobal(r.topLeft()), r.size());
}

// A list control, read as its name and the entry chosen
// (qtfix_list_accessible.cpp).
QAccessibleInterface* list_accessible(QWidget* list);
// Has the list tell readers when it drops and closes.
void watch_list(QWidget* list);
bool is_list_accessible(QAccessibleInterface* a);

#if XVT_QT_GAP_CHECKABLE_STATE
// Makes the program answer the bus's state questions for checkable objects
// once the bridge is up (qtfix_checkable_state.cpp).
void answer_states_soon();
#endif
