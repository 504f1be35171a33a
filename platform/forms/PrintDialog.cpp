#include "platform/forms/PrintDialog_p.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <sys/stat.h>

#include "platform/core/Exceptions.h"
#include "platform/forms/Dialogs.h"
#include "platform/graphics/QtGraphics_p.h"

using namespace zvqt;

namespace {

// The program's question before a file is replaced; a folder is left for the save to refuse.
bool MayReplace(const AnsiString& FileName)
{
    struct stat st;
    return ::stat(FileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
        ShowMessageBox("Overwrite the exists file !", "Warning", MB_OKCANCEL) == IDOK;
}

} // namespace

TPrintChoice ExecPrinterDialog(QPrinter& Printer, QWidget* Parent)
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        throw EPrinter("No printer is installed: Print to File writes a PDF file");
    Printer.setOutputFileName(QString());
    Printer.setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog dialog(&Printer, Parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    TPrintChoice c;
    c.Accepted = dialog.exec() == QDialog::Accepted;
    if (!c.Accepted)
        return {};
    // Whatever the dialog did, the printer's own PDF engine never writes the file.
    if (Printer.outputFormat() == QPrinter::PdfFormat || !Printer.outputFileName().isEmpty()) {
        c.ToFile = true;
        c.FileName = FromQString(Printer.outputFileName().trimmed());
        Printer.setOutputFileName(QString());
        Printer.setOutputFormat(QPrinter::NativeFormat);
    }
    return c;
}

AnsiString ChoosePrintFile()
{
    TSaveDialog dialog(nullptr);
    dialog.SetTitle("Print to File");
    dialog.SetFilter("PDF files (*.pdf)|*.pdf|All files (*)|*");
    dialog.SetDefaultExt("pdf");
    dialog.SetOptions(ofHideReadOnly | ofEnableSizing); // the program asks before a file is replaced
    if (!dialog.Execute())
        return AnsiString();
    return MayReplace(dialog.FileName()) ? dialog.FileName() : AnsiString();
}

AnsiString PrintFileOf(const TPrintChoice& Choice)
{
    if (NamesNoFile(Choice.FileName))
        return ChoosePrintFile();
    return MayReplace(Choice.FileName) ? Choice.FileName : AnsiString();
}
