// The packed cell store: texts, properties ownership and structural moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "components/grid/Ravbase.h"
#include "components/grid/RavbaseStore.h"
#include "GridTestSupport.h"

TEST(CellStore, KeepsTextsOfAnyLengthAndColumn)
{
    TCellStore s;
    EXPECT_EQ(s.Text(3, 5), "");
    s.SetText(3, 5, "abc");
    s.SetText(0, 5, std::string(300, 'x')); // a length above one byte of length prefix
    s.SetText(200, 5, "far");
    EXPECT_EQ(s.Text(3, 5), "abc");
    EXPECT_EQ(s.Text(0, 5), std::string(300, 'x'));
    EXPECT_EQ(s.Text(200, 5), "far");
    EXPECT_EQ(s.Text(1, 5), "");
    s.SetText(3, 5, "xyz"); // same length, in place
    s.SetText(0, 5, "");
    EXPECT_EQ(s.Text(3, 5), "xyz");
    EXPECT_EQ(s.Text(0, 5), "");
    EXPECT_EQ(s.Text(200, 5), "far");
    // Writing a text taken from the store itself.
    s.SetText(1, 5, s.TextView(200, 5));
    EXPECT_EQ(s.Text(1, 5), "far");

    // A row filled cell by cell past every size its counts take (cells, bytes), with gaps, long
    // texts and texts taken from the row itself, reads as a plain list of the same texts.
    std::vector<std::string> ref;
    for (int c = 0; c < 20000; c += 1 + c % 3) {
        std::string t = c % 997 == 0 ? std::string(size_t(c % 5000 + 200), char('a' + c % 26)) : std::to_string(c);
        if (c % 501 == 0 && !ref.empty())
            t = std::string(s.TextView(c / 2, 7));
        if (c % 501 == 0 && !ref.empty())
            s.SetText(c, 7, s.TextView(c / 2, 7));
        else
            s.SetText(c, 7, t);
        ref.resize(size_t(c) + 1);
        ref[size_t(c)] = t;
    }
    for (size_t c = 0; c < ref.size() + 2; ++c)
        ASSERT_EQ(s.Text(int(c), 7), c < ref.size() ? ref[c] : "") << "column " << c;
}

TEST(CellStore, RowAndColumnMovesCarryTexts)
{
    TCellStore s;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            s.SetText(c, r, std::to_string(c * 10 + r));
    s.MoveRow(0, 3);
    EXPECT_EQ(s.Text(0, 3), "0");
    EXPECT_EQ(s.Text(0, 0), "1");
    s.SwapCols(0, 2);
    EXPECT_EQ(s.Text(2, 3), "0");
    EXPECT_EQ(s.Text(0, 3), "20");
    s.InsertCols(1, 2);
    EXPECT_EQ(s.Text(1, 3), "");
    EXPECT_EQ(s.Text(3, 3), "10");
    s.DeleteCols(1, 2);
    EXPECT_EQ(s.Text(1, 3), "10");
    s.InsertRows(1, 1);
    EXPECT_EQ(s.Text(0, 1), "");
    EXPECT_EQ(s.Text(0, 2), "22");
    s.MoveRowsToEnd(0, 2, 6);
    EXPECT_EQ(s.Text(0, 0), "22");
    EXPECT_EQ(s.Text(0, 5), "");
    EXPECT_EQ(s.Text(0, 4), "21");
}

// Row operations at both ends and in the middle, many times over so that the
// rows wrap around the ring, agree with a plain list of the same rows.
TEST(CellStore, RowOperationsAgreeWithAPlainList)
{
    TCellStore s;
    std::vector<std::string> ref;
    int next = 0;
    auto put = [&](size_t r) {
        ref[r] = "r" + std::to_string(next++);
        s.SetText(1, int(r), ref[r]);
    };
    ref.resize(40);
    for (size_t r = 0; r < ref.size(); ++r)
        put(r);
    struct Op {
        char kind; // i insert, d delete, m move, e move to end
        int where; // 0 first, 1 middle, 2 near the end
        int count;
    };
    const Op ops[] = {{'i', 0, 1}, {'d', 0, 1}, {'i', 1, 3}, {'d', 1, 2}, {'i', 2, 1}, {'d', 2, 1},
                      {'m', 0, 1}, {'m', 2, 1}, {'e', 0, 2}, {'e', 1, 3}, {'i', 0, 5}, {'d', 0, 4}};
    for (int round = 0; round < 30; ++round)
        for (const Op& op : ops) {
            const int n = int(ref.size());
            const int at = op.where == 0 ? 0 : op.where == 1 ? n / 2 : n - op.count;
            switch (op.kind) {
            case 'i':
                s.InsertRows(at, op.count);
                ref.insert(ref.begin() + at, size_t(op.count), std::string());
                for (int k = 0; k < op.count; ++k)
                    put(size_t(at + k));
                break;
            case 'd':
                s.DeleteRows(at, op.count);
                ref.erase(ref.begin() + at, ref.begin() + at + op.count);
                break;
            case 'm': {
                const int to = n - 1 - at;
                s.MoveRow(at, to);
                std::string v = ref[size_t(at)];
                ref.erase(ref.begin() + at);
                ref.insert(ref.begin() + to, v);
                break;
            }
            case 'e':
                s.MoveRowsToEnd(at, op.count, n);
                std::rotate(ref.begin() + at, ref.begin() + at + op.count, ref.end());
                break;
            }
            ASSERT_EQ(s.StoredRows(), int(ref.size()));
            for (size_t r = 0; r < ref.size(); ++r)
                ASSERT_EQ(s.Text(1, int(r)), ref[r]) << "round " << round << " op " << op.kind << " row " << r;
        }
}

// Reads and writes that go left to right, jump back, change lengths and the columns between
// them, over rows that swap, move and go, read as a plain table of the same texts: a look-up
// never starts from where a row's block stood before it changed.
TEST(CellStore, MixedEditsAgreeWithAPlainTable)
{
    TCellStore s;
    std::vector<std::vector<std::string>> ref(4);
    unsigned seed = 12345;
    auto rnd = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto cell = [&](size_t r, size_t c) { return c < ref[r].size() ? ref[r][c] : std::string(); };
    for (int step = 0; step < 20000; ++step) {
        const size_t r = rnd(4);
        const size_t c = rnd(60);
        switch (rnd(8)) {
        case 0:
        case 1:
        case 2: {
            // Mostly the same length as before, sometimes another.
            std::string t = cell(r, c);
            t = rnd(3) == 0 || t.empty() ? std::string(rnd(140), char('a' + rnd(26))) : std::string(t.size(), char('A' + rnd(26)));
            s.SetText(int(c), int(r), t);
            if (ref[r].size() <= c)
                ref[r].resize(c + 1);
            ref[r][c] = t;
            break;
        }
        case 3:
            s.InsertCols(int(c), 1);
            for (auto& row : ref)
                if (c < row.size())
                    row.insert(row.begin() + long(c), std::string());
            break;
        case 4:
            s.DeleteCols(int(c), 1);
            for (auto& row : ref)
                if (c < row.size())
                    row.erase(row.begin() + long(c));
            break;
        case 5: {
            const size_t to = rnd(4);
            s.SwapRows(int(r), int(to));
            std::swap(ref[r], ref[to]);
            break;
        }
        default:
            // Reading along a stretch of the row, as a saver does.
            for (size_t k = c; k < c + 10; ++k)
                ASSERT_EQ(s.Text(int(k), int(r)), cell(r, k)) << "step " << step;
            break;
        }
    }
    for (size_t r = 0; r < ref.size(); ++r)
        for (size_t c = 0; c < 70; ++c)
            ASSERT_EQ(s.Text(int(c), int(r)), cell(r, c)) << r << " " << c;
}

// Savers read a row at a time; what they read must be what cell-by-cell reading gives,
// whatever merges, hooks or unstored cells the row has.
TEST(GridRowRead, GivesWhatReadingEachCellGives)
{
    struct Case {
        const char* Name;
        std::function<void(TRavArodozIdad&)> SetUp;
    };
    const Case cases[] = {
        {"plain", [](TRavArodozIdad&) {}},
        {"merged", [](TRavArodozIdad& g) { g.MergeCells(1, 1, 2, 2); }},
        {"colored cells", [](TRavArodozIdad& g) { g.GetCellProperties(3, 2)->SetBrushColor(clRed); }},
        {"display hook", [](TRavArodozIdad& g) {
             g.OnGetDisplText = [](TObject*, int c, int r, AnsiString& v) { v = "<" + v + ">" + std::to_string(c + r); };
         }},
        {"short rows", [](TRavArodozIdad& g) {
             g.SetCellEx(4, 2, "");
             g.SetCellEx(3, 2, "");
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        auto g = MakeGrid(5, 4);
        FillCoords(*g);
        k.SetUp(*g);
        // One column past the grid and a row past the store read as empty, as cells do.
        for (int r = 0; r <= 5; ++r) {
            std::vector<std::string_view> texts(6);
            std::vector<AnsiString> bufs(6);
            g->GetRowEx(r, texts, bufs);
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(texts[size_t(c)], g->GetCellEx(c, r)) << "cell " << c << "," << r;
        }
    }
}
