// Keeping the screen lit: the session's screen saver is asked over the
// session bus. Questions go out when the program is next idle and are never
// waited for while it runs.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>

#include "backend.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// A screen saver slower than this counts as absent. Only leaving the
// program waits, so that what it holds goes back.
constexpr int kCallTimeoutMs = 2000;

ScreenSaver& request() { return backend().screen_saver; }

void settle();
void let_go_on_exit();

QObject* context(ScreenSaver& r) {
    if (!r.context) {
        r.context = new QObject(qApp);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, r.context, let_go_on_exit);
    }
    return r.context;
}

bool connect_bus(ScreenSaver& r) {
    if (!r.connect_tried) {
        r.connect_tried = true;
        QString address =
            backend().process.test_mode ? r.test_address : QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
        if (address.isEmpty()) return false;
        // A name of our own: the tests bring a new bus while Qt keeps the old.
        QString name = QStringLiteral("xvt-screen-saver-%1").arg(++backend().next.bus_connection);
        if (QDBusConnection::connectToBus(address, name).isConnected())
            r.connection = name;
        else
            QDBusConnection::disconnectFromBus(name);
    }
    return !r.connection.isEmpty();
}

void answered(QDBusPendingCallWatcher* watcher) {
    ScreenSaver& r = request();
    --r.unanswered;
    watcher->deleteLater();
    if (watcher != r.asking) return;
    r.asking = nullptr;
    QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) return;  // nobody to ask; asked again when the show restarts
    r.cookie = reply.value();
    r.held = true;
    if (!r.wanted) settle();  // let go while the question was out
}

QDBusPendingCallWatcher* call(ScreenSaver& r, const QString& method, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    message.setArguments(args);
    QDBusPendingCall pending = QDBusConnection(r.connection).asyncCall(message, kCallTimeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(pending, context(r));
    ++r.unanswered;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher] { answered(watcher); });
    return watcher;
}

// The name the session shows for whoever keeps the screen lit.
QString who_asks() {
    const Backend& b = backend();
    QString name = latin1(b.program.task_title.c_str()).trimmed();
    if (name.isEmpty()) name = QString::fromStdString(b.program.app_name);
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

void settle() {
    ScreenSaver& r = request();
    r.settle_posted = false;
    if (r.asking) return;  // its answer settles
    if (r.wanted && !r.held) {
        if (connect_bus(r))
            r.asking = call(r, QStringLiteral("Inhibit"), {who_asks(), QStringLiteral("A presentation is running")});
    } else if (!r.wanted && r.held) {
        r.held = false;
        call(r, QStringLiteral("UnInhibit"), {QVariant::fromValue(r.cookie)});
    }
}

// The program is leaving: what it holds goes back before the connection
// does, even a cookie still on its way.
void let_go_on_exit() {
    ScreenSaver& r = request();
    r.wanted = false;
    if (r.asking) r.asking->waitForFinished();  // its answer hands the cookie back
    settle();
    if (!r.context) return;
    for (auto* pending : r.context->findChildren<QDBusPendingCallWatcher*>())
        if (!pending->isFinished()) pending->waitForFinished();
}

}  // namespace

void KEEP_SCREEN_AWAKE(bool awake) {
    ScreenSaver& r = request();
    if (awake == r.wanted || !qApp) return;
    r.wanted = awake;
    if (r.connect_tried && r.connection.isEmpty()) return;  // no bus to ask
    // Connecting to the session bus waits on it: the show's first frame
    // goes first, and the request right after it.
    if (backend().windows.task && !backend().windows.first_frame_up) return;
    // Settling later lets a stop and a start in one step keep the request.
    if (r.settle_posted) return;
    r.settle_posted = true;
    QMetaObject::invokeMethod(context(r), settle, Qt::QueuedConnection);
}

void first_frame_up() {
    Backend& b = backend();
    if (b.windows.first_frame_up) return;
    b.windows.first_frame_up = true;
    ScreenSaver& r = request();
    if (r.wanted != r.held && !r.settle_posted && qApp) {
        r.settle_posted = true;
        QMetaObject::invokeMethod(context(r), settle, Qt::QueuedConnection);
    }
}

void end_screen_saver() {
    ScreenSaver& r = request();
    delete r.context;
    r.context = nullptr;
    if (!r.connection.isEmpty()) QDBusConnection::disconnectFromBus(r.connection);
    r.connection.clear();
}

// ---- Testing surface ----------------------------------------------------------

void xvt_test_session_bus(const std::string& address) {
    end_screen_saver();
    ScreenSaver& r = request();
    r = ScreenSaver{};
    r.test_address = QString::fromStdString(address);
}

bool xvt_test_await_session_bus() {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        xvt_test_process_events();
        const ScreenSaver& r = request();
        if (!r.settle_posted && r.unanswered == 0) return true;
        if (waited.elapsed() > 5000) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}
