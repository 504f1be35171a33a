#pragma once
// Which stored formula results of a workbook a save into one of its sheets may have made stale:
// those of the formulas that may read a written cell, through references, names or functions
// that read what they like, and of the formulas that read those, on every sheet.
#include <string>
#include <utility>
#include <vector>

#include "platform/office/XlsxSheetEdit_p.h"

namespace XlsxPackage {

// A sheet of the workbook in its order, with its part as the save leaves it (nullptr for none).
struct TBookSheet {
    AnsiString Name;
    const std::string* Xml = nullptr;
};

// A defined name: LocalSheet is the index of the sheet it belongs to, -1 for the workbook's.
struct TBookName {
    AnsiString Name;
    int LocalSheet = -1;
    AnsiString Formula;
};

// Cells (row, column; 1-based, in order) of one sheet.
using TCellList = std::vector<std::pair<int, int>>;

// For each sheet of Sheets, the cells whose stored result may depend on the cells Writes writes
// into the sheet Written: a formula's cell, every cell of an array formula's or a data table's
// range. Decided conservatively: a formula that reads cells it does not name (INDIRECT or OFFSET
// of what its text does not name outright, CELL, a structured reference, a name that cannot be
// resolved) counts as depending; a function that changes by itself (NOW, RAND) reads nothing.
// Another workbook's cells do not. Empty lists when nothing may depend. A part that is not
// well-formed gives none: no reader takes its results; a part in any encoding expat reads is read.
std::vector<TCellList> StaleResultCells(const std::vector<TBookSheet>& Sheets, const std::vector<TBookName>& Names,
                                        size_t Written, const TSheetWrites& Writes);

} // namespace XlsxPackage
