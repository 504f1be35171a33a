#pragma once
// The notes of a legacy .xls workbook, read for the .xls save to check that it keeps them.
#include <map>
#include <utility>

#include "platform/office/Spreadsheet.h"

// The text of each noted cell of a sheet, by 1-based (row, column).
using TNotes = std::map<std::pair<int, int>, AnsiString>;

// ReadXls, with the notes of every worksheet by the sheet's name: BIFF8 notes (their text from the
// text box of the drawing object each names) and BIFF5 ones. A note record that cannot be read
// makes the workbook damaged.
TWorkbook ReadXls(const AnsiString& FileName, std::map<AnsiString, TNotes>& Notes);
