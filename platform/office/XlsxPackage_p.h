#pragma once
// The .xlsx package as the workbook readers and writers of this folder share it: the zip
// archive and its members by name.
#include <zip.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SafeSave.h"
#include "platform/core/Types.h"
#include "platform/office/NumberFormat_p.h"
#include "platform/office/Spreadsheet.h"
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
// The bytes of an archive member, read in pieces as they come, never sized from its entry;
// false when there is none of that name. A member that cannot be read, or whose data are not
// the size its entry states, raises ESpreadsheetError naming FileName and the member.
bool ReadMember(zip_t* Z, const AnsiString& Name, std::string& Bytes, const AnsiString& FileName);
// Members put into an archive (new bytes by member name, in place of one of that name) and
// members taken out.
struct TPackageEdit {
    std::map<AnsiString, std::string> Members;
    std::vector<AnsiString> Removed;
};
// The archive Original with Edit made, into Edited (bytes of its own); false when libzip cannot.
// Running out of memory raises std::bad_alloc.
bool EditArchive(const std::string& Original, const TPackageEdit& Edit, std::string& Edited);
// The first member of a new workbook's archive, as the workbook library wrote it, that does not
// read back whole: its data run to the size its entry states and match its CRC, and an XML part
// (.xml, .rels) ends with its root element's end tag, as the library ends each part it writes
// (one cut short in the library's temporary file lacks it), named in words ("the archive's member
// xl/workbook.xml"); "" when every member does; "the archive's directory" when that cannot be
// read. Nothing is sized from what an entry states.
AnsiString WhatIsDamaged(zip_t* Z);
// The same for the archive Edited that EditArchive made of Original: the members Edit wrote are
// read whole and must hold what it wrote; every other member must state the size and CRC its
// entry in Original states (its bytes were copied as they were), and those Edit took out are gone.
AnsiString WhatIsDamaged(const std::string& Original, const std::string& Edited, const TPackageEdit& Edit);

// The member path of a workbook relationship's target ("worksheets/sheet1.xml" is
// "xl/worksheets/sheet1.xml", "/xl/x.xml" is "xl/x.xml").
AnsiString MemberPath(const AnsiString& Target);

// Whether the workbook part (xl/workbook.xml) counts its dates in the 1904 system, whose day 0
// is 1 Jan 1904, Date1904Shift days after ours.
bool Date1904(const TXmlElement& Workbook);
constexpr double Date1904Shift = 1462;
// A date of a workbook whose system lies Shift days after ours, as ours, and back. A value from
// 0 to below 1 is a time of day alone in either system and stays as it is.
double DateFromBook(double Serial, double Shift);
double DateToBook(double Date, double Shift);

// A number as a workbook can hold it: one beyond the range of doubles (an overflow, or the
// largest double written with too few digits) is the largest one there is, with its sign. False
// for NaN, which no workbook holds.
bool HoldableNumber(double& V);
// A number cell as its format (Shows, with its Code) shows it: a date (Shift as for
// DateFromBook), an elapsed time or the number; a NaN is the error #NUM! it shows as.
TSheetCell ShownNumberCell(double Number, NumberFormat::TShows Shows, const AnsiString& Code, double Shift);
// A cell as the writers put it into a workbook: a number it cannot hold becomes the error #NUM!.
TSheetCell WritableCell(const TSheetCell& Cell);

// The last row and column a sheet has, in each format; a cell past them makes the file damaged.
constexpr int XlsxLastRow = 1048576, XlsxLastCol = 16384;
constexpr int XlsLastRow = 65536, XlsLastCol = 256;
// Why a workbook whose sheet holds a cell (its address, as the file states it) past them is refused.
AnsiString BeyondSheet(const AnsiString& Sheet, const AnsiString& Cell);
// Why a workbook too large for the memory there is is refused.
extern const char* const OutOfMemory;

// A cell takes at most MaxTextLength characters, counted in UTF-16 units (Utf16Length) as the
// format counts them.
constexpr size_t MaxTextLength = 32767;
// Why a text over MaxTextLength at (Row, Col), 1-based, is not written.
AnsiString TooLong(int Row, int Col);
// Why a locked cell at (Row, Col), 1-based, of the protected sheet Sheet is not written: the same
// words for every kind of workbook.
AnsiString ProtectedCell(const AnsiString& Sheet, int Row, int Col);

// UTF-16 units of a text as the workbook holds it: a character past U+FFFF counts two, and a
// byte that is not UTF-8 is the one Windows-1252 character it is written as.
size_t Utf16Length(const AnsiString& S);
// The names a spreadsheet program takes for a sheet: 1 to 31 UTF-16 units, none of []:*?/\,
// no apostrophe at either end.
bool UsableSheetName(const AnsiString& Name);
// Names made unique as the spreadsheet program makes a table's column names, from left to right:
// one that a name added before has already, in any case, takes the first of 2, 3, ... appended
// that none has.
class TUniqueNames {
public:
    // Name, or the one it is made; it is taken from then on.
    AnsiString Add(const AnsiString& Name);

private:
    std::set<std::string> FTaken;     // as folded
    std::map<std::string, int> FNext; // by folded name, the number to try first
};

AnsiString WriteFailure(const AnsiString& FileName, const AnsiString& Why);
// The failure of a save that Save refused or could not make, saying why.
AnsiString ReplaceFailure(const AnsiString& FileName, const TSafeSave& Save);

// A workbook is written into the save's own temporary file beside FileName, which takes
// FileName's place only when whole, by the one way files are replaced (TSafeSave). First is what
// the file was when the save first looked at it. A save TSafeSave refuses or cannot make raises
// ESpreadsheetError saying why; given up, the temporary file goes.
class TWorkbookReplace {
public:
    TWorkbookReplace(const AnsiString& FileName, const TFileLook& First);
    TWorkbookReplace(const TWorkbookReplace&) = delete;
    TWorkbookReplace& operator=(const TWorkbookReplace&) = delete;

    // A name by which a library that writes only to a file it opens by name writes the workbook.
    AnsiString OwnFileName() const { return FSave.OwnFileName(); }
    // Or the workbook's bytes, appended.
    void Write(std::string_view Bytes);
    // The temporary file takes FileName's place.
    void Commit();

private:
    AnsiString FFileName;
    TSafeSave FSave;
};

// A new workbook written as WriteXlsx writes it, into a file that was First when looked at.
void WriteNewWorkbook(const AnsiString& FileName, const TWorkbook& Book, const TFileLook& First);

} // namespace XlsxPackage
