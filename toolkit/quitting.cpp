// Quitting and the session: E_QUIT for the program from the session manager,
// from SIGTERM, SIGINT and SIGHUP, and from the application ending; held
// back until the task window can hear it.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>

#include "backend.h"

namespace {

// Signals that ask the program to quit arrive through a pipe, so that the
// program's handler runs on the event thread.
void on_quit_signal(int) {
    char c = 1;
    ssize_t ignored = write(backend().process.quit_pipe[1], &c, 1);
    (void)ignored;
}

}  // namespace

bool deliver_quit(bool query) {
    Backend& b = backend();
    if (!b.windows.task) return true;
    WinRec* task = find_window_quiet(b.windows.task);
    if (task && !task->created) {
        // The program cannot hear it yet; it will once its window is made.
        if (!query) b.program.quit_pending = true;
        return true;
    }
    b.program.quit_ok = !query;
    EVENT ev{};
    ev.type = E_QUIT;
    ev.v.query.query = query;
    deliver(b.windows.task, ev);
    return b.program.quit_ok;
}

void install_quit_sources() {
    Process& process = backend().process;
    if (process.quit_sources || !qApp) return;
    process.quit_sources = true;
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& manager) {
        if (!deliver_quit(true)) manager.cancel();
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { deliver_quit(false); });
    int* quit_pipe = process.quit_pipe;
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, quit_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(quit_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c;
        ssize_t ignored = read(backend().process.quit_pipe[0], &c, 1);
        (void)ignored;
        deliver_quit(false);
    });
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

void QUIT_OK(bool ok) { backend().program.quit_ok = ok; }

void xvt_test_session_quit() {
    if (deliver_quit(true)) deliver_quit(false);
}
