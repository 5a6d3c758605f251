// The platform entry point: sets the toolkit up, runs the program's main
// entry and shuts the toolkit down again. The process ends with code 0.
#include <QApplication>

#include "backend.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    prepare_application();
    xvt_app_main(argc, argv);
    // Windows closed during the last events are deleted later; do it now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
