// Qt 6.4's print dialog offers no way to reach its parts: Print setup needs
// its printer list, its output file field with the field's label and browse
// button, and its button box, which it finds by the object names that Qt's
// own form gives them. Its OK button checks that the output names a file, and
// refuses a folder, which is what Print setup asks for: that check is taken
// off the button. Guarded by PrintingTest.AFilePrinterNamesAFolderWhereEach-
// JobGetsItsOwnFile and PrintingTest.PrintSetupIsAPlainDialogOverTheProgram-
// ThatSaysOK (tests/app/test_printing.cpp).
#include "qt_gaps.h"

#if XVT_QT_GAP_PRINT_DIALOG_PARTS

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>

#include "print_parts.h"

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

#endif  // XVT_QT_GAP_PRINT_DIALOG_PARTS
