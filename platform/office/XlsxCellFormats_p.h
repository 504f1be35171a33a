#pragma once
// The cell formats of a workbook's styles part, as a save into one of its sheets needs them.
#include <vector>

#include "platform/office/XlsxPackage_p.h"

namespace XlsxPackage {

struct TCellFormats {
    size_t Count = 0;
    // By format: whether a protected sheet lets its cells be written.
    std::vector<bool> Unlocked;
};

// The formats of the styles part the workbook's relationships Rels name; none when it has none
// or it cannot be read.
TCellFormats ReadCellFormats(zip_t* Z, const TXmlElement& Rels, const AnsiString& FileName);

} // namespace XlsxPackage
