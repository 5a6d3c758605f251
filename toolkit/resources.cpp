// Resources built into the binary (string table, menu bars, dialogs), the
// About box and string lists.
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "backend.h"

// ---- String table ---------------------------------------------------------

namespace {

// One string per line: "<id><TAB><text>", the text running to the end of
// the line; "#" starts a comment line.
std::unordered_map<int32_t, std::string>& string_table() {
    Process& process = backend().process;
    auto& table = process.strings;
    if (process.strings_loaded) return table;
    // Set before the file is opened, so the file is read at most once per process: where it can't
    // be opened, each later call gets the same empty table and doesn't try again.
    process.strings_loaded = true;
    QFile file(QStringLiteral(":/strings.txt"));
    if (!file.open(QIODevice::ReadOnly)) return table;
    while (!file.atEnd()) {
        // readLine keeps the end of the line, so a trailing LF or CR LF is chopped before the text
        // can reach the table.
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        int tab = line.indexOf('\t');
        // A position of -1 means no tab and 0 means no id before it; both are skipped. Only the
        // first tab divides the line: "12<TAB>a<TAB>b" gives id 12 and the text "a<TAB>b".
        if (line.startsWith('#') || tab <= 0) continue;
        bool ok = false;
        int32_t id = line.left(tab).trimmed().toInt(&ok);
        // An id that is no number is passed over, and an id given twice keeps the text of its last
        // line.
        if (ok) table[id] = line.mid(tab + 1).toStdString();
    }
    return table;
}

// A resource that is missing, isn't valid JSON or holds something other than an object at its top
// comes back as an empty object, so callers need only test isEmpty().
QJsonObject json_resource(const QString& name) {
    QFile file(QStringLiteral(":/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

char* GET_RES_STR(int32_t id, char* buf, int32_t size) {
    if (!buf || size <= 0) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    // Emptied before the lookup, so a caller that ignores the null returned for an unknown id
    // still holds a terminated string. After a bad argument the buffer is left untouched.
    buf[0] = '\0';
    auto& table = string_table();
    auto it = table.find(id);
    if (it == table.end()) {
        SET_XVTERRNO(XVT_ERR_MISSING);
        return nullptr;
    }
    return copy_out(it->second, buf, size);
}

// ---- Menus ----------------------------------------------------------------

QMenuBar* build_menubar(QWidget* owner, int16_t menu_id, WINDOW win, std::map<int16_t, QAction*>& actions) {
    QJsonObject res = json_resource(QStringLiteral("menubar_%1").arg(menu_id));
    if (res.isEmpty()) return nullptr;
    auto* bar = new QMenuBar(owner);
    for (const QJsonValue& m : res.value(QStringLiteral("menus")).toArray()) {
        QJsonObject menu = m.toObject();
        QMenu* qmenu = bar->addMenu(menu.value(QStringLiteral("title")).toString());
        for (const QJsonValue& i : menu.value(QStringLiteral("items")).toArray()) {
            QJsonObject item = i.toObject();
            auto tag = static_cast<int16_t>(item.value(QStringLiteral("tag")).toInt());
            QAction* action = qmenu->addAction(item.value(QStringLiteral("title")).toString());
            // Where two items share a tag, the map keeps the later one, though each action still
            // sends its own E_COMMAND.
            actions[tag] = action;
            // Holds the window's handle rather than its record and looks the record up on each
            // trigger: a choice made before the window is created, while it closes or after it has
            // gone is dropped. The action is also the context object, so the connection ends with
            // it.
            QObject::connect(action, &QAction::triggered, action, [win, tag] {
                WinRec* rec = find_window_quiet(win);
                if (!rec || !rec->created || rec->closing) return;
                EVENT ev{};
                ev.type = E_COMMAND;
                ev.v.cmd.tag = tag;
                auto mods = QGuiApplication::keyboardModifiers();
                ev.v.cmd.shift = mods & Qt::ShiftModifier;
                ev.v.cmd.control = mods & Qt::ControlModifier;
                DISPATCH_EVENT(win, &ev);
            });
        }
    }
    return bar;
}

void WIN_MENU_ENABLE(WINDOW win, int16_t tag, bool enable) {
    WinRec* rec = find_window(win);
    if (!rec) return;
    auto it = rec->menu_actions.find(tag);
    if (it == rec->menu_actions.end()) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return;
    }
    it->second->setEnabled(enable);
}

// ---- About box ------------------------------------------------------------

namespace {

// Dialog units the way the classic platform converts them: a quarter of the
// average character width across, an eighth of the character height down.
struct DialogUnits {
    int base_x, base_y;
    // Adding half the divisor before dividing rounds to the nearest pixel. With base_x 7, 5 units
    // across give (35 + 2) / 4 = 9, for an exact 8.75.
    int x(int du) const { return (du * base_x + 2) / 4; }
    int y(int du) const { return (du * base_y + 4) / 8; }
};

DialogUnits dialog_units(const QFont& font) {
    QFontMetrics fm(font);
    // The sample has 52 letters, so sum / 26 is twice the average width, and adding 1 before
    // halving rounds it. A sum of 390 gives 15, then 16 / 2 = 8, for an average of 7.5.
    int sum = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits{(sum / 26 + 1) / 2, fm.height()};
}

// Orca reads a dialog's labels only from three words up, so a short line of
// the address ("Westmarch") went unheard. The box's lines stand in one block,
// each where it is drawn, and a reader finds the block as one text holding
// them all in reading order.
constexpr const char* kTextBlockProperty = "xvt_text_block";

class TextBlockAccessible : public QAccessibleWidget {
public:
    explicit TextBlockAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return {};
        QStringList lines;
        // Direct children come in the order they were created, which is the order of the items in
        // the resource; that order is what the reader hears. Empty labels are left out so that no
        // stray comma is read.
        for (auto* label : widget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (!label->text().isEmpty()) lines << label->text();
        return lines.join(QLatin1String(", "));
    }
    // The block claims no children, so its labels aren't found a second time as texts of their
    // own, neither by a reader nor by heard_text.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* text_block_factory(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    // Qt offers the factory other objects too; null leaves those to the other factories. The
    // property only has to be set, its value isn't looked at.
    return w && w->property(kTextBlockProperty).isValid() ? new TextBlockAccessible(w) : nullptr;
}

QWidget* text_block(QDialog* dialog, const QRect& area) {
    if (bool& installed = backend().process.text_block_factory; !installed) {
        // The flag is a reference into the process state, so later boxes skip the installation.
        installed = true;
        QAccessible::installFactory(text_block_factory);
    }
    auto* block = new QWidget(dialog);
    // Must be set before anything asks for the block's accessible interface: Qt keeps the
    // interface it first makes for an object, and the factory decides by this property.
    block->setProperty(kTextBlockProperty, true);
    block->setGeometry(area);
    return block;
}

// What a screen reader finds of a dialog's text: the names of its texts.
std::string heard_text(QWidget* dialog) {
    std::string out;
    // A std::function because the walk calls itself. It goes depth first, so texts are listed in
    // the order of the accessible tree, one to a line.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
        if (!a) return;
        if (a->role() == QAccessible::StaticText)
            out += (out.empty() ? "" : "\n") + a->text(QAccessible::Name).toStdString();
        for (int i = 0; i < a->childCount(); ++i) walk(a->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(dialog));
    return out;
}

}  // namespace

bool ABOUT_BOX() {
    Backend& b = backend();
    QJsonObject res = json_resource(QStringLiteral("dialog_%1").arg(b.program.about_box_id));
    if (res.isEmpty() || !qApp) {
        XVT_ERROR("Can't show the about box");
        return false;
    }
    QWidget* owner = nullptr;
    if (WinRec* task = find_window_quiet(b.windows.task)) owner = task->client;

    QDialog dialog(dialog_owner(), kDialogFlags);
    dialog.setWindowTitle(res.value(QStringLiteral("title")).toString());
    QFont font = QGuiApplication::font();
    dialog.setFont(font);
    DialogUnits du = dialog_units(font);
    int top = 0;
    // Captures top by reference: it is 0 while the frame is measured and becomes the strip's
    // height before any item is placed. With base_y 16 and a strip of 30, an item at y 10 lands at
    // 20 + 30 = 50.
    auto rect_of = [&du, &top](const QJsonObject& o) {
        return QRect(du.x(o.value(QStringLiteral("x")).toInt()), du.y(o.value(QStringLiteral("y")).toInt()) + top,
                     du.x(o.value(QStringLiteral("width")).toInt()), du.y(o.value(QStringLiteral("height")).toInt()));
    };
    QRect frame = rect_of(res);
    // Where the dialog shows a title strip of its own, its items lie below it.
    const int strip = add_title_strip(&dialog, false);
    dialog.setFixedSize(frame.size() + QSize(0, strip));
    // Its place in the resource counts from the task window's client area,
    // where the platform lets a program place a window; elsewhere the
    // desktop puts it over the task window.
    if (owner && platform_places_windows()) dialog.move(owner->mapToGlobal(frame.topLeft()));
    top = strip;

    const QJsonArray items = res.value(QStringLiteral("items")).toArray();
    // Starts as a null rectangle, which a union ignores, so it grows to just the area that the
    // texts cover.
    QRect texts;
    for (const QJsonValue& v : items)
        if (v.toObject().value(QStringLiteral("type")).toString() != QLatin1String("button"))
            texts |= rect_of(v.toObject());
    QWidget* block = text_block(&dialog, texts);
    for (const QJsonValue& v : items) {
        QJsonObject item = v.toObject();
        QString text = item.value(QStringLiteral("text")).toString();
        if (item.value(QStringLiteral("type")).toString() == QLatin1String("button")) {
            auto* button = new QPushButton(text, &dialog);
            button->setGeometry(rect_of(item));
            button->setDefault(item.value(QStringLiteral("default")).toBool());
            QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
        } else {
            auto* label = new QLabel(text, block);
            // A label is placed relative to the block, not the dialog, so the block's corner is
            // taken off: a text at (40, 60) in a block at (30, 50) goes to (10, 10).
            label->setGeometry(rect_of(item).translated(-texts.topLeft()));
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    run_modal(&dialog, "about", [&dialog, strip](XVT_TEST_DIALOG& d) {
        d.heard = heard_text(&dialog);
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            // Takes the strip's height off again, so the reported places don't depend on whether a
            // strip is shown: y 50 under a strip of 30 is reported as 20.
            RCT r = rct_of(QRect(w->mapTo(&dialog, QPoint(0, -strip)), w->size()));
            if (auto* button = qobject_cast<QPushButton*>(w))
                d.items.push_back({"button", button->text().toStdString(), r, button->isDefault(), true});
            else if (auto* label = qobject_cast<QLabel*>(w))
                d.items.push_back(
                    {"text", label->text().toStdString(), r, false, bool(label->alignment() & Qt::AlignHCenter)});
        }
    });
    return true;
}

// ---- String lists ---------------------------------------------------------

struct xvt_slist_elt {
    std::string text;
    long data;
};

struct xvt_slist {
    // Each element is allocated on its own, so the SLIST_ITEM handles and text pointers given out
    // stay good while the vector grows or shifts on insertion.
    std::vector<std::unique_ptr<xvt_slist_elt>> elts;
    bool sorted;
};

XVT_SLIST SLIST_NEW(bool sorted) { return new xvt_slist{{}, sorted}; }

// Frees the elements too, which ends every item and text pointer got from the list. A null list is
// harmless.
void SLIST_DISPOSE(XVT_SLIST list) { delete list; }

SLIST_ITEM SLIST_ADD(XVT_SLIST list, SLIST_ITEM after, const char* text, long data) {
    if (!list || !text) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    auto elt = std::make_unique<xvt_slist_elt>(xvt_slist_elt{text, data});
    auto& v = list->elts;
    auto pos = v.end();
    if (list->sorted) {
        // Goes before the first greater text, so equal texts keep the order they were added in,
        // and "after" is ignored. The comparison is by bytes: "Zoo" comes before "apple".
        pos = std::find_if(v.begin(), v.end(), [&](const auto& e) { return e->text > elt->text; });
    } else if (after) {
        // An "after" that isn't in the list leaves the position at the end, so the new element is
        // appended, as it is when "after" is null.
        pos = std::find_if(v.begin(), v.end(), [&](const auto& e) { return e.get() == after; });
        if (pos != v.end()) ++pos;
    }
    return v.insert(pos, std::move(elt))->get();
}

int32_t SLIST_COUNT(XVT_SLIST list) { return list ? static_cast<int32_t>(list->elts.size()) : 0; }

SLIST_ITEM SLIST_FIRST(XVT_SLIST list) { return list && !list->elts.empty() ? list->elts.front().get() : nullptr; }

SLIST_ITEM SLIST_NEXT(XVT_SLIST list, SLIST_ITEM elt) {
    if (!list || !elt) return nullptr;
    auto& v = list->elts;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& e) { return e.get() == elt; });
    // The iterator advances only if the element was found; an unknown element and the last one
    // both give null. Each step searches from the front, so a walk by index through SLIST_ELT is
    // cheaper on a long list.
    return it == v.end() || ++it == v.end() ? nullptr : it->get();
}

char* SLIST_GET(XVT_SLIST list, SLIST_ITEM elt, long* data) {
    if (!list || !elt) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    if (data) *data = elt->data;
    // Points into the element itself, not at a copy, so it lasts no longer than the list.
    return elt->text.data();
}

char* SLIST_ELT(XVT_SLIST list, int32_t index) {
    // An index out of range gives null without setting an error, unlike the bad arguments of
    // SLIST_GET.
    if (!list || index < 0 || index >= SLIST_COUNT(list)) return nullptr;
    return list->elts[static_cast<size_t>(index)]->text.data();
}

void SLIST_DBG(XVT_SLIST list) {
    // A null list counts as 0 elements, so only this heading is logged.
    XVT_DBG("SLIST with %d elements:", SLIST_COUNT(list));
    for (int32_t i = 0; i < SLIST_COUNT(list); ++i) XVT_DBG("  [%d] '%s'", i, SLIST_ELT(list, i));
}
