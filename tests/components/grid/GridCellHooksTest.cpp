// A descendant's overrides of the grid's cell hooks (SaveCell, GetDisplText) reach the
// writers and the sort, also those that read a whole row at once where no hook is set.
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "platform/core/Streams.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Path(const char* Name) { return (TestDir("gridcellhooks") / Name).string(); }

// Exports every value in angle brackets.
class TBracketSaveGrid : public TRavArodozIdad {
public:
    using TRavArodozIdad::TRavArodozIdad;
    AnsiString SaveCell(int ACol, int ARow) override { return "<" + TRavArodozIdad::SaveCell(ACol, ARow) + ">"; }
};

// Shows every text with a "!" after it, an empty one as "!" alone.
class TMarkedDisplGrid : public TRavArodozIdad {
public:
    using TRavArodozIdad::TRavArodozIdad;
    void GetDisplText(int ACol, int ARow, AnsiString& Value) override
    {
        TRavArodozIdad::GetDisplText(ACol, ARow, Value);
        Value += "!";
    }
};

// One row of the texts "a" and "", without fixed cells.
template <class Grid>
std::unique_ptr<Grid> OneRow()
{
    auto g = std::make_unique<Grid>(nullptr);
    g->SetColCountEx(2);
    g->SetRowCountEx(1);
    g->SetFixedRowsEx(0);
    g->SetFixedColsEx(0);
    g->SetCellEx(0, 0, "a");
    return g;
}

AnsiString StreamBytes(TRavArodozIdad& g)
{
    TMemoryStream ms;
    g.SaveToStream(&ms);
    return AnsiString(static_cast<const char*>(ms.Memory()), size_t(ms.Size()));
}

TEST(GridCellHooks, AnOverriddenSaveCellGivesEveryExportedValue)
{
    auto g = OneRow<TBracketSaveGrid>();
    g->SaveToCSV(Path("save.csv"));
    EXPECT_EQ(ReadBytes(Path("save.csv")), "<a>,<>\r\n");
    g->CSVDelimiter = ';';
    g->SaveWithHiddenColumns = true;
    g->SaveToCSV(Path("hidden.csv"));
    EXPECT_EQ(ReadBytes(Path("hidden.csv")), "<a>;<>\r\n");
    g->SaveToASCII(Path("save.txt"));
    EXPECT_EQ(ReadBytes(Path("save.txt")), "<a> <> \r\n");
    EXPECT_EQ(StreamBytes(*g), "2,1\r\ncw 0,64\r\ncw 1,64\r\n0,0,<a>\r\n1,0,<>\r\n");
}

TEST(GridCellHooks, AnOverriddenDisplayTextIsWhatTheTextFileAndCsvHold)
{
    auto g = OneRow<TMarkedDisplGrid>();
    g->SaveToFile(Path("displ.txt"));
    EXPECT_EQ(ReadBytes(Path("displ.txt")), "2,1\r\ncw 0,64\r\ncw 1,64\r\n0,0,a!\r\n1,0,!\r\n");
    g->SaveToCSV(Path("displ.csv"));
    EXPECT_EQ(ReadBytes(Path("displ.csv")), "a!,!\r\n");
}

TEST(GridCellHooks, TheSortComparesTheOverriddenDisplayText)
{
    // Shown as "9" - stored digit, so the shown order is the stored one reversed.
    class TReversedGrid : public TRavArodozIdad {
    public:
        using TRavArodozIdad::TRavArodozIdad;
        void GetDisplText(int ACol, int, AnsiString& Value) override
        {
            if (ACol == 1 && Value.size() == 1)
                Value[0] = char('9' - (Value[0] - '0'));
        }
    };
    TReversedGrid g(nullptr);
    g.SetColCountEx(2);
    g.SetRowCountEx(4);
    g.SetFixedRowsEx(1);
    g.SetFixedColsEx(0);
    const char* stored[] = {"1", "3", "2"};
    for (int r = 1; r <= 3; ++r) {
        g.SetCellEx(0, r, "r" + std::to_string(r));
        g.SetCellEx(1, r, stored[r - 1]);
    }
    g.SortSettings()->SetColumn(1);
    g.QSort();
    EXPECT_EQ(ColTexts(g, 0), (Texts{"", "r2", "r3", "r1"}));
}

} // namespace
