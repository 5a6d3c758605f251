// Qt 6.4's bridge has no state bit for "checkable", so on the bus a toggle
// button looks like one that merely happens to be down, and readers do not
// say whether it is. Asked for the state of a checkable object, the program
// answers itself; every other question goes on to the bridge. Guarded by
// tests/atspi.sh (the document buttons are checkable, and checked while open).
#include "qt_gaps.h"

#if XVT_QT_GAP_CHECKABLE_STATE

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QTimer>

#include "accessible.h"

namespace {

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

}  // namespace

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

#endif  // XVT_QT_GAP_CHECKABLE_STATE
