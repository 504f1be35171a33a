#include "platform/forms/PrintDialog_p.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <sys/stat.h>

#include "platform/forms/Dialogs.h"
#include "platform/graphics/QtGraphics_p.h"

using namespace zvqt;

namespace {

class TPrintDialog : public QPrintDialog {
public:
    TPrintDialog(QPrinter* Printer, QWidget* Parent) : QPrintDialog(Printer, Parent)
    {
        // Its Print checks the fields before it accepts: the file name is taken from it here.
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            QObject::disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
            QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { Print(); });
        }
    }
    TPrintChoice Choice;

private:
    void Print()
    {
        // The file name is editable only while "Print to File" is chosen.
        const QLineEdit* name = findChild<QLineEdit*>("filename");
        if (!name || !name->isEnabled()) {
            // A printer: Qt's checks of its fields, then its accept.
            if (!QMetaObject::invokeMethod(this, "_q_checkFields"))
                QPrintDialog::accept();
            return;
        }
        const AnsiString file = FromQString(name->text().trimmed());
        struct stat st;
        if (!file.empty() && ::stat(file.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
            ShowMessageBox("Overwrite the exists file !", "Warning", MB_OKCANCEL) != IDOK)
            return; // back to the dialog, the file as it is
        Choice.ToFile = true;
        Choice.FileName = file;
        // Its accept takes the dialog's page choices into the printer; whatever is wrong with the
        // name, the save says.
        QPrintDialog::accept();
    }
};

} // namespace

TPrintChoice ExecPrintDialog(QPrinter& Printer, QWidget* Parent)
{
    TPrintDialog dialog(&Printer, Parent);
    dialog.Choice.Accepted = dialog.exec() == QDialog::Accepted;
    return dialog.Choice.Accepted ? dialog.Choice : TPrintChoice{};
}

QAction* TakePreviewPrint(QPrintPreviewDialog& Preview)
{
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* a : Preview.findChildren<QAction*>())
        if (a->text() == print) {
            QObject::disconnect(a, nullptr, &Preview, nullptr);
            return a;
        }
    return nullptr;
}
