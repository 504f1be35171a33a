#pragma once
// The system's print dialog and the print preview's Print, where a PDF file chosen to print into
// is written by the one save (TPdfSave): whole or not at all, refused in the program's words
// naming the file and the reason. Qt's own checks of the name (its "is not writable" box) are
// not made, and a file that is there is asked about as every save of the program asks.
#include "platform/core/Types.h"

class QAction;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

struct TPrintChoice {
    bool Accepted = false;
    bool ToFile = false; // a PDF file for TPdfSave, not the printer
    AnsiString FileName; // that file; "" a new one in the temporary folder
};

// Shows the dialog for Printer; a printer chosen is set up in Printer.
TPrintChoice ExecPrintDialog(QPrinter& Printer, QWidget* Parent);

// The preview's Print action, Qt's own handler (its dialog and PDF engine) taken off it: the
// caller connects its own. Null when the preview has none.
QAction* TakePreviewPrint(QPrintPreviewDialog& Preview);
