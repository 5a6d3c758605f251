// The toolkit's one record: made when first asked for, and started afresh
// by the test reset once what it holds of Qt is ended.
#include <QApplication>

#include "backend.h"

// Never destroyed: it holds fonts and their metrics, which must not outlive
// Qt's font database, and Qt's globals go at exit before a record made
// ahead of them would.
Backend& backend() {
    static Backend* b = new Backend;
    return *b;
}

void reset_backend() {
    Backend& b = backend();
    // What owns windows, widgets or a bus connection goes first, while the
    // record still knows it.
    end_print_job();
    // A handler may open a window while its own closes: that one goes too.
    for (int round = 0; round < 8; ++round) {
        if (b.windows.task) CLOSE_WINDOW(b.windows.task);
        std::vector<WINDOW> left = b.windows.order;
        for (auto it = left.rbegin(); it != left.rend(); ++it) CLOSE_WINDOW(*it);
        xvt_test_process_events();
        if (b.windows.order.empty()) break;
    }
    end_screen_saver();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    static_cast<RunState&>(b) = RunState{};
}
