// Qt 6.4: a stock QComboBox reaches the bus named by its current entry
// (or by a buddy label, which the program's lists do not have) and with no
// Text interface, so Orca 43 says "10 combo box" and nothing after a choice.
// The program's lists answer for themselves: named by the program, read as
// the entry chosen, with their entries below them and an action to choose
// each. Orca 48 no longer reads a list's text: it asks which entry is
// selected, so where Qt can bridge that the list answers it too. Guarded by
// tests/atspi.sh (the "Font size" and "Font family" lists), tests/orca.sh
// and AccessibilityTest.ListsCarryTheirNamesAndChoices.
//
// A list also tells readers when it drops and closes, so that Orca says it
// opened; the dropped list Qt shows counts as the list control's child, or
// Orca takes it for an object gone and says nothing. Where Qt cannot bridge
// the entry selected, Orca 43 hears nothing when an arrow changes a closed
// list: the entry is then told as news. Orca 48 does not say that a list
// opened: that is told as news there.
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>

#include "accessible.h"
#include "qt_gaps.h"

#if XVT_QT_GAP_LIST_ACCESSIBLE
namespace {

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

    using ReadOnlyText::text;  // the entry's own, by offsets, beside the object's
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
    int indexOfChild(const QAccessibleInterface* c) const override {
        return c && (c == child(0) || c->object() == combo()->view()) ? 0 : -1;
    }

    // A reader's "grab focus" is the platform's own set-focus action.
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) return QAccessibleWidget::doAction(name);
        QPointer<QComboBox> c = combo();
        if (!c->isEnabled()) return;
        later(c, [c] {
            if (c && !c->view()->isVisible()) c->showPopup();
        });
    }

    QString whole() const override { return combo()->currentText(); }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
#if !XVT_QT_GAP_NO_SELECTION_INTERFACE
        if (t == QAccessible::SelectionInterface) return static_cast<QAccessibleSelectionInterface*>(&chosen_);
#endif
        return QAccessibleWidget::interface_cast(t);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    mutable Parts parts_;

#if !XVT_QT_GAP_NO_SELECTION_INTERFACE
    // The entry chosen is the one selected, and selecting one is choosing it.
    class Chosen : public QAccessibleSelectionInterface {
    public:
        explicit Chosen(ListAccessible* list) : list_(list) {}
        int selectedItemCount() const override { return entry() ? 1 : 0; }
        QList<QAccessibleInterface*> selectedItems() const override {
            QAccessibleInterface* e = entry();
            return e ? QList<QAccessibleInterface*>{e} : QList<QAccessibleInterface*>{};
        }
        bool select(QAccessibleInterface* item) override {
            QAccessibleInterface* entries = list_->child(0);
            QAccessibleActionInterface* choose = item ? item->actionInterface() : nullptr;
            if (!entries || entries->indexOfChild(item) < 0 || !choose) return false;
            choose->doAction(QAccessibleActionInterface::pressAction());
            return true;
        }
        bool unselect(QAccessibleInterface*) override { return false; }
        bool selectAll() override { return false; }
        bool clear() override { return false; }

    private:
        QAccessibleInterface* entry() const {
            QAccessibleInterface* entries = list_->child(0);
            return entries ? entries->child(list_->combo()->currentIndex()) : nullptr;
        }
        ListAccessible* list_;
    };
    Chosen chosen_{this};
#endif
};

// Tells readers of a list's dropping and closing, and where they cannot
// read the entry chosen, of a change while it is closed.
class ListWatch : public QObject {
public:
    explicit ListWatch(QComboBox* combo) : QObject(combo), combo_(combo) {
        combo->view()->installEventFilter(this);
#if XVT_QT_GAP_NO_SELECTION_INTERFACE
        connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) {
            // While dropped, the entry with the focus is heard; after a
            // choice, the list itself is.
            if (index < 0 || combo_->view()->isVisible() || closing_ || !combo_->hasFocus()) return;
            WINDOW owner = owner_of(combo_);
            if (owner != 0) WIN_ANNOUNCE(owner, combo_->itemText(index).toLatin1().constData());
        });
#endif
    }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) {
            const bool open = e->type() == QEvent::Show;
            // A choice in the dropped list is made as it closes, and is
            // heard from the list itself.
            // The dropped list goes by the list's name, which a reader
            // says as the keyboard goes into it.
            if (open) combo_->view()->setAccessibleName(combo_->accessibleName());
#if !XVT_QT_GAP_NO_ANNOUNCEMENT
            // Orca 48 reads the entry the keyboard goes to, not that a list
            // opened (Orca 43 says so from the list's role): it is told.
            if (open)
                if (WINDOW owner = owner_of(combo_))
                    WIN_ANNOUNCE(owner, ("List with " + std::to_string(combo_->count()) + " items").c_str());
#endif
            if (!open) {
                closing_ = true;
                QMetaObject::invokeMethod(
                    this, [this] { closing_ = false; }, Qt::QueuedConnection);
            }
            record_accessibility_event((open ? "expanded " : "collapsed ") + combo_->accessibleName().toStdString());
            if (QAccessible::isActive()) {
                QAccessible::State changed;
                changed.expanded = changed.collapsed = true;
                QAccessibleStateChangeEvent event(combo_, changed);
                QAccessible::updateAccessibility(&event);
            }
        }
        return false;
    }

private:
    // The window the list control lies in, whose news readers hear.
    static WINDOW owner_of(const QComboBox* combo) {
        for (const auto& [win, rec] : backend().windows.table)
            if (rec->client == combo) return rec->parent;
        return 0;
    }
    QComboBox* combo_;
    bool closing_ = false;
};

}  // namespace

QAccessibleInterface* list_accessible(QWidget* list) { return new ListAccessible(list); }

bool is_list_accessible(QAccessibleInterface* a) { return dynamic_cast<ListAccessible*>(a) != nullptr; }

bool xvt_test_lists_name_their_choice() { return !XVT_QT_GAP_NO_SELECTION_INTERFACE; }

void watch_list(QWidget* list) {
    auto* combo = qobject_cast<QComboBox*>(list);
    if (!combo || combo->property("xvt_list_watched").isValid()) return;
    combo->setProperty("xvt_list_watched", true);
    new ListWatch(combo);
}
#endif  // XVT_QT_GAP_LIST_ACCESSIBLE
