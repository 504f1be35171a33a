#pragma once
// Spreadsheet workbooks as plain values: read from .xlsx and legacy .xls files,
// written as .xlsx. Cells keep their kind, so a workbook read and written again
// keeps its numbers as numbers.
// Sheet names and texts whose bytes are not UTF-8 are taken as Windows-1252, as the 8-bit
// text files take them, where they are written and where a sheet is looked up by its name.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Exceptions.h"

// A file that cannot be read or written as a workbook.
ZV_EXCEPTION_CLASS(ESpreadsheetError, Exception)
// A workbook too large to be read with the memory there is.
ZV_EXCEPTION_CLASS(ESpreadsheetOutOfMemory, ESpreadsheetError)
// A legacy .xls workbook cannot be written into: the spreadsheet program that does it, or its
// Python bridge, is not installed.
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
// The cell's name as the user knows it ("B3"), from 1-based row and column.
AnsiString CellName(int Row, int Col);
// The number of the letters at the start of Text (upper or lower case); 0 when none.
int LettersToColumn(const AnsiString& Letters);
// The range "A1:C3" (or a single cell "B2") as first and last row and column, 1-based.
// False when it is no range.
bool ParseRange(const AnsiString& Range, int& Left, int& Top, int& Right, int& Bottom);
// The used range of a sheet: its stated dimension (widened to any cell outside it), else
// the cells it holds, also when the stated range is too large to be meant; false when empty.
bool UsedRange(const TSheet& Sheet, int& Left, int& Top, int& Right, int& Bottom);

// Running out of memory raises ESpreadsheetOutOfMemory.
TWorkbook ReadXlsx(const AnsiString& FileName);
TWorkbook ReadXls(const AnsiString& FileName);
// Whether the file starts as a legacy .xls workbook does.
bool IsLegacyWorkbook(const AnsiString& FileName);
// Either kind, told apart by the file's first bytes.
TWorkbook ReadWorkbook(const AnsiString& FileName);
// Texts of more than 32,767 characters are refused, as the spreadsheet program takes none longer.
void WriteXlsx(const AnsiString& FileName, const TWorkbook& Book);
// The sheet Name among Names (of a workbook's sheets): the one of that very name, else one whose
// name differs from it only in case, as the spreadsheet programs take sheet names; a later one
// wins. -1 when none.
int SheetIndex(const std::vector<AnsiString>& Names, const AnsiString& Name);
int SheetIndex(const TWorkbook& Book, const AnsiString& Name);

// Writes the cells Sheet holds into the sheet of its name (matched as SheetIndex does) of the
// .xlsx workbook FileName (a sheet not there yet is added and made the active one), with the
// cell formats their Style names in that workbook (one it does not have is left out). Only
// those cells are written: a cell of the sheet that Sheet does not hold (one read from it and
// since taken out of Sheet too) stays, not erased, the sheet keeps its widths, merged cells and
// drawings, and every other part keeps its bytes; the calculation chain, which may name the
// written cells' formulas, is dropped for the spreadsheet program to rebuild. A missing file
// becomes a workbook of that one sheet. Texts over 32,767 characters are refused. A legacy .xls
// workbook is refused: it takes texts through WriteWorkbookRange. The save is refused as
// WriteWorkbookRange's is while the workbook is in use.
// As the spreadsheet program keeps a sheet: a table whose header cells are written names its
// columns after them (an emptied one "ColumnN", N its place in the table; names made unique
// from left to right by a number appended); a merged range written whole takes values into its
// hidden cells too and stays. Refused, the file untouched: a write into some of an array
// formula's or a data table's cells, the first cell of a shared formula without every cell
// sharing it, a changed hidden cell of a merged range not written whole, and a locked cell of a
// protected sheet, written or emptied (in the words of the .xls save).
// Stored results: every formula, on any sheet, that may read a written cell (through references,
// names, INDIRECT or OFFSET of what the text does not name outright, and the formulas that read
// those) stores what the spreadsheet program of WriteWorkbookRange computes for the saved workbook,
// in the same fixed language; so a save starts that program, once, only where such a formula is
// found. A function that changes by itself (NOW, RAND) reads no cell of its own. Where the
// program or its bridge is not installed or fails, those formulas store no result, and so does one
// using a function the program does not know, itself, through a name or through the cells it
// reads at any depth. Every other formula keeps its stored result.
// A temporary folder the program cannot work in (not there, not writable, full) refuses the
// save, the file untouched, in the words of the .xls save.
void WriteWorkbookSheet(const AnsiString& FileName, const TSheet& Sheet);

// Texts for the cells from A1: row r, column c of the range is [r - 1][c - 1]; "" is an empty cell.
using TTextRange = std::vector<std::vector<AnsiString>>;

// Writes Texts as text cells into the range from A1 of the sheet SheetName (matched as
// SheetIndex does) of the workbook FileName; the sheet's other cells, the other sheets and
// everything else of the workbook stay. A sheet not there is added after the others (in an
// .xlsx workbook it is made the active one; a legacy one keeps its active sheet, as the
// spreadsheet program stores a workbook it has open unseen). A missing file becomes an .xlsx
// workbook of that one sheet. An .xlsx workbook is written as WriteWorkbookSheet writes it.
// A legacy .xls workbook is written by the spreadsheet program (LibreOffice Calc, "soffice" on
// PATH, run headless in one fixed language (en-US) with a profile of its own and driven through
// its Python bridge): it opens a copy, writes the texts into the sheet, computes every formula of
// every sheet as if it were typed in (so that each stored result is the text, Boolean, number or
// error it computes) and stores the copy as .xls; the copy, read back, must be a whole workbook
// with nothing after it, hold every sheet the workbook had, the texts in their cells and every
// note the workbook had with its text (a note lost is refused, naming its cell), and only
// then takes the file's place, whole, with the file's permissions, provided the file is still the
// one that was read (device, inode, size, modification time). Through a symbolic link the
// workbook it names is written and the link stays. Texts whose bytes are not UTF-8 are taken as
// Windows-1252. On any failure (one of the program, a copy that does not read back so, a run over
// two minutes, a file another program wrote meanwhile) the file keeps its bytes. Where the program
// or its bridge is not installed, ESpreadsheetProgramMissing before anything is done.
// Refused, the file untouched: a write into any cell of an array formula (naming the array's
// range), a workbook the spreadsheet program has open (its lock file beside it; the message names
// who holds it, or says that the lock file is probably left over and which file to remove), one
// another save is writing at the same time, and a file with hard links.
void WriteWorkbookRange(const AnsiString& FileName, const AnsiString& SheetName, const TTextRange& Texts);
