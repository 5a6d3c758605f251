// The pieces a print job is made of, each in a file of its own: PDF files
// that are whole or not there (pdf.cpp), what the print system says
// of a queue and a job (cups.cpp), Print setup's folder completion
// (folders.cpp), and the answers to gaps in Qt's print dialog and
// printer (qtfix_print_dialog.cpp, qtfix_cups_options.cpp).
#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

#include "qt_gaps.h"

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPrintDialog;
class QPrinter;
class QWidget;

// ---- PDF files ------------------------------------------------------------

// A PDF written under a hidden name in its folder, given its own name only
// when every write, the close and the file itself were found whole: then the
// first free one of "<name>.pdf", "<name> (2).pdf", ..., taken so that no
// file that is there, or appears meanwhile, is ever replaced. A file that
// fails is removed. The folder is held open from the start to the end, so
// the job stays in it even if it is renamed meanwhile; the hidden file is
// locked while it lives, and those of a writer that died are removed when
// the next one starts in the folder.
class PdfFile final : public QIODevice {
public:
    PdfFile(QString folder, QString name);
    ~PdfFile() override;
    // Makes the hidden file; false when it cannot be made.
    bool create();
    // Checks what was written and names it; false when it is not whole.
    bool publish();
    // The name taken; before that, the name the file is to take.
    QString path() const;
    // Why the file could not be written, as the end of a sentence.
    QString reason() const;

    // What went wrong where: the step, and the path it is about.
    enum Step { NONE, REACH, MAKE, WRITE, NAME };

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    bool flush_buffer();
    void fail(int err, Step step = WRITE, const QString& at = {});
    void remove_temp();
    QString folder_now() const;

    QString folder_, name_, taken_;
    QByteArray temp_;  // the hidden file's name in the folder
    int dir_ = -1;
    int fd_ = -1;
    int error_ = 0;  // the first failure's errno
    Step step_ = NONE;
    QString at_;  // the folder, or the part of its path, to blame
    bool incomplete_ = false;
    QByteArray buffer_;
    qint64 written_ = 0;
};

// Removes the hidden files that writers which are gone left in the folder
// `dir`: only ours by name, this user's, plain files, and unlocked.
void remove_stale_temporaries(int dir);

// A path as a message shows it: control characters escaped, and a long one
// shortened in its middle.
QString shown_path(const QString& path);

// ---- Print setup's folder field ---------------------------------------------

// Gives the field a completer of folder names that never has the event
// thread wait on a disk (folders.cpp).
void complete_folders(QLineEdit* field);
// Until the completer has answered what was typed last; false when it has
// not after five seconds. For the test surface.
bool folders_completed(QLineEdit* field);

// ---- The print system ---------------------------------------------------------

// A CUPS queue as the print system sees it before a job goes to it.
struct CupsQueue {
    enum State { READY, STOPPED, REFUSES, MISSING, UNREACHABLE } state = READY;
    QString why;  // the print system's own words, when it gave any
};
CupsQueue cups_queue(const QString& printer);
// Whether the job Qt has just sent went into the queue: its newest job of
// this user is newer than `before`. Read at once after the job was sent:
// the sending's own answer is the print system's last one.
struct CupsSent {
    bool taken = false;
    QString why;  // the print system's answer when it was not
};
#if XVT_QT_GAP_CUPS_JOB_UNTOLD
// The newest job of this user on the queue: 0 for none, -1 when the print
// system cannot be asked.
int cups_newest_job(const QString& printer);
CupsSent cups_job_sent(const QString& printer, int before);
#endif

// ---- Gaps in Qt's print dialog and printer ---------------------------------------

// The parts of Qt's print dialog that Print setup changes; null where Qt
// has none.
struct PrintDialogParts {
    QComboBox* printers = nullptr;
    QWidget* file_field = nullptr;  // a QLineEdit
    QWidget* file_label = nullptr;  // a QLabel
    QWidget* browse = nullptr;      // a QAbstractButton
    QDialogButtonBox* buttons = nullptr;
};
#if XVT_QT_GAP_PRINT_DIALOG_PARTS
PrintDialogParts print_dialog_parts(QPrintDialog* dialog);
// Takes Qt's own check off the dialog's OK button, which refuses a folder
// where Qt wants a file, and has the button call `accept` instead.
void print_dialog_accept_by(QPrintDialog* dialog, QDialogButtonBox* buttons, std::function<void()> accept);
// Readers hear the printer list by a name, with the printer chosen as its
// value and `where` the output goes as its description, told afresh as the
// printer or the output field changes.
void print_dialog_tell_readers(const PrintDialogParts& parts, std::function<QString()> where);
#endif
#if XVT_QT_GAP_PAGE_PREVIEW_FONT_WARNING
// While it lives, Qt's warning of its page preview's font is not written.
class QuietPrintDialog {
public:
    QuietPrintDialog();
    ~QuietPrintDialog();
    QuietPrintDialog(const QuietPrintDialog&) = delete;
    QuietPrintDialog& operator=(const QuietPrintDialog&) = delete;
};
#endif
#if XVT_QT_GAP_CUPS_OPTIONS
// Carries the job options chosen in a printer's properties over to another
// QPrinter.
void copy_cups_options(QPrinter& from, QPrinter& to);
#endif
