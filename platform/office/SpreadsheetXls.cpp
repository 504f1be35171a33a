// Legacy .xls workbooks: the BIFF8 records of the compound file's workbook stream (or those of
// the older BIFF5, whose texts are 8-bit in the workbook's code page), read here with every
// offset checked, so that no file can make the reader touch memory it does not own.
// Cells show as the same workbook's .xlsx form shows them: numbers by their formats, formula
// cells by the values the file keeps for them.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileUtils.h"
#include "platform/office/BiffRecords_p.h"
#include "platform/office/CompoundFile_p.h"
#include "platform/office/NumberFormat_p.h"
#include "platform/office/Spreadsheet.h"
#include "platform/office/SpreadsheetXls_p.h"
#include "platform/office/XlsxPackage_p.h"

namespace {

using Biff::BoundSheetType, Biff::NoteType, Biff::ObjType, Biff::SstType, Biff::TxoType, Biff::Biff5, Biff::Biff8;
constexpr uint16_t FormulaType = 0x0006, DateModeType = 0x0022, FilePassType = 0x002F, Window1Type = 0x003D,
                   CodePageType = 0x0042, MulRkType = 0x00BD, RStringType = 0x00D6, XfType = 0x00E0,
                   LabelSstType = 0x00FD, DimensionsType = 0x0200, NumberType = 0x0203, LabelType = 0x0204,
                   BoolErrType = 0x0205, StringType = 0x0207, RkType = 0x027E, FormatType = 0x041E;
const AnsiString OlderFormat = "the workbook is in an older .xls format (BIFF4 or before), which is not read";

AnsiString Fail(const AnsiString& FileName, const AnsiString& Why)
{
    return "Cannot read workbook " + FileName + ": " + Why;
}

// Why the workbook is refused; ReadXls names the file.
struct TRefusal {
    AnsiString Why;
};

void Need(bool Ok, const AnsiString& Why)
{
    if (!Ok)
        throw TRefusal{Why};
}

struct TSheetEntry {
    AnsiString Name;
    uint32_t At = 0; // the stream offset of its first record
    bool Worksheet = false;
};

// What the workbook part states for all its sheets.
struct TGlobals {
    bool Biff5 = false;
    TCodePage CodePage = TCodePage::Windows1252; // of a BIFF5 workbook's texts
    std::vector<AnsiString> Texts; // the shared string table
    std::vector<NumberFormat::TShows> Shows; // of each cell format (XF), with its code
    std::vector<AnsiString> Codes;
    double DateShift = 0;
    std::vector<TSheetEntry> Sheets;
    long Active = -1; // into Sheets
    size_t End = 0;   // where the workbook part ends
};

const AnsiString Damaged = "damaged file (a record is shorter than what it holds)";

// A text of a cell, format or sheet record, as the workbook's version keeps it.
bool ReadText(Biff::TRecordReader& R, bool ShortLength, const TGlobals& G, AnsiString& Text)
{
    return G.Biff5 ? R.ByteText(ShortLength, G.CodePage, Text) : R.Text(ShortLength, Text);
}

// The code page a BIFF5 workbook states for its texts (Windows-1252 when it states none),
// read before the texts that need it.
TCodePage CodePageOf(const std::string& Stream)
{
    Biff::TRecordStream records(Stream, 0);
    Biff::TRecord rec;
    while (records.Next(rec) && rec.Type != Biff::EofType) {
        uint32_t id = 0;
        if (rec.Type != CodePageType)
            continue;
        Need(Biff::TRecordReader(rec).U16(id), Damaged);
        switch (id) {
        case 367:   // ASCII
        case 1252:
        case 32769: return TCodePage::Windows1252;
        case 850: return TCodePage::Oem850;
        case 28591: return TCodePage::Latin1;
        default: throw TRefusal{"its texts are in code page " + std::to_string(id) + ", which is not read"};
        }
    }
    return TCodePage::Windows1252;
}

// The shared strings: each a length, flags, optional counts of formatting runs and of
// phonetic data, the characters, then those runs and data, which are skipped.
void ReadSharedStrings(const Biff::TRecord& Record, std::vector<AnsiString>& Texts)
{
    const AnsiString why = "its table of texts cannot be read";
    Biff::TRecordReader r(Record);
    uint32_t total = 0, unique = 0;
    Need(r.U32(total) && r.U32(unique), why);
    for (uint32_t i = 0; i < unique && !r.AtEnd(); ++i) {
        uint32_t count = 0, flags = 0, runs = 0, extra = 0;
        Need(r.U16(count) && r.U8(flags), why);
        Need(!(flags & 0x08) || r.U16(runs), why);
        Need(!(flags & 0x04) || r.U32(extra), why);
        AnsiString text;
        Need(r.Chars(count, flags, text) && r.Skip(size_t(runs) * 4) && r.Skip(extra), why);
        Texts.push_back(std::move(text));
    }
}

TGlobals ReadGlobals(const std::string& Stream)
{
    TGlobals g;
    Biff::TRecordStream records(Stream, 0);
    Biff::TRecord rec;
    uint32_t version = 0;
    Need(records.Next(rec) && rec.Type == Biff::BofType && Biff::TRecordReader(rec).U16(version),
         "not a spreadsheet file");
    Need(version == Biff8 || version == Biff5, OlderFormat);
    g.Biff5 = version == Biff5;
    if (g.Biff5)
        g.CodePage = CodePageOf(Stream);
    std::map<uint32_t, AnsiString> formats;
    std::vector<uint32_t> xfFormats;
    while (records.Next(rec) && rec.Type != Biff::EofType) {
        Biff::TRecordReader r(rec);
        uint32_t a = 0, b = 0, c = 0;
        switch (rec.Type) {
        case FilePassType: throw TRefusal{"the workbook is protected by a password"};
        case DateModeType:
            Need(r.U16(a), Damaged);
            g.DateShift = a == 1 ? XlsxPackage::Date1904Shift : 0;
            break;
        case FormatType: {
            AnsiString code;
            Need(r.U16(a) && ReadText(r, g.Biff5, g, code), Damaged);
            formats[a] = code;
            break;
        }
        case XfType:
            Need(r.U16(a) && r.U16(b), Damaged);
            xfFormats.push_back(b);
            break;
        case BoundSheetType: {
            TSheetEntry s;
            Need(r.U32(s.At) && r.U8(a) && r.U8(b) && ReadText(r, true, g, s.Name), Damaged);
            s.Worksheet = b == 0;
            g.Sheets.push_back(std::move(s));
            break;
        }
        case Window1Type:
            if (g.Active < 0) {
                Need(r.Skip(10) && r.U16(c), Damaged);
                g.Active = long(c);
            }
            break;
        case SstType: ReadSharedStrings(rec, g.Texts); break;
        default: break;
        }
    }
    Need(!records.Damaged(), "damaged file (the workbook part is cut short)");
    g.End = records.At();
    for (uint32_t id : xfFormats) {
        const auto it = formats.find(id);
        g.Codes.push_back(it != formats.end() ? it->second : NumberFormat::BuiltInCode(int(id)));
        g.Shows.push_back(NumberFormat::Classify(g.Codes.back()));
    }
    return g;
}

// A number as an RK value packs it: 30 bits of an integer or the high bits of a double,
// either perhaps scaled by 100.
double RkNumber(uint32_t Rk)
{
    double v = 0;
    if (Rk & 2)
        v = double(int32_t(Rk) >> 2);
    else {
        const uint64_t bits = uint64_t(Rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return Rk & 1 ? v / 100 : v;
}

AnsiString ErrorText(uint32_t Code)
{
    switch (Code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    default: return "#N/A";
    }
}

// A number cell as its format shows it, as in an .xlsx workbook.
TSheetCell NumberCell(double Number, uint32_t Xf, const TGlobals& G)
{
    const bool known = Xf < G.Shows.size();
    return XlsxPackage::ShownNumberCell(Number, known ? G.Shows[Xf] : NumberFormat::fsNumber,
                                        known ? G.Codes[Xf] : AnsiString(), G.DateShift);
}

// The notes of one sheet as its records give them. In BIFF8 each note has a drawing object of
// the note kind, followed by its text box (whose text is in the CONTINUE records after it); the
// NOTE records after them all name each noted cell and its object. In BIFF5 the NOTE records
// hold the text, one longer than a record going on in NOTE records of row 0xFFFF.
class TNoteReader {
public:
    TNoteReader(const TGlobals& G, const AnsiString& Damaged) : FG(G), FDamaged(Damaged) {}

    void Take(const Biff::TRecord& Rec)
    {
        Biff::TRecordReader r(Rec);
        uint32_t row = 0, col = 0, a = 0, b = 0;
        switch (Rec.Type) {
        case ObjType:
            // Its first part says what the object is: part kind, size, object kind, id.
            if (FG.Biff5)
                break;
            Need(r.U16(a) && r.U16(b) && r.U16(row) && r.U16(col), FDamaged);
            FObject = a == Biff::CommonDataPart && row == Biff::NoteObject ? long(col) : -1;
            break;
        case TxoType: {
            if (FObject < 0)
                break;
            AnsiString text;
            Need(r.Skip(10) && r.U16(a) && r.NextPieceChars(a, text), FDamaged);
            FTexts[uint32_t(FObject)] = std::move(text);
            FObject = -1;
            break;
        }
        case NoteType:
            Need(r.U16(row) && r.U16(col), FDamaged);
            if (!FG.Biff5) {
                Need(r.U16(a) && r.U16(b), FDamaged);
                FNoted.push_back({row, col, b});
                break;
            }
            // The length of its text in this record, then the characters.
            Need(r.U16(a), FDamaged);
            if (row != 0xFFFF) {
                FLast = {int(row) + 1, int(col) + 1};
                FBiff5[FLast].clear();
            }
            if (FLast.first > 0) {
                AnsiString bytes;
                while (r.U8(a))
                    bytes += char(a);
                FBiff5[FLast] += CodePageToUtf8(bytes, FG.CodePage);
            }
            break;
        default: break;
        }
    }

    // Those of cells within a sheet's last row and column; a note whose object has no text box
    // has an empty text.
    TNotes Notes() const
    {
        TNotes notes = FBiff5;
        for (const auto& [row, col, object] : FNoted) {
            const auto it = FTexts.find(object);
            notes[{int(row) + 1, int(col) + 1}] = it == FTexts.end() ? AnsiString() : it->second;
        }
        for (auto it = notes.begin(); it != notes.end();)
            it = it->first.first <= XlsxPackage::XlsLastRow && it->first.second <= XlsxPackage::XlsLastCol
                ? std::next(it)
                : notes.erase(it);
        return notes;
    }

private:
    struct TNoted {
        uint32_t Row, Col, Object;
    };
    const TGlobals& FG;
    const AnsiString FDamaged;
    long FObject = -1; // the note object whose text box comes next
    std::map<uint32_t, AnsiString> FTexts; // by object id
    std::vector<TNoted> FNoted;
    std::pair<int, int> FLast{0, 0}; // BIFF5: the cell whose text a continuation adds to
    TNotes FBiff5;
};

// The cells of one sheet, from its first record to its end, within Stream (which ends where
// the next sheet starts); a chart inside it, with first and end records of its own, is
// passed over. Its notes too where Notes is given.
void ReadSheet(std::string_view Stream, const TGlobals& G, const TSheetEntry& Entry, TSheet& Sheet, TNotes* Notes)
{
    const AnsiString damaged = "damaged sheet " + Entry.Name;
    Biff::TRecordStream records(Stream, Entry.At);
    Biff::TRecord rec;
    Need(records.Next(rec) && rec.Type == Biff::BofType, damaged);
    int depth = 1;
    std::pair<int, int> pendingText{0, 0}; // a formula cell whose text result follows it
    TNoteReader notes(G, damaged);
    auto put = [&](uint32_t Row, uint32_t Col, TSheetCell Cell) {
        Need(Row < uint32_t(XlsxPackage::XlsLastRow) && Col < uint32_t(XlsxPackage::XlsLastCol),
             XlsxPackage::BeyondSheet(Entry.Name, CellName(int(Row) + 1, int(Col) + 1)));
        Sheet.Cells[{int(Row) + 1, int(Col) + 1}] = std::move(Cell);
    };
    while (depth > 0 && records.Next(rec)) {
        if (rec.Type == Biff::BofType || rec.Type == Biff::EofType) {
            depth += rec.Type == Biff::BofType ? 1 : -1;
            continue;
        }
        if (depth > 1)
            continue;
        if (Notes && (rec.Type == ObjType || rec.Type == TxoType || rec.Type == NoteType))
            notes.Take(rec);
        Biff::TRecordReader r(rec);
        uint32_t row = 0, col = 0, xf = 0, a = 0, b = 0;
        const bool cell = rec.Type == LabelSstType || rec.Type == LabelType || rec.Type == RStringType ||
            rec.Type == NumberType || rec.Type == RkType || rec.Type == MulRkType || rec.Type == FormulaType ||
            rec.Type == BoolErrType;
        if (cell) {
            Need(r.U16(row) && r.U16(col), damaged);
            pendingText = {0, 0};
            Need(rec.Type == MulRkType || r.U16(xf), damaged);
        }
        switch (rec.Type) {
        case DimensionsType: {
            // Rows are counted in 16 bits in BIFF5, in 32 in BIFF8.
            uint32_t firstRow = 0, endRow = 0, firstCol = 0, endCol = 0;
            Need(G.Biff5 ? r.U16(firstRow) && r.U16(endRow) : r.U32(firstRow) && r.U32(endRow), damaged);
            Need(r.U16(firstCol) && r.U16(endCol), damaged);
            if (firstRow < endRow && endRow <= uint32_t(XlsxPackage::XlsLastRow) && firstCol < endCol &&
                endCol <= uint32_t(XlsxPackage::XlsLastCol))
                Sheet.Dimension = CellName(int(firstRow) + 1, int(firstCol) + 1) + ":" + CellName(int(endRow), int(endCol));
            break;
        }
        case LabelSstType:
            Need(r.U32(a), damaged);
            Need(a < G.Texts.size(), "its table of texts cannot be read");
            put(row, col, TSheetCell{TSheetCell::ckText, G.Texts[a], 0});
            break;
        case LabelType:
        case RStringType: {
            AnsiString text;
            Need(ReadText(r, false, G, text), damaged);
            put(row, col, TSheetCell{TSheetCell::ckText, text, 0});
            break;
        }
        case NumberType: {
            double v = 0;
            Need(r.F64(v), damaged);
            put(row, col, NumberCell(v, xf, G));
            break;
        }
        case RkType:
            Need(r.U32(a), damaged);
            put(row, col, NumberCell(RkNumber(a), xf, G));
            break;
        case MulRkType:
            // Pairs of format and number, one per column, then the last column's number.
            for (uint32_t c = col; r.U16(xf) && r.U32(a); ++c)
                put(row, c, NumberCell(RkNumber(a), xf, G));
            break;
        case FormulaType: {
            // The value the formula had when saved: a number, or a marked kind in the low bytes.
            double v = 0;
            Need(r.F64(v), damaged);
            uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            if (bits >> 48 != 0xFFFF)
                put(row, col, NumberCell(v, xf, G));
            else if ((bits & 0xFF) == 0)
                pendingText = {int(row) + 1, int(col) + 1};
            else if ((bits & 0xFF) == 1)
                put(row, col, TSheetCell{TSheetCell::ckBool, "", (bits >> 16 & 0xFF) ? 1.0 : 0.0});
            else if ((bits & 0xFF) == 2)
                put(row, col, TSheetCell{TSheetCell::ckError, ErrorText(uint32_t(bits >> 16 & 0xFF)), 0});
            else if ((bits & 0xFF) == 3)
                put(row, col, TSheetCell{TSheetCell::ckText, "", 0});
            break;
        }
        case StringType:
            if (pendingText.first > 0) {
                AnsiString text;
                Need(ReadText(r, false, G, text), damaged);
                Sheet.Cells[pendingText] = TSheetCell{TSheetCell::ckText, text, 0};
                pendingText = {0, 0};
            }
            break;
        case BoolErrType:
            Need(r.U8(a) && r.U8(b), damaged);
            put(row, col, b ? TSheetCell{TSheetCell::ckError, ErrorText(a), 0}
                            : TSheetCell{TSheetCell::ckBool, "", a ? 1.0 : 0.0});
            break;
        default: break;
        }
    }
    Need(!records.Damaged() && depth == 0, damaged + " (cut short)");
    if (Notes)
        *Notes = notes.Notes();
}

TWorkbook ReadBook(const std::string& Stream, std::map<AnsiString, TNotes>* Notes)
{
    const TGlobals g = ReadGlobals(Stream);
    // Each sheet lies after the workbook part and ends before the next one starts, so that no
    // record is read twice however the file places its sheets.
    std::vector<uint32_t> starts;
    for (const TSheetEntry& s : g.Sheets)
        starts.push_back(s.At);
    std::sort(starts.begin(), starts.end());
    TWorkbook book;
    // Chart sheets have no cells to load; the active sheet is counted among the others.
    for (size_t i = 0; i < g.Sheets.size(); ++i) {
        if (!g.Sheets[i].Worksheet)
            continue;
        if (long(i) == g.Active)
            book.ActiveSheet = int(book.Sheets.size());
        TSheet sheet;
        sheet.Name = g.Sheets[i].Name;
        const auto [first, next] = std::equal_range(starts.begin(), starts.end(), g.Sheets[i].At);
        Need(g.Sheets[i].At >= g.End && next - first == 1, "damaged sheet " + sheet.Name);
        const size_t end = next == starts.end() ? Stream.size() : std::min(size_t(*next), Stream.size());
        ReadSheet(std::string_view(Stream).substr(0, end), g, g.Sheets[i], sheet, Notes ? &(*Notes)[sheet.Name] : nullptr);
        book.Sheets.push_back(std::move(sheet));
    }
    Need(!book.Sheets.empty(), "the workbook has no sheets");
    return book;
}

} // namespace

namespace {

TWorkbook ReadXlsBook(const AnsiString& FileName, std::map<AnsiString, TNotes>* Notes)
{
    // BIFF8 workbooks keep their records in the stream "Workbook", BIFF5 ones in "Book".
    std::string stream;
    CompoundFile::TRead read = CompoundFile::ReadStream(FileName, "Workbook", stream);
    if (read == CompoundFile::rdNoStream)
        read = CompoundFile::ReadStream(FileName, "Book", stream);
    switch (read) {
    case CompoundFile::rdRead: break;
    case CompoundFile::rdNoFile: throw TRefusal{"the file cannot be opened"};
    case CompoundFile::rdDamaged: throw TRefusal{"damaged file (its sector tables cannot be followed)"};
    case CompoundFile::rdNoStream:
    case CompoundFile::rdNoCompoundFile: throw TRefusal{"not a spreadsheet file"};
    }
    return ReadBook(stream, Notes);
}

TWorkbook ReadXlsFile(const AnsiString& FileName, std::map<AnsiString, TNotes>* Notes)
{
    if (!FileExists(FileName))
        throw ESpreadsheetError(Fail(FileName, "file not found"));
    try {
        return ReadXlsBook(FileName, Notes);
    } catch (const TRefusal& r) {
        throw ESpreadsheetError(Fail(FileName, r.Why));
    } catch (const std::bad_alloc&) {
        throw ESpreadsheetOutOfMemory(Fail(FileName, XlsxPackage::OutOfMemory));
    }
}

} // namespace

TWorkbook ReadXls(const AnsiString& FileName) { return ReadXlsFile(FileName, nullptr); }

TWorkbook ReadXls(const AnsiString& FileName, std::map<AnsiString, TNotes>& Notes)
{
    Notes.clear();
    return ReadXlsFile(FileName, &Notes);
}
