// Printing lives in a module of its own, loaded on the first print or Print
// setup: Qt's print support and CUPS bring some twenty libraries (TLS,
// Kerberos, Avahi) that a show which never prints need not load, map and
// relocate at every start. The program calls the module through this table;
// the module calls back into the toolkit by the few names the program
// exports for it (exports.list).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend.h"
#include "module.h"
#include "xvt.h"
#include "xvt_test.h"

class QPrinter;
class QSize;
struct PrintJob;
struct WinRec;

// A printer and its page set-up. The record itself is the program's, made
// at start-up without the module; its printer is made by the module when
// first needed, and only the module can end it.
struct PrinterEnd {
    void operator()(QPrinter* printer) const;
};
struct PRINT_RCD {
    std::unique_ptr<QPrinter, PrinterEnd> made;
    bool freed = false;        // freed while its job ran; goes when the job does
    bool in_setup = false;     // Print setup shows it; freed, it goes when that closes
    bool to_folder = false;    // Print setup chose printing to files
    bool file_chosen = false;  // ... over printers it offered
    QString folder;            // where they go; empty for the documents folder
    QPrinter& printer();       // made by the module when first asked for
};

// Changed with any change to the table or its functions.
constexpr uint32_t PRINT_MODULE_VERSION = 1;

struct PrintModule {
    ModuleStamp stamp;
    // The toolkit's printing calls.
    void (*free_print_rcd)(PRINT_RCD*);
    bool (*page_setup_dlg)(PRINT_RCD*);
    bool (*has_printer)(PRINT_RCD*);
    WINDOW (*new_print_window)(PRINT_RCD*, const char*, const char*);
    bool (*start_page)(PRINT_RCD*);
    const RCT* (*next_band)();
    bool (*finish_page)(PRINT_RCD*);
    void (*close_print_window)(WINDOW, PRINT_RCD*);
    // The print window's drawing, and the end of a job.
    bool (*print_window_size)(const WinRec*, QSize*);
    void (*print_draw_text)(const WinRec*, int, int, const QString&);
    void (*print_font_metrics)(const WinRec*, int16_t*, int16_t*, int16_t*);
    void (*end_print_job)();
    void (*delete_job)(PrintJob*);
    void (*delete_printer)(QPrinter*);
    // The test surface's, for a running job.
    bool (*test_cancel_print)();
    std::string (*test_print_progress)();
};

// The module reads and writes these records of the program's.
inline constexpr ModuleStamp PRINT_MODULE_STAMP =
    module_stamp<PrintModule, Backend, PRINT_RCD, WinRec>(PRINT_MODULE_VERSION);

// The module's one exported name.
extern "C" const PrintModule* tarvex_print_module();
