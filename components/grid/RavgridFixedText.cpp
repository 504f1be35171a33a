// Fixed-width data files and the plain text listing of the grid.
#include "components/grid/Ravgrid.h"
#include "platform/core/CodePages.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Screen.h"

using namespace RavgridFile;

// Each row becomes one line in which a cell takes exactly its column's width, so a reader can cut
// the line by position. ColWidths is completed in place: widths the caller put there are kept, and
// missing ones are added at the end.
void TRavArodozIdad::SaveToFixed(const AnsiString& FileName, TIntList* ColWidths)
{
    TTextWriter out;
    if (!out.Open(FileName, false))
        throw VEvoRaraVedad("Cannot Create file " + FileName + out.Why());
    const int c0 = GetSaveStartCol(), c1 = GetSaveEndCol();
    for (int c = c0; c <= c1; ++c)
        if (c - c0 >= ColWidths->Count())
            ColWidths->Add(MaxCharsInCol(c) + 1);
    AnsiString line;
    for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
        line.clear();
        for (int c = c0; c <= c1; ++c) {
            // A negative width counts as 0 and drops the column, where a plain cast would turn it
            // into a huge size.
            const size_t w = size_t(std::max(0, ColWidths->GetInteger(c - c0)));
            AnsiString s = ToFile(SaveCell(c, r));
            // This both pads and cuts: at width 5 "abc" gets two spaces and "abcdefg" becomes
            // "abcde".
            s.resize(w, ' ');
            line += s;
        }
        out.Line(line);
    }
    out.Close();
}

// Positions holds the 1-based start of each field and, last, the end of the final one, so n
// entries give n - 1 fields. With 1, 6, 10 the fields are characters 1 to 5 and 6 to 9.
void TRavArodozIdad::LoadFromFixed(const AnsiString& FileName, TIntList* Positions)
{
    LoadWhole(FileName, [&] {
        AnsiString data;
        // The read comes before the resizing below, so a file that can't be read fails before
        // columns or rows are added here.
        if (!ReadAll(FileName, data))
            throw VEvoRaraVedad("File " + FileName + " not found");
        TLineReader in(std::move(data), FileName);
        const int n = Positions->Count();
        if (n >= 2)
            SetColCountEx(FixedCols() + n - 1);
        const int c0 = GetSaveStartCol();
        int row = GetSaveStartRow();
        AnsiString line;
        while (in.Next(line)) {
            if (row >= RowCount())
                SetRowCountEx(row + 1);
            for (int k = 1; k < n; ++k) {
                const int from = Positions->GetInteger(k - 1), len = Positions->GetInteger(k) - from;
                AnsiString field;
                // Positions count characters: in the UTF-8 text of a marked file they are not bytes.
                if (from >= 1 && len > 0 && in.Marked()) {
                    const size_t at = Utf8Offset(line, size_t(from - 1));
                    // The second offset is counted from the field's start, which makes it the
                    // field's length in bytes.
                    field = line.substr(at, Utf8Offset(std::string_view(line).substr(at), size_t(len)));
                } else if (from >= 1 && len > 0 && size_t(from) <= line.size()) {
                    // On a short line the field is cut or stays empty: with 7 characters, start 6
                    // and length 4 give 2 characters.
                    field = line.substr(size_t(from - 1), size_t(len));
                }
                // An empty field is written too and replaces the cell's text.
                if (c0 + k - 1 < ColCount())
                    SetCellEx(c0 + k - 1, row, Trim(in.Text(field)));
            }
            ++row;
        }
    });
    CellsChanged(TRect(0, 0, ColCount(), RowCount()));
    CellsLoaded();
}

void TRavArodozIdad::SaveToASCII(const AnsiString& FileName)
{
    // The hourglass shows while the listing is written, and goes also on an error.
    struct THourGlass {
        THourGlass()
        {
            if (Screen)
                Screen->SetCursor(crHourGlass);
        }
        ~THourGlass()
        {
            if (Screen)
                Screen->SetCursor(crDefault);
        }
    } busy;
    TTextWriter out;
    if (!out.Open(FileName, false))
        throw VEvoRaraVedad("Cannot Create file " + FileName + out.Why());
    // One full width per column, however many columns and however long their texts.
    std::vector<int> widths(size_t(std::max(0, ColCount())));
    // Offsets of the columns within a line, with one space between columns: widths 4 and 6 start
    // at 0 and 5.
    std::vector<int> starts(widths.size());
    for (int c = 0, at = 0; c < ColCount(); ++c) {
        widths[size_t(c)] = MaxCharsInCol(RemapCol(c));
        starts[size_t(c)] = at;
        at += widths[size_t(c)] + 1;
    }
    // Centering adds a space on both sides at a time and may end one over: "abc" in width 4 comes
    // out 5 long. Left-aligned text is padded by the code that appends it.
    auto align = [](AnsiString s, int width, TAlignment a) {
        if (a == taRightJustify && int(s.size()) < width)
            s.insert(0, size_t(width) - s.size(), ' ');
        else if (a == taCenter)
            while (int(s.size()) < width)
                s = " " + s + " ";
        return s;
    };
    AnsiString main;
    std::vector<AnsiString> extra;
    for (int r = 0; r < RowCount(); ++r) {
        main.clear();
        extra.clear();
        for (int c = 0; c < ColCount(); ++c) {
            const int w = widths[size_t(c)];
            const auto a = TAlignment(GetCellAlignment(RemapCol(c), r) & 0xFF);
            AnsiString rest = SaveCell(RemapCol(c), r);
            AnsiString piece = align(ToFile(GetNextLine(rest, FMultilinecells)), w, a);
            main += piece;
            // A centred piece that is one over has already used up the gap. For longer pieces the
            // unsigned subtraction would wrap around.
            if (int(piece.size()) <= w)
                main.append(size_t(w) - piece.size() + 1, ' ');
            // GetNextLine takes each line out of rest, which ends the loop. Line i of all cells in
            // the row shares extra[i].
            for (size_t i = 0; FMultilinecells && !rest.empty(); ++i) {
                if (extra.size() <= i)
                    extra.emplace_back();
                AnsiString& x = extra[i];
                // Cells further left may have fewer lines, so the line is first filled up to this
                // column's start.
                if (int(x.size()) < starts[size_t(c)])
                    x.append(size_t(starts[size_t(c)]) - x.size(), ' ');
                x += align(ToFile(GetNextLine(rest, true)), w, a);
            }
        }
        out.Line(main);
        for (const AnsiString& x : extra)
            out.Line(x);
    }
    out.Close();
}
