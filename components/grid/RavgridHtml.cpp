// HTML export: one table of the grid's cells with alignment, merged areas,
// colours and font styles.
#include "components/grid/Ravgrid.h"
#include "platform/core/CodePages.h"
#include "platform/core/IntConvert.h"
#include "platform/office/XmlCellText.h"

using namespace RavgridFile;

namespace {

// Attribute values are wrapped in this through Quoted, which escapes nothing; text that may hold a
// quote has to pass XhtmlAttr first.
const char kQ = '"';

AnsiString Quoted(const AnsiString& S) { return kQ + S + kQ; }

// XHTML text is text: & < > escaped, each CR an empty line-break element.
AnsiString XhtmlText(const AnsiString& S)
{
    AnsiString r;
    for (char c : S) {
        switch (c) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '\r': r += "<br/>"; break;
        default: r += c;
        }
    }
    return r;
}

// Differs from XhtmlText in two characters. A quote would end the attribute, and a CR has to be a
// character reference, since the line-break element XhtmlText makes of it cannot stand inside an
// attribute value. Both are therefore tested before the rest goes to XhtmlText.
AnsiString XhtmlAttr(const AnsiString& S)
{
    AnsiString r;
    for (char c : S)
        r += c == '"' ? AnsiString("&quot;") : c == '\r' ? AnsiString("&#13;") : XhtmlText(AnsiString(1, c));
    return r;
}

// Web and mail addresses become links; the second conversion starts from the text as it was.
// Plain HTML takes the text as markup; XHTML escapes it and quotes the address.
AnsiString Links(const AnsiString& Text, bool Full, bool Xhtml)
{
    auto text = [&](const AnsiString& S) { return Xhtml ? XhtmlText(S) : S; };
    auto href = [&](const AnsiString& S) { return Xhtml ? Quoted(XhtmlAttr(S)) : S; };
    // A closing tag shows that the cell already holds markup, so no link is put around it.
    if (Text.find("</") != AnsiString::npos)
        return text(Text);
    AnsiString r = text(Text);
    // The whole cell text becomes the address, wherever in it the mark stands. Without Full the
    // visible part begins after the three characters of the mark and is cut at 255.
    if (const size_t p = Text.find("://"); p != AnsiString::npos)
        r = "<a href=" + href(Text) + ">" + text(Full ? Text : Text.substr(p + 3, 255)) + "</a>";
    // Tested second, so a text holding both marks ends up as the mail link. Without Full the seven
    // characters of the prefix are not shown.
    if (const size_t p = Text.find("mailto:"); p != AnsiString::npos)
        r = "<a href=" + href(Text) + ">" + text(Full ? Text : Text.substr(p + 7)) + "</a>";
    return r;
}

} // namespace

void TRavArodozIdad::OutputToHTML(const AnsiString& FileName, bool Append)
{
    THTMLSettings& hs = *FHTMLSettings;
    // First column and row to write: 0 when fixed cells are saved too, else the first data cell.
    const int FC = SaveWithFixedCells ? 0 : FixedCols();
    const int FR = SaveWithFixedCells ? 0 : FixedRows();
    // XHTML attributes all have quoted values.
    const AnsiString nowrap = FWordWrap ? "" : hs.XHTML ? " nowrap=\"nowrap\"" : " nowrap";
    // The document is collected in memory and the file opened after the last line is built, so an
    // error while cells are read leaves an existing file as it was.
    std::vector<AnsiString> lines;
    // Plain HTML is written as Windows-1252 and says so where an XHTML document has its declaration.
    if (!hs.XHTML)
        lines.push_back("<meta charset=\"windows-1252\">");
    if (hs.XHTML) {
        lines.push_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        lines.push_back("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"");
        lines.push_back("\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
        lines.push_back("<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">");
    }
    if (!hs.PrefixTag.empty())
        lines.push_back(hs.PrefixTag);
    lines.push_back("<table border=" + Quoted(IntToStr(hs.BorderSize)) + " cellspacing=" +
                    Quoted(IntToStr(hs.CellSpacing)) + " cellpadding=" + Quoted(IntToStr(hs.CellPadding)) + " " +
                    (hs.TableStyle.empty() ? AnsiString() : " " + hs.TableStyle + " ") + " width=" +
                    Quoted(IntToStr(hs.Width) + "%") + ">");
    auto cellText = [&](int c, int r, const char* empty) {
        // XHTML is XML: characters it cannot hold are written as the workbooks write them.
        const AnsiString raw = hs.XHTML ? XlsxPackage::EscapeText(SaveCell(RemapCol(c), r),
                                                                  XlsxPackage::TEscapeControls::Forbidden)
                                        : SaveCell(RemapCol(c), r);
        AnsiString t = hs.XHTML ? raw : HTMLLineBreaks(raw);
        // Links escapes for XHTML itself, so just one of the two branches may run; escaping twice
        // would turn & into &amp;amp;.
        if (FURLShow)
            t = Links(t, FURLFull, hs.XHTML);
        else if (hs.XHTML)
            t = XhtmlText(t);
        // The placeholder for an empty cell is added after escaping, since it is markup and has to
        // stay so.
        return t.empty() ? AnsiString(empty) : t;
    };
    auto alignOf = [&](int c, int r, const AnsiString& text) {
        // Callers pass the raw cell text, not the result of cellText, so that an empty cell counts
        // as empty despite its placeholder. Left alignment needs no attribute, being what a
        // browser does anyway.
        if (text.empty())
            return AnsiString();
        switch (TAlignment(GetCellAlignment(RemapCol(c), r) & 0xFF)) {
        case taRightJustify:
            return " align=" + Quoted("right");
        case taCenter:
            return " align=" + Quoted("center");
        default:
            return AnsiString();
        }
    };
    auto widthOf = [&](int index) {
        // Columns beyond the end of the width list get no width attribute and are left to the
        // browser.
        if (index < 0 || index >= hs.ColWidths()->Count())
            return AnsiString();
        const AnsiString w = IntToStr(hs.ColWidths()->GetInteger(index));
        return " width=" + (hs.XHTML ? Quoted(w) : w);
    };
    // Only row 0 is written as the header. Further fixed rows go through the loop below, which
    // starts at row 1 in that case and gives them the fixed colour.
    const bool header = FixedRows() > 0 && SaveWithFixedCells;
    if (header) {
        lines.push_back("<tr>");
        for (int c = FC; c < ColCount(); ++c) {
            // Cells covered by a merged area are left out; its base cell stands for them through
            // colspan and rowspan. Writing them as well would push the rest of the row to the
            // right.
            if (!IsBaseCell(c, 0))
                continue;
            const AnsiString raw = SaveCell(RemapCol(c), 0);
            const AnsiString text = cellText(c, 0, "<br>");
            const TPoint span = CellSpan(c, 0);
            lines.push_back("<td" + nowrap + alignOf(c, 0, raw) + " bgcolor=" + Quoted("#" + HTMLColor(FixedColor())) +
                            widthOf(c) + (span.x > 0 ? " colspan=" + Quoted(IntToStr(span.x + 1)) : AnsiString()) +
                            "><b>" + text + "</b></td>");
        }
        lines.push_back("</tr>");
    }
    TBrush brush;
    TFont font;
    for (int r = header ? 1 : FR; r < RowCount(); ++r) {
        lines.push_back("<tr>");
        for (int c = FC; c < ColCount(); ++c) {
            if (!IsBaseCell(c, r))
                continue;
            const AnsiString raw = SaveCell(RemapCol(c), r);
            const AnsiString text = cellText(c, r, hs.XHTML ? "<br/>" : "<br>");
            const TPoint span = CellSpan(c, r);
            AnsiString spanAttr;
            // The span counts the cells beyond the base cell, so a span of 2 is written as colspan
            // 3 and a span of 0 needs no attribute.
            if (span.x > 0)
                spanAttr += " colspan=" + Quoted(IntToStr(span.x + 1));
            if (span.y > 0)
                spanAttr += " rowspan=" + Quoted(IntToStr(span.y + 1));
            // Colours as painting gives them; what equals the grid's plain colours is no colour of the cell.
            TGridDrawState state = 0;
            TAlignment ha = taLeftJustify;
            TVAlignment va = vtaTop;
            bool ww = false;
            // Fills brush and font for this cell. Both are declared outside the loops and reused,
            // so they hold the cell's values only after this call.
            GetVisualProperties(c, r, state, false, false, true, &brush, &font, ha, va, ww);
            const bool fixed = r < FixedRows() || c < FixedCols();
            AnsiString bg = fixed ? " bgcolor=" + Quoted("#" + HTMLColor(FixedColor())) : AnsiString();
            AnsiString fontOpen, fontClose;
            if (hs.SaveColor) {
                // A cell's colour is compared with the fixed or the plain colour of the grid,
                // depending on where the cell lies. For a fixed cell this replaces the background
                // set above.
                if (brush.Color() != (fixed ? FixedColor() : Color()))
                    bg = " bgcolor=" + Quoted("#" + HTMLColor(brush.Color()));
                if (font.Color() != (fixed ? FixedFont()->Color() : Font()->Color())) {
                    fontOpen = "<font color=" + Quoted("#" + HTMLColor(font.Color())) + ">";
                    fontClose = "</font>";
                }
            }
            AnsiString styleOpen, styleClose;
            if (hs.SaveFonts) {
                const TFontStyles st = font.Style();
                if (st & fsBold) {
                    styleOpen += "<b>";
                    // Closing tags go in front of those already there, so they nest in reverse:
                    // bold and italic open as <b><i> and close as </i></b>. The font element
                    // encloses them all.
                    styleClose = "</b>" + styleClose;
                }
                if (st & fsItalic) {
                    styleOpen += "<i>";
                    styleClose = "</i>" + styleClose;
                }
                if (st & fsUnderline) {
                    styleOpen += "<u>";
                    styleClose = "</u>" + styleClose;
                }
            }
            // With a header its cells already carry the widths. Otherwise each row does, counted
            // from the first written column: with one fixed column left out, column 1 takes width
            // 0 of the list.
            lines.push_back("<td" + spanAttr + nowrap + alignOf(c, r, raw) + bg + (header ? AnsiString() : widthOf(c - FC)) +
                            ">" + fontOpen + styleOpen + text + styleClose + fontClose + "</td>");
        }
        lines.push_back("</tr>");
    }
    lines.push_back("</table>");
    if (!hs.SuffixTag.empty())
        lines.push_back(hs.SuffixTag);
    if (hs.XHTML)
        lines.push_back("</html>");

    TTextWriter out;
    // Failing to open is an error for the caller, with the writer's reason in the message; unlike
    // this, a header or footer file that cannot be read is passed over silently in copyFile.
    if (!out.Open(FileName, Append))
        throw VEvoRaraVedad("Cannot Create file " + FileName + out.Why());
    // XHTML says it is UTF-8 and is; plain HTML is 8-bit, with references for what that lacks.
    // Appended to a file with a byte order mark, both go on in the file's encoding, as a
    // browser reads the whole file in the encoding its mark names.
    auto put = [&](const AnsiString& s) {
        if (out.Marked())
            out.TextLine(s);
        else
            out.Line(hs.XHTML ? s : Utf8ToCodePage(s, TCodePage::Windows1252, TUnmappable::CharRef));
    };
    auto copyFile = [&](const AnsiString& Name) {
        AnsiString data;
        if (Name.empty() || !ReadAll(Name, data))
            return;
        TLineReader in(std::move(data), Name);
        AnsiString line;
        // Each line is turned into text by the reader and goes out through put, so the copied
        // files end up in the encoding of the output whatever their own was.
        while (in.Next(line))
            put(in.Text(line));
    };
    // The user's header goes before all collected lines and the footer after them.
    copyFile(hs.HeaderFile);
    for (const AnsiString& l : lines)
        put(l);
    copyFile(hs.FooterFile);
    out.Close();
}
