// The print record and print jobs on Qt Print Support.
//
// Implemented here:
//  - the print record: a printer and its page set-up, edited by the
//    platform's printer dialog
//  - one print job at a time, run by the program's print function inside
//    START_PRINT_THREAD (print_entry.cpp), with a progress dialog and
//    Cancel from its print window on; the event loop
//    runs at every page start, so other windows stay live
//  - the print window: 300 units an inch from the printable area's corner,
//    whatever the printer's resolution; one band a page
//  - with no printer, or with printing to files chosen in Print setup, a PDF
//    file in a folder (the documents folder unless Print setup named
//    another), named after the window printed, never over an existing file,
//    and never left half-made (pdf.cpp)
//  - a queue that is not there, refuses jobs or does not take this one:
//    the user is told why, and the pages go to a PDF file in the documents
//    folder instead (cups.cpp)
//  - a cancelled or failed job sends nothing to the printer, and the next
//    job finds the printer as the user set it up
#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWindow>
#include <memory>

#include "backend.h"
#include "table.h"
#include "parts.h"

// The printer is made when first needed: making it asks the print system
// for its printers, which start-up need not wait for. Between jobs it names
// no output file: a file printer is the folder kept here.
QPrinter& PRINT_RCD::printer() {
    if (!made) made.reset(new QPrinter(QPrinter::HighResolution));
    return *made;
}

namespace {

constexpr int UNITS_PER_INCH = 300;

}  // namespace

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
    // A PDF: written under a hidden name, given its own name once whole.
    bool to_file = false;
    QString folder, name;
    std::unique_ptr<PdfFile> file;
    std::unique_ptr<QPdfWriter> writer;
    QPaintDevice* device = nullptr;  // the printer or the writer
    double resolution = 0;
    // A job for a queue: why the queue was not used, the user's newest job
    // on it before this one, and what was drawn, to be saved should the
    // queue not take it.
    QString refused;
    int jobs_before = -1;
    std::vector<std::vector<std::tuple<FONT, QPoint, QString>>> drawn;
    // The printer as the user left it, to put back after the job.
    QPrinter::OutputFormat rest_format = QPrinter::NativeFormat;
    QString rest_printer;
    QPointer<QProgressDialog> progress;
    FONT painter_font{};  // the font the painter has, to set it only on a change
    bool painter_font_set = false;
};

namespace {

Printing& printing() { return backend().printing; }

PrintJob* job_of(WINDOW win) {
    if (PrintJob* job = printing().job.get(); job && job->win == win && win != 0) return job;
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

QString pdf_name(const char* title, const char* file_name) {
    if (file_name && !latin1(file_name).trimmed().isEmpty()) return file_name_of(file_name);
    std::string t = title ? title : "";
    if (t.rfind("Printing ", 0) == 0) t.erase(0, 9);
    return file_name_of(t);
}

// With HOME unset Qt takes the root folder for the home ("//Documents"):
// the account's own home stands in, and the XDG user directories are read
// from it as they would be. Empty when the account has no home either.
QString documents_folder_without_home() {
    const passwd* account = getpwuid(getuid());
    const QString home = account && account->pw_dir ? QFile::decodeName(account->pw_dir) : QString();
    if (!QDir::isAbsolutePath(home) || QDir(home).isRoot()) return {};
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config)) config = home + QStringLiteral("/.config");
    QString folder = home + QStringLiteral("/Documents");
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    if (dirs.open(QIODevice::ReadOnly | QIODevice::Text)) {
        static const QRegularExpression line(QStringLiteral("^\\s*XDG_DOCUMENTS_DIR\\s*=\\s*\"(.*)\"\\s*$"));
        while (!dirs.atEnd()) {
            QRegularExpressionMatch m = line.match(QString::fromUtf8(dirs.readLine()));
            if (!m.hasMatch()) continue;
            QString named = m.captured(1);
            if (named.startsWith(QLatin1String("$HOME"))) named.replace(0, 5, home);
            // The home itself means the folder is switched off.
            if (QDir::isAbsolutePath(named) && QDir(named) != QDir(home)) folder = QDir::cleanPath(named);
        }
    }
    return folder;
}

QString documents_folder() {
    if (!printing().folder_override.isEmpty()) return printing().folder_override;
    if (qEnvironmentVariableIsEmpty("HOME")) return documents_folder_without_home();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Qt leaves a printer in PDF mode when the machine has none to offer.
bool prints_to_file(PRINT_RCD* rcd) { return rcd->to_folder || rcd->printer().outputFormat() == QPrinter::PdfFormat; }

QString folder_of(const PRINT_RCD* rcd) { return rcd->folder.isEmpty() ? documents_folder() : rcd->folder; }

// What Print setup's field names: a folder, or a file whose folder counts.
// Empty for the documents folder. Read from the text alone: OK must not
// wait on a disk that does not answer. A name that reads as a PDF file's is
// taken for a file now; whether another is a file is seen when it prints.
QString chosen_folder(QString text) {
    text = text.trimmed();
    if (text.isEmpty()) return {};
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/"))) text = QDir::homePath() + text.mid(1);
    if (QDir::isRelativePath(text)) text = QDir::homePath() + QLatin1Char('/') + text;
    text = QDir::cleanPath(text);
    const bool pdf = !text.endsWith(QLatin1Char('/')) && text.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    return pdf ? QDir::cleanPath(text + QLatin1String("/..")) : text;
}

// The folder a job prints into: the one chosen, or the folder of the file
// chosen; a name not there yet is a folder to be made. The documents
// folder is taken as it is: a file in its place is told, not gone round.
QString job_folder(const PRINT_RCD* rcd) {
    if (rcd->folder.isEmpty()) return documents_folder();
    const QFileInfo fi(rcd->folder);
    return fi.exists() && !fi.isDir() ? fi.absolutePath() : rcd->folder;
}

// Puts the printer back as the user set it up: no output file, on the
// printer or in PDF mode.
void settle(PRINT_RCD* rcd, QPrinter::OutputFormat format, const QString& name) {
#if XVT_QT_GAP_PRINTER_LEFT_ACTIVE
    // A printer that a failed start left claimed takes no settings any
    // more; a fresh one takes over what it had.
    if (rcd->made && rcd->made->printerState() == QPrinter::Active) {
        decltype(rcd->made) old = std::move(rcd->made);
        QPrinter& p = rcd->printer();
        if (format == QPrinter::NativeFormat && !name.isEmpty()) p.setPrinterName(name);
        p.setPageLayout(old->pageLayout());
        p.setCopyCount(old->copyCount());
        p.setCollateCopies(old->collateCopies());
        p.setDuplex(old->duplex());
        p.setColorMode(old->colorMode());
        p.setPageOrder(old->pageOrder());
        p.setFullPage(old->fullPage());
#if XVT_QT_GAP_CUPS_OPTIONS
        copy_cups_options(*old, p);
#endif
    }
#endif
    QPrinter& p = rcd->printer();
    // Through the engine: QPrinter would take an empty name as a wish for
    // the default printer, and ask the print system for it.
    if (!p.outputFileName().isEmpty()) p.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, QString());
    if (format == QPrinter::PdfFormat || rcd->to_folder) {
        if (p.outputFormat() != QPrinter::PdfFormat) p.setOutputFormat(QPrinter::PdfFormat);
    } else if (p.outputFormat() != format || p.printerName() != name) {
        p.setPrinterName(name);
    }
}

// Made once and shown for every job: a fresh dialog each time costs more
// than the printing of a short document. Like every dialog it belongs to
// the task window, or the desktop neither keeps it over the program nor
// places it there.
QProgressDialog* progress_dialog() {
    QPointer<QProgressDialog>& dialog = backend().process.progress_dialog;
    QWidget* owner = dialog_owner();
    if (dialog && dialog->parentWidget() != owner && !dialog->isVisible()) delete dialog;
    if (dialog) return dialog;
    dialog = new QProgressDialog(QString(), QStringLiteral("Cancel"), 0, 0, owner, kDialogFlags);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    // It places its parts itself, from its top down: the label's margin keeps
    // them clear of a title strip.
    if (int strip = add_title_strip(dialog, false))
        if (auto* label = dialog->findChild<QLabel*>()) label->setContentsMargins(0, strip, 0, 0);
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [] {
        if (PrintJob* job = printing().job.get()) job->cancelled = true;
    });
    return dialog;
}

QString page_label(int page) { return QStringLiteral("Printing page %1").arg(page); }

// A window manager shortens a title wider than the frame, and the job's name
// is then lost ("Printin...arvex" at the dialog's own 200 pixels): the dialog
// is as wide as its title in a bold face, with room for the frame's icon and
// buttons.
void fit_title(QProgressDialog* dialog) {
    constexpr int kFrameParts = 140;
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int wanted = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + kFrameParts;
    dialog->setMinimumWidth(wanted);
    if (dialog->width() < wanted) dialog->resize(wanted, dialog->height());
}

// A PDF writer on `file` with the printer's page set-up.
std::unique_ptr<QPdfWriter> pdf_writer(QPrinter& printer, PdfFile* file) {
    auto writer = std::make_unique<QPdfWriter>(file);
    writer->setPageLayout(printer.pageLayout());
    writer->setResolution(printer.resolution());
    writer->setTitle(printer.docName());
    writer->setCreator(printer.creator());
    return writer;
}

void cannot_write_pdf(const PdfFile& file) {
    const QString path = shown_path(QDir::toNativeSeparators(file.path()));
    const QString why = file.reason();
    if (why.isEmpty())
        XVT_ERROR("Cannot write the PDF file %s.", qPrintable(path));
    else
        XVT_ERROR("Cannot write the PDF file %s: %s.", qPrintable(path), qPrintable(why));
}

// Why a queue is not used, as the end of a sentence.
QString refusal(const QString& what, const QString& why) {
    return why.isEmpty() ? what : what + QStringLiteral(" (") + why + QLatin1Char(')');
}

QString refusal_of(const CupsQueue& queue) {
    switch (queue.state) {
        case CupsQueue::REFUSES: return refusal(QStringLiteral("the printer does not accept jobs"), queue.why);
        case CupsQueue::MISSING: return refusal(QStringLiteral("the print system has no such printer"), queue.why);
        case CupsQueue::UNREACHABLE: return refusal(QStringLiteral("the print system does not answer"), queue.why);
        default: return {};
    }
}

// The pages of a job the queue did not take, into `file`; false when they
// cannot be written there either.
bool save_drawn_pages(PrintJob& j, PdfFile& file) {
    if (!file.create()) return false;
    std::unique_ptr<QPdfWriter> writer = pdf_writer(*j.printer, &file);
    QPainter painter;
    if (!painter.begin(writer.get())) return false;
    double scale = writer->resolution() / static_cast<double>(UNITS_PER_INCH);
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    for (size_t page = 0; page < j.drawn.size(); ++page) {
        if (page > 0) writer->newPage();
        for (const auto& [font, at, text] : j.drawn[page]) {
            painter.setFont(qt_font(font, UNITS_PER_INCH));
            painter.drawText(at, text);
        }
    }
    painter.end();
    return file.publish();
}

void finish_progress(PrintJob& j) {
    if (j.progress) j.progress->hide();
}

void release_record(PRINT_RCD* rcd) {
    if (rcd && rcd->freed) delete rcd;
}

void type_key(QWidget* to, int key, const QString& text) {
    QPointer<QWidget> alive(to);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    if (alive) QApplication::sendEvent(to, &release);
    QCoreApplication::processEvents();
}

// The platform's printer dialog, for setting up only: its button says OK.
// Its file printer names a folder. However it is accepted, by its button or
// by the window system, the choice is taken the same way.
class SetupDialog : public QPrintDialog {
public:
    SetupDialog(QPrinter* printer, QWidget* owner, const QString& folder) : QPrintDialog(printer, owner) {
        setWindowTitle(QStringLiteral("Print setup"));
        // A dialog: no minimize or maximize box, and a size of its own,
        // which window managers then draw no sizing handle for.
        setWindowFlags(kDialogFlags | Qt::WindowSystemMenuHint);
        if (int strip = add_title_strip(this, false)) setContentsMargins(0, strip, 0, 0);
        if (layout()) layout()->setSizeConstraint(QLayout::SetFixedSize);
#if XVT_QT_GAP_PRINT_DIALOG_PARTS
        parts = print_dialog_parts(this);
        if (parts.buttons) {
            if (QPushButton* ok = parts.buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
            // Qt's own check refuses a folder; done() checks instead.
            print_dialog_accept_by(this, parts.buttons, [this] { done(Accepted); });
        }
        field = qobject_cast<QLineEdit*>(parts.file_field);
        if (field) {
            field->setText(folder);
            complete_folders(field);
        }
        if (auto* label = qobject_cast<QLabel*>(parts.file_label)) label->setText(QStringLiteral("Output &folder:"));
        print_dialog_tell_readers(parts, [this] {
            QComboBox* list = parts.printers;
            if (!list || list->currentIndex() != list->count() - 1 || !field) return QString();
            QString in = chosen_folder(field->text());
            return QStringLiteral("Saves each document as a PDF file in ") +
                   QDir::toNativeSeparators(in.isEmpty() ? documents_folder() : in);
        });
        if (auto* browse = qobject_cast<QAbstractButton*>(parts.browse)) {
            QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
            connect(browse, &QAbstractButton::clicked, this, [this] { browse_folder(); });
        }
#else
        // No part of Qt's form can be reached to show the folder in.
        Q_UNUSED(folder);
#endif
    }

    // Whether the list offered a printer besides the file printer.
    bool offered_printers() const { return parts.printers && parts.printers->count() > 1; }

    // The folder the file printer names; empty for the documents folder.
    const QString& folder() const { return chosen; }

    void done(int result) override {
        if (result == Accepted && !confirming) {
            if (field && field->isEnabled()) chosen = chosen_folder(field->text());
            confirming = true;
            accept();  // Qt's: the printer takes what the dialog shows
            confirming = false;
            return;
        }
        QPrintDialog::done(result);
    }

    void describe(XVT_TEST_DIALOG& d) {
        if (QComboBox* list = parts.printers) {
            d.items.push_back({"list", list->currentText().toStdString(), rct_of(list->geometry()), false, false});
            d.choose = [guard = QPointer<QComboBox>(list)](const std::string& text) {
                int i = guard ? guard->findText(QString::fromStdString(text)) : -1;
                if (i >= 0) guard->setCurrentIndex(i);
                return i >= 0;
            };
        }
        if (field) {
            d.items.push_back({"field", field->text().toStdString(), rct_of(field->geometry()), false, false});
            // Key by key, as a user types over what the field holds, and
            // on once the completer has answered.
            d.type = [guard = QPointer<QLineEdit>(field)](const std::string& text) {
                if (!guard) return;
                guard->setFocus(Qt::OtherFocusReason);
                guard->selectAll();
                const QString typed = QString::fromStdString(text);
                if (typed.isEmpty()) type_key(guard, Qt::Key_Delete, QString());
                for (QChar c : typed)
                    if (guard) type_key(guard, 0, QString(c));
                if (guard) folders_completed(guard);
            };
        }
        if (QDialogButtonBox* box = parts.buttons)
            for (QAbstractButton* b : box->buttons()) {
                auto* push = qobject_cast<QPushButton*>(b);
                d.items.push_back({"button", b->text().remove(QLatin1Char('&')).toStdString(), rct_of(b->geometry()),
                                   push && push->isDefault(), false});
            }
    }

private:
    void browse_folder() {
        QString start = field ? field->text() : QString();
        QString picked = QFileDialog::getExistingDirectory(this, QStringLiteral("Print to folder"), start);
        if (picked.isEmpty()) return;
        if (field) field->setText(QDir::toNativeSeparators(picked));
        if (QComboBox* list = parts.printers) list->setCurrentIndex(list->count() - 1);  // the file printer comes last
    }

    PrintDialogParts parts;
    QPointer<QLineEdit> field;
    QString chosen;
    bool confirming = false;
};

}  // namespace

// ---- Print record ---------------------------------------------------------

void module_free_print_rcd(PRINT_RCD* rcd) {
    if (!rcd) return;
    if (rcd->in_setup) {
        rcd->freed = true;
        return;
    }
    if (PrintJob* job = printing().job.get(); job && job->rcd == rcd) {
        // The job still draws on it: it is abandoned and the record goes
        // when the job is closed.
        rcd->freed = true;
        job->cancelled = true;
        return;
    }
    delete rcd;
}

bool module_page_setup_dlg(PRINT_RCD* rcd) {
    if (!rcd || rcd->freed || !qApp) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return false;
    }
    if (printing().job) {
        SET_XVTERRNO(XVT_ERR_INVALID_OP);  // the running job's printer stays as it is
        return false;
    }
    QWidget* owner = nullptr;
    if (WinRec* task = find_window_quiet(backend().windows.task)) owner = task->outer;
    QPrinter& printer = rcd->printer();
    QPrinter::OutputFormat format = rcd->to_folder ? QPrinter::PdfFormat : printer.outputFormat();
    QString name = printer.printerName();
    bool accepted = false, offered_printers = false;
    QString folder;
    rcd->in_setup = true;
    {
#if XVT_QT_GAP_PAGE_PREVIEW_FONT_WARNING
        QuietPrintDialog quiet;
#endif
        SetupDialog dialog(&printer, owner, QDir::toNativeSeparators(folder_of(rcd)));
        accepted = run_modal(&dialog, "print-setup", [&dialog](XVT_TEST_DIALOG& d) { dialog.describe(d); }) ==
                   QDialog::Accepted;
        folder = dialog.folder();
        offered_printers = dialog.offered_printers();
    }
    rcd->in_setup = false;
    if (rcd->freed) {
        // The program ended while the dialog showed.
        delete rcd;
        return false;
    }
    if (accepted) {
        rcd->to_folder = printer.outputFormat() == QPrinter::PdfFormat;
        rcd->file_chosen = rcd->to_folder && offered_printers;
        if (rcd->to_folder) rcd->folder = folder;
        format = printer.outputFormat();
        name = printer.printerName();
    }
    // Choosing in the dialog changes the printer at once; Cancel puts it back.
    settle(rcd, format, name);
    return accepted;
}

// ---- Print jobs -----------------------------------------------------------

WINDOW module_new_print_window(PRINT_RCD* rcd, const char* title, const char* file_name) {
    if (!rcd || rcd->freed || !qApp) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return 0;
    }
    if (printing().job) {
        SET_XVTERRNO(XVT_ERR_INVALID_OP);  // one job at a time
        return 0;
    }
    std::unique_ptr<PrintJob, PrintJobEnd> j(new PrintJob);
    j->rcd = rcd;
    j->printer = &rcd->printer();
    j->rest_format = rcd->to_folder ? QPrinter::PdfFormat : j->printer->outputFormat();
    j->rest_printer = j->printer->printerName();
    QString job_title = latin1(title ? title : "");
    j->printer->setDocName(job_title);
    j->name = pdf_name(title, file_name);
    j->folder = job_folder(rcd);
    j->to_file = prints_to_file(rcd);
    if (!j->to_file) {
        // A queue that will not take the job is not given it: its pages go
        // to the documents folder, as with no printer.
        CupsQueue queue = cups_queue(j->rest_printer);
        j->refused = refusal_of(queue);
        if (j->refused.isEmpty()) {
#if XVT_QT_GAP_CUPS_JOB_UNTOLD
            j->jobs_before = cups_newest_job(j->rest_printer);
#endif
        } else {
            j->to_file = true;
            j->folder = documents_folder();
        }
    }
    if (j->to_file) {
        j->file = std::make_unique<PdfFile>(j->folder, j->name);
        if (!j->file->create()) {
            if (!j->refused.isEmpty())
                XVT_ERROR("Cannot print on %s: %s.", qPrintable(j->rest_printer), qPrintable(j->refused));
            cannot_write_pdf(*j->file);
            return 0;
        }
        j->writer = pdf_writer(*j->printer, j->file.get());
    }
    QRectF inches = j->printer->pageLayout().paintRect(QPageLayout::Inch);
    j->units =
        QSize(static_cast<int>(inches.width() * UNITS_PER_INCH), static_cast<int>(inches.height() * UNITS_PER_INCH));
    if (printing().page_height_override > 0) j->units.setHeight(printing().page_height_override);

    WinRec* rec = new_record(W_PRINT, SCREEN_WINDOW, WSF_INVISIBLE, 0, nullptr, 0, title);
    rec->font = FONT{FF_FIXED, FS_BOLD, 10};
    rec->created = true;
    j->win = rec->handle;

    QProgressDialog* progress = progress_dialog();
    progress->setWindowTitle(job_title);
    fit_title(progress);
    // The first page's text at once: the dialog is first painted when that
    // page starts, and an unchanged text keeps the dialog's size from the
    // last job instead of laying it out again.
    progress->setLabelText(page_label(1));
    progress->show();
    j->progress = progress;
    printing().job = std::move(j);
    return rec->handle;
}

bool module_start_page(PRINT_RCD* rcd) {
    if (!printing().job || !rcd || printing().job->rcd != rcd) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return false;
    }
    PrintJob& j = *printing().job;
    ++j.page;
    if (j.progress) j.progress->setLabelText(page_label(j.page));
    if (printing().page_hook) printing().page_hook(j.page);
    // Let the user be heard: Cancel, and the other windows.
    QCoreApplication::processEvents();
    if (!printing().job || printing().job.get() != &j || j.cancelled || j.failed) return false;
    if (j.page == 1) {
        j.device = j.writer ? static_cast<QPaintDevice*>(j.writer.get()) : j.printer;
        if (printing().fail_start) {
            j.printer->setOutputFileName(QString());
            j.printer->setOutputFormat(QPrinter::PdfFormat);
            j.device = j.printer;
        }
        if (!j.painter.begin(j.device)) {
            j.failed = true;
            if (j.to_file)
                cannot_write_pdf(*j.file);
            else
                XVT_ERROR("Cannot print on %s.", qPrintable(j.printer->printerName()));
            return false;
        }
        j.resolution = j.writer && j.device == j.writer.get() ? j.writer->resolution() : j.printer->resolution();
        double scale = j.resolution / static_cast<double>(UNITS_PER_INCH);
        j.painter.scale(scale, scale);
    } else if (!(j.device == j.writer.get() ? j.writer->newPage() : j.printer->newPage())) {
        j.failed = true;
        return false;
    }
    if (!j.to_file) j.drawn.emplace_back();
    j.band_given = false;
    return true;
}

const RCT* module_next_band() {
    PrintJob* job = printing().job.get();
    if (!job || !job->painter.isActive() || job->band_given) return nullptr;
    job->band_given = true;
    RCT& band = printing().band;
    band = RCT{0, 0, static_cast<int16_t>(job->units.height()), static_cast<int16_t>(job->units.width())};
    return &band;
}

bool module_finish_page(PRINT_RCD* rcd) {
    PrintJob* job = printing().job.get();
    if (!job || !rcd || job->rcd != rcd) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return false;
    }
    job->band_given = true;
    return !job->failed;
}

void module_close_print_window(WINDOW win, PRINT_RCD*) {
    PrintJob* j = job_of(win);
    if (!j) return;
    std::unique_ptr<PrintJob, PrintJobEnd> done = std::move(printing().job);
    bool whole = !j->cancelled && !j->failed && j->page > 0;
    XVT_TEST_PRINT record;
    record.title = j->printer->docName().toStdString();
    record.pages = j->page;
    record.to_printer = !j->to_file;
    record.printer = j->printer->printerName().toStdString();
    if (j->painter.isActive()) {
        if (!whole && j->device == j->printer) j->printer->abort();  // nothing reaches the printer
        if (!j->painter.end()) whole = false;
    }
    // What the user is told once the job is put away.
    QString printer = QDir::toNativeSeparators(j->rest_printer);
    QString saved, waits;
    bool file_failed = false, stopped = false;
    if (whole && !j->to_file) {
#if XVT_QT_GAP_CUPS_JOB_UNTOLD
        CupsSent sent = cups_job_sent(j->rest_printer, j->jobs_before);
#else
        const CupsSent sent{true, {}};  // the painter's end said whether it went
#endif
        if (!sent.taken) {
            // A queue gone, or a print system gone, is said as such: what
            // the sending answered then tells of its own failing.
            CupsQueue queue = cups_queue(j->rest_printer);
            if (queue.state == CupsQueue::MISSING || queue.state == CupsQueue::UNREACHABLE)
                j->refused = refusal_of(queue);
            else
                j->refused = refusal(QStringLiteral("the print system refused the job"), sent.why);
            record.to_printer = false;
            j->file = std::make_unique<PdfFile>(documents_folder(), j->name);
            if (save_drawn_pages(*j, *j->file))
                saved = j->file->path();
            else
                file_failed = true;
        } else if (CupsQueue queue = cups_queue(j->rest_printer); queue.state == CupsQueue::STOPPED) {
            stopped = true;
            waits = queue.why;
        }
    } else if (j->to_file && j->file) {
        if (whole && j->device == j->writer.get()) {
            if (j->file->publish())
                saved = j->file->path();
            else
                file_failed = true;
        }
        if (file_failed) whole = false;
    }
    record.path = saved.toStdString();
    if (!saved.isEmpty()) {
        QPageLayout layout = j->printer->pageLayout();
        QRectF paint = layout.paintRect(QPageLayout::Point);
        record.left_pt = paint.left();
        record.top_pt = paint.top();
    }
    record.completed = whole;
    printing().last_job = record;
    finish_progress(*j);
    erase_record(win);
    PRINT_RCD* rcd = j->rcd;
    const bool file_chosen = rcd->file_chosen;
    std::unique_ptr<PdfFile> file = std::move(j->file);
    j->writer.reset();
    if (!rcd->freed) settle(rcd, j->rest_format, j->rest_printer);
    const QString refused = j->refused;
    done.reset();
    // Before the messages: while one shows, the program may end and free
    // the record itself.
    release_record(rcd);
    if (!whole && !file_failed) return;
    saved = shown_path(QDir::toNativeSeparators(saved));
    if (!refused.isEmpty()) {
        if (!saved.isEmpty())
            XVT_ERROR("Cannot print on %s: %s, so the document was saved as %s", qPrintable(printer),
                      qPrintable(refused), qPrintable(saved));
        else
            XVT_ERROR("Cannot print on %s: %s.", qPrintable(printer), qPrintable(refused));
    }
    if (file_failed && file) cannot_write_pdf(*file);
    if (stopped)
        XVT_NOTE("The printer %s is stopped%s, so the document waits in its queue until the printer is started again.",
                 qPrintable(printer), qPrintable(waits.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(waits)));
    if (!refused.isEmpty() || saved.isEmpty()) return;
    if (file_chosen)
        XVT_NOTE("The document was saved as %s", qPrintable(saved));
    else
        XVT_NOTE("No printer is set up, so the document was saved as %s", qPrintable(saved));
}

bool module_has_printer(PRINT_RCD* rcd) { return rcd && !rcd->freed && qApp && !prints_to_file(rcd); }

// ---- The print window's drawing, for drawing.cpp ----------------------------

bool module_window_size(const WinRec* rec, QSize* size) {
    PrintJob* job = printing().job.get();
    if (!job || job->win != rec->handle) return false;
    *size = job->units;
    return true;
}

void module_draw_text(const WinRec* rec, int x, int y, const QString& text) {
    PrintJob* job = printing().job.get();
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
    if (!job->drawn.empty()) job->drawn.back().emplace_back(f, QPoint(x, y), text);
}

void module_font_metrics(const WinRec* rec, int16_t* leading, int16_t* ascent, int16_t* descent) {
    const QFontMetrics& fm = font_metrics(rec->font, UNITS_PER_INCH);
    int a = fm.ascent(), d = fm.descent(), l = fm.leading();
    if (printing().line_height_override > 0) l = printing().line_height_override - a - d;
    if (leading) *leading = static_cast<int16_t>(l);
    if (ascent) *ascent = static_cast<int16_t>(a);
    if (descent) *descent = static_cast<int16_t>(d);
}

void module_end_print_job() {
    if (PrintJob* job = printing().job.get()) {
        job->cancelled = true;
        module_close_print_window(job->win, job->rcd);
    }
}

// ---- Testing surface ------------------------------------------------------

bool module_test_cancel_print() {
    PrintJob* job = printing().job.get();
    if (!job || !job->progress) return false;
    QPushButton* cancel = job->progress->findChild<QPushButton*>();
    if (!cancel) return false;
    cancel->click();
    return true;
}

std::string module_test_print_progress() {
    PrintJob* job = printing().job.get();
    if (!job || !job->progress || !job->progress->isVisible()) return {};
    return job->progress->windowTitle().toStdString() + "|" + job->progress->labelText().toStdString();
}

// ---- The module's table -----------------------------------------------------

extern "C" __attribute__((visibility("default"))) const PrintModule* tarvex_print_module() {
    static const PrintModule table{
        PRINT_MODULE_STAMP,
        module_free_print_rcd,
        module_page_setup_dlg,
        module_has_printer,
        module_new_print_window,
        module_start_page,
        module_next_band,
        module_finish_page,
        module_close_print_window,
        module_window_size,
        module_draw_text,
        module_font_metrics,
        module_end_print_job,
        [](PrintJob* job) { delete job; },
        [](QPrinter* printer) { delete printer; },
        module_test_cancel_print,
        module_test_print_progress,
    };
    return &table;
}
