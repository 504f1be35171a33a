#pragma once
// The notes of a BIFF8 workbook stream taken out as their records, and put back into the stream
// the spreadsheet program stores: that program stores notes in a time that grows with the square
// of their number, so the .xls save has it store the workbook without them. The notes come back
// as the file had them, byte for byte but for the fonts their texts' runs name, which are those of
// the stored workbook (that program writes only the fonts its cells use).
#include <map>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace XlsNoteRecords {

struct TTaken {
    // The workbook's drawing group (the notes' boxes are drawings), with its CONTINUE records.
    std::string Group;
    // Each sheet's drawing, object, text box and note records, in the file's order, by the
    // sheet's name.
    std::map<AnsiString, std::string> Sheets;
    // The workbook's font records, in its order, which the text boxes' runs name.
    std::vector<std::string> Fonts;
};

// Stream without its notes, and the records taken out of it. False where there is nothing to take
// or it cannot be taken apart whole: no BIFF8 workbook, no notes, drawing objects other than
// notes (pictures, charts, controls), sheets other than worksheets, or offsets that lead nowhere.
bool Take(const std::string& Stream, std::string& Without, TTaken& Taken);

// Stream, as the spreadsheet program stored it from a stream Take left, with the records taken
// in place of its own (empty) drawings, each text run naming the same font in the stored workbook's
// font table (added to it where missing). False where that program stored drawing objects of its
// own, a sheet the notes belong to is missing, or a run names a font the workbook did not have.
bool PutBack(const std::string& Stream, const TTaken& Taken, std::string& With);

} // namespace XlsNoteRecords
