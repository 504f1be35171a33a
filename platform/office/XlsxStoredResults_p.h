#pragma once
// The stored results of an .xlsx workbook's formulas after a save into one of its sheets: none
// is left that contradicts the written cells.
#include <map>

#include "platform/office/XlsxPackage_p.h"
#include "platform/office/XlsxSheetEdit_p.h"

namespace XlsxPackage {

// Edit (which writes Writes into the sheet SheetName, in its part Part, of the workbook FileName,
// open as Z, whose workbook part is Workbook and whose relationships' targets by id are Targets)
// made to store, for each formula of any sheet whose result may depend on a written cell, the
// result the spreadsheet program computes for the edited workbook (a number, a text, a Boolean or
// an error), the sheet parts edited where those results stand and copied byte for byte
// elsewhere. Where that program or its bridge is not installed, or fails, those formulas keep no
// stored result: readers compute them, or find none. Other formulas keep theirs. A work folder
// that cannot be made or written raises ETempFolderFailure.
void StoreComputedResults(zip_t* Z, const AnsiString& FileName, const TXmlElement& Workbook,
                          const std::map<AnsiString, AnsiString>& Targets, const AnsiString& SheetName,
                          const AnsiString& Part, const TSheetWrites& Writes, TPackageEdit& Edit);

} // namespace XlsxPackage
