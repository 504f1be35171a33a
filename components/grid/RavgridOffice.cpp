// Exchange of cells with spreadsheet workbooks, word-processor documents (a
// rich-text table) and database tables.
#include "components/grid/Ravgrid.h"
#include "components/grid/Ravutil.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/SafeSave.h"
#include "platform/forms/Busy.h"
#include "platform/forms/Screen.h"
#include "platform/office/Database.h"
#include "platform/office/Spreadsheet.h"

namespace {

// The hourglass for the length of one exchange; the screen's cursor comes back on every path.
class TBusyCursor {
public:
    // The cursor found here is the one put back, so an exchange started inside another returns to
    // the hourglass and not to the default cursor.
    TBusyCursor() : FOld(Screen ? Screen->Cursor() : crDefault)
    {
        if (Screen)
            Screen->SetCursor(crHourGlass);
    }
    ~TBusyCursor()
    {
        if (Screen)
            Screen->SetCursor(FOld);
    }
    // A copy would put the old cursor back a second time, at the end of its own life.
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursor FOld;
};

AnsiString CellText(const TSheetCell& C)
{
    switch (C.Kind) {
    case TSheetCell::ckNumber: return FloatToStr(C.Number);
    // A date value counts days, with the time of day as its fraction. 0.75 has no day part and
    // reads as the time 18:00 alone, while 1.75 gives date and time.
    case TSheetCell::ckDate: return C.Number >= 0 && C.Number < 1 ? TimeToStr(C.Number) : DateTimeToStr(C.Number);
    case TSheetCell::ckBool: return C.Number != 0 ? "True" : "False";
    case TSheetCell::ckElapsed: return C.Text; // as the workbook's format shows it ("36:00:00")
    default: return C.Text;
    }
}

// The sheet of that name, whatever its case, as the spreadsheet programs find it; nullptr when none.
TSheet* FindSheet(TWorkbook& Book, const AnsiString& Name)
{
    const int i = SheetIndex(Book, Name);
    return i >= 0 ? &Book.Sheets[size_t(i)] : nullptr;
}

// Rich text of a cell: the special characters escaped, line breaks as line
// breaks, and every character beyond ASCII as its Unicode number.
AnsiString RtfText(const AnsiString& S)
{
    AnsiString r;
    for (size_t i = 0; i < S.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(S[i]);
        if (c == '\\' || c == '{' || c == '}') {
            r += '\\';
            r += char(c);
        } else if (c == '\r') {
            // A carriage return with its line feed is one break; the line feed is skipped so that
            // it does not add a second.
            if (i + 1 < S.size() && S[i + 1] == '\n')
                ++i;
            r += "\\line ";
        } else if (c == '\n')
            r += "\\line ";
        else if (c == '\t')
            r += "\\tab ";
        else if (c < 0x80)
            r += char(c);
        else {
            // UTF-8 to a code point; a broken sequence counts as one '?'.
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
            unsigned cp = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : c & 0x1Fu;
            // The last byte of the sequence must still lie inside the text, or the loop below
            // would read past its end.
            bool ok = extra > 0 && i + size_t(extra) < S.size();
            for (int k = 1; ok && k <= extra; ++k) {
                const unsigned char n = static_cast<unsigned char>(S[i + size_t(k)]);
                if ((n & 0xC0) != 0x80)
                    ok = false;
                else
                    cp = (cp << 6) | (n & 0x3Fu);
            }
            if (!ok) {
                r += '?';
                // Only the first byte is used up, so a whole character right after a broken start
                // is still read.
                continue;
            }
            i += size_t(extra);
            auto unit = [&](unsigned u) { r += "\\u" + std::to_string(int(short(u))) + "?"; };
            if (cp > 0xFFFF) {
                // Characters beyond 16 bits go out as a surrogate pair: U+1F600 leaves 0xF600,
                // which splits into D83D and DE00.
                cp -= 0x10000;
                unit(0xD800 + (cp >> 10));
                unit(0xDC00 + (cp & 0x3FF));
            } else
                unit(cp);
        }
    }
    return r;
}

} // namespace

void TRavArodozIdad::LoadFromXLS(const AnsiString& FileName) { LoadXLS(FileName, ""); }
void TRavArodozIdad::LoadFromXLSSheet(const AnsiString& FileName, const AnsiString& SheetName)
{
    LoadXLS(FileName, SheetName);
}
void TRavArodozIdad::SaveToXLS(const AnsiString& FileName) { SaveXLS(FileName, ""); }
void TRavArodozIdad::SaveToXLSSheet(const AnsiString& FileName, const AnsiString& SheetName)
{
    SaveXLS(FileName, SheetName);
}

void TRavArodozIdad::LoadXLS(const AnsiString& FileName, const AnsiString& SheetName)
{
    TBusyCursor busy;
    TWorkbook book;
    try {
        // Reading the workbook and finding the sheet come before LoadWhole, so a failure in either
        // leaves the grid's cells as they were. Only the out-of-memory error is turned into the
        // grid's own exception; others pass through.
        book = ReadWorkbook(FileName);
    } catch (const ESpreadsheetOutOfMemory&) {
        throw VEvoRaraVedad(NoMemoryToLoad(FileName));
    }
    const TSheet* sheet = &book.Sheets[size_t(book.ActiveSheet)];
    // Without a name the sheet marked active in the workbook is taken.
    if (!SheetName.empty()) {
        sheet = FindSheet(book, SheetName);
        if (!sheet)
            throw VEvoRaraVedad("Worksheet " + SheetName + " not found");
    }
    int left = 1, top = 1, right = 1, bottom = 1;
    // An empty sheet reads as its one empty cell.
    UsedRange(*sheet, left, top, right, bottom);
    // The offset of the first loaded cell: past the fixed cells, unless these are part of the
    // exchange.
    const int co = SaveWithFixedCells ? 0 : FixedCols();
    const int ro = SaveWithFixedCells ? 0 : FixedRows();
    LoadWhole(FileName, [&] {
        // Never fewer than the fixed cells and one more: the grid cannot be smaller.
        SetColCountEx(std::max(right - left + 1 + co, FixedCols() + 1));
        SetRowCountEx(std::max(bottom - top + 1 + ro, FixedRows() + 1));
        for (const auto& [at, cell] : sheet->Cells) {
            if (cell.Kind == TSheetCell::ckError)
                continue; // error values leave the cell as it was
            // The keys of Cells are row first, then column. The used range's corner goes to the
            // first loaded cell: with range B3 to D7 and offsets of 1, the grid gets 4 columns and
            // 6 rows, and B3 lands in column 1, row 1.
            const int c = at.second - left + co, r = at.first - top + ro;
            if (c >= co && c < ColCount() && r >= ro && r < RowCount())
                SetCellEx(c, r, CellText(cell));
        }
    });
    CellsChanged(TRect(0, 0, ColCount(), RowCount()));
    CellsLoaded();
}

void TRavArodozIdad::SaveXLS(const AnsiString& FileName, const AnsiString& SheetName)
{
    TBusyCursor busy;
    const int fc = SaveWithFixedCells ? 0 : FixedCols();
    const int fr = SaveWithFixedCells ? 0 : FixedRows();
    const int cols = ColCount() - fc, rows = RowCount() - fr;
    // All texts are collected before anything is written, and both ways of saving use them. Rows
    // and columns run by visible number; SaveCell takes the real column, so RemapCol translates
    // it.
    TTextRange texts(size_t(std::max(rows, 0)));
    for (int r = fr; r < RowCount(); ++r)
        for (int c = fc; c < ColCount(); ++c)
            texts[size_t(r - fr)].push_back(LineFeedsToXLS(SaveCell(RemapCol(c), r)));
    if (SheetName.empty()) {
        TSheet sheet{"Sheet1", {}, ""};
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (!texts[size_t(r)][size_t(c)].empty())
                    sheet.Cells[{r + 1, c + 1}] = TSheetCell{TSheetCell::ckText, texts[size_t(r)][size_t(c)], 0};
        WriteXlsx(FileName, TWorkbook{{sheet}, 0});
        return;
    }
    try {
        // The spreadsheet program may take seconds: the user is shown the hour-glass, and what
        // is clicked meanwhile is not carried out.
        TBusyScope sequence;
        // Only this sheet's range is written: the workbook's other sheets and cells stay.
        WriteWorkbookRange(FileName, SheetName, texts);
    } catch (const ESpreadsheetProgramMissing& e) {
        // Only the missing program becomes the grid's own exception here; other failures of the
        // writing reach the caller unchanged.
        throw VEvoRaraVedad(e.Message());
    }
}

void TRavArodozIdad::SaveToDOC(const AnsiString& FileName)
{
    TBusyCursor busy;
    AnsiString rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\r\n";
    AnsiString cells;
    int x = 0;
    for (int c = 0; c < ColCount(); ++c) {
        // A \cellx value is the right edge measured from the table's left, not a width, so x adds
        // up. At 15 twips to a pixel (1440 to the inch, 96 pixels to the inch), widths 64 and 100
        // give 960 and 2460. A column of width 0 still gets one pixel.
        x += std::max(1, ColWidths(c)) * 15; // twips
        cells += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + std::to_string(x);
    }
    for (int r = 0; r < RowCount(); ++r) {
        // In RTF \trowd resets the row's definition, so the borders and edges are repeated for
        // each row.
        rtf += "\\trowd\\trgaph108" + cells + "\r\n";
        for (int c = 0; c < ColCount(); ++c) {
            const TAlignment a = TAlignment(GetCellAlignment(c, r) & 0xFF);
            rtf += AnsiString("\\pard\\intbl") +
                (a == taRightJustify ? "\\qr"
                     : a == taCenter ? "\\qc"
                                     : "\\ql") +
                " " + RtfText(SaveCell(RemapCol(c), r)) + "\\cell\r\n";
        }
        rtf += "\\row\r\n";
    }
    rtf += "}\r\n";
    // The document is complete in memory by now. A failed write or commit is reported together
    // with the reason TSafeSave gives.
    TSafeSave save(FileName);
    if (!save.Write(rtf) || !save.Commit())
        throw VEvoRaraVedad("Cannot write file " + FileName + ": " + save.Why());
}

void TRavArodozIdad::LoadFromMDBTable(const AnsiString& FileName, const AnsiString& Table)
{
    // The database is read inside the function handed to LoadWhole, so an error of the reading is
    // thrown from within it, unlike in LoadXLS.
    LoadWhole(FileName, [&] { LoadRecords(ReadDbTable(FileName, Table)); });
}

void TRavArodozIdad::LoadFromMDBSQL(const AnsiString& FileName, const AnsiString& Sql)
{
    LoadWhole(FileName, [&] { LoadRecords(ReadDbQuery(FileName, Sql)); });
}

void TRavArodozIdad::LoadRecords(const TDbRecords& Records)
{
    const int n = int(Records.Fields.size());
    SetColCountEx(FixedCols() + n);
    // Field names go to the last fixed row, the one right above the data; without fixed rows they
    // are not shown.
    if (FixedRows() > 0)
        for (int i = 0; i < n; ++i)
            SetCellEx(FixedCols() + i, FixedRows() - 1, Records.Fields[size_t(i)]);
    // A result without records leaves the row count alone.
    if (!Records.Rows.empty())
        SetRowCountEx(FixedRows() + int(Records.Rows.size()));
    int row = FixedRows();
    for (const std::vector<AnsiString>& rec : Records.Rows) {
        if (row >= RowCount())
            SetRowCountEx(row + 1);
        // A record shorter than the field list fills its remaining columns with empty text, so no
        // earlier text stays there.
        for (int i = 0; i < n; ++i)
            SetCellEx(FixedCols() + i, row, i < int(rec.size()) ? rec[size_t(i)] : AnsiString());
        ++row;
    }
}
