#pragma once
// The cells a workbook formula (as an .xlsx part stores it, without "=") may read, found from its
// text alone: its references, the names it uses, and whether it reads cells no reference names.
// Meant for deciding conservatively whether a stored result may have gone stale: whatever is not
// understood counts as reading anything.
#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace FormulaRefs {

constexpr int LastRow = 1048576, LastCol = 16384;

// A reference to cells (a cell, a range, whole columns or rows) or a defined name.
struct TRef {
    bool IsName = false;
    // The sheets it names: "" for the formula's own sheet; LastSheet differs from FirstSheet only
    // for a 3-D reference (Sheet1:Sheet3!A1).
    AnsiString FirstSheet, LastSheet;
    AnsiString Name; // of a name
    // 1-based, inclusive; whole columns span every row, whole rows every column (fixed there).
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool AbsLeft = false, AbsTop = false, AbsRight = false, AbsBottom = false;
    // The references (indexes into the scan's Refs) whose size it takes at least, from its top
    // left cell, as SUMIF's sum range takes its criteria range's; -1 for one the text does not
    // tell, which reaches the sheet's last row and column.
    std::vector<int> SizedBy;
    // The references whose length it takes at least, from its first cell, as LOOKUP's result
    // vector takes its lookup vector's (a block's longer side): down a column, along a row, both
    // ways for a single cell or a block, whose way is not told; -1 for one the text does not tell,
    // which reaches the sheet's end.
    std::vector<int> LengthBy;
};

struct TScan {
    std::vector<TRef> Refs;
    // Reads cells that no reference in the text names, or that the text does not tell: an
    // indirect function (INDIRECT or OFFSET but of cells their arguments name outright, CELL,
    // ...), a structured table reference, a range whose end a function gives, an add-in's
    // function, text not understood.
    bool Indirect = false;
    // Calls a function whose result changes by itself (NOW, TODAY, RAND, ...): what the
    // spreadsheet programs mark a formula to be computed whenever anything is for.
    bool Volatile = false;
    // Names it calls as functions ("Twice(A1)"), as a name of the workbook that holds a LAMBDA is
    // called: those the workbook defines are names, the others built-in functions.
    std::vector<AnsiString> Calls;
    // Of those, calls one that is no function of the file format's: a user's function (a
    // macro's, which may change by itself and read anything) or a name of the workbook's.
    bool CallsOther = false;
};

// The references of Formula; those into another workbook ([1]Sheet1!A1) are left out, "[0]" is
// this one. INDIRECT of one text naming cells and OFFSET by numbers give the cells they name.
TScan Scan(std::string_view Formula);

// Ref as a formula copied Rows down and Cols right has it (a shared formula's cells): its relative
// parts moved, kept within the sheet.
TRef Shifted(const TRef& Ref, int Rows, int Cols);

} // namespace FormulaRefs
