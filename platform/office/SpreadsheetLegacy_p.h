#pragma once
// The legacy .xls workbook written into through the spreadsheet program.
#include "platform/office/Spreadsheet.h"

// WriteWorkbookRange for an existing legacy workbook, its lock already held.
void WriteXlsRange(const AnsiString& FileName, const AnsiString& SheetName, const TTextRange& Texts);
