// The program's side of printing: the print record, the test switches, and
// the calls that load the print module when printing first begins.
#include <QCoreApplication>

#include "backend.h"
#include "module.h"
#include "print/table.h"

namespace {

// The module once it is in; with `load`, brought in first.
const PrintModule* print_module(bool load = true) {
    const PrintModule*& loaded = backend().process.print_module;
    if (loaded || !load) return loaded;
    std::string why;
    if ((loaded = module_table<PrintModule>(TARVEX_PRINT_MODULE, "tarvex_print_module", PRINT_MODULE_STAMP, &why))) return loaded;
    SET_XVTERRNO(XVT_ERR_INVALID_OP);
    XVT_ERROR("Printing is not available: %s", why.c_str());
    return nullptr;
}

}  // namespace

void PrinterEnd::operator()(QPrinter* printer) const {
    if (const PrintModule* m = print_module(false)) m->delete_printer(printer);
}

void PrintJobEnd::operator()(PrintJob* job) const {
    if (const PrintModule* m = print_module(false)) m->delete_job(job);
}

// Made at start-up, so without the module: it makes the printer when first asked.
PRINT_RCD* GET_PRINT_RCD(int32_t* size) {
    if (!qApp) {
        SET_XVTERRNO(XVT_ERR_INVALID_OP);
        return nullptr;
    }
    if (size) *size = static_cast<int32_t>(sizeof(PRINT_RCD));
    return new PRINT_RCD;
}

void FREE_PRINT_RCD(PRINT_RCD* rcd) {
    // Without the module no job or dialog can hold it.
    if (const PrintModule* m = print_module(false))
        m->free_print_rcd(rcd);
    else
        delete rcd;
}

bool PAGE_SETUP_DLG(PRINT_RCD* rcd) {
    const PrintModule* m = print_module();
    return m && m->page_setup_dlg(rcd);
}

bool HAS_PRINTER(PRINT_RCD* rcd) {
    const PrintModule* m = print_module();
    return m && m->has_printer(rcd);
}

// The job runs here, on the event thread; its print window brings the module.
bool START_PRINT_THREAD(PRINT_FN fn, int32_t data) {
    if (!fn) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return false;
    }
    return fn(data);
}

WINDOW NEW_PRINT_WINDOW(PRINT_RCD* rcd, const char* title, const char* file_name) {
    const PrintModule* m = print_module();
    return m ? m->new_print_window(rcd, title, file_name) : 0;
}

// The rest belong to a running job, so the module is in.
bool START_PAGE(PRINT_RCD* rcd) {
    const PrintModule* m = print_module(false);
    return m && m->start_page(rcd);
}

const RCT* NEXT_BAND() {
    const PrintModule* m = print_module(false);
    return m ? m->next_band() : nullptr;
}

bool FINISH_PAGE(PRINT_RCD* rcd) {
    const PrintModule* m = print_module(false);
    return m && m->finish_page(rcd);
}

void CLOSE_PRINT_WINDOW(WINDOW win, PRINT_RCD* rcd) {
    if (const PrintModule* m = print_module(false)) m->close_print_window(win, rcd);
}

bool print_window_size(const WinRec* rec, QSize* size) {
    const PrintModule* m = print_module(false);
    return m && m->print_window_size(rec, size);
}

void print_draw_text(const WinRec* rec, int x, int y, const QString& text) {
    if (const PrintModule* m = print_module(false)) m->print_draw_text(rec, x, y, text);
}

void print_font_metrics(const WinRec* rec, int16_t* leading, int16_t* ascent, int16_t* descent) {
    if (const PrintModule* m = print_module(false)) m->print_font_metrics(rec, leading, ascent, descent);
}

void end_print_job() {
    if (const PrintModule* m = print_module(false)) m->end_print_job();
}

// ---- Testing surface ------------------------------------------------------

void xvt_test_print_to_folder(const std::string& folder) {
    backend().printing.folder_override = QString::fromStdString(folder);
}

void xvt_test_print_geometry(int16_t page_height, int16_t line_height) {
    backend().printing.page_height_override = page_height;
    backend().printing.line_height_override = line_height;
}

void xvt_test_on_print_page(std::function<void(int page)> hook) { backend().printing.page_hook = std::move(hook); }

void xvt_test_fail_print_start(bool fail) { backend().printing.fail_start = fail; }

bool xvt_test_cancel_print() {
    const PrintModule* m = print_module(false);
    return m && m->test_cancel_print();
}

std::string xvt_test_print_progress() {
    const PrintModule* m = print_module(false);
    return m ? m->test_print_progress() : std::string();
}

XVT_TEST_PRINT xvt_test_last_print() { return backend().printing.last_job; }
