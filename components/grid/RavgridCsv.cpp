// CSV export and import, with delimiter detection.
#include <algorithm>
#include <array>

#include "components/grid/Ravgrid.h"
#include "platform/core/StringUtils.h"

using namespace RavgridFile;

namespace {

// Order matters on equal counts: DetectDelimiter replaces its choice only for a strictly higher
// count, so with one ',' and one ';' in both lines the comma wins.
constexpr char kCandidates[] = {',', ';', '#', '\t', '|'};

// The delimiter two lines agree on; '\0' when no candidate occurs.
char DetectDelimiter(const AnsiString& L1, const AnsiString& L2)
{
    // Three passes, each run only while nothing was found. The first two want the same nonzero
    // count in both lines, first as NumSingleChar counts, then as NumChar does. The last takes the
    // highest count in either line, so counts of 1 and 0 for ';' still choose ';' if no other
    // candidate has more.
    char d = '\0';
    int best = 0;
    for (char c : kCandidates) {
        const int a = NumSingleChar(c, L1), b = NumSingleChar(c, L2);
        if (a == b && a > best) {
            d = c;
            best = a;
        }
    }
    if (best == 0)
        for (char c : kCandidates) {
            const int a = NumChar(c, L1), b = NumChar(c, L2);
            if (a == b && a > best) {
                d = c;
                best = a;
            }
        }
    if (best == 0)
        for (char c : kCandidates) {
            const int a = NumChar(c, L1), b = NumChar(c, L2);
            if (a > best || b > best) {
                d = c;
                best = std::max(a, b);
            }
        }
    return d;
}

} // namespace

void TRavArodozIdad::OutputToCSV(const AnsiString& FileName, bool Append)
{
    // '\0' stands for an unset delimiter: writing then falls back to a comma, while InputFromCSV
    // detects one.
    const char D = CSVDelimiter ? CSVDelimiter : ',';
    const int H = SaveWithHiddenColumns ? FNumHiddenColumns : 0;
    TTextWriter out;
    if (!out.Open(FileName, Append))
        throw VEvoRaraVedad("Cannot Create file " + FileName + out.Why());
    // A field is quoted once when it holds the delimiter, a quote or a line
    // break, with its quotes doubled, so that every text reads back as it was.
    // One table look-up a character instead of four comparisons (the library's search of a set
    // makes a call for each): every character of the file passes here.
    std::array<bool, 256> quoted{};
    // The index goes through unsigned char because a plain char may be negative for bytes above
    // 127 and would index before the table.
    for (const char ch : {D, '"', '\r', '\n'})
        quoted[static_cast<unsigned char>(ch)] = true;
    auto special = [&quoted](std::string_view t) {
        return std::any_of(t.begin(), t.end(), [&quoted](char ch) { return quoted[static_cast<unsigned char>(ch)]; });
    };
    auto appendField = [&](AnsiString& Line, std::string_view t) {
        AnsiString j;
        // In Java style a CR becomes '~' and an LF is dropped, so "a\r\nb" is written as a~b and
        // its line break no longer forces quotes. The buffer j is declared outside this branch
        // because t goes on viewing it until the field is written.
        if (CSVJavaStyle && t.find_first_of("\r\n") != std::string_view::npos) {
            for (char ch : t)
                if (ch == '\r')
                    j += '~';
                else if (ch != '\n')
                    j += ch;
            t = j;
        }
        // CSVQuoteAll sends empty fields through the quoting path too, so they come out as a pair
        // of quotes and the '^' and CSVQuoteEmpty choices below don't apply.
        const bool quote = CSVQuoteAll || special(t);
        if (!quote) {
            if (t.empty())
                Line += CSVJavaStyle ? "^" : CSVQuoteEmpty ? "\"\"" : "";
            else
                Line += t;
            return;
        }
        Line += '"';
        for (size_t i = 0; i < t.size(); ++i) {
            const char ch = t[i];
            // In a CRLF pair the CR is skipped and the LF is copied on the next turn; a CR without
            // an LF after it is written as an LF.
            if (ch == '\r') {
                // Line breaks go into the file as single LFs.
                if (i + 1 >= t.size() || t[i + 1] != '\n')
                    Line += '\n';
                continue;
            }
            if (ch == '"')
                Line += '"';
            Line += ch;
        }
        Line += '"';
    };
    TProgress progress(this);
    const int c0 = GetSaveStartCol(), c1 = GetSaveEndCol() + H;
    TSavedColumns cols(this, c0, c1);
    AnsiString line;
    for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
        line.clear();
        // The row has to be read before Saved(i) is asked for its fields.
        cols.Read(r);
        for (int i = c0; i <= c1; ++i) {
            if (i > c0)
                line += D;
            appendField(line, cols.Saved(i));
        }
        out.TextLine(line, FOemConvert);
        progress.Report(r, RowCount() - 1);
    }
    out.Close();
}

void TRavArodozIdad::InputFromCSV(const AnsiString& FileName, bool Insert)
{
    // The property gets this value back after the load. A detected delimiter lives in the local D,
    // so it does not become the grid's setting.
    const char saved = CSVDelimiter;
    LoadWhole(FileName, [&] {
        // When the file holds the fixed cells too, filling starts at column 0 and row 0, otherwise
        // just past the fixed ones.
        const int FC = SaveWithFixedCells ? 0 : GetFixedColsEx();
        const int FR = SaveWithFixedCells ? 0 : GetFixedRowsEx();
        AnsiString data;
        if (!ReadAll(FileName, data))
            throw VEvoRaraVedad("Cannot open file " + FileName);
        TLineReader in(std::move(data), FileName);

        int P = FR;
        const bool footer = FFloatingFooter->Visible();
        std::vector<AnsiString> footerTexts;
        // Inserting appends below the last row. A visible floating footer sits in that last row,
        // so its texts are put aside, the row is blanked and the import starts on it. With 10 rows
        // and a footer, P starts at 9; three records bring it to 12, and the texts go back into
        // the new last row at the end.
        if (Insert) {
            P = RowCount();
            if (footer && RowCount() > 0) {
                for (int c = 0; c < ColCount(); ++c) {
                    footerTexts.push_back(Cells(c, RowCount() - 1));
                    SetGridCell(c, RowCount() - 1, "");
                }
                P = RowCount() - 1;
            }
        }

        char D = saved;
        if (D == '\0') {
            // Detection consumes the first two lines, hence the return to position 0. If the file
            // has just one line, l2 stays empty and the last pass of DetectDelimiter decides by
            // the first line alone.
            AnsiString l1, l2;
            in.Next(l1);
            in.Next(l2);
            D = DetectDelimiter(l1, l2);
            in.SetPos(0);
        }
        TProgress progress(this);
        long long N = 0;
        // The lines are counted beforehand just for a wanted progress display; the count also
        // sizes the grid in one go. It may be too high, as a quoted field can span several lines,
        // and the final SetRowCountEx corrects that.
        if (progress.Wanted()) {
            AnsiString skip;
            while (in.Next(skip))
                ++N;
            in.SetPos(0);
            SetRowCountEx(Insert ? RowCount() + int(N) : FR + int(N) + FFixedFooters);
        }

        auto nextLine = [&](AnsiString& s) {
            if (!in.Next(s))
                return false;
            s = in.Text(s, FOemConvert);
            return true;
        };
        // Turns the line breaks of the file back into CRLF: '~' in Java style, otherwise the
        // single LF that a quoted field collects at a line end.
        auto lineBreaks = [&](AnsiString& f) {
            if (CSVJavaStyle) {
                if (f.find('~') != AnsiString::npos)
                    f = StringReplace(f, "~", "\r\n", rfReplaceAll);
            } else if (f.find('\n') != AnsiString::npos) {
                f = StringReplace(f, "\n", "\r\n", rfReplaceAll);
            }
        };
        // The next column to fill, shared with put, which advances it; it goes back to FC for
        // every record.
        int k = FC;
        auto put = [&](AnsiString f) {
            lineBreaks(f);
            if (k + 1 > ColCount())
                SetColCountEx(k + 1);
            SetGridCell(k, P, f);
            ++k;
        };
        // Once a quoted field found no closing quote up to the end of the file, none later will.
        bool noCloseAhead = false;
        // Counts lines of the file, not records, so that it compares with N in the progress
        // report.
        long long linesRead = 0;
        AnsiString line;
        while (nextLine(line)) {
            ++linesRead;
            k = FC;
            // Grows by 1000 spare rows at a time instead of resizing for every record; the surplus
            // is cut after the loop.
            if (P >= RowCount() - FFixedFooters)
                SetRowCountEx(P + 1000);
            size_t pos = 0;
            while (true) {
                if (pos >= line.size())
                    break; // an empty remainder writes nothing
                // A quote opens a quoted field only as the first character of the field; in 5"x it
                // is ordinary text.
                if (line[pos] == '"') {
                    // A quoted field: doubled quotes are one quote; it may go on over line ends.
                    AnsiString f;
                    // The current line is already read, so this is the position of the line after
                    // it, where reading resumes if the field proves unclosed.
                    const size_t startLine = in.Pos();
                    const long long linesAtStart = linesRead;
                    AnsiString firstLine; // kept once the field runs over its line
                    const size_t firstPos = pos;
                    size_t i = pos + 1;
                    bool closed = false;
                    while (true) {
                        const size_t q = line.find('"', i);
                        if (q == AnsiString::npos) {
                            f.append(line, i, AnsiString::npos);
                            AnsiString more;
                            if (noCloseAhead || !nextLine(more))
                                break;
                            ++linesRead;
                            f += '\n';
                            // An empty firstLine means that no line was put aside yet: the first
                            // line holds at least the opening quote, so it can't be empty itself.
                            if (firstLine.empty())
                                firstLine = std::move(line);
                            line = std::move(more);
                            i = 0;
                            continue;
                        }
                        f.append(line, i, q - i);
                        // For "a""b" the search stops at the second quote, finds another behind
                        // it, adds one quote and goes on at b; the last quote has none behind it
                        // and closes the field with a"b.
                        if (q + 1 < line.size() && line[q + 1] == '"') {
                            f += '"';
                            i = q + 2;
                            continue;
                        }
                        i = q + 1;
                        closed = true;
                        break;
                    }
                    if (!closed) {
                        // No closing quote: the field takes the rest of its own line.
                        noCloseAhead = true;
                        // Undoes the search over later lines: position, line count and the field's
                        // first line return to what they were, so the lines read ahead are
                        // imported as records of their own.
                        in.SetPos(startLine);
                        linesRead = linesAtStart;
                        if (!firstLine.empty())
                            line = std::move(firstLine);
                        f = DoubleToSingleChar('"', line.substr(firstPos + 1));
                        put(f);
                        break;
                    }
                    put(f);
                    // With no delimiter detected the record ends here; searching for '\0' itself
                    // would look for a NUL character in the text.
                    const size_t d = D == '\0' ? AnsiString::npos : line.find(D, i);
                    if (d == AnsiString::npos)
                        break; // text after the closing quote is not part of the field
                    pos = d + 1;
                    continue;
                }
                const size_t d = D == '\0' ? AnsiString::npos : line.find(D, pos);
                if (d == AnsiString::npos) {
                    put(line.substr(pos));
                    break;
                }
                put(line.substr(pos, d - pos));
                pos = d + 1;
            }
            // One row for each record, however many lines it took; an empty line also uses up a
            // row.
            ++P;
            progress.Report(linesRead, N);
        }
        // Cuts the spare rows, or those counted too many, and leaves room for the fixed footers.
        SetRowCountEx(P + FFixedFooters);
        if (footer && RowCount() > 0)
            for (int c = 0; c < ColCount(); ++c)
                SetGridCell(c, RowCount() - 1, c < int(footerTexts.size()) ? footerTexts[size_t(c)] : AnsiString());
    });
    CSVDelimiter = saved;
    CellsChanged(TRect(0, 0, ColCount(), RowCount()));
    CellsLoaded();
    Invalidate();
}
