// Qt 6.4 keeps the job options chosen in a CUPS printer's properties under a
// private print engine key (0xfe00), which QPrinter neither copies nor
// names. A printer that a failed start left claimed takes no settings any
// more and is made again; this carries the options over to the new one.
// Guarded by PrintingTest.AJobThatCannotStartLeavesTheNextPrintWorking
// (tests/app/test_printing.cpp), which makes the printer again; the options
// themselves only matter on a real queue.
#include "qt_gaps.h"

#if XVT_QT_GAP_CUPS_OPTIONS

#include <QPrintEngine>
#include <QPrinter>

#include "parts.h"

namespace {

constexpr auto CUPS_OPTIONS = QPrintEngine::PrintEnginePropertyKey(0xfe00);

}  // namespace

void copy_cups_options(QPrinter& from, QPrinter& to) {
    QVariant options = from.printEngine()->property(CUPS_OPTIONS);
    if (options.isValid()) to.printEngine()->setProperty(CUPS_OPTIONS, options);
}

#endif  // XVT_QT_GAP_CUPS_OPTIONS
