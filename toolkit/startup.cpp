// Start-up that the program and the tests share: what must be set before
// the application is made, and its style, fonts and quitting rules after.
#include <QApplication>
#include <QFile>
#include <QStyleFactory>
#include <sys/stat.h>

#include "backend.h"

namespace {

// With no session bus named, the first question anyone in Qt asks would have
// libdbus start a bus of its own (dbus-launch --autolaunch), which outlives
// the program and leaves its files in ~/.dbus. The session's bus at its
// standard place is used; with none, nobody is asked.
void no_bus_of_our_own() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st {};
    const QByteArray bus = QFile::encodeName(runtime + QStringLiteral("/bus"));
    if (!runtime.isEmpty() && ::stat(bus.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus.toPercentEncoding("/", "~"));
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");  // refuses every connection
}

}  // namespace

void before_application() {
    no_bus_of_our_own();
    // Whole device pixels a logical one: pictures double crisply rather than
    // being smeared over a fraction.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

void prepare_application() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);
    register_fonts();
}
