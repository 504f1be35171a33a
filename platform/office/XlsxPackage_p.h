#pragma once
// The .xlsx package as the workbook readers and writers of this folder share it: the zip
// archive and its members by name.
#include <zip.h>

#include <memory>
#include <string>

#include "platform/core/Types.h"
#include "platform/office/XmlCellText.h"
#include "platform/office/XmlReader.h"

namespace XlsxPackage {

struct TZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using TZip = std::unique_ptr<zip_t, TZipCloser>;

// The package opened for reading; when it cannot be, Why says whether the file is a damaged
// archive or none at all.
TZip OpenPackage(const AnsiString& FileName, AnsiString& Why);
// The bytes of an archive member; false when there is none of that name. A member that
// cannot be read raises ESpreadsheetError naming FileName.
bool ReadMember(zip_t* Z, const AnsiString& Name, std::string& Bytes, const AnsiString& FileName);
// The member path of a workbook relationship's target ("worksheets/sheet1.xml" is
// "xl/worksheets/sheet1.xml", "/xl/x.xml" is "xl/x.xml").
AnsiString MemberPath(const AnsiString& Target);

// Whether the workbook part (xl/workbook.xml) counts its dates in the 1904 system, whose day 0
// is 1 Jan 1904, Date1904Shift days after ours.
bool Date1904(const TXmlElement& Workbook);
constexpr double Date1904Shift = 1462;

// Characters (not bytes) of a UTF-8 text; the spreadsheet program takes at most
// MaxTextLength in a cell.
size_t TextLength(const AnsiString& S);
constexpr size_t MaxTextLength = 32767;
// Why a text over MaxTextLength at (Row, Col), 1-based, is not written.
AnsiString TooLong(int Row, int Col);

// A workbook is written into a temporary file beside FileName that takes its place only
// when whole.
AnsiString WriteFailure(const AnsiString& FileName, const AnsiString& Why);
AnsiString TemporaryPath(const AnsiString& FileName);
// Renames Temp onto FileName; when it cannot, removes Temp and raises ESpreadsheetError.
void ReplaceWithTemporary(const AnsiString& Temp, const AnsiString& FileName);

} // namespace XlsxPackage
