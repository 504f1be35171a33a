#pragma once
// A save into a sheet that holds tables names their columns after the header cells it writes, as
// the spreadsheet program does: the format wants a table's column names to be its header texts.
#include <vector>

#include "platform/office/XlsxPackage_p.h"
#include "platform/office/XlsxSheetEdit_p.h"

namespace XlsxPackage {

// The tables of the sheet whose part is SheetPart (Ids: the relationships its tableParts name)
// whose header row Writes reaches, their columns renamed, put into Edit; every other byte of
// their parts stays. A written header names its column with its text, an emptied one "ColumnN"
// (N its place in the table); names are then made unique from left to right (TUniqueNames). A
// relationships or table part that is not well-formed is refused (ESpreadsheetError).
void RenameTableColumns(zip_t* Z, const AnsiString& SheetPart, const std::vector<AnsiString>& Ids,
                        const TSheetWrites& Writes, const TSheetEditContext& Context, TPackageEdit& Edit);

} // namespace XlsxPackage
