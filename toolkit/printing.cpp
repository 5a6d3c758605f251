// The print record and print jobs on Qt Print Support.
//
// Implemented here:
//  - the print record: a printer and its page set-up, edited by the
//    platform's printer dialog
//  - one print job at a time, run by the program's print function inside
//    START_PRINT_THREAD, with a progress dialog and Cancel; the event loop
//    runs at every page start, so other windows stay live
//  - the print window: 300 units an inch from the printable area's corner,
//    whatever the printer's resolution; one band a page
//  - with no printer, a PDF file in the documents folder, named after the
//    window printed, never over an existing file, and never left half-made
//  - a cancelled or failed job sends nothing to the printer
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <memory>

#include "backend.h"

// The printer is made when first needed: making it asks the print system
// for its printers, which start-up need not wait for.
struct PRINT_RCD {
    std::unique_ptr<QPrinter> made;
    bool freed = false;      // freed while its job ran; goes when the job does
    bool file_ours = false;  // the PDF file named is one of ours, not the user's
    QPrinter& printer() {
        if (!made) made = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *made;
    }
};

namespace {

constexpr int UNITS_PER_INCH = 300;

struct PrintJob {
    WINDOW win = 0;
    PRINT_RCD* rcd = nullptr;
    QPrinter* printer = nullptr;
    QPainter painter;
    QSize units;  // the printable area in print units
    int page = 0;
    bool band_given = false;
    bool cancelled = false;
    bool failed = false;
    // A PDF made for want of a printer: written under a hidden name, given
    // its own name once whole.
    bool to_file = false;
    QString temp_path, folder, name;
    QPointer<QProgressDialog> progress;
    FONT painter_font{};  // the font the painter has, to set it only on a change
    bool painter_font_set = false;
};

std::unique_ptr<PrintJob> job;
std::vector<int32_t> thread_data;  // what each running print thread was given

// Testing surface.
QString folder_override;
int16_t page_height_override = 0, line_height_override = 0;
std::function<void(int)> page_hook;
XVT_TEST_PRINT last_job;

PrintJob* job_of(WINDOW win) {
    if (job && job->win == win && win != 0) return job.get();
    SET_XVTERRNO(XVT_ERR_BAD_ARG);
    return nullptr;
}

// Nothing of the platform's own can stand in a file name.
QString file_name_of(const std::string& title) {
    QString name = latin1(title.c_str()).trimmed();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c == QLatin1Char(':'))
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Tarvex") : name;
}

// The window being printed names the file; else the job's title does.
QString pdf_name(const char* title) {
    if (!thread_data.empty())
        if (WinRec* rec = find_window_quiet(thread_data.back()); rec && !rec->title.empty())
            return file_name_of(rec->title);
    std::string t = title ? title : "";
    if (t.rfind("Printing ", 0) == 0) t.erase(0, 9);
    return file_name_of(t);
}

QString documents_folder() {
    if (!folder_override.isEmpty()) return folder_override;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// A printer is there when the record names one; Qt leaves a record without
// one in PDF mode with no file.
bool wants_fallback(PRINT_RCD* rcd) {
    QPrinter& p = rcd->printer();
    return p.outputFormat() == QPrinter::PdfFormat && (p.outputFileName().isEmpty() || rcd->file_ours);
}

// Made once and shown for every job: a fresh dialog each time costs more
// than the printing of a short document.
QProgressDialog* progress_dialog() {
    static QPointer<QProgressDialog> dialog;
    if (dialog) return dialog;
    dialog = new QProgressDialog(QString(), QStringLiteral("Cancel"), 0, 0);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [] {
        if (job) job->cancelled = true;
    });
    return dialog;
}

bool reserve_temp_file(PrintJob& j) {
    if (!QDir().mkpath(j.folder)) return false;
    QTemporaryFile temp(j.folder + QStringLiteral("/.tarvex-print-XXXXXX.pdf"));
    temp.setAutoRemove(false);
    if (!temp.open()) return false;
    j.temp_path = temp.fileName();
    return true;
}

// The first free name of "<name>.pdf", "<name> (2).pdf", ...; empty when
// the whole file could not be put there.
QString publish(const PrintJob& j) {
    for (int n = 1; n < 1000; ++n) {
        QString candidate = j.folder + QLatin1Char('/') + j.name +
                            (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + QStringLiteral(".pdf");
        if (QFileInfo::exists(candidate)) continue;
        // rename never replaces a file that appeared meanwhile.
        if (QFile::rename(j.temp_path, candidate)) {
            // The hidden file was the user's alone; the document is not.
            QFile::setPermissions(candidate, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                                 QFile::ReadGroup | QFile::ReadOther);
            return candidate;
        }
    }
    return {};
}

void finish_progress(PrintJob& j) {
    if (j.progress) j.progress->hide();
}

void release_record(PRINT_RCD* rcd) {
    if (rcd && rcd->freed) delete rcd;
}

}  // namespace

// ---- Print record ---------------------------------------------------------

PRINT_RCD* GET_PRINT_RCD(int32_t* size) {
    if (!qApp) {
        SET_XVTERRNO(XVT_ERR_INVALID_OP);
        return nullptr;
    }
    auto* rcd = new PRINT_RCD;
    if (size) *size = static_cast<int32_t>(sizeof(PRINT_RCD));
    return rcd;
}

void FREE_PRINT_RCD(PRINT_RCD* rcd) {
    if (!rcd) return;
    if (job && job->rcd == rcd) {
        // The job still draws on it: it is abandoned and the record goes
        // when the job is closed.
        rcd->freed = true;
        job->cancelled = true;
        return;
    }
    delete rcd;
}

bool PAGE_SETUP_DLG(PRINT_RCD* rcd) {
    if (!rcd || !qApp) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return false;
    }
    QWidget* owner = nullptr;
    if (WinRec* task = find_window_quiet(backend().task)) owner = task->outer;
    if (rcd->file_ours) {
        // The user is not shown, nor kept printing to, a file of ours.
        rcd->printer().setOutputFileName(QString());
        rcd->file_ours = false;
    }
    QPrintDialog dialog(&rcd->printer(), owner);
    dialog.setWindowTitle(QStringLiteral("Print setup"));
    return run_modal(&dialog, "print-setup", [](XVT_TEST_DIALOG&) {}) == QDialog::Accepted;
}

// ---- Print jobs -----------------------------------------------------------

bool START_PRINT_THREAD(PRINT_FN fn, int32_t data) {
    if (!fn) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return false;
    }
    thread_data.push_back(data);
    bool ok = fn(data);
    thread_data.pop_back();
    return ok;
}

WINDOW NEW_PRINT_WINDOW(PRINT_RCD* rcd, const char* title) {
    if (!rcd || rcd->freed || !qApp) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return 0;
    }
    if (job) {
        SET_XVTERRNO(XVT_ERR_INVALID_OP);  // one job at a time
        return 0;
    }
    auto j = std::make_unique<PrintJob>();
    j->rcd = rcd;
    j->printer = &rcd->printer();
    QString job_title = latin1(title ? title : "");
    j->printer->setDocName(job_title);
    if (wants_fallback(rcd)) {
        j->to_file = true;
        j->folder = documents_folder();
        j->name = pdf_name(title);
        if (!reserve_temp_file(*j)) {
            XVT_ERROR("Cannot write the PDF file %s: the folder %s cannot be written to.",
                      qPrintable(QDir(j->folder).filePath(j->name + QStringLiteral(".pdf"))),
                      qPrintable(QDir::toNativeSeparators(j->folder)));
            return 0;
        }
        j->printer->setOutputFileName(j->temp_path);
        rcd->file_ours = true;
    }
    QRectF inches = j->printer->pageLayout().paintRect(QPageLayout::Inch);
    j->units =
        QSize(static_cast<int>(inches.width() * UNITS_PER_INCH), static_cast<int>(inches.height() * UNITS_PER_INCH));
    if (page_height_override > 0) j->units.setHeight(page_height_override);

    WinRec* rec = new_record(W_PRINT, SCREEN_WINDOW, WSF_INVISIBLE, 0, nullptr, 0, title);
    rec->font = FONT{FF_FIXED, FS_BOLD, 10};
    rec->created = true;
    j->win = rec->handle;

    QProgressDialog* progress = progress_dialog();
    progress->setWindowTitle(job_title);
    progress->setLabelText(QStringLiteral("Preparing to print..."));
    progress->show();
    j->progress = progress;
    job = std::move(j);
    return rec->handle;
}

bool START_PAGE(PRINT_RCD* rcd) {
    if (!job || !rcd || job->rcd != rcd) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return false;
    }
    PrintJob& j = *job;
    ++j.page;
    if (j.progress) j.progress->setLabelText(QStringLiteral("Printing page %1").arg(j.page));
    if (page_hook) page_hook(j.page);
    // Let the user be heard: Cancel, and the other windows.
    QCoreApplication::processEvents();
    if (!job || job.get() != &j || j.cancelled || j.failed) return false;
    if (j.page == 1) {
        if (!j.painter.begin(j.printer)) {
            j.failed = true;
            if (j.to_file)
                XVT_ERROR("Cannot write the PDF file %s.",
                          qPrintable(QDir::toNativeSeparators(QDir(j.folder).filePath(j.name + ".pdf"))));
            else
                XVT_ERROR("Cannot print on %s.", qPrintable(j.printer->printerName()));
            return false;
        }
        double scale = j.printer->resolution() / static_cast<double>(UNITS_PER_INCH);
        j.painter.scale(scale, scale);
    } else if (!j.printer->newPage()) {
        j.failed = true;
        return false;
    }
    j.band_given = false;
    return true;
}

const RCT* NEXT_BAND() {
    static RCT band;
    if (!job || !job->painter.isActive() || job->band_given) return nullptr;
    job->band_given = true;
    band = RCT{0, 0, static_cast<int16_t>(job->units.height()), static_cast<int16_t>(job->units.width())};
    return &band;
}

bool FINISH_PAGE(PRINT_RCD* rcd) {
    if (!job || !rcd || job->rcd != rcd) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return false;
    }
    job->band_given = true;
    return !job->failed;
}

void CLOSE_PRINT_WINDOW(WINDOW win, PRINT_RCD*) {
    PrintJob* j = job_of(win);
    if (!j) return;
    std::unique_ptr<PrintJob> done = std::move(job);
    bool whole = !j->cancelled && !j->failed && j->page > 0;
    XVT_TEST_PRINT record;
    record.title = j->printer->docName().toStdString();
    record.pages = j->page;
    record.to_printer = !j->to_file;
    record.printer = j->printer->printerName().toStdString();
    if (j->painter.isActive()) {
        if (!whole) j->printer->abort();  // nothing reaches the printer
        if (!j->painter.end()) whole = false;
    }
    if (j->to_file) {
        QString published;
        if (whole && QFileInfo(j->temp_path).size() > 0) published = publish(*j);
        if (published.isEmpty()) QFile::remove(j->temp_path);
        if (whole && published.isEmpty()) {
            whole = false;
            XVT_ERROR("Cannot write the PDF file %s.",
                      qPrintable(QDir::toNativeSeparators(QDir(j->folder).filePath(j->name + ".pdf"))));
        }
        record.path = published.toStdString();
        if (!published.isEmpty()) {
            QPageLayout layout = j->printer->pageLayout();
            QRectF paint = layout.paintRect(QPageLayout::Point);
            record.left_pt = paint.left();
            record.top_pt = paint.top();
        }
    }
    record.completed = whole;
    last_job = record;
    finish_progress(*j);
    backend().windows.erase(win);
    std::erase(backend().order, win);
    PRINT_RCD* rcd = j->rcd;
    done.reset();
    // Before the note: while it shows, the program may end and free the
    // record itself.
    release_record(rcd);
    if (record.completed && !record.path.empty())
        XVT_NOTE("No printer is set up, so the document was saved as %s",
                 qPrintable(QDir::toNativeSeparators(QString::fromStdString(record.path))));
}

bool HAS_PRINTER(PRINT_RCD* rcd) { return rcd && !rcd->freed && qApp && !wants_fallback(rcd); }

// ---- The print window's drawing, for drawing.cpp ----------------------------

bool print_window_size(const WinRec* rec, QSize* size) {
    if (!job || job->win != rec->handle) return false;
    *size = job->units;
    return true;
}

void print_draw_text(const WinRec* rec, int x, int y, const QString& text) {
    if (!job || job->win != rec->handle || !job->painter.isActive()) return;
    const FONT& f = rec->font;
    const FONT& had = job->painter_font;
    if (!job->painter_font_set || f.family != had.family || f.style != had.style || f.size != had.size) {
        job->painter.setFont(qt_font(f, UNITS_PER_INCH));
        job->painter_font = f;
        job->painter_font_set = true;
    }
    job->painter.setPen(Qt::black);
    job->painter.drawText(QPoint(x, y), text);
}

void print_font_metrics(const WinRec* rec, int16_t* leading, int16_t* ascent, int16_t* descent) {
    const QFontMetrics& fm = font_metrics(rec->font, UNITS_PER_INCH);
    int a = fm.ascent(), d = fm.descent(), l = fm.leading();
    if (line_height_override > 0) l = line_height_override - a - d;
    if (leading) *leading = static_cast<int16_t>(l);
    if (ascent) *ascent = static_cast<int16_t>(a);
    if (descent) *descent = static_cast<int16_t>(d);
}

void reset_printing() {
    if (job) {
        job->cancelled = true;
        CLOSE_PRINT_WINDOW(job->win, job->rcd);
    }
    thread_data.clear();
    folder_override.clear();
    page_height_override = line_height_override = 0;
    page_hook = nullptr;
    last_job = XVT_TEST_PRINT{};
}

// ---- Testing surface ------------------------------------------------------

void xvt_test_print_to_folder(const std::string& folder) { folder_override = QString::fromStdString(folder); }

void xvt_test_print_geometry(int16_t page_height, int16_t line_height) {
    page_height_override = page_height;
    line_height_override = line_height;
}

void xvt_test_on_print_page(std::function<void(int page)> hook) { page_hook = std::move(hook); }

bool xvt_test_cancel_print() {
    if (!job || !job->progress) return false;
    QPushButton* cancel = job->progress->findChild<QPushButton*>();
    if (!cancel) return false;
    cancel->click();
    return true;
}

std::string xvt_test_print_progress() {
    if (!job || !job->progress || !job->progress->isVisible()) return {};
    return job->progress->windowTitle().toStdString() + "|" + job->progress->labelText().toStdString();
}

XVT_TEST_PRINT xvt_test_last_print() { return last_job; }
