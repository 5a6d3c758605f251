// The service manager that started the program (systemd, when it hands us
// NOTIFY_SOCKET): told when the program is ready and when it stops, and its
// watchdog fed from the event loop, so that a program that no longer
// answers is killed and started again. Without such a manager nothing here
// runs, not even a timer.
#include <systemd/sd-daemon.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "backend.h"

namespace {

class ServiceNotifier : public QObject {
public:
    ServiceNotifier(QWidget* shown) : QObject(qApp) {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [] { sd_notify(0, "STOPPING=1"); });
        // Pings from the GUI thread's own loop: when it hangs, they stop.
        uint64_t usec = 0;
        if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0) {
            QObject::connect(&ping_, &QTimer::timeout, this, [] { sd_notify(0, "WATCHDOG=1"); });
            ping_.start(static_cast<int>(std::min<uint64_t>(usec / 2000, INT32_MAX / 2)));
        }
        window_ = shown ? shown->windowHandle() : nullptr;
        if (window_ && !window_->isExposed())
            window_->installEventFilter(this);
        else
            ready();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == window_ && e->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            // After the expose has been painted.
            QMetaObject::invokeMethod(
                this, [this] { ready(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void ready() {
        sd_notify(0, "READY=1");
        sd_notify(0, "WATCHDOG=1");
    }

    QPointer<QWindow> window_;
    QTimer ping_;
};

}  // namespace

void SERVICE_READY(WINDOW win) {
    bool& notified = backend().process.service_notified;
    if (notified || !qApp) return;
    const char* socket = std::getenv("NOTIFY_SOCKET");
    if (!socket || !*socket) return;
    WinRec* rec = find_window_quiet(win);
    notified = true;
    new ServiceNotifier(rec ? rec->outer.data() : nullptr);
}
