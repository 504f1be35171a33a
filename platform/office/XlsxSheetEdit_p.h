#pragma once
// A save into one sheet of an .xlsx workbook edits that sheet's part as it streams past: the rows
// and cells it writes are put in order, and every other byte of the part is copied as it stands,
// so that what the part holds beyond them (formulas, formats, merges, filters, drawings, ...) stays.
#include <map>
#include <string>
#include <utility>

#include "platform/office/Spreadsheet.h"
#include "platform/office/XmlPartEdit.h"

namespace XlsxPackage {

// A range of cells, 1-based and inclusive.
struct TCellRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The cells a save writes, row by row in order. A written cell without a value is emptied.
class TSheetWrites {
public:
    virtual ~TSheetWrites() = default;
    // The first row after Row in which a cell is written; 0 when none.
    virtual int NextRow(int Row) const = 0;
    // The first column after Col written in Row; 0 when none.
    virtual int NextCol(int Row, int Col) const = 0;
    // The value written at (Row, Col); false when the cell is emptied.
    virtual bool Value(int Row, int Col, TSheetCell& Cell) const = 0;
    // The first cell of Rect (row by row) that is written; false when none.
    virtual bool FirstIn(const TCellRect& Rect, int& Row, int& Col) const = 0;
    // Whether every cell of Rect is written.
    virtual bool AllIn(const TCellRect& Rect) const = 0;
    // The cells given a value lie within Rect; false when none is.
    virtual bool Extent(TCellRect& Rect) const = 0;
};

// Texts from A1 (row r, column c is [r - 1][c - 1]): every cell of the rectangle they span is
// written, as a text cell or, for "" and a row shorter than the longest, emptied.
class TRangeWrites : public TSheetWrites {
public:
    explicit TRangeWrites(const TTextRange& Texts);
    int NextRow(int Row) const override;
    int NextCol(int Row, int Col) const override;
    bool Value(int Row, int Col, TSheetCell& Cell) const override;
    bool FirstIn(const TCellRect& Rect, int& Row, int& Col) const override;
    bool AllIn(const TCellRect& Rect) const override;
    bool Extent(TCellRect& Rect) const override;

private:
    const TTextRange& FTexts;
    int FCols = 0;
    TCellRect FExtent;
    bool FAny = false;
};

// The cells of a sheet, each written with its value; no other cell is.
class TCellWrites : public TSheetWrites {
public:
    explicit TCellWrites(const std::map<std::pair<int, int>, TSheetCell>& Cells) : FCells(Cells) {}
    int NextRow(int Row) const override;
    int NextCol(int Row, int Col) const override;
    bool Value(int Row, int Col, TSheetCell& Cell) const override;
    bool FirstIn(const TCellRect& Rect, int& Row, int& Col) const override;
    bool AllIn(const TCellRect& Rect) const override;
    bool Extent(TCellRect& Rect) const override;

private:
    const std::map<std::pair<int, int>, TSheetCell>& FCells;
};

// What a sheet's cells are written with: the workbook's file (named in refusals), the sheet's
// name, how many cell formats the workbook has (a Style beyond them is left out) and what a
// date loses in the workbook's date system.
struct TSheetEditContext {
    AnsiString FileName, SheetName;
    size_t Formats = 0;
    double DateShift = 0;
};

// The sheet part Xml (named Part in refusals) with Writes made. A written cell keeps its format
// and every attribute but its kind and loses its formula and value; an emptied one keeps its
// format, and goes when it has nothing else. A cell not there yet takes the format its row, else
// its column, gives. The stated used range widens to the written values. Refused (raising
// ESpreadsheetError, saying why): a write into some of an array formula's cells, a shared
// formula's first cell written without every cell sharing it, a changed cell of a merged range
// other than its first, a text over the cell limit, a part not well-formed or nested too deep. The
// part keeps its encoding (see TXmlPartEdit).
std::string EditSheetPart(const std::string& Xml, const AnsiString& Part, const TSheetWrites& Writes,
                          const TSheetEditContext& Context);

// The part of a sheet added to a workbook, its tab selected, holding Writes.
std::string NewSheetPart(const TSheetWrites& Writes, const TSheetEditContext& Context);

// The workbook part Xml made to compute every formula when the workbook is opened.
std::string RecalculatedOnOpening(const std::string& Xml);

} // namespace XlsxPackage
