#pragma once
// Spreadsheet workbooks as plain values: read from .xlsx and legacy .xls files,
// written as .xlsx. Cells keep their kind, so a workbook read and written again
// keeps its numbers as numbers.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Exceptions.h"

// A file that cannot be read or written as a workbook.
ZV_EXCEPTION_CLASS(ESpreadsheetError, Exception)
// A legacy .xls workbook cannot be written into: the spreadsheet program that does it is not installed.
ZV_EXCEPTION_CLASS(ESpreadsheetProgramMissing, ESpreadsheetError)

struct TSheetCell {
    enum TKind { ckText, ckNumber, ckBool, ckDate, ckError, ckElapsed };
    TKind Kind = ckText;
    // The text of a text or error cell; of an elapsed time, as its format shows it ("36:00:00").
    AnsiString Text;
    // A number, 0/1, a date as days since 30 Dec 1899 (also one read from a workbook of the
    // 1904 date system), or an elapsed time in days.
    double Number = 0;
    // The cell's format as an index into the cell formats of the .xlsx workbook it was read
    // from; -1 for none. Only WriteWorkbookSheet writes it, back into that workbook, so that
    // a kept cell keeps its date or number format.
    int Style = -1;
};

struct TSheet {
    AnsiString Name;
    // 1-based (row, column) of every cell that holds something.
    std::map<std::pair<int, int>, TSheetCell> Cells;
    // The used range as the file states it ("B3:D5", "A1"); empty when unknown.
    AnsiString Dimension;
};

struct TWorkbook {
    std::vector<TSheet> Sheets;
    int ActiveSheet = 0; // index into Sheets
};

// "A".."Z", "AA".., for column numbers from 1; "" for 0 and below.
AnsiString ColumnLetters(int Col);
// The number of the letters at the start of Text (upper or lower case); 0 when none.
int LettersToColumn(const AnsiString& Letters);
// The range "A1:C3" (or a single cell "B2") as first and last row and column, 1-based.
// False when it is no range.
bool ParseRange(const AnsiString& Range, int& Left, int& Top, int& Right, int& Bottom);
// The used range of a sheet: its stated dimension (widened to any cell outside it), else
// the cells it holds, also when the stated range is too large to be meant; false when empty.
bool UsedRange(const TSheet& Sheet, int& Left, int& Top, int& Right, int& Bottom);

TWorkbook ReadXlsx(const AnsiString& FileName);
TWorkbook ReadXls(const AnsiString& FileName);
// Whether the file starts as a legacy .xls workbook does.
bool IsLegacyWorkbook(const AnsiString& FileName);
// Either kind, told apart by the file's first bytes.
TWorkbook ReadWorkbook(const AnsiString& FileName);
// Texts of more than 32,767 characters are refused, as the spreadsheet program takes none longer.
void WriteXlsx(const AnsiString& FileName, const TWorkbook& Book);
// Writes Sheet into the workbook FileName under its name. In an .xlsx workbook only that
// sheet's part is written anew (a sheet not there yet is added and made the active one),
// its cells with the cell formats their Style names in that workbook (one it does not have
// is left out), and every other part keeps its bytes, so the other sheets keep their
// styles, widths, merged cells and formulas; the calculation chain, which may name the old
// sheet's formulas, is dropped for the spreadsheet program to rebuild. A missing file
// becomes a workbook of that one sheet. A legacy .xls workbook is written through EditAsXlsx
// and stays an .xls workbook. Texts over 32,767 characters are refused here too.
void WriteWorkbookSheet(const AnsiString& FileName, const TSheet& Sheet);
// Runs Edit on the workbook FileName as an .xlsx workbook. A legacy .xls workbook is converted
// by the spreadsheet program (LibreOffice Calc, "soffice" on PATH, run headless with a profile
// of its own) to an .xlsx copy in a temporary folder; Edit reads and writes the copy, which is
// then converted back and takes the file's place, whole, only when all of it went well: on any
// failure (Edit's exception, a conversion that fails, makes nothing or runs over two minutes)
// the file keeps its bytes. Where no spreadsheet program is installed, ESpreadsheetProgramMissing
// before anything is done. Any other file, a missing one too, is handed to Edit as it is.
void EditAsXlsx(const AnsiString& FileName, const std::function<void(const AnsiString& Xlsx)>& Edit);
