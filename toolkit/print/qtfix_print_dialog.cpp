// Qt 6.4's print dialog offers no way to reach its parts: Print setup needs
// its printer list, its output file field with the field's label and browse
// button, and its button box, which it finds by the object names that Qt's
// own form gives them. Its OK button checks that the output names a file, and
// refuses a folder, which is what Print setup asks for: that check is taken
// off the button. Guarded by PrintingTest.AFilePrinterNamesAFolderWhereEach-
// JobGetsItsOwnFile and PrintingTest.PrintSetupIsAPlainDialogOverTheProgram-
// ThatSaysOK (tests/app/test_printing.cpp).
//
// Its printer properties' page preview makes Qt warn on the terminal of a
// font of negative size; the warning is dropped while the dialog shows.
#include "qt_gaps.h"

#if XVT_QT_GAP_PAGE_PREVIEW_FONT_WARNING

#include <QString>
#include <cstdio>

#include "parts.h"

namespace {

QtMessageHandler passed_on = nullptr;
int quieted = 0;

void without_preview_font(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QFont::setPointSizeF: Point size <= 0"))) return;
    if (passed_on)
        passed_on(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

QuietPrintDialog::QuietPrintDialog() {
    if (quieted++ == 0) passed_on = qInstallMessageHandler(without_preview_font);
}

QuietPrintDialog::~QuietPrintDialog() {
    if (--quieted == 0) qInstallMessageHandler(passed_on);
}

#endif  // XVT_QT_GAP_PAGE_PREVIEW_FONT_WARNING

#if XVT_QT_GAP_PRINT_DIALOG_PARTS

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>

#include "backend.h"
#include "parts.h"

PrintDialogParts print_dialog_parts(QPrintDialog* dialog) {
    PrintDialogParts parts;
    parts.printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    parts.file_field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    parts.file_label = dialog->findChild<QLabel*>(QStringLiteral("lOutput"));
    parts.browse = dialog->findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    parts.buttons = dialog->findChild<QDialogButtonBox*>();
    return parts;
}

void print_dialog_accept_by(QPrintDialog* dialog, QDialogButtonBox* buttons, std::function<void()> accept) {
    if (!buttons) return;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, std::move(accept));
}

// Qt's printer list is a plain combo box, named by its label "Name:" and,
// on Qt 6.4, with no value a reader can get: Orca said "Name: combo box."
// and never which printer. As one of the program's lists it reads as the
// printer chosen.
void print_dialog_tell_readers(const PrintDialogParts& parts, std::function<QString()> where) {
    QComboBox* list = parts.printers;
    if (!list) return;
    mark_list(list);
    list->setAccessibleName(QStringLiteral("Printer"));
    auto tell = [list, where = std::move(where)] { list->setAccessibleDescription(where()); };
    tell();
    QObject::connect(list, &QComboBox::currentIndexChanged, list, tell);
    if (auto* field = qobject_cast<QLineEdit*>(parts.file_field)) {
        field->setAccessibleName(QStringLiteral("Output folder"));
        QObject::connect(field, &QLineEdit::textChanged, list, tell);
    }
}

#endif  // XVT_QT_GAP_PRINT_DIALOG_PARTS
