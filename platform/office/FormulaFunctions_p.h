#pragma once
// The functions a workbook formula names without a prefix that the file format itself knows: any
// other name called so is a user's function (a macro's, whose result may change by itself) or a
// name of the workbook's.
#include <string_view>

namespace FormulaRefs {

// Whether Upper (a function's name in capitals, without "_xlfn.") is one of the format's own that
// are written without a prefix. Those that call out of the workbook (CALL, RTD, the cube
// functions, ...) are left out: they are no better known than a user's.
bool BuiltInFunction(std::string_view Upper);

} // namespace FormulaRefs
