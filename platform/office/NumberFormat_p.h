#pragma once
// Number format codes of workbooks ("0.00", "yyyy-mm-dd", "[h]:mm:ss"): what a cell in such a
// format shows.
#include "platform/core/Types.h"

namespace NumberFormat {

enum TShows {
    fsNumber,  // a plain number ("0.0\h", "#,##0")
    fsDate,    // a date or time of day ("yyyy-mm-dd", "h:mm")
    fsElapsed, // a length of time that runs past a day ("[h]:mm:ss", "[mm]:ss")
};

TShows Classify(const AnsiString& Code);
// Days up to the last day the spreadsheet program shows (9999-12-31); a number beyond it shows
// no date or time.
constexpr double MaxDays = 2958466;
// Days as an elapsed-time Code shows them: 1.5 in "[h]:mm:ss" is "36:00:00". False for a
// value beyond the last day the spreadsheet program shows (9999-12-31), which stays a number.
bool ElapsedText(double Days, const AnsiString& Code, AnsiString& Text);
// The code of a format the workbook does not state (a built-in one); "" for a plain number.
AnsiString BuiltInCode(int Id);

} // namespace NumberFormat
