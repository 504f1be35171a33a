#pragma once
// Books converted by the spreadsheet program (LibreOffice Calc, "soffice"), many in one start
// of it: each start costs seconds, and many more on a loaded machine.
#include <string>
#include <vector>

// One book to convert: the file In, and the file Out the converted book is put at (replaced).
struct TCalcConversion {
    std::string In;
    std::string Out;
};

// Converts every book of Books in one headless start of the spreadsheet program, with a
// profile of its own, under LC_ALL=C.UTF-8. Filter is soffice's --convert-to argument ("xlsx",
// "xls:MS Excel 97", "csv"), the converted file's extension before its ':'. "" when every Out
// was written, else what went wrong, naming the books that were not.
std::string CalcConvert(const std::vector<TCalcConversion>& Books, const std::string& Filter);
