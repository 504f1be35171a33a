// The grid's own text format, the save range, and the file helpers every
// format of the grid shares.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "components/grid/Ravgrid.h"
#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IntConvert.h"
#include "platform/core/SafeSave.h"
#include "platform/core/Streams.h"

namespace RavgridFile {

AnsiString ToFile(const AnsiString& Text, bool Oem)
{
    return Utf8ToCodePage(Text, Oem ? TCodePage::Oem850 : TCodePage::Windows1252);
}

AnsiString FromFile(const AnsiString& Bytes, bool Oem)
{
    return CodePageToUtf8(Bytes, Oem ? TCodePage::Oem850 : TCodePage::Windows1252);
}

bool ReadAll(const AnsiString& FileName, AnsiString& Data)
{
    std::FILE* f = std::fopen(FileName.c_str(), "rb");
    if (!f)
        return false;
    Data.clear();
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        Data.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        throw EInOutError("I/O error reading " + FileName);
    return true;
}

bool DecodeText(AnsiString& Data, bool& Marked)
{
    Marked = false;
    const TTextMark mark = MarkOf(Data);
    if (mark == TTextMark::None)
        return true;
    AnsiString text;
    TTextMark decoded;
    if (!DecodeMarkedText(Data, text, decoded))
        return false;
    Data = std::move(text);
    Marked = true;
    return true;
}

TLineReader::TLineReader(AnsiString Data, const AnsiString& FileName) : FData(std::move(Data))
{
    if (!DecodeText(FData, FMarked))
        throw VEvoRaraVedad("Cannot read file " + FileName + ": the text does not match its byte order mark");
}

bool TLineReader::Next(AnsiString& Line)
{
    if (FPos >= FData.size())
        return false;
    size_t end = FData.find('\n', FPos);
    const size_t stop = end == AnsiString::npos ? FData.size() : end;
    Line.assign(FData, FPos, stop - FPos);
    FPos = end == AnsiString::npos ? FData.size() : end + 1;
    if (Line.find('\r') != AnsiString::npos)
        std::erase(Line, '\r');
    return true;
}

TTextWriter::TTextWriter() = default;

TTextWriter::~TTextWriter()
{
    if (FAppend)
        std::fclose(FAppend);
}

bool TTextWriter::Open(const AnsiString& FileName, bool Append)
{
    FFileName = FileName;
    // A new file replaces the old one only once it is whole; appending cannot work so.
    if (Append) {
        FAppend = std::fopen(FileName.c_str(), "a+b");
        if (!FAppend) {
            FWhy = SaveErrorWhy(errno, true, ExtractFileDir(SavedPath(FileName)));
            return false;
        }
        TakeEnding(FileName);
        return true;
    }
    FSave = std::make_unique<TSafeSave>(FileName);
    return FSave->IsOpen();
}

AnsiString TTextWriter::Why() const
{
    const AnsiString& why = FSave ? FSave->Why() : FWhy;
    return why.empty() ? AnsiString() : ": " + why;
}

// The encoding of the file appended to (its mark), and the line end of its last line end
// (CR LF where it has none). Rows written in another encoding would be unreadable to the
// program that reads the file, and a CR LF after bare CRs reads there as an empty row.
void TTextWriter::TakeEnding(const AnsiString& FileName)
{
    char head[3] = {};
    const bool sized = std::fseek(FAppend, 0, SEEK_SET) == 0;
    const size_t got = std::fread(head, 1, sizeof head, FAppend);
    const long size = sized && std::fseek(FAppend, 0, SEEK_END) == 0 ? std::ftell(FAppend) : -1;
    if (size < 0 || std::ferror(FAppend))
        throw EInOutError("I/O error reading " + FileName);
    const TTextMark mark = MarkOf(AnsiString(head, got));
    const bool wide = mark == TTextMark::Utf16LE || mark == TTextMark::Utf16BE;
    if (wide && size % 2 != 0)
        throw VEvoRaraVedad("Cannot append to file " + FileName + ": the text does not match its byte order mark");
    // The last line end is looked for near the end only: appending must not read a whole log.
    constexpr long kTail = 65536;
    const long start = mark == TTextMark::Utf8 ? 3 : wide ? 2 : 0;
    const long from = std::max(start, size - kTail);
    AnsiString tail(size_t(size - from), '\0');
    if (std::fseek(FAppend, from, SEEK_SET) != 0 || std::fread(tail.data(), 1, tail.size(), FAppend) != tail.size())
        throw EInOutError("I/O error reading " + FileName);
    // CR and LF are single bytes in 8-bit text and UTF-8, single units in UTF-16.
    const size_t unit = wide ? 2 : 1;
    auto at = [&](size_t k) -> unsigned {
        const auto a = static_cast<unsigned char>(tail[k * unit]);
        if (!wide)
            return a;
        const auto b = static_cast<unsigned char>(tail[k * unit + 1]);
        return mark == TTextMark::Utf16BE ? a << 8 | b : b << 8 | a;
    };
    const size_t units = tail.size() / unit;
    size_t k = units; // just after the last line end
    while (k > 0 && at(k - 1) != '\r' && at(k - 1) != '\n')
        --k;
    AnsiString end = "\r\n";
    if (k > 0 && at(k - 1) == '\r')
        end = "\r";
    else if (k > 0 && (k < 2 || at(k - 2) != '\r'))
        end = "\n";
    FMark = mark;
    FLineEnd = EncodeText(end, mark);
    std::fseek(FAppend, 0, SEEK_END); // a write may follow a read only after a seek
    // A last line without its end would take the first new line into it.
    if (k < units)
        Write(FLineEnd);
}

void TTextWriter::Write(std::string_view Bytes)
{
    const bool ok = FSave ? FSave->Write(Bytes) : std::fwrite(Bytes.data(), 1, Bytes.size(), FAppend) == Bytes.size();
    if (!ok && !FSave)
        FWhy = SaveErrorWhy(errno, false);
    if (!ok)
        throw EInOutError("Cannot write file " + FFileName + Why());
}

void TTextWriter::Line(std::string_view Bytes)
{
    Write(Bytes);
    Write(FLineEnd);
}

void TTextWriter::TextLine(std::string_view Text, bool Oem)
{
    const bool ascii =
        std::all_of(Text.begin(), Text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    // Plain ASCII is the same in every code page and in UTF-8.
    if (FMark == TTextMark::Utf8 || (FMark == TTextMark::None && ascii))
        Write(Text);
    else if (FMark == TTextMark::None)
        Write(ToFile(AnsiString(Text), Oem));
    else
        Write(EncodeText(AnsiString(Text), FMark));
    Write(FLineEnd);
}

void TTextWriter::Close()
{
    bool ok = true;
    AnsiString why;
    if (FSave) {
        ok = FSave->Commit();
        why = Why();
        FSave.reset();
    } else if (FAppend) {
        ok = std::fclose(FAppend) == 0;
        FAppend = nullptr;
        if (!ok)
            why = ": " + SaveErrorWhy(errno, false);
    }
    // Most write errors of a small file show only here, where its bytes first reach the disk.
    if (!ok)
        throw EInOutError("Cannot write file " + FFileName + why);
}

TSavedColumns::TSavedColumns(TRavArodozIdad* Grid, int C0, int C1)
    : FGrid(Grid), FC0(C0), FSaveCellOverridden(!Grid->OwnCellHooks())
{
    int width = 0;
    for (int c = C0; c <= C1; ++c) {
        FSource.push_back(Grid->SaveWithHiddenColumns ? c : Grid->RemapCol(c));
        width = std::max(width, FSource.back() + 1);
    }
    FTexts.resize(size_t(width));
    FBufs.resize(size_t(width));
}

void TSavedColumns::Read(int ARow)
{
    FRow = ARow;
    FGrid->GetRowEx(ARow, FTexts, FBufs);
}

// The grid's own SaveCell changes only an empty cell (a check box's state), so it is asked
// for those alone; a descendant's may change any, so it is asked for every cell.
std::string_view TSavedColumns::SavedSlow(int ACol)
{
    FSaved = FGrid->SaveCell(Source(ACol), FRow);
    return FSaved;
}

TProgress::TProgress(TRavArodozIdad* Grid) : FGrid(Grid) {}

bool TProgress::Wanted() const { return bool(FGrid->OnFileProgress); }

void TProgress::Report(long long Numerator, long long Denominator)
{
    if (!FGrid->OnFileProgress)
        return;
    const int pct = int(std::llround(double(Numerator) * 100.0 / double(std::max(1LL, Denominator))));
    if (pct == FLast)
        return;
    FLast = pct;
    FGrid->OnFileProgress(FGrid, short(pct));
}

} // namespace RavgridFile

using namespace RavgridFile;

THTMLSettings::THTMLSettings() : FColWidths(std::make_unique<TIntList>(0, 0)) {}
THTMLSettings::~THTMLSettings() = default;

void THTMLSettings::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<THTMLSettings*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    SaveColor = s->SaveColor;
    SaveFonts = s->SaveFonts;
    FooterFile = s->FooterFile;
    HeaderFile = s->HeaderFile;
    BorderSize = s->BorderSize;
    CellSpacing = s->CellSpacing;
    CellPadding = s->CellPadding;
    TableStyle = s->TableStyle;
    PrefixTag = s->PrefixTag;
    SuffixTag = s->SuffixTag;
    Width = s->Width;
    FColWidths->SetStrValue(s->FColWidths->GetStrValue());
    XHTML = s->XHTML;
}

// ---------------------------------------------------------------- save range

int TRavArodozIdad::GetSaveStartCol() { return SaveWithFixedCells ? 0 : GetFixedColsEx(); }
int TRavArodozIdad::GetSaveEndCol() { return SaveWithFixedCells ? ColCount() - 1 : ColCount() - FFixedRightCols - 1; }
int TRavArodozIdad::GetSaveStartRow() { return SaveWithFixedCells ? 0 : GetFixedRowsEx(); }
int TRavArodozIdad::GetSaveEndRow() { return SaveWithFixedCells ? RowCount() - 1 : RowCount() - FFixedFooters - 1; }

int TRavArodozIdad::GetSaveColCount()
{
    return SaveWithFixedCells ? ColCount() : ColCount() - GetFixedColsEx() - FFixedRightCols;
}

int TRavArodozIdad::GetSaveRowCount()
{
    return SaveWithFixedCells ? RowCount() : RowCount() - GetFixedRowsEx() - FFixedFooters;
}

void TRavArodozIdad::CellsLoaded()
{
    CalcFooter(-1);
    FloatFooterUpdate();
}

// ---------------------------------------------------------------- text file

namespace {

// Whole numbers of the text file: leading blanks, a sign, hexadecimal prefixes;
// reading stops at the first character that does not fit.
int LenientInt(const AnsiString& S)
{
    int v = 0, code = 0;
    Val(S, v, code);
    return v;
}

// "col,row,text": the text keeps any further commas. False when the line ends before its
// text (a missing field is empty).
bool SplitCellLine(std::string_view Line, std::string_view& C, std::string_view& R, std::string_view& Text)
{
    const size_t p1 = Line.find(',');
    const size_t p2 = p1 == std::string_view::npos ? p1 : Line.find(',', p1 + 1);
    C = Line.substr(0, p1);
    R = p1 == std::string_view::npos ? std::string_view() : Line.substr(p1 + 1, p2 - p1 - 1); // to the end without p2
    Text = p2 == std::string_view::npos ? std::string_view() : Line.substr(p2 + 1);
    return p2 != std::string_view::npos;
}

// "cw col,width" of the text file: the column from the 4th character up to the comma, the
// width (up to 255 characters) after it. False when the line ends before its width, as the
// last line of a file cut short does: read as 0, it would hide the column.
bool ReadWidthLine(std::string_view Line, int& ACol, int& AWidth)
{
    const size_t comma = Line.find(',');
    if (comma == std::string_view::npos || comma + 1 == Line.size())
        return false;
    ACol = comma > 3 ? LenientInt(AnsiString(Line.substr(3, comma - 3))) : 0;
    AWidth = LenientInt(AnsiString(Line.substr(comma + 1, 255)));
    return true;
}

// Whether the file's bytes hold a width line cut before its width. The line reader drops
// every CR, so this looks at each line as it will read it; only lines whose first byte that
// counts is a "c" are copied for that.
bool HasCutWidthLine(std::string_view Data)
{
    AnsiString line;
    int c = 0, w = 0;
    for (size_t pos = 0; pos < Data.size();) {
        const size_t end = std::min(Data.find('\n', pos), Data.size());
        const std::string_view raw = Data.substr(pos, end - pos);
        pos = end + 1;
        const size_t first = raw.find_first_not_of('\r');
        if (first == std::string_view::npos || raw[first] != 'c')
            continue;
        line.assign(raw);
        std::erase(line, '\r');
        if (line.starts_with("cw") && !ReadWidthLine(line, c, w))
            return true;
    }
    return false;
}

// A whole number of the grid stream, converted strictly. The error names the line and the
// field but quotes no bytes: those of a file that is no grid stream are raw binary.
int StreamInt(const AnsiString& Field, Int64 Line, const char* What)
{
    int v = 0;
    if (!TryStrToInt(Field, v))
        throw EConvertError("Line " + IntToStr(Line) + " of the grid stream: the " + What + " is not a whole number");
    return v;
}

AnsiString WidthLine(int ACol, int AWidth) { return "cw " + IntToStr(ACol) + "," + IntToStr(AWidth); }

// "col,row,text" and the line end, appended without a string per part: a million rows
// write eight million of them.
void AppendCellLine(AnsiString& Line, int ACol, int ARow, std::string_view Text)
{
    char number[16];
    Line.append(number, static_cast<size_t>(std::to_chars(number, number + sizeof number, ACol).ptr - number));
    Line += ',';
    Line.append(number, static_cast<size_t>(std::to_chars(number, number + sizeof number, ARow).ptr - number));
    Line += ',';
    const bool plain = std::all_of(Text.begin(), Text.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x80 && ch != '\r';
    });
    if (plain)
        Line += Text;
    else
        Line += ToFile(LfToFile(AnsiString(Text)));
    Line += "\r\n";
}

} // namespace

void TRavArodozIdad::SaveToFile(const AnsiString& FileName)
{
    TTextWriter out;
    if (!out.Open(FileName, false))
        throw VEvoRaraVedad("Cannot Create " + FileName + out.Why());
    const int H = SaveWithHiddenColumns ? FNumHiddenColumns : 0;
    const int c0 = GetSaveStartCol(), c1 = GetSaveEndCol() + H;
    const int r0 = GetSaveStartRow(), r1 = GetSaveEndRow();
    out.Line(IntToStr(GetSaveColCount() + H) + "," + IntToStr(GetSaveRowCount()));
    for (int c = c0; c <= c1; ++c)
        out.Line(WidthLine(c, ColWidths(c)));
    TProgress progress(this);
    TSavedColumns cols(this, c0, c1);
    AnsiString lines;
    for (int r = r0; r <= r1; ++r) {
        lines.clear();
        cols.Read(r);
        for (int c = c0; c <= c1; ++c) {
            const std::string_view s = cols.Text(c);
            if (!s.empty())
                AppendCellLine(lines, c, r, s);
        }
        out.Write(lines);
        progress.Report(r, GetSaveRowCount() - 1);
    }
    out.Close();
}

void TRavArodozIdad::LoadFromFile(const AnsiString& FileName)
{
    LoadWhole(FileName, [&] {
        AnsiString data;
        if (!ReadAll(FileName, data))
            throw VEvoRaraVedad("Cannot open file " + FileName);
        const Int64 bytes = Int64(data.size());
        TLineReader in(std::move(data), FileName);
        // A file cut short is refused before the grid changes.
        const bool cut = HasCutWidthLine(in.Data());
        const int FC = SaveWithFixedCells ? 0 : GetFixedColsEx();
        const int FR = SaveWithFixedCells ? 0 : GetFixedRowsEx();
        AnsiString line;
        // A file without a header, or whose header gives no cells (or negative counts), holds no
        // data; nor does one whose header ends before its row count, whatever the fixed rows.
        Int64 cols = 0, rows = 0;
        if (in.Next(line) && !line.empty()) {
            const size_t comma = line.find(',');
            cols = Int64(LenientInt(line.substr(0, comma))) + FC;
            if (comma != AnsiString::npos && comma + 1 < line.size())
                rows = Int64(LenientInt(line.substr(comma + 1))) + FR;
        }
        if (cut || cols <= 0 || rows <= 0 || !HeaderFits(cols - FC, rows - FR, bytes))
            throw VEvoRaraVedad("File contains no data or corrupt file " + FileName);
        SetColCountEx(int(cols));
        SetRowCountEx(int(rows));
        TProgress progress(this);
        std::string_view cs, rs, text;
        while (in.Next(line)) {
            if (line.empty())
                continue;
            if (line.starts_with("cw")) {
                int c = 0, w = 0;
                if (ReadWidthLine(line, c, w) && c >= 0 && c < ColCount())
                    SetColWidths(c, w);
                continue;
            }
            // A line that ends before its text names no cell; written, its empty text would wipe one.
            if (!SplitCellLine(line, cs, rs, text))
                continue;
            const int c = LenientInt(AnsiString(cs)), r = LenientInt(AnsiString(rs));
            if (c >= 0 && c < ColCount() && r >= 0 && r < RowCount())
                SetGridCell(c, r, FileToLf(in.Text(AnsiString(text)), FMultilinecells));
            // No window messages are handled here: nothing else may run against a half-loaded grid.
            progress.Report(r, RowCount() - 1);
        }
    });
    CellsChanged(TRect(0, 0, ColCount(), RowCount()));
    CellsLoaded();
    Invalidate();
}

void TRavArodozIdad::SaveToStream(TStream* Stream)
{
    AnsiString out;
    auto line = [&](const AnsiString& s) {
        out += s;
        out += "\r\n";
    };
    line(IntToStr(GetSaveColCount()) + "," + IntToStr(GetSaveRowCount()));
    for (int c = 0; c < ColCount(); ++c)
        line(WidthLine(c, ColWidths(c)));
    const int c0 = GetSaveStartCol(), r0 = GetSaveStartRow();
    for (int r = r0; r <= GetSaveEndRow(); ++r)
        for (int c = c0; c <= GetSaveEndCol(); ++c) {
            const AnsiString s = SaveCell(c, r);
            if (!s.empty())
                AppendCellLine(out, c - c0, r - r0, s);
        }
    Stream->WriteBuffer(out.data(), int(out.size()));
}

void TRavArodozIdad::LoadFromStream(TStream* Stream)
{
    LoadWhole("the grid stream", [&] {
        // The rest of the stream in large reads: a read per byte costs a call (on a file a
        // system call) each.
        AnsiString data;
        data.resize(size_t(std::max<Int64>(0, Stream->Size() - Stream->Position())));
        size_t got = 0;
        while (got < data.size()) {
            const int n = Stream->Read(data.data() + got, int(std::min<size_t>(data.size() - got, 1 << 26)));
            if (n <= 0)
                break;
            got += size_t(n);
        }
        data.resize(got);
        bool marked = false;
        if (!DecodeText(data, marked))
            throw EConvertError("The grid stream: the text does not match its byte order mark");
        const std::string_view all(data);
        const Int64 bytes = Int64(all.size());
        // Lines end at the byte 13 (or the stream's end); the byte after it is skipped whatever it is.
        size_t pos = 0;
        auto nextLine = [&](std::string_view& Line) {
            if (pos >= all.size())
                return false;
            const size_t end = std::min(all.find('\r', pos), all.size());
            Line = all.substr(pos, end - pos);
            pos = end + 2;
            return true;
        };
        auto field = [](std::string_view Text) { return AnsiString(Text); };
        const int c0 = GetSaveStartCol(), r0 = GetSaveStartRow();
        std::string_view line;
        Int64 number = 0;
        bool sized = false;
        Int64 cols = 0, rows = 0;
        if (nextLine(line)) {
            ++number;
            if (!line.empty()) {
                const size_t comma = line.find(',');
                cols = Int64(StreamInt(field(line.substr(0, comma)), number, "column count")) + c0;
                rows = Int64(StreamInt(comma == std::string_view::npos ? AnsiString() : field(line.substr(comma + 1)),
                                       number, "row count")) +
                       r0;
                if (cols < 0 || rows < 0 || !HeaderFits(cols - c0, rows - r0, bytes))
                    throw EConvertError("Line 1 of the grid stream: a grid of that size does not fit in the stream");
                sized = true;
            }
        }
        const size_t body = pos;
        const Int64 firstNumber = number;
        // Two passes over the lines: the first converts every number, so that a stream cut short
        // raises its conversion error with the user's cells as they were; only the second, which
        // can fail no more, changes the grid. The texts are converted as they are written, so the
        // stream's bytes are held once.
        for (const bool apply : {false, true}) {
            if (apply) {
                if (sized) {
                    SetColCountEx(int(cols));
                    SetRowCountEx(int(rows));
                }
                pos = body;
                number = firstNumber;
            }
            AnsiString text;
            while (nextLine(line)) {
                ++number;
                if (line.empty())
                    continue;
                if (line.starts_with("cw")) {
                    const std::string_view rest = line.substr(std::min<size_t>(3, line.size()));
                    const size_t comma = rest.find(',');
                    const int c = StreamInt(field(rest.substr(0, comma)), number, "column");
                    const int w = StreamInt(comma == std::string_view::npos ? AnsiString() : field(rest.substr(comma + 1)),
                                            number, "width");
                    if (apply && c >= 0 && c < ColCount())
                        SetColWidths(c, w);
                    continue;
                }
                std::string_view cs, rs, rest;
                const bool whole = SplitCellLine(line, cs, rs, rest);
                const Int64 c = Int64(c0) + StreamInt(field(cs), number, "column");
                const Int64 r = Int64(r0) + StreamInt(field(rs), number, "row");
                // A line that ends before its text names no cell; written, its empty text would wipe
                // one. Like the file loader, a cell outside the grid is not written.
                if (!apply || !whole || c < 0 || c >= ColCount() || r < 0 || r >= RowCount())
                    continue;
                text.assign(rest);
                SetCellEx(int(c), int(r), FileToLf(marked ? text : FromFile(text), FMultilinecells));
            }
        }
    });
    CellsChanged(TRect(0, 0, ColCount(), RowCount()));
    CellsLoaded();
}
