// Workbooks: cell addresses, and the .xlsx reader over a zip archive and the XML reader.
#include "platform/office/Spreadsheet.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/FloatConvert.h"
#include "platform/office/NumberFormat_p.h"
#include "platform/office/XlsxPackage_p.h"
#include "platform/office/XmlReader.h"

// Turns an .xlsx package into a TWorkbook, and holds the cell address arithmetic and number rules
// this needs. ReadWorkbook picks the reader by the file's first bytes; ReadXlsx wraps
// ReadXlsxBook, which reads the workbook part, its relationships, the shared strings and the
// styles before any sheet, because StoreCell resolves string and style indexes at once. Small
// parts are parsed into trees, while sheets and shared strings are streamed token by token.
// Failures leave as ESpreadsheetError or, when memory runs out, ESpreadsheetOutOfMemory, both with
// the file's name in the message.
AnsiString ColumnLetters(int Col)
{
    AnsiString s;
    while (Col > 0) {
        // Letters are digits from 1 to 26 with no zero, hence the 1 taken off before dividing. 28
        // gives remainder 1 ("B") and leaves 1 ("A"), so "AB"; 26 gives "Z" and leaves 0. A column
        // of 0 or less gives an empty text.
        const int d = (Col - 1) % 26;
        s.insert(s.begin(), char('A' + d));
        Col = (Col - 1) / 26;
    }
    return s;
}

AnsiString CellName(int Row, int Col) { return ColumnLetters(Col) + std::to_string(Row); }

// The reverse of ColumnLetters, in either case: "AB" is 1 * 26 + 2 = 28. It stops at the first
// character that is no letter, so "B3" gives 2, and a text with no leading letter gives 0, which
// callers take as no column.
int LettersToColumn(const AnsiString& Letters)
{
    int n = 0;
    for (char ch : Letters) {
        const char c = char(std::toupper(static_cast<unsigned char>(ch)));
        if (c < 'A' || c > 'Z')
            break;
        // Tested before the multiplication, so n stays below about 2.6 million and cannot overflow
        // however many letters follow.
        if (n > 100000)
            return 0; // no sheet has that many columns
        n = n * 26 + (c - 'A' + 1);
    }
    return n;
}

namespace {

// "$B$3" or "B3" as column and row; false when it is no cell address.
bool ParseCell(AnsiString s, int& Col, int& Row)
{
    s.erase(std::remove(s.begin(), s.end(), '$'), s.end());
    size_t i = 0;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
        ++i;
    // One to three letters with something after them; whole columns such as "A:C" are therefore
    // refused.
    if (i == 0 || i > 3 || i == s.size())
        return false;
    Col = LettersToColumn(s.substr(0, i));
    Row = 0;
    for (size_t k = i; k < s.size(); ++k) {
        // The limit is tested before the next digit is added, so Row reaches at most 100000009 and
        // fits an int. Whether the row exists in a sheet is left to the caller.
        if (!std::isdigit(static_cast<unsigned char>(s[k])) || Row > 10000000)
            return false;
        Row = Row * 10 + (s[k] - '0');
    }
    return Col > 0 && Row > 0;
}

} // namespace

// Corners must come as top left and bottom right: "B2:A1" is refused, not turned round. On false
// the four numbers may already be partly overwritten, so callers must not use them.
bool ParseRange(const AnsiString& Range, int& Left, int& Top, int& Right, int& Bottom)
{
    const size_t colon = Range.find(':');
    if (colon == AnsiString::npos) {
        // A single cell is a range of one.
        if (!ParseCell(Range, Left, Top))
            return false;
        Right = Left;
        Bottom = Top;
        return true;
    }
    if (!ParseCell(Range.substr(0, colon), Left, Top) || !ParseCell(Range.substr(colon + 1), Right, Bottom))
        return false;
    return Left <= Right && Top <= Bottom;
}

// Gives the rectangle to show for a sheet. A sheet with a usable stated range but no cells still
// returns true with that range; false means there is neither, and the four numbers then mean
// nothing.
bool UsedRange(const TSheet& Sheet, int& Left, int& Top, int& Right, int& Bottom)
{
    // Some writers state the whole sheet; a stated range of more than this many cells
    // gives way to the cells the sheet really holds.
    constexpr long long MaxStatedCells = 1000000;
    // The product is taken in 64 bits: the whole sheet A1:XFD1048576 is 17179869184 cells, which
    // an int cannot hold.
    if (!Sheet.Dimension.empty() && ParseRange(Sheet.Dimension, Left, Top, Right, Bottom) &&
        (long long)(Right - Left + 1) * (Bottom - Top + 1) <= MaxStatedCells) {
        // A stated range that leaves out cells the sheet holds is widened to them.
        for (const auto& [at, cell] : Sheet.Cells) {
            Top = std::min(Top, at.first);
            Bottom = std::max(Bottom, at.first);
            Left = std::min(Left, at.second);
            Right = std::max(Right, at.second);
        }
        return true;
    }
    if (Sheet.Cells.empty())
        return false;
    // Cells are keyed by row first, then column, so the first and last entries give the extreme
    // rows, while the columns need a pass over every cell.
    Top = Sheet.Cells.begin()->first.first;
    Bottom = Sheet.Cells.rbegin()->first.first;
    Left = Right = Sheet.Cells.begin()->first.second;
    for (const auto& [at, cell] : Sheet.Cells) {
        Left = std::min(Left, at.second);
        Right = std::max(Right, at.second);
    }
    return true;
}

namespace {

// Lets a unique_ptr close an open archive member, also when ReadMember leaves by an exception.
struct TZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

AnsiString Fail(const AnsiString& FileName, const AnsiString& Why)
{
    return "Cannot read workbook " + FileName + ": " + Why;
}

} // namespace

namespace XlsxPackage {

// Returns an empty handle and sets Why when the file cannot be opened, so that the caller words
// the error; only lack of memory is thrown from here.
TZip OpenPackage(const AnsiString& FileName, AnsiString& Why)
{
    int err = 0;
    TZip z(zip_open(FileName.c_str(), ZIP_RDONLY, &err));
    if (z)
        return z;
    if (err == ZIP_ER_MEMORY)
        throw ESpreadsheetOutOfMemory(Fail(FileName, OutOfMemory));
    // A file that starts as an archive member does but cannot be opened was cut short or broken.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(FileName.c_str(), "rb"), &std::fclose);
    char head[4] = {0, 0, 0, 0};
    // The four bytes are the signature of a zip member's header. They tell a broken workbook from
    // a file of another kind, which libzip's error alone does not always do.
    const bool archive = f && std::fread(head, 1, 4, f.get()) == 4 && std::string(head, 4) == std::string("PK\x03\x04", 4);
    Why = archive || err == ZIP_ER_INCONS ? "damaged file (the archive is cut short or broken)" : "not a spreadsheet file";
    return z;
}

// Both spellings of an XML boolean count as set. Without the element or the attribute the workbook
// uses the 1900 system.
bool Date1904(const TXmlElement& Workbook)
{
    const TXmlElement* pr = Workbook.Child("workbookPr");
    const AnsiString v = pr ? pr->Attr("date1904") : AnsiString();
    return v == "1" || v == "true";
}

// False means only that the archive has no such member, which callers may accept for optional
// parts. A member that is there but cannot be read whole throws, so Bytes is complete whenever
// this returns true. Names are matched without regard to case.
bool ReadMember(zip_t* z, const AnsiString& Name, std::string& Bytes, const AnsiString& FileName)
{
    // libzip says when it ran out of memory; that is no damage of the file.
    auto fail = [&](zip_error_t* Error) {
        if (Error && zip_error_code_zip(Error) == ZIP_ER_MEMORY)
            throw ESpreadsheetOutOfMemory(Fail(FileName, OutOfMemory));
        // This lambda never returns, so the code after each call to it can rely on the checked
        // condition.
        throw ESpreadsheetError(Fail(FileName, "damaged file (the archive's member " + Name + " is broken)"));
    };
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, Name.c_str(), ZIP_FL_NOCASE, &st) != 0) {
        if (zip_error_code_zip(zip_get_error(z)) == ZIP_ER_MEMORY)
            fail(zip_get_error(z));
        return false;
    }
    std::unique_ptr<zip_file_t, TZipFileCloser> f(zip_fopen(z, Name.c_str(), ZIP_FL_NOCASE));
    if (!f)
        fail(zip_get_error(z));
    Bytes.clear();
    char buf[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
        if (n < 0)
            fail(zip_file_get_error(f.get()));
        if (n == 0)
            break;
        // Data beyond the size the entry states are refused as they come, not gathered.
        if (zip_uint64_t(n) > st.size - Bytes.size())
            fail(nullptr);
        Bytes.append(buf, size_t(n));
    }
    // libzip checks the CRC at the end but not the size.
    if (Bytes.size() != st.size)
        fail(nullptr);
    return true;
}

AnsiString BeyondSheet(const AnsiString& Sheet, const AnsiString& Cell)
{
    return "damaged file (sheet " + Sheet + ": cell " + Cell + " lies past the last row or column a sheet has)";
}

const char* const OutOfMemory = "there is not enough memory to read it";

// A serial from 0 up to 1 is a time of day without a date and must not move. With a shift of 1462,
// 0.5 stays noon, while 1.25 becomes 1463.25. DateToBook takes the shift off again under the same
// test.
double DateFromBook(double Serial, double Shift) { return Serial >= 0 && Serial < 1 ? Serial : Serial + Shift; }

double DateToBook(double Date, double Shift) { return Date >= 0 && Date < 1 ? Date : Date - Shift; }

bool HoldableNumber(double& V)
{
    if (std::isnan(V))
        return false;
    if (std::isinf(V))
        V = std::copysign(std::numeric_limits<double>::max(), V);
    return true;
}

// Decides the cell's kind from its number and format together. A date or elapsed time beyond
// MaxDays stays a plain number. For an elapsed time Number keeps the days and Text gets what the
// format shows; no shift is added, since a duration does not depend on the date system.
TSheetCell ShownNumberCell(double Number, NumberFormat::TShows Shows, const AnsiString& Code, double Shift)
{
    TSheetCell cell;
    cell.Number = Number;
    if (!HoldableNumber(cell.Number))
        return TSheetCell{TSheetCell::ckError, "#NUM!", 0};
    cell.Kind = TSheetCell::ckNumber;
    // The limit is tested on the workbook's own serial, before DateFromBook moves it.
    if (Shows == NumberFormat::fsDate && std::fabs(cell.Number) <= NumberFormat::MaxDays) {
        cell.Kind = TSheetCell::ckDate;
        cell.Number = DateFromBook(cell.Number, Shift);
    } else if (Shows == NumberFormat::fsElapsed && NumberFormat::ElapsedText(cell.Number, Code, cell.Text))
        cell.Kind = TSheetCell::ckElapsed;
    return cell;
}

// Works on a copy and touches only kinds that carry a measured number; texts, booleans and errors
// pass through. Infinities are clamped by HoldableNumber. A NaN cell becomes an error whose Number
// is still NaN, so Kind must be looked at first.
TSheetCell WritableCell(const TSheetCell& Cell)
{
    TSheetCell c = Cell;
    const bool number = c.Kind == TSheetCell::ckNumber || c.Kind == TSheetCell::ckDate || c.Kind == TSheetCell::ckElapsed;
    if (number && !HoldableNumber(c.Number)) {
        c.Kind = TSheetCell::ckError;
        c.Text = "#NUM!";
    }
    return c;
}

// A relationship target with a leading slash counts from the archive's root, others from the
// workbook's folder: "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both give
// "xl/worksheets/sheet1.xml". Member names in the archive have no leading slash.
AnsiString MemberPath(const AnsiString& Target)
{
    if (!Target.empty() && Target[0] == '/')
        return Target.substr(1);
    return "xl/" + Target;
}

} // namespace XlsxPackage

using namespace XlsxPackage;

namespace {

// What each cell style shows its number as, with its format code.
struct TStyleShows {
    NumberFormat::TShows Shows = NumberFormat::fsNumber;
    AnsiString Code;
};

// The cell styles of a workbook and its date system.
struct TBookFormats {
    std::vector<TStyleShows> Styles;
    // Days between the workbook's day 0 and ours: dates of the 1904 system count from 1 Jan 1904.
    double DateShift = 0;
};

// The result is indexed by a cell's "s" attribute, so every child of cellXfs must add one entry,
// in order. A code the workbook states wins over the built-in one of the same id; an id known to
// neither gets an empty code and shows as a number. Id 14 without a code of its own becomes
// "mm-dd-yy", a date.
std::vector<TStyleShows> StyleFormats(const TXmlElement& Styles)
{
    std::map<int, AnsiString> custom;
    if (const TXmlElement* fmts = Styles.Child("numFmts"))
        for (const TXmlElement& f : fmts->Children)
            custom[std::atoi(f.Attr("numFmtId").c_str())] = f.Attr("formatCode");
    std::vector<TStyleShows> out;
    if (const TXmlElement* xfs = Styles.Child("cellXfs"))
        for (const TXmlElement& xf : xfs->Children) {
            const int id = std::atoi(xf.Attr("numFmtId").c_str());
            const auto it = custom.find(id);
            TStyleShows style;
            style.Code = it != custom.end() ? it->second : NumberFormat::BuiltInCode(id);
            style.Shows = NumberFormat::Classify(style.Code);
            out.push_back(style);
        }
    return out;
}

// An ISO 8601 date, time or both ("2024-01-02", "2024-01-02T10:20:30.5", "10:20:30", a zone
// after it ignored) as days since 30 Dec 1899; false when it is none.
bool IsoDate(const AnsiString& Text, double& Value)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, n = 0;
    double sec = 0;
    const char* t = Text.c_str();
    TDateTime date = 0, time = 0;
    // The %n stores how many characters were read and is not counted in the result, so 3 means a
    // whole date. For a bare time such as "10:20:30" the match stops at the colon, t stays at the
    // start and the time is read below.
    if (std::sscanf(t, "%4d-%2d-%2d%n", &y, &mo, &d, &n) == 3) {
        if (!TryEncodeDate(Word(y), Word(mo), Word(d), date))
            return false;
        t += n;
        if (*t == 'T' || *t == ' ')
            ++t;
        else if (*t != '\0' && *t != 'Z' && *t != '+' && *t != '-')
            return false;
    }
    if (std::isdigit(static_cast<unsigned char>(*t))) {
        if (std::sscanf(t, "%2d:%2d%n", &h, &mi, &n) != 2)
            return false;
        t += n;
        if (*t == ':') {
            const char* end = nullptr;
            sec = PointTextToFloat(t + 1, &end);
            if (end == t + 1)
                return false;
        }
        const int whole = int(sec);
        // Seconds are split into whole ones and milliseconds, 30.5 into 30 and 500. The zone needs
        // no step of its own: nothing after the seconds is looked at.
        if (sec < 0 || !TryEncodeTime(Word(h), Word(mi), Word(whole), Word(std::lround((sec - whole) * 1000) % 1000), time))
            return false;
    } else if (date == 0 && y == 0)
        return false;
    // "2024-01-02T12:00" gives 45293 + 0.5 = 45293.5.
    Value = date + time;
    return true;
}

// One cell as the sheet states it, finished at its end tag.
struct TRawCell {
    AnsiString Ref, Type, Style, Value, Inline;
    bool HasValue = false;
};

// A row or column number as the sheet states it, at most one past Last (which is enough to
// tell it is beyond); 0 when there are no digits.
int BoundedNumber(const char* Digits, int Last)
{
    long long n = 0;
    // Capping after each digit keeps n small however long the digits run: with Last 1048576,
    // "20000000" reaches 1048577 and stays there. Reading stops at the first character that is no
    // digit.
    for (; std::isdigit(static_cast<unsigned char>(*Digits)); ++Digits)
        n = std::min<long long>(n * 10 + (*Digits - '0'), Last + 1LL);
    return int(n);
}

// Why a cell is past the last row or column a sheet has: the file is damaged.
struct TBeyondSheet {
    AnsiString Cell;
};

// Places one finished cell and converts its value by the stated type. Cells with nothing to show,
// or with a shared string index out of range, are dropped rather than stored empty. Row is only
// read; Col is moved on for the next cell.
void StoreCell(const TRawCell& C, int& Row, int& Col, const std::vector<AnsiString>& Shared,
               const TBookFormats& Formats, TSheet& Sheet)
{
    // A cell without an address follows the one before it: after "C5" it is column 4 of the
    // current row.
    int cc = Col + 1, rr = Row;
    if (!C.Ref.empty()) {
        size_t i = 0;
        while (i < C.Ref.size() && std::isalpha(static_cast<unsigned char>(C.Ref[i])))
            ++i;
        // More letters than the last column's are past it too.
        cc = i > 3 ? XlsxLastCol + 1 : LettersToColumn(C.Ref.substr(0, i));
        rr = BoundedNumber(C.Ref.c_str() + i, XlsxLastRow);
    }
    // Set before any return, so cells that are dropped still count for the position of an
    // unaddressed cell after them.
    Col = cc;
    if (cc > XlsxLastCol || rr > XlsxLastRow)
        throw TBeyondSheet{C.Ref.empty() ? CellName(rr, std::min(cc, XlsxLastCol + 1)) : C.Ref};
    if (cc <= 0 || rr <= 0)
        return;
    TSheetCell cell;
    if (C.Type == "s") {
        const long idx = C.HasValue ? std::atol(C.Value.c_str()) : -1;
        if (idx < 0 || size_t(idx) >= Shared.size())
            return;
        cell.Text = Shared[size_t(idx)];
    } else if (C.Type == "inlineStr")
        cell.Text = C.Inline;
    else if (C.Type == "str") {
        if (!C.HasValue)
            return;
        // Shared and inline texts were unescaped when their runs were read; this one still comes
        // as the sheet states it.
        cell.Text = UnescapeText(C.Value);
    } else if (C.Type == "b") {
        if (!C.HasValue)
            return;
        cell.Kind = TSheetCell::ckBool;
        cell.Number = C.Value == "1" ? 1 : 0;
    } else if (C.Type == "d") {
        // Such a date is spelled out as a calendar day, so the workbook's date shift is not added
        // to it.
        if (!C.HasValue || C.Value.empty())
            return;
        // A date cell that cannot be read keeps its text.
        if (IsoDate(C.Value, cell.Number))
            cell.Kind = TSheetCell::ckDate;
        else
            cell.Text = C.Value;
    } else if (C.Type == "e") {
        cell.Kind = TSheetCell::ckError;
        cell.Text = C.HasValue ? C.Value : AnsiString("#N/A");
    } else {
        if (!C.HasValue || C.Value.empty())
            return; // a formatted empty cell
        const int style = std::atoi(C.Style.c_str());
        const TStyleShows f = style >= 0 && size_t(style) < Formats.Styles.size() ? Formats.Styles[size_t(style)]
                                                                                  : TStyleShows{};
        cell = ShownNumberCell(PointTextToFloat(C.Value.c_str()), f.Shows, f.Code, Formats.DateShift);
    }
    // Must come after the kinds above, since ShownNumberCell replaces the whole cell and would
    // wipe a style set earlier.
    if (!C.Style.empty())
        cell.Style = std::atoi(C.Style.c_str());
    // When a sheet states the same address twice, the later cell replaces the earlier one.
    Sheet.Cells[{rr, cc}] = std::move(cell);
}

// The sheet read as it streams past: large sheets are never held as a tree.
void ReadSheetXml(const std::string& Bytes, const std::vector<AnsiString>& Shared, const TBookFormats& Formats,
                  TSheet& Sheet)
{
    TXmlPullReader r(Bytes);
    int row = 0, col = 0;
    TRawCell cell;
    AnsiString run;
    bool inCell = false, inValue = false, inInline = false, inRun = false, inPhonetic = false;
    for (TXmlPullReader::TToken t = r.Next(); t != TXmlPullReader::xtDone; t = r.Next()) {
        const AnsiString& n = r.Name();
        if (t == TXmlPullReader::xtStart) {
            if (n == "dimension") {
                // A stated range past the sheet's last row or column is not taken.
                int l = 0, t = 0, rt = 0, b = 0;
                const AnsiString ref = r.Attr("ref");
                // A text that does not parse is kept as it is; it does no harm, because UsedRange
                // parses it again and falls back to the cells.
                if (!ParseRange(ref, l, t, rt, b) || (rt <= XlsxLastCol && b <= XlsxLastRow))
                    Sheet.Dimension = ref;
            } else if (n == "row") {
                const AnsiString at = r.Attr("r");
                // A row without a number follows the previous one. The cap at one past the last
                // row keeps the count from overflowing, and a cell in such a row still makes
                // StoreCell report the damage.
                row = at.empty() ? std::min(row + 1, XlsxLastRow + 1) : BoundedNumber(at.c_str(), XlsxLastRow);
                col = 0;
            } else if (n == "c") {
                cell = TRawCell{r.Attr("r"), r.Attr("t"), r.Attr("s"), "", "", false};
                inCell = true;
            } else if (inCell && n == "v") {
                inValue = true;
                cell.HasValue = true;
            } else if (inCell && n == "is")
                inInline = true;
            else if (inInline && n == "rPh")
                inPhonetic = true;
            else if (inInline && n == "t") {
                inRun = true;
                run.clear();
            }
        } else if (t == TXmlPullReader::xtEnd) {
            if (n == "c" && inCell) {
                StoreCell(cell, row, col, Shared, Formats, Sheet);
                inCell = false;
            } else if (n == "v")
                inValue = false;
            else if (n == "is")
                inInline = false;
            else if (n == "rPh")
                inPhonetic = false;
            else if (n == "t" && inRun) {
                // Phonetic runs hold the reading of the text, not the text itself. The run is
                // unescaped here, at its end, so that an escape split over several text tokens is
                // seen whole.
                if (!inPhonetic)
                    cell.Inline += UnescapeText(run);
                inRun = false;
            }
        } else if (inValue)
            cell.Value += r.Text();
        else if (inRun)
            run += r.Text();
    }
}

// Every string item's text runs joined, phonetic runs left out.
std::vector<AnsiString> ReadSharedStrings(const std::string& Bytes)
{
    std::vector<AnsiString> out;
    TXmlPullReader r(Bytes);
    AnsiString run;
    bool inItem = false, inRun = false, inPhonetic = false;
    for (TXmlPullReader::TToken t = r.Next(); t != TXmlPullReader::xtDone; t = r.Next()) {
        const AnsiString& n = r.Name();
        if (t == TXmlPullReader::xtStart) {
            if (n == "si") {
                // Added at the start tag, so an item without text keeps its place; cells refer to
                // strings by position, and a skipped item would shift all later ones.
                out.emplace_back();
                inItem = true;
            } else if (inItem && n == "rPh")
                inPhonetic = true;
            else if (inItem && n == "t") {
                inRun = true;
                run.clear();
            }
        } else if (t == TXmlPullReader::xtEnd) {
            if (n == "si")
                inItem = false;
            else if (n == "rPh")
                inPhonetic = false;
            else if (n == "t" && inRun) {
                if (!inPhonetic)
                    out.back() += UnescapeText(run);
                inRun = false;
            }
        } else if (inRun)
            run += r.Text();
    }
    return out;
}

// A streamed part: its XML errors name the file and the part.
template <typename F>
auto ReadPart(zip_t* z, const AnsiString& Name, const AnsiString& FileName, bool& Found, F Read)
{
    std::string bytes;
    Found = ReadMember(z, Name, bytes, FileName);
    try {
        return Read(bytes);
    } catch (const EXmlError& e) {
        throw ESpreadsheetError(Fail(FileName, Name + ": " + e.Message()));
    }
}

// A missing part gives an empty element, so callers that can do without it simply find no
// children; those that cannot must check Found.
TXmlElement ReadXmlMember(zip_t* z, const AnsiString& Name, const AnsiString& FileName, bool& Found)
{
    return ReadPart(z, Name, FileName, Found,
                    [&](const std::string& b) { return Found ? ParseXml(b) : TXmlElement(); });
}

} // namespace

namespace {

TWorkbook ReadXlsxBook(const AnsiString& FileName)
{
    AnsiString why;
    TZip z = OpenPackage(FileName, why);
    if (!z)
        throw ESpreadsheetError(Fail(FileName, why));
    bool found = false;
    const TXmlElement wb = ReadXmlMember(z.get(), "xl/workbook.xml", FileName, found);
    if (!found)
        throw ESpreadsheetError(Fail(FileName, "not a spreadsheet file"));
    const TXmlElement rels = ReadXmlMember(z.get(), "xl/_rels/workbook.xml.rels", FileName, found);
    std::map<AnsiString, AnsiString> targets;
    // Sheets name their parts by relationship id, so this map must be filled before the sheets are
    // read. Without the relationships part it stays empty and the first sheet is reported as
    // having no part.
    for (const TXmlElement& r : rels.Children)
        targets[r.Attr("Id")] = r.Attr("Target");

    const std::vector<AnsiString> shared =
        ReadPart(z.get(), "xl/sharedStrings.xml", FileName, found,
                 [&](const std::string& b) { return found ? ReadSharedStrings(b) : std::vector<AnsiString>(); });
    const TXmlElement styles = ReadXmlMember(z.get(), "xl/styles.xml", FileName, found);
    TBookFormats formats;
    formats.Styles = StyleFormats(styles);
    if (Date1904(wb))
        formats.DateShift = Date1904Shift;

    TWorkbook book;
    if (const TXmlElement* views = wb.Child("bookViews"))
        if (const TXmlElement* view = views->Child("workbookView"))
            book.ActiveSheet = std::atoi(view->Attr("activeTab").c_str());
    if (const TXmlElement* sheets = wb.Child("sheets"))
        for (const TXmlElement& s : sheets->Children) {
            TSheet sheet;
            sheet.Name = s.Attr("name");
            const auto it = targets.find(s.Attr("id"));
            if (it == targets.end())
                throw ESpreadsheetError(Fail(FileName, "sheet " + sheet.Name + " has no part"));
            ReadPart(z.get(), MemberPath(it->second), FileName, found, [&](const std::string& b) {
                if (!found)
                    throw ESpreadsheetError(Fail(FileName, "sheet " + sheet.Name + " is missing"));
                try {
                    ReadSheetXml(b, shared, formats, sheet);
                } catch (const TBeyondSheet& e) {
                    throw ESpreadsheetError(Fail(FileName, BeyondSheet(sheet.Name, e.Cell)));
                }
                return 0;
            });
            book.Sheets.push_back(std::move(sheet));
        }
    if (book.Sheets.empty())
        throw ESpreadsheetError(Fail(FileName, "the workbook has no sheets"));
    // Comes after the check for no sheets, so index 0 exists whenever it is chosen here.
    if (book.ActiveSheet < 0 || size_t(book.ActiveSheet) >= book.Sheets.size())
        book.ActiveSheet = 0;
    return book;
}

} // namespace

// Running out of memory anywhere in the reading, also in the standard containers, is turned into
// the reader's own exception, so callers need not handle std::bad_alloc and do not mistake it for
// a damaged file.
TWorkbook ReadXlsx(const AnsiString& FileName)
{
    if (!FileExists(FileName))
        throw ESpreadsheetError(Fail(FileName, "file not found"));
    try {
        return ReadXlsxBook(FileName);
    } catch (const std::bad_alloc&) {
        throw ESpreadsheetOutOfMemory(Fail(FileName, OutOfMemory));
    }
}

bool IsLegacyWorkbook(const AnsiString& FileName)
{
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(FileName.c_str(), "rb"), &std::fclose);
    unsigned char head[4] = {0, 0, 0, 0};
    return f && std::fread(head, 1, 4, f.get()) == 4 && head[0] == 0xD0 && head[1] == 0xCF && head[2] == 0x11 &&
           head[3] == 0xE0;
}

TWorkbook ReadWorkbook(const AnsiString& FileName)
{
    // Checked before the signature, because IsLegacyWorkbook answers false for a missing file just
    // as for an .xlsx one.
    if (!FileExists(FileName))
        throw ESpreadsheetError(Fail(FileName, "file not found"));
    return IsLegacyWorkbook(FileName) ? ReadXls(FileName) : ReadXlsx(FileName);
}
