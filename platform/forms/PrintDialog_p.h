#pragma once
// Printing as the user chooses it: the system's print dialog for printers only, and Print to
// File as the program's own command (the platform's save dialog, the program's overwrite
// question). A PDF is written only by the one save (TPdfSave): Qt's dialog is never offered a
// file, and a file it chose after all is taken from it for the save.
#include "platform/core/Types.h"

class QPrinter;
class QWidget;

struct TPrintChoice {
    bool Accepted = false;
    bool ToFile = false; // Qt's dialog chose a file after all: not the printer
    AnsiString FileName; // that file ("" none named)
};

// Shows the dialog for Printer, printers only; a printer chosen is set up in Printer. With no
// printer installed, EPrinter says so (and names Print to File).
TPrintChoice ExecPrinterDialog(QPrinter& Printer, QWidget* Parent);

// Print to File: the file chosen in the platform's save dialog (which asks again while the name
// names no file), a file that is there replaced only once the user agreed; "" when cancelled.
AnsiString ChoosePrintFile();

// The file a print to file goes into, from the printer dialog's choice: its file, once the user
// agreed to replace it, or where it names none the one Print to File asks for; "" when cancelled.
AnsiString PrintFileOf(const TPrintChoice& Choice);
