// The grid's own text format: exact bytes, round trips, the save range, and
// malformed files.
#include <gtest/gtest.h>

#include <filesystem>

#include "GridTestSupport.h"
#include "components/grid/RavgridFiles.h"
#include "platform/core/CodePages.h"
#include "platform/core/Streams.h"
#include "platform/core/Synchronize.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Path(const char* Name) { return (TestDir("gridtextfile") / Name).string(); }

// Column 0..2, rows 0..2 with one fixed row: a header, a comma text, a two-line text, a non-ASCII text.
std::unique_ptr<TRavArodozIdad> SampleGrid()
{
    auto g = MakeGrid(3, 3);
    g->SetCellEx(0, 0, "Name");
    g->SetCellEx(1, 0, "Value");
    g->SetCellEx(0, 1, "a,b");
    g->SetCellEx(1, 1, "x\r\ny");
    g->SetCellEx(2, 2, "5 \xC2\xB5" "F");
    g->SetColWidths(1, 80);
    return g;
}

const char* const kSampleFile = "3,3\r\n"
                                "cw 0,64\r\ncw 1,80\r\ncw 2,64\r\n"
                                "0,0,Name\r\n1,0,Value\r\n0,1,a,b\r\n1,1,x\t\by\r\n2,2,5 \xB5" "F\r\n";

TEST(GridTextFile, SavesHeaderWidthsAndNonEmptyCellsExactly)
{
    auto g = SampleGrid();
    g->SaveToFile(Path("sample.txt"));
    EXPECT_EQ(ReadBytes(Path("sample.txt")), kSampleFile);
}

TEST(GridTextFile, LoadsBackTextsWidthsAndLinesAsMultilinecellsSays)
{
    WriteBytes(Path("in.txt"), kSampleFile);
    for (bool multi : {true, false}) {
        auto g = MakeGrid(2, 2);
        g->SetMultilinecells(multi);
        g->LoadFromFile(Path("in.txt"));
        EXPECT_EQ(g->ColCount(), 3);
        EXPECT_EQ(g->RowCount(), 3);
        EXPECT_EQ(g->ColWidths(1), 80);
        EXPECT_EQ(g->Cells(0, 1), "a,b");
        EXPECT_EQ(g->Cells(1, 1), multi ? "x\r\ny" : "x");
        EXPECT_EQ(g->Cells(2, 2), "5 \xC2\xB5" "F");
    }
}

// The file as an editor saves it again, with a byte order mark in UTF-8 or UTF-16: the same
// cells, read from the file and from a stream of its bytes.
TEST(GridTextFile, AFileOrStreamWithAByteOrderMarkReadsAsTheSameCells)
{
    const AnsiString text = CodePageToUtf8(kSampleFile, TCodePage::Windows1252);
    for (TTextMark mark : {TTextMark::Utf8, TTextMark::Utf16LE, TTextMark::Utf16BE})
        for (bool stream : {false, true}) {
            const AnsiString bytes = EncodeMarkedText(text, mark);
            WriteBytes(Path("marked.txt"), bytes);
            TStringStream ms(bytes);
            auto g = MakeGrid(2, 2);
            g->SetMultilinecells(true);
            ASSERT_EQ(ErrorOf([&] {
                if (stream)
                    g->LoadFromStream(&ms);
                else
                    g->LoadFromFile(Path("marked.txt"));
            }),
                "no error")
                << int(mark) << stream;
            EXPECT_EQ(g->ColCount(), 3);
            EXPECT_EQ(g->RowCount(), 3);
            EXPECT_EQ(g->ColWidths(1), 80);
            EXPECT_EQ(g->Cells(0, 0), "Name") << int(mark) << stream;
            EXPECT_EQ(g->Cells(1, 1), "x\r\ny") << int(mark) << stream;
            EXPECT_EQ(g->Cells(2, 2), "5 \xC2\xB5" "F") << int(mark) << stream;
        }
}

// A UTF-8 mark before bytes that are no UTF-8 (the file's 8-bit text with a mark put before
// it): refused, from a file and from a stream, with the user's cells as they were.
TEST(GridTextFile, AUtf8MarkBeforeBytesThatAreNoUtf8IsRefusedBeforeTheGridChanges)
{
    const AnsiString bytes = AnsiString("\xEF\xBB\xBF") + kSampleFile;
    WriteBytes(Path("falsemark.txt"), bytes);
    for (bool stream : {false, true}) {
        TStringStream ms(bytes);
        auto g = MakeGrid(2, 2);
        g->SetCellEx(1, 1, "mine");
        const AnsiString err = ErrorOf([&] {
            if (stream)
                g->LoadFromStream(&ms);
            else
                g->LoadFromFile(Path("falsemark.txt"));
        });
        EXPECT_EQ(err, stream ? "EConvertError: The grid stream: the text does not match its byte order mark"
                              : "VEvoRaraVedad: Cannot read file " + Path("falsemark.txt") +
                                    ": the text does not match its byte order mark");
        EXPECT_EQ(g->ColCount(), 2) << stream;
        EXPECT_EQ(g->Cells(1, 1), "mine") << stream;
        EXPECT_EQ(g->Cells(2, 2), "") << stream;
    }
}

// Windows-1252 text behind a UTF-8 mark (as a program that puts the mark in front of 8-bit
// text writes it) is refused by every loader of text files, the cells and size unchanged.
TEST(GridTextFile, AUtf8MarkBeforeBytesThatAreNotUtf8IsRefusedByEveryLoader)
{
    const AnsiString name = Path("bom8ansi.txt");
    const AnsiString bytes = AnsiString("\xEF\xBB\xBF") + kSampleFile;
    ASSERT_NE(bytes.find('\xB5'), AnsiString::npos); // the 8-bit micro sign
    WriteBytes(name, bytes);
    TIntList positions(0, 0);
    positions.SetStrValue("1,4,9");
    const std::function<void(TRavArodozIdad&)> loaders[] = {
        [&](TRavArodozIdad& g) { g.LoadFromFile(name); },
        [&](TRavArodozIdad& g) { g.LoadFromCSV(name); },
        [&](TRavArodozIdad& g) { g.InsertFromCSV(name); },
        [&](TRavArodozIdad& g) { g.LoadFromFixed(name, &positions); },
    };
    for (const auto& load : loaders) {
        auto g = MakeGrid(4, 5);
        g->SetCellEx(3, 4, "kept");
        EXPECT_EQ(ErrorOf([&] { load(*g); }),
                  "VEvoRaraVedad: Cannot read file " + name + ": the text does not match its byte order mark");
        EXPECT_EQ(g->ColCount(), 4);
        EXPECT_EQ(g->RowCount(), 5);
        EXPECT_EQ(g->Cells(3, 4), "kept");
        EXPECT_EQ(g->Cells(0, 1), "");
    }
}

TEST(GridTextFile, WithoutFixedCellsTheHeaderCountsDataRowsAndLoadingAddsTheFixedRowBack)
{
    auto g = SampleGrid();
    g->SaveWithFixedCells = false;
    g->SaveToFile(Path("data.txt"));
    EXPECT_EQ(ReadBytes(Path("data.txt")), "3,2\r\ncw 0,64\r\ncw 1,80\r\ncw 2,64\r\n"
                                           "0,1,a,b\r\n1,1,x\t\by\r\n2,2,5 \xB5" "F\r\n");
    auto h = MakeGrid(2, 2);
    h->SaveWithFixedCells = false;
    h->SetMultilinecells(true);
    h->LoadFromFile(Path("data.txt"));
    EXPECT_EQ(h->RowCount(), 3);
    EXPECT_EQ(h->Cells(1, 1), "x\r\ny");
}

TEST(GridTextFile, HiddenColumnsAreSavedOnlyWhenAsked)
{
    auto g = MakeGrid(3, 2, 0);
    g->SetCellEx(0, 0, "a");
    g->SetCellEx(1, 0, "b");
    g->SetCellEx(2, 0, "c");
    g->HideColumn(1);
    g->SaveToFile(Path("shown.txt"));
    EXPECT_EQ(ReadBytes(Path("shown.txt")), "2,2\r\ncw 0,64\r\ncw 1,64\r\n0,0,a\r\n1,0,c\r\n");
    g->SaveWithHiddenColumns = true;
    g->SaveToFile(Path("all.txt"));
    EXPECT_EQ(ReadBytes(Path("all.txt")), "3,2\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\n0,0,a\r\n1,0,b\r\n2,0,c\r\n");
}

TEST(GridTextFile, MalformedFilesGiveTheMessagesOrAreReadLeniently)
{
    struct Case {
        const char* Bytes;
        const char* Error; // nullptr: loads
    };
    const Case cases[] = {
        {"", "File contains no data or corrupt file "},
        {"0,4\r\n", "File contains no data or corrupt file "},
        {"-3,2\r\n", "File contains no data or corrupt file "},
        {"2000000000,2\r\n", "File contains no data or corrupt file "}, // more columns than the file could describe
        {"2,2\r\ncw 9,10\r\ncw -1,10\r\n5,5,outside\r\n-1,0,neg\r\nzz\r\n1,1,in\r\n", nullptr},
        {"2x,2junk\r\n1,1,in", nullptr},
    };
    for (const auto& c : cases) {
        WriteBytes(Path("bad.txt"), c.Bytes);
        auto g = MakeGrid(2, 2);
        const AnsiString err = ErrorOf([&] { g->LoadFromFile(Path("bad.txt")); });
        if (c.Error) {
            EXPECT_EQ(err, "VEvoRaraVedad: " + AnsiString(c.Error) + Path("bad.txt")) << c.Bytes;
        } else {
            EXPECT_EQ(err, "no error") << c.Bytes;
            EXPECT_EQ(g->Cells(1, 1), "in") << c.Bytes;
        }
    }
    auto g = MakeGrid(2, 2);
    EXPECT_EQ(ErrorOf([&] { g->LoadFromFile(Path("missing.txt")); }),
              "VEvoRaraVedad: Cannot open file " + Path("missing.txt"));
    EXPECT_EQ(ErrorOf([&] { g->SaveToFile("/nonexistent-folder/x.txt"); }),
              "VEvoRaraVedad: Cannot Create /nonexistent-folder/x.txt: the folder /nonexistent-folder does not exist");
}

TEST(GridTextFile, AHeaderClaimingRowsNoFileOfItsSizeHoldsLeavesTheGridAsItWas)
{
    const char* claim = "2,1000000000\r\ncw 0,64\r\ncw 1,64\r\n1,1,x\r\n";
    WriteBytes(Path("rows.txt"), claim);
    auto g = MakeGrid(2, 3);
    g->SetCellEx(1, 2, "mine");
    EXPECT_EQ(ErrorOf([&] { g->LoadFromFile(Path("rows.txt")); }),
              "VEvoRaraVedad: File contains no data or corrupt file " + Path("rows.txt"));
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Cells(1, 2), "mine");

    TStringStream stream(claim);
    EXPECT_TRUE(ErrorOf([&] { g->LoadFromStream(&stream); }).starts_with("EConvertError"));
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Cells(1, 2), "mine");

    // An empty grid of many rows is written in a few bytes and still reads back.
    auto big = MakeGrid(2, 5000);
    big->SaveToFile(Path("empty.txt"));
    auto back = MakeGrid(2, 2);
    back->LoadFromFile(Path("empty.txt"));
    EXPECT_EQ(back->RowCount(), 5000);
}

// Rows cost the file nothing (only non-empty cells have lines), so a tall grid with one cell
// is written in a few bytes; both readers take it back.
TEST(GridTextFile, ATallGridOfOneCellReadsBackFromItsFewBytes)
{
    auto g = MakeGrid(2, 70000);
    g->SetCellEx(1, 69999, "x");
    g->SaveToFile(Path("tall.txt"));
    EXPECT_EQ(ReadBytes(Path("tall.txt")), "2,70000\r\ncw 0,64\r\ncw 1,64\r\n1,69999,x\r\n");
    auto back = MakeGrid(2, 2);
    EXPECT_EQ(ErrorOf([&] { back->LoadFromFile(Path("tall.txt")); }), "no error");
    EXPECT_EQ(back->RowCount(), 70000);
    EXPECT_EQ(back->Cells(1, 69999), "x");

    TMemoryStream ms;
    g->SaveToStream(&ms);
    ms.SetPosition(0);
    auto streamed = MakeGrid(2, 2);
    EXPECT_EQ(ErrorOf([&] { streamed->LoadFromStream(&ms); }), "no error");
    EXPECT_EQ(streamed->RowCount(), 70000);
    EXPECT_EQ(streamed->Cells(1, 69999), "x");
}

// Up to the ceiling any row count is taken from a few bytes; beyond it the file must pay a
// byte a row, so a damaged header cannot make a grid of a billion rows.
TEST(GridTextFile, RowsBeyondTheCeilingMustBePaidForInBytes)
{
    const long long ceiling = RavgridFile::kRowsWithoutBytes;
    for (long long rows : {ceiling, ceiling + 1}) {
        const std::string bytes = "2," + std::to_string(rows) + "\r\ncw 0,64\r\ncw 1,64\r\n1,1,x\r\n";
        WriteBytes(Path("ceiling.txt"), bytes);
        auto g = MakeGrid(2, 3);
        const AnsiString err = ErrorOf([&] { g->LoadFromFile(Path("ceiling.txt")); });
        TStringStream stream(bytes);
        auto h = MakeGrid(2, 3);
        const AnsiString streamErr = ErrorOf([&] { h->LoadFromStream(&stream); });
        if (rows == ceiling) {
            EXPECT_EQ(err, "no error");
            EXPECT_EQ(g->RowCount(), ceiling);
            EXPECT_EQ(streamErr, "no error");
            EXPECT_EQ(h->RowCount(), ceiling);
        } else {
            EXPECT_EQ(err, "VEvoRaraVedad: File contains no data or corrupt file " + Path("ceiling.txt"));
            EXPECT_EQ(g->RowCount(), 3);
            EXPECT_TRUE(streamErr.starts_with("EConvertError")) << streamErr;
            EXPECT_EQ(h->RowCount(), 3);
        }
    }
}

// A file cut short (by a copy or a crash) ends in a part of a line. A line cut before the
// number it exists for (the header's row count, a width) makes the file corrupt, refused with
// the grid as it was; a cell line cut before its text names no cell and is passed over. No
// cut line raises anything but the grid's own messages.
TEST(GridTextFile, ACutLastLineIsRefusedOrPassedOverAndNeverThrowsForeignErrors)
{
    struct Case {
        std::string Bytes;
        bool Corrupt;
    };
    const std::string whole = kSampleFile;
    const Case cases[] = {
        {"3,3\r\ncw", true},
        {whole + "cw", true},
        {whole + "cw ", true},
        {whole + "cw 1", true},
        {whole + "cw 1,", true},
        {whole + "cw\r\n" + "1,2,after", true}, // the cut line need not be the last
        {whole + "cw 1,8", false},                // cut inside the width: a narrow column, not a lost one
        {whole + "c", false},
        {whole + "1", false},
        {whole + "1,", false},
        {whole + "0,1", false},
        {whole + "2,2,", false}, // cut after the row: an empty text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        WriteBytes(Path("cut.txt"), c.Bytes);
        auto g = MakeGrid(4, 5);
        g->SetCellEx(3, 4, "mine");
        g->SetColWidths(0, 50);
        const AnsiString err = ErrorOf([&] { g->LoadFromFile(Path("cut.txt")); });
        if (c.Corrupt) {
            EXPECT_EQ(err, "VEvoRaraVedad: File contains no data or corrupt file " + Path("cut.txt"));
            EXPECT_EQ(g->ColCount(), 4);
            EXPECT_EQ(g->RowCount(), 5);
            EXPECT_EQ(g->ColWidths(0), 50);
            EXPECT_EQ(g->Cells(3, 4), "mine");
            EXPECT_EQ(g->Cells(0, 0), "");
            continue;
        }
        EXPECT_EQ(err, "no error");
        EXPECT_EQ(g->ColCount(), 3);
        EXPECT_EQ(g->ColWidths(1), c.Bytes.ends_with("cw 1,8") ? 8 : 80);
        EXPECT_EQ(g->Cells(0, 0), "Name");
        EXPECT_EQ(g->Cells(1, 0), "Value");
        EXPECT_EQ(g->Cells(0, 1), "a,b");
        EXPECT_EQ(g->Cells(2, 2), c.Bytes.ends_with("2,2,") ? "" : "5 \xC2\xB5" "F");
    }
    // A header cut before its row count, also where the fixed rows alone would make a grid.
    for (const char* header : {"3", "3,"}) {
        SCOPED_TRACE(header);
        WriteBytes(Path("cut.txt"), header);
        auto g = MakeGrid(4, 5);
        g->SaveWithFixedCells = false;
        g->SetCellEx(3, 4, "mine");
        EXPECT_EQ(ErrorOf([&] { g->LoadFromFile(Path("cut.txt")); }),
                  "VEvoRaraVedad: File contains no data or corrupt file " + Path("cut.txt"));
        EXPECT_EQ(g->ColCount(), 4);
        EXPECT_EQ(g->RowCount(), 5);
    }
    // The stream reader answers such lines with the class library's conversion error, raised
    // before the grid changes: its size, widths and cells stay as they were.
    for (const char* tail : {"cw", "cw ", "cw 1", "c", "1", "1,"}) {
        SCOPED_TRACE(tail);
        TStringStream stream("3,3\r\ncw 0,64\r\n0,0,Name\r\n" + std::string(tail));
        auto g = MakeGrid(4, 5);
        g->SetCellEx(0, 0, "mine");
        g->SetColWidths(0, 90);
        const AnsiString err = ErrorOf([&] { g->LoadFromStream(&stream); });
        EXPECT_TRUE(err.starts_with("EConvertError")) << err;
        EXPECT_EQ(g->ColCount(), 4);
        EXPECT_EQ(g->RowCount(), 5);
        EXPECT_EQ(g->ColWidths(0), 90);
        EXPECT_EQ(g->Cells(0, 0), "mine");
    }
}

// A save that fails midway (here its progress handler raises) leaves the file that was
// there whole, and no part-written file beside it.
TEST(GridTextFile, AFailedSaveLeavesTheOldFileWhole)
{
    const struct { const char* Name; void (TRavArodozIdad::*Save)(const AnsiString&); } writers[] = {
        {"old.txt", &TRavArodozIdad::SaveToFile},
        {"old.csv", &TRavArodozIdad::SaveToCSV},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.Name);
        WriteBytes(Path(w.Name), "the old file");
        auto g = MakeGrid(3, 50);
        g->SetCellEx(1, 1, "new");
        g->OnFileProgress = [](TObject*, short Percent) {
            if (Percent >= 50)
                throw Exception("stopped");
        };
        EXPECT_EQ(ErrorOf([&] { ((*g).*w.Save)(Path(w.Name)); }), "Exception: stopped");
        EXPECT_EQ(ReadBytes(Path(w.Name)), "the old file");
        EXPECT_EQ(LeftBeside(Path(w.Name)), std::vector<std::string>{});
        g->OnFileProgress = nullptr;
        ((*g).*w.Save)(Path(w.Name));
        EXPECT_NE(ReadBytes(Path(w.Name)).find("new"), std::string::npos);
        EXPECT_EQ(LeftBeside(Path(w.Name)), std::vector<std::string>{});
    }
}

TEST(GridTextFile, LoadingRunsNoOtherHandlersMidway)
{
    WriteBytes(Path("mid.txt"), kSampleFile);
    auto g = MakeGrid(2, 2);
    bool queuedRan = false, ranMidway = false;
    QueueOnMainThread([&] { queuedRan = true; });
    g->OnFileProgress = [&](TObject*, short) { ranMidway = ranMidway || queuedRan; };
    g->LoadFromFile(Path("mid.txt"));
    EXPECT_FALSE(ranMidway);
}

TEST(GridTextFile, ProgressCountsRowsAndNeverDividesByZero)
{
    auto g = MakeGrid(2, 1, 0);
    std::vector<int> seen;
    g->OnFileProgress = [&](TObject*, short p) { seen.push_back(p); };
    g->SaveToFile(Path("one.txt"));
    EXPECT_EQ(seen, std::vector<int>({0}));
    auto h = MakeGrid(2, 5, 0);
    h->OnFileProgress = g->OnFileProgress;
    seen.clear();
    h->SaveToFile(Path("five.txt"));
    EXPECT_EQ(seen, std::vector<int>({0, 25, 50, 75, 100}));
}

TEST(GridTextFile, StreamWritesRelativeIndexesAndReadsBack)
{
    auto g = SampleGrid();
    g->SaveWithFixedCells = false;
    TMemoryStream ms;
    g->SaveToStream(&ms);
    const AnsiString bytes(static_cast<const char*>(ms.Memory()), size_t(ms.Size()));
    EXPECT_EQ(bytes, "3,2\r\ncw 0,64\r\ncw 1,80\r\ncw 2,64\r\n0,0,a,b\r\n1,0,x\t\by\r\n2,1,5 \xB5" "F\r\n");
    auto h = MakeGrid(2, 2);
    h->SaveWithFixedCells = false;
    h->SetMultilinecells(true);
    ms.SetPosition(0);
    h->LoadFromStream(&ms);
    EXPECT_EQ(h->ColCount(), 3);
    EXPECT_EQ(h->RowCount(), 3);
    EXPECT_EQ(h->ColWidths(1), 80);
    EXPECT_EQ(h->Cells(0, 1), "a,b");
    EXPECT_EQ(h->Cells(1, 1), "x\r\ny");
    EXPECT_EQ(h->Cells(2, 2), "5 \xC2\xB5" "F");
}

// What is no grid stream (a large binary file, a damaged line) is refused with a message that
// says which line and field are wrong and quotes none of the stream's bytes.
TEST(GridTextFile, AStreamThatIsNoGridStreamIsRefusedWithoutQuotingIt)
{
    std::string binary = "\x89PNG\x1A\n";
    for (int i = 0; binary.size() < 400000; ++i)
        binary += char(i * 131 % 256 == 13 ? 14 : i * 131 % 256);
    const struct {
        std::string Bytes;
        const char* Error;
    } cases[] = {
        {binary, "EConvertError: Line 1 of the grid stream: the column count is not a whole number"},
        {"12,\xC3\xA9t\xE9\r\n", "EConvertError: Line 1 of the grid stream: the row count is not a whole number"},
        {"40000,2\r\n", "EConvertError: Line 1 of the grid stream: a grid of that size does not fit in the stream"},
        {"2,2\r\ncw 0,64\r\n1,\x01\x02,t\r\n", "EConvertError: Line 3 of the grid stream: the row is not a whole number"},
        {"2,2\r\ncw 0,\xFF\r\n", "EConvertError: Line 2 of the grid stream: the width is not a whole number"},
    };
    for (const auto& c : cases) {
        TStringStream stream(c.Bytes);
        auto g = MakeGrid(2, 2);
        EXPECT_EQ(ErrorOf([&] { g->LoadFromStream(&stream); }), c.Error);
    }
}

TEST(GridTextFile, StreamSkipsCellsOutsideTheGridAndRejectsBadNumbers)
{
    TStringStream outside("2,2\r\ncw 7,10\r\n9,9,far\r\n-1,0,neg\r\n1,1,in\r\n");
    auto g = MakeGrid(1, 1, 0);
    EXPECT_EQ(ErrorOf([&] { g->LoadFromStream(&outside); }), "no error");
    EXPECT_EQ(g->Cells(1, 1), "in");
    EXPECT_EQ(g->Cells(9, 9), "");

    TStringStream bad("2,2\r\n1,1,in\r\nx,0,bad\r\n");
    auto h = MakeGrid(1, 1, 0);
    h->SetCellEx(0, 0, "mine");
    EXPECT_TRUE(ErrorOf([&] { h->LoadFromStream(&bad); }).starts_with("EConvertError"));
    // Nothing of the stream is taken: the grid is as it was.
    EXPECT_EQ(h->ColCount(), 1);
    EXPECT_EQ(h->Cells(0, 0), "mine");
}

} // namespace
