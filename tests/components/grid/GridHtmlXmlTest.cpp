// HTML and XML export: exact documents, colours, spans, links, escaping and encodings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GridTestSupport.h"
#include "platform/core/CodePages.h"
#include "platform/office/XmlCellText.h"
#include "platform/office/XmlReader.h"
#include "tests/platform/office/XlsxFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// All tests here write into the one folder "gridhtml", so each test uses file names of its own; a
// name shared between two tests would let one overwrite what the other reads.
std::string Path(const char* Name) { return (TestDir("gridhtml") / Name).string(); }

// 3 x 3, one fixed row: a header and two data rows.
std::unique_ptr<TRavArodozIdad> Table()
{
    // MakeGrid takes columns first, then rows, then the number of fixed rows. Left out, that third
    // argument gives the one header row; tests that want data rows alone pass 0.
    auto g = MakeGrid(3, 3);
    const char* texts[3][3] = {{"Freq", "Cs", "D"}, {"1000", "47 nF", ""}, {"120", "two\r\nlines", "0.5"}};
    // The array is indexed row first, but SetCellEx takes the column first. The empty text and the
    // one with a line break are there for the special cases of the export.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            g->SetCellEx(c, r, texts[r][c]);
    return g;
}

// The fixed colour (a system colour) as the RGB it stands for.
const char* const kFace = "#D4D0C8";

TEST(GridHtml, WritesAHeaderRowAndDataRowsExactly)
{
    auto g = Table();
    // Each setting goes to a different cell, column before row, so a wrong attribute in the
    // comparison points to one setter: (0, 1) is "1000", (1, 1) "47 nF", (2, 2) "0.5" and (1, 2)
    // the two-line text.
    g->SetAlignments(0, 1, taRightJustify);
    g->SetColors(1, 1, clYellow);
    g->SetFontColors(2, 2, clRed);
    g->SetFontStyles(1, 2, fsBold | fsUnderline);
    // One width for three columns: the first column gets a width attribute and the other two none.
    // With a header row the width is written there and not repeated in the data rows.
    g->HTMLSettings()->ColWidths()->Add(50);
    g->SaveToHTML(Path("t.html"));
    const AnsiString face = kFace;
    // The whole file is compared byte for byte, so blanks and line ends count too. The header
    // cells come out bold and in the fixed colour although nothing here asks for it, and the empty
    // cell holds a <br>.
    EXPECT_EQ(ReadBytes(Path("t.html")),
              "<meta charset=\"windows-1252\">\r\n" // what the bytes are written in
              "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">\r\n"
              "<tr>\r\n"
              "<td nowrap bgcolor=\"" + face + "\" width=50><b>Freq</b></td>\r\n"
              "<td nowrap bgcolor=\"" + face + "\"><b>Cs</b></td>\r\n"
              "<td nowrap bgcolor=\"" + face + "\"><b>D</b></td>\r\n"
              "</tr>\r\n"
              "<tr>\r\n"
              "<td nowrap align=\"right\">1000</td>\r\n"
              "<td nowrap bgcolor=\"#FFFF00\">47 nF</td>\r\n"
              "<td nowrap><br></td>\r\n"
              "</tr>\r\n"
              "<tr>\r\n"
              "<td nowrap>120</td>\r\n"
              "<td nowrap><b><u>two<br>\nlines</u></b></td>\r\n" // each CR becomes <br>
              "<td nowrap><font color=\"#FF0000\">0.5</font></td>\r\n"
              "</tr>\r\n"
              "</table>\r\n");
}

TEST(GridHtml, XhtmlSpansPrefixSuffixHeaderFooterAndAppend)
{
    auto g = MakeGrid(3, 3);
    // Without the fixed cells the export starts at row 1. No header row is left to carry the
    // column widths, so they move to the first data row.
    g->SaveWithFixedCells = false;
    // Word wrap takes the nowrap attribute off the cells, which is why the expected cells below
    // have none.
    g->SetWordWrap(true);
    g->SetCellEx(0, 1, "m\xC3\xA9rged");
    // Column 0, row 1, two columns wide and two rows high. The area covers (0, 1), (1, 1), (0, 2)
    // and (1, 2), and the covered cells are not written: the first row has the merged cell and (2,
    // 1), the second has (2, 2) alone.
    g->MergeCells(0, 1, 2, 2);
    g->SetCellEx(2, 2, "a < b");
    g->HTMLSettings()->XHTML = true;
    g->HTMLSettings()->PrefixTag = "<p>";
    g->HTMLSettings()->SuffixTag = "</p>";
    g->HTMLSettings()->TableStyle = "class=\"t\"";
    g->HTMLSettings()->ColWidths()->Add(40);
    // The header file holds é as the single byte E9, while the XHTML document is in UTF-8. The
    // export must convert the file's text, so C3 A9 is expected in the result; copied bytes would
    // break the encoding.
    WriteBytes(Path("head.txt"), "<h1>Caf\xE9</h1>\r\n");
    g->HTMLSettings()->HeaderFile = Path("head.txt");
    // A footer file that does not exist is no error: the save goes through and nothing follows
    // </html>.
    g->HTMLSettings()->FooterFile = Path("missing-footer.txt");
    const AnsiString doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n"
                           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
                           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n"
                           "<p>\r\n"
                           "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  class=\"t\"  width=\"100%\">\r\n"
                           "<tr>\r\n"
                           "<td colspan=\"2\" rowspan=\"2\" width=\"40\">m\xC3\xA9rged</td>\r\n" // no header row: widths here
                           "<td><br/></td>\r\n"
                           "</tr>\r\n"
                           "<tr>\r\n"
                           "<td>a &lt; b</td>\r\n"
                           "</tr>\r\n"
                           "</table>\r\n"
                           "</p>\r\n"
                           "</html>\r\n";
    g->SaveToHTML(Path("x.html"));
    EXPECT_EQ(ReadBytes(Path("x.html")), "<h1>Caf\xC3\xA9</h1>\r\n" + doc);
    // Appending adds a complete second export, header file and XML declaration included, and
    // leaves the first one as it was.
    g->AppendToHTML(Path("x.html"));
    EXPECT_EQ(ReadBytes(Path("x.html")), "<h1>Caf\xC3\xA9</h1>\r\n" + doc + "<h1>Caf\xC3\xA9</h1>\r\n" + doc);
    // A failed save raises an exception whose message names both the file and the folder that is
    // missing.
    EXPECT_EQ(ErrorOf([&] { g->SaveToHTML("/nonexistent-folder/x.html"); }),
              "VEvoRaraVedad: Cannot Create file /nonexistent-folder/x.html: the folder /nonexistent-folder does not exist");
}

TEST(GridHtml, LinksAndThePlainDocumentsEncoding)
{
    struct Case {
        const char* Text;
        bool Full;
        const char* Cell;
    };
    const Case cases[] = {
        {"http://example.org/a", false, "<a href=http://example.org/a>example.org/a</a>"},
        {"http://example.org/a", true, "<a href=http://example.org/a>http://example.org/a</a>"},
        {"mailto:lab@example.org", false, "<a href=mailto:lab@example.org>lab@example.org</a>"},
        {"<a href=x>y</a> http://z", false, "<a href=x>y</a> http://z"},
        {"5 \xC2\xB5" "F \xE2\x84\xA6", false, "5 \xB5" "F &#8486;"},
    };
    for (const auto& c : cases) {
        // A new grid without a fixed row for each case, so the cell is a plain data cell with
        // nothing but nowrap in its tag.
        auto g = MakeGrid(1, 1, 0);
        g->SetURLShow(true);
        g->SetURLFull(c.Full);
        g->SetCellEx(0, 0, c.Text);
        g->SaveToHTML(Path("l.html"));
        const AnsiString doc = ReadBytes(Path("l.html"));
        EXPECT_NE(doc.find("<td nowrap>" + AnsiString(c.Cell) + "</td>"), AnsiString::npos) << doc;
        // The document opens by naming the code page its bytes are in.
        EXPECT_EQ(doc.rfind("<meta charset=\"windows-1252\">\r\n<table ", 0), 0u) << doc;
    }
}

// A table appended to a document with a byte order mark goes on in the encoding the mark
// names, as a browser reads the whole document in it.
TEST(GridHtml, AppendedToAMarkedDocumentTheTableTakesItsEncoding)
{
    auto g = MakeGrid(1, 1, 0);
    g->SetCellEx(0, 0, "Zo\xC3\xAB 5 \xE2\x84\xA6");
    for (TTextMark mark : {TTextMark::Utf8, TTextMark::Utf16LE}) {
        // The same text is encoded once as UTF-8 and once as UTF-16LE, mark included, so the
        // append has to recognise the encoding from the file's first bytes.
        const AnsiString before = EncodeMarkedText("<p>Caf\xC3\xA9</p>\n", mark);
        WriteBytes(Path("marked.html"), before);
        g->AppendToHTML(Path("marked.html"));
        AnsiString text;
        TTextMark read = TTextMark::None;
        // Decoding the whole file proves that the appended part is in the same encoding:
        // single-byte text after a UTF-16 beginning would not decode to the table expected below.
        ASSERT_TRUE(DecodeMarkedText(ReadBytes(Path("marked.html")), text, read)) << int(mark);
        // The table still names windows-1252 in its meta tag, but a byte order mark takes
        // precedence over that tag in a browser.
        EXPECT_EQ(text.rfind("<p>Caf\xC3\xA9</p>\n<meta charset=\"windows-1252\">\n<table ", 0), 0u) << text;
        // Both marked encodings can hold the ohm sign, so it stays a character here instead of the
        // reference &#8486; of the unmarked file.
        EXPECT_NE(text.find("<td nowrap>Zo\xC3\xAB 5 \xE2\x84\xA6</td>\n"), AnsiString::npos) << text;
    }
}

// XHTML is XML: cell texts are escaped, line breaks are empty elements, attribute values are
// quoted, and a reader gets back the texts the cells hold.
TEST(GridHtml, XhtmlEscapesTextAndIsWellFormed)
{
    struct Case {
        const char* Text;
        const char* Cell; // the element as written
        const char* Read; // its character data as an XML reader gives it
    };
    // An empty Read marks the link case: its text lies inside the <a> element and not directly in
    // the cell, so the loop at the end compares the href instead.
    const Case cases[] = {
        {"a < b & c > d", "<td nowrap=\"nowrap\">a &lt; b &amp; c &gt; d</td>", "a < b & c > d"},
        {"<b>x</b>", "<td nowrap=\"nowrap\">&lt;b&gt;x&lt;/b&gt;</td>", "<b>x</b>"},
        {"two\r\nlines", "<td nowrap=\"nowrap\">two<br/>\nlines</td>", "two\nlines"},
        {"http://e.org/?a=1&b=\"2\"",
         "<td nowrap=\"nowrap\"><a href=\"http://e.org/?a=1&amp;b=&quot;2&quot;\">e.org/?a=1&amp;b=\"2\"</a></td>", ""},
        {"caf\xC3\xA9 \xE2\x84\xA6", "<td nowrap=\"nowrap\">caf\xC3\xA9 \xE2\x84\xA6</td>", "caf\xC3\xA9 \xE2\x84\xA6"},
    };
    // One row more than there are cases: row 0 is the header, so case i sits in row i + 1, both in
    // the grid and in the table read back.
    auto g = MakeGrid(1, int(std::size(cases)) + 1);
    g->SetURLShow(true);
    g->SetCellEx(0, 0, "T & C");
    for (size_t i = 0; i < std::size(cases); ++i)
        g->SetCellEx(0, int(i) + 1, cases[i].Text);
    g->HTMLSettings()->XHTML = true;
    g->HTMLSettings()->ColWidths()->Add(80);
    g->SaveToHTML(Path("w.html"));
    const AnsiString doc = ReadBytes(Path("w.html"));
    EXPECT_NE(doc.find("<td nowrap=\"nowrap\" bgcolor=\"" + AnsiString(kFace) + "\" width=\"80\"><b>T &amp; C</b></td>"),
              AnsiString::npos)
        << doc;
    // The line end is part of the search, so the cell must also be the last thing on its line.
    // None of these cells has a width, since the header row carries it.
    for (const auto& c : cases)
        EXPECT_NE(doc.find(AnsiString(c.Cell) + "\r\n"), AnsiString::npos) << c.Cell << "\n" << doc;
    TXmlElement html;
    // ParseXml throws on a document that is not well-formed, which makes this the test for
    // unescaped characters and unquoted attributes.
    ASSERT_NO_THROW(html = ParseXml(doc)) << doc;
    const TXmlElement* table = html.Child("table");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Children.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TXmlElement& td = table->Children[i + 1].Children.at(0);
        if (*cases[i].Read)
            EXPECT_EQ(td.Text, cases[i].Read);
        else
            EXPECT_EQ(td.Child("a")->Attr("href"), cases[i].Text);
    }
}

TEST(GridXml, WritesNamedOrNumberedFieldsEscapedInTheDeclaredEncoding)
{
    auto g = MakeGrid(3, 2);
    g->SetCellEx(0, 0, "Freq");
    g->SetCellEx(1, 0, "R & <C>");
    g->SetCellEx(2, 0, "it's \"5 \xC2\xB5" "F\"");
    g->SetCellEx(0, 1, "1\r\n2");
    g->SetCellEx(2, 1, "\xE2\x84\xA6");
    // Two names for three columns: the third column falls back to FIELD and its index counted from
    // 0, FIELD2.
    TStringList names;
    names.Add("a");
    names.Add("b");
    g->SaveToXML(Path("t.xml"), "list", "rec", &names);
    // The header row is saved as an ordinary record, because fixed cells are saved unless switched
    // off. The micro sign fits ISO-8859-1 as the byte B5, the ohm sign needs a reference, the line
    // break in a cell stays as it is, and an empty cell still gets its element.
    EXPECT_EQ(ReadBytes(Path("t.xml")), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
                                        "<list>\r\n"
                                        "<rec>\r\n"
                                        "<a>Freq</a>\r\n"
                                        "<b>R &amp; &lt;C&gt;</b>\r\n"
                                        "<FIELD2>it&apos;s &quot;5 \xB5" "F&quot;</FIELD2>\r\n"
                                        "</rec>\r\n"
                                        "<rec>\r\n"
                                        "<a>1\r\n2</a>\r\n"
                                        "<b></b>\r\n"
                                        "<FIELD2>&#8486;</FIELD2>\r\n"
                                        "</rec>\r\n"
                                        "</list>\r\n");
    // Now the header row drops out, and without a list of names all three fields are numbered.
    g->SaveWithFixedCells = false;
    g->SaveToXML(Path("n.xml"), "L", "R", nullptr);
    EXPECT_EQ(ReadBytes(Path("n.xml")), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<L>\r\n<R>\r\n"
                                        "<FIELD0>1\r\n2</FIELD0>\r\n<FIELD1></FIELD1>\r\n<FIELD2>&#8486;</FIELD2>\r\n"
                                        "</R>\r\n</L>\r\n");
    EXPECT_EQ(ErrorOf([&] { g->SaveToXML("/nonexistent-folder/x.xml", "L", "R", nullptr); }),
              "VEvoRaraVedad: Cannot Create file /nonexistent-folder/x.xml: the folder /nonexistent-folder does not exist");
}

// A control character or a non-character in a cell leaves the document well-formed for every
// XML reader: it is written as "_xHHHH_", as the workbooks write it, and reads back as the cell.
TEST(GridXml, CharactersXmlCannotHoldKeepXmlAndXhtmlWellFormed)
{
    // A tab is allowed in XML and stays. In the last case the first underscore is itself written
    // as _x005F_; otherwise a reader that undoes the escapes would turn the cell's literal
    // "_x0041_" into "A".
    const struct {
        const char* Text;
        const char* Written;
    } cases[] = {
        {"a\x01" "b", "a_x0001_b"},
        {"esc\x1B[0m", "esc_x001B_[0m"},
        {"tab\tkept", "tab\tkept"},
        {"none\xEF\xBF\xBE", "none_xFFFE_"},
        {"x_x0041_y", "x_x005F_x0041_y"}, // a text that looks like the escape keeps its look
    };
    auto g = MakeGrid(1, int(std::size(cases)), 0);
    for (size_t i = 0; i < std::size(cases); ++i)
        g->SetCellEx(0, int(i), cases[i].Text);
    g->SaveToXML(Path("c.xml"), "L", "R", nullptr);
    g->HTMLSettings()->XHTML = true;
    g->SaveToHTML(Path("c.html"));
    const std::string xml = ReadBytes(Path("c.xml")), xhtml = ReadBytes(Path("c.html"));
    for (const auto& c : cases) {
        EXPECT_NE(xml.find(AnsiString("<FIELD0>") + c.Written + "</FIELD0>"), std::string::npos) << c.Written << "\n" << xml;
        EXPECT_NE(xhtml.find(AnsiString(">") + c.Written + "</td>"), std::string::npos) << c.Written << "\n" << xhtml;
    }
    TXmlElement list, html;
    ASSERT_NO_THROW(list = ParseXml(xml)) << xml;
    ASSERT_NO_THROW(html = ParseXml(xhtml)) << xhtml;
    ASSERT_EQ(list.Children.size(), std::size(cases));
    const TXmlElement* table = html.Child("table");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Children.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The XML parser knows nothing of the _xHHHH_ form and returns it as written;
        // UnescapeText, the workbooks' own decoder, must then give the cell's exact text, for
        // example "x_x005F_x0041_y" back to "x_x0041_y".
        EXPECT_EQ(XlsxPackage::UnescapeText(list.Children[i].Child("FIELD0")->Text), cases[i].Text) << i;
        EXPECT_EQ(XlsxPackage::UnescapeText(table->Children[i].Children.at(0).Text), cases[i].Text) << i;
    }
    // Another program's XML parser takes both documents.
    for (const char* name : {"c.xml", "c.html"})
        EXPECT_EQ(std::system(("/usr/bin/python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' " +
                               Path(name) + " 2>/dev/null").c_str()),
                  0)
            << name;
}

// Text that is not UTF-8 is the 8-bit text of the files, Windows-1252: the XML file, the XHTML
// page and the workbook (its sheet's name too) hold its characters, as another program
// (python3's XML parser, python3-openpyxl) reads them, and stay well-formed.
TEST(GridXml, TextThatIsNotUtf8IsSavedAsItsWindows1252Characters)
{
    if (!HasPythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it)";
    // Bytes that form valid UTF-8 are kept, and the others are taken one by one as windows-1252,
    // even within one text: in the fourth case C2 B5 and the lone B5 both end as the micro sign.
    const struct {
        const char* Text;
        const char* Read;
    } cases[] = {
        {"caf\xE9", "caf\xC3\xA9"},
        {"\x80 5", "\xE2\x82\xAC 5"}, // beyond Latin-1
        {"\x93q\x94 & <\xE9>", "\xE2\x80\x9Cq\xE2\x80\x9D & <\xC3\xA9>"},
        {"\xC2\xB5" "F \xB5" "F", "\xC2\xB5" "F \xC2\xB5" "F"}, // UTF-8, then a byte that is not
        {"\x81\x9F", "\xC2\x81\xC5\xB8"}, // a byte without a character in 1252 is that control
        {"\xE9t\xE9 \xA0\xBF", "\xC3\xA9t\xC3\xA9 \xC2\xA0\xC2\xBF"},
    };
    auto g = MakeGrid(1, int(std::size(cases)), 0);
    for (size_t i = 0; i < std::size(cases); ++i)
        g->SetCellEx(0, int(i), cases[i].Text);
    g->SaveToXML(Path("1252.xml"), "L", "R", nullptr);
    g->HTMLSettings()->XHTML = true;
    g->SaveToHTML(Path("1252.html"));
    // Saved twice: the second save finds the sheet by its name.
    for (int i = 0; i < 2; ++i)
        g->SaveToXLSSheet(Path("1252.xlsx"), "R\xE9sultats");
    auto h = MakeGrid(1, 1, 0);
    // The sheet is found by the same name in its 8-bit form, so the lookup must convert the name
    // as the save did. The cell comes back as UTF-8 and not as the byte that was put in.
    h->LoadFromXLSSheet(Path("1252.xlsx"), "R\xE9sultats");
    EXPECT_EQ(h->Cells(0, 0), "caf\xC3\xA9");
    std::string expected;
    for (const auto& c : cases)
        expected += std::string(c.Read) + "|";
    // Four lines in the order the script prints them: the XML texts, the XHTML texts, the sheet
    // names and the sheet's cells. Texts end in "|", but names are joined by it, so a second sheet
    // made by the second save would show up as an extra name.
    expected = expected + "\n" + expected + "\nR\xC3\xA9sultats\n" + expected + "\n";
    // Each document's texts, and the sheet's name, as UTF-8.
    EXPECT_EQ(RunPython(Path("read.py"),
                        "import sys, openpyxl, xml.etree.ElementTree as ET\n"
                        "def out(texts):\n"
                        "    sys.stdout.buffer.write(''.join(t + '|' for t in texts).encode() + b'\\n')\n"
                        "out(f.text for f in ET.parse(sys.argv[1]).getroot().iter('FIELD0'))\n"
                        "out(td.text for td in ET.parse(sys.argv[2]).getroot().iter('{http://www.w3.org/1999/xhtml}td'))\n"
                        "b = openpyxl.load_workbook(sys.argv[3])\n"
                        "sys.stdout.buffer.write('|'.join(b.sheetnames).encode() + b'\\n')\n"
                        "out(r[0].value for r in b.worksheets[0].iter_rows())\n",
                        Path("1252.xml") + " " + Path("1252.html") + " " + Path("1252.xlsx")),
              expected);
}

} // namespace
