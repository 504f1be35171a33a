// Drag and drop on and out of the grid, headless through the platform's drag helpers:
// texts pasted where they land, files loaded, columns reported, cells dragged out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "components/grid/Ragdd.h"
#include "components/grid/Ravgrid.h"
#include "components/grid/RavgridDropTarget.h"
#include "components/grid/RavobjWindows.h"
#include "platform/forms/Form.h"
#include "platform/forms/Render.h"
#include "platform/forms/TestInput.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"

namespace {

// A grid that records the files it is asked to load.
struct FileGrid : TRavArodozIdad {
    using TRavArodozIdad::TRavArodozIdad;
    // Each entry joins the Workbook flag, as "xls:" or "csv:", with the file name, so one
    // comparison shows both that a file reached the loader and which kind it was taken for.
    std::vector<AnsiString> loaded;
    // Records the call instead of reading the file, so the /tmp names in the test cases need not
    // exist on disk.
    void LoadDroppedFile(const AnsiString& FileName, bool Workbook) override
    {
        loaded.push_back((Workbook ? "xls:" : "csv:") + FileName);
    }
};

// A window with a six-column drop target, one fixed row and one fixed column. The form owns the
// grid, so g is a plain pointer that stays valid as long as the struct and is not deleted here.
struct DropForm {
    TForm form{nullptr};
    FileGrid* g;
    // The default of 8 rows gives data rows 1 to 7. The scrolling test asks for 40, so that the
    // grid's 200 pixels cannot show them at once.
    explicit DropForm(int Rows = 8)
    {
        form.SetBounds(0, 0, 420, 260);
        g = new FileGrid(&form);
        g->SetParent(&form);
        g->SetBounds(0, 0, 400, 200);
        g->SetDefaultColWidth(60);
        g->SetColCountEx(6);
        g->SetRowCountEx(Rows);
        g->SetFixedRowsEx(1);
        g->SetFixedColsEx(1);
        g->SetOptions(g->Options() | goEditing);
        g->DragDropSettings()->SetOleDropTarget(true);
        form.Show();
    }
    // The result is in the grid's client coordinates, which DropFromOutside and DropOn take. A
    // test that calls the drop handler directly must convert it with ClientToScreen first.
    TPoint Centre(int c, int r) const
    {
        const TRect R = g->CellRect(c, r);
        return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    }
    // Returns the effect the grid answered with. DROPEFFECT_NONE means that the drop was refused.
    int DropText(int c, int r, const AnsiString& text)
    {
        TDragData d;
        d.HasText = true;
        d.Text = text;
        const TPoint p = Centre(c, r);
        return TestInput::DropFromOutside(g, p.x, p.y, d);
    }
};

TEST(GridDrop, TextIsPastedWhereItLandsAndSelected)
{
    // Without insertion the two pasted lines overwrite rows 3 and 4. With it they become new rows:
    // the count goes from 8 to 10, and "old3" moves from row 3 to row 5 and "old4" from 4 to 6.
    for (bool insert : {false, true}) {
        DropForm f;
        TRavArodozIdad* g = f.g;
        ASSERT_TRUE(g->DragDropSettings()->OleDropTargetRegistered());
        g->DragDropSettings()->SetOleInsertRows(insert);
        g->SetCellEx(2, 3, "old3");
        g->SetCellEx(2, 4, "old4");
        // Starts at a rectangle no drop can give, so the comparison below fails if OnOleDropped is
        // not raised.
        TGridRect dropped{-1, -1, -1, -1};
        g->OnOleDropped = [&](TObject*, TGridRect& R) { dropped = R; };
        // Tabs part the columns and line breaks the rows. The break at the end of the text starts
        // no third row, as the reported rectangle ends at row 4.
        EXPECT_EQ(f.DropText(2, 3, "a\tb\r\nc\td\r\n"), DROPEFFECT_MOVE);
        EXPECT_EQ(g->GetCellEx(2, 3), "a");
        EXPECT_EQ(g->GetCellEx(3, 3), "b");
        EXPECT_EQ(g->GetCellEx(2, 4), "c");
        EXPECT_EQ(g->GetCellEx(3, 4), "d");
        EXPECT_EQ(g->RowCount(), insert ? 10 : 8);
        EXPECT_EQ(g->GetCellEx(2, 5), insert ? "old3" : "");
        EXPECT_EQ(g->GetCellEx(2, 6), insert ? "old4" : "");
        // The rectangle reads left, top, right, bottom: columns 2 to 3 and rows 3 to 4. It is the
        // pasted block, not just the cell under the pointer.
        EXPECT_EQ(dropped, (TGridRect{2, 3, 3, 4}));
        EXPECT_EQ(g->Selection(), dropped);
        EXPECT_FALSE(g->ArrowWindow(arrLeft)->Visible());
    }
}

// A drop can be turned down at three points: by OnOleDrop when it lands, by the grid itself over a
// header, and by OnOleDragOver while the pointer moves. In none of them may a cell change.
TEST(GridDrop, RefusedDropsChangeNothing)
{
    DropForm f;
    TRavArodozIdad* g = f.g;
    g->SetCellEx(2, 3, "keep");
    std::vector<AnsiString> asked;
    // The handler gets the row before the column, while SetCellEx takes the column first. A drop
    // on column 2, row 3 is therefore logged as "3,2".
    g->OnOleDrop = [&](TObject*, int r, int c, const AnsiString& data, bool& allow) {
        asked.push_back(std::to_string(r) + "," + std::to_string(c) + ":" + data);
        allow = false;
    };
    TGridRect dropped{-1, -1, -1, -1};
    g->OnOleDropped = [&](TObject*, TGridRect& R) { dropped = R; };
    // Kept for the check on OnOleDropped: after a refusal the selection it reports must still be
    // this one.
    const TGridRect before = g->Selection();
    f.DropText(2, 3, "x\ty");
    EXPECT_EQ(asked, std::vector<AnsiString>{"3,2:x\ty"});
    EXPECT_EQ(g->GetCellEx(2, 3), "keep");
    EXPECT_EQ(g->GetCellEx(3, 3), "");
    // The event is raised even though nothing was pasted. Its rectangle is the unchanged
    // selection, no longer the -1 values it started with.
    EXPECT_EQ(dropped, before);

    // Over a header row the drop is refused before it lands; the arrows stay hidden.
    g->OnOleDrop = nullptr;
    // With OnOleDrop cleared, no handler is left to object, so this refusal is the grid's own rule
    // for row 0.
    EXPECT_EQ(f.DropText(2, 0, "h"), DROPEFFECT_NONE);
    EXPECT_EQ(g->GetCellEx(2, 0), "");
    EXPECT_FALSE(g->ArrowWindow(arrLeft)->Visible());
    // The application may refuse a position while dragging.
    g->OnOleDragOver = [](TObject*, int, int, bool& allow) { allow = false; };
    EXPECT_EQ(f.DropText(2, 3, "z"), DROPEFFECT_NONE);
    EXPECT_EQ(g->GetCellEx(2, 3), "keep");
}

// The extension decides, whatever its case: DATA.CSV counts as a CSV file. A list of two files
// loads neither of them.
TEST(GridDrop, ASingleCsvOrWorkbookFileIsLoaded)
{
    struct Case {
        std::vector<AnsiString> files;
        std::vector<AnsiString> loaded;
    };
    const Case cases[] = {
        {{"/tmp/data.csv"}, {"csv:/tmp/data.csv"}},
        {{"/tmp/DATA.CSV"}, {"csv:/tmp/DATA.CSV"}},
        {{"/tmp/book.xls"}, {"xls:/tmp/book.xls"}},
        {{"/tmp/a.csv", "/tmp/b.csv"}, {}}, // two files: ignored
        {{"/tmp/notes.txt"}, {}},
    };
    for (const Case& c : cases) {
        DropForm f;
        std::vector<AnsiString> asked;
        // The handler leaves its allow argument alone, so the load goes ahead and the handler just
        // records what it was asked.
        f.g->OnOleDrop = [&](TObject*, int r, int col, const AnsiString& data, bool&) {
            asked.push_back(std::to_string(r) + "," + std::to_string(col) + ":" + data);
        };
        TDragData d;
        d.Files = c.files;
        const TPoint p = f.Centre(2, 2);
        TestInput::DropFromOutside(f.g, p.x, p.y, d);
        EXPECT_EQ(f.g->loaded, c.loaded) << c.files[0];
        // The application is asked once for a file that will be loaded and not at all for an
        // ignored one, so both lists have the same length.
        EXPECT_EQ(asked.size(), c.loaded.size());
        if (!asked.empty()) {
            // A file belongs to no cell, so row and column arrive as -1, and the data argument
            // carries the file name.
            EXPECT_EQ(asked[0], "-1,-1:" + c.files[0]);
        }
    }
    // Refused by the application: not loaded.
    DropForm f;
    f.g->OnOleDrop = [](TObject*, int, int, const AnsiString&, bool& allow) { allow = false; };
    TDragData d;
    d.Files = {"/tmp/data.csv"};
    TestInput::DropFromOutside(f.g, 80, 60, d);
    EXPECT_TRUE(f.g->loaded.empty());
}

// Uses the grid's real loader, not the recording one, so here the file must exist and hold
// readable lines.
TEST(GridDrop, ADroppedCsvFileFillsTheGrid)
{
    TForm form(nullptr);
    auto* g = new TRavArodozIdad(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 300, 150);
    g->SetColCountEx(3);
    g->SetRowCountEx(3);
    g->DragDropSettings()->SetOleDropTarget(true);
    form.Show();
    const auto path = TestDir("griddrop") / "dropped.csv";
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the drop reads it.
    std::ofstream(path) << "Freq,Cp\r\n100,1.5\r\n200,2.5\r\n";
    TDragData d;
    d.Files = {path.string()};
    TestInput::DropFromOutside(g, 80, 40, d);
    std::filesystem::remove(path);
    AnsiString all;
    // Joins the cells row by row with "|" after each. Finding "200|2.5|" proves that the values
    // stand side by side, without fixing the cell at which the data starts.
    for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c)
            all += g->GetCellEx(c, r) + "|";
    EXPECT_NE(all.find("Freq|Cp|"), AnsiString::npos) << all;
    EXPECT_NE(all.find("200|2.5|"), AnsiString::npos) << all;
}

TEST(GridDrop, RichTextGoesIntoOneCellWhenSwitchedOn)
{
    DropForm f;
    // The drag offers plain text and RTF together. The OleDropRTF setting alone decides which of
    // the two the same data ends up as.
    TDragData d;
    d.HasText = true;
    d.Text = "plain\tx";
    d.HasRTF = true;
    d.RTF = "{\\rtf1 plain}";
    const TPoint p = f.Centre(1, 2);
    f.g->DragDropSettings()->SetOleDropRTF(true);
    TestInput::DropFromOutside(f.g, p.x, p.y, d);
    // The cell holds the RTF source itself, and the tab of the plain text plays no part, so the
    // cell to the right stays empty.
    EXPECT_EQ(f.g->GetCellEx(1, 2), "{\\rtf1 plain}");
    EXPECT_EQ(f.g->GetCellEx(2, 2), "");
    // With the switch off, the second drop overwrites the RTF in the same cell with the plain
    // text, which the tab splits over columns 1 and 2.
    f.g->DragDropSettings()->SetOleDropRTF(false);
    TestInput::DropFromOutside(f.g, p.x, p.y, d);
    EXPECT_EQ(f.g->GetCellEx(1, 2), "plain");
    EXPECT_EQ(f.g->GetCellEx(2, 2), "x");
}

TEST(GridDrop, ColumnDragShowsArrowsOnlyOverDataHeaders)
{
    DropForm f;
    TRavArodozIdad* g = f.g;
    // The handler is called directly, because DropFromOutside runs a whole drop and the arrows
    // have to be looked at while the drag is still over the grid.
    TDropTargetHandler* h = DropTargetOf(g);
    ASSERT_NE(h, nullptr);
    // A column drag with empty texts. The 4 is the dragged column, which OnOleDropCol hands back
    // below.
    const TDragData col = Ragdd::TSourceDataObject("", "", 4).DragData();
    struct Case {
        int c, r;
        bool allowed;
    };
    // A data cell, the header over the fixed column, and the header of a data column. Just the
    // last is a place for a column.
    const Case cases[] = {{2, 3, false}, {0, 0, false}, {3, 0, true}};
    for (const Case& c : cases) {
        const TPoint p = g->ClientToScreen(f.Centre(c.c, c.r));
        // Entering the grid is accepted at all three points. Whether the position itself will do
        // is answered by DragOver.
        EXPECT_NE(h->DragEnter(col, 0, p), DROPEFFECT_NONE);
        EXPECT_EQ(h->DragOver(0, p) != DROPEFFECT_NONE, c.allowed) << c.c << "," << c.r;
        EXPECT_EQ(g->ArrowWindow(arrUp)->Visible(), c.allowed);
        EXPECT_EQ(g->ArrowWindow(arrDown)->Visible(), c.allowed);
        EXPECT_FALSE(g->ArrowWindow(arrLeft)->Visible());
        // Both arrows stand at the column's left edge, one from the header's bottom down, the
        // other 8 pixels above its top. Over row 0 that second place lies outside the grid's
        // client area, which a child window could not show.
        if (c.allowed) {
            // Windows of their own, placed on the screen: the one above the header shows whole.
            const TRect R = g->CellRect(c.c, c.r);
            EXPECT_EQ(g->ArrowWindow(arrUp)->Parent(), nullptr);
            TArrowWindow* up = g->ArrowWindow(arrUp);
            TArrowWindow* down = g->ArrowWindow(arrDown);
            EXPECT_EQ(TPoint(up->Left(), up->Top()), g->ClientToScreen(TPoint(R.Left, R.Bottom)));
            EXPECT_EQ(TPoint(down->Left(), down->Top()), g->ClientToScreen(TPoint(R.Left, R.Top - 8)));
        }
        // Ends this drag before the next case enters, so the arrows checked there come from that
        // case alone.
        h->DragLeave();
        EXPECT_FALSE(g->ArrowWindow(arrUp)->Visible());
    }
    // Dropped on a header: reported, nothing moved.
    std::vector<int> reported;
    g->OnOleDropCol = [&](TObject*, int r, int c, int dragged) { reported = {r, c, dragged}; };
    g->SetCellEx(3, 0, "H3");
    const TPoint p = f.Centre(3, 0);
    EXPECT_NE(TestInput::DropFromOutside(g, p.x, p.y, col), DROPEFFECT_NONE);
    // Row 0 and column 3 are the header dropped on, and 4 is the dragged column. Acting on it is
    // left to the application, so the header text below is unchanged.
    EXPECT_EQ(reported, (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(g->GetCellEx(3, 0), "H3");
}

TEST(GridDrop, TextDragBelowTheLastVisibleRowScrollsDown)
{
    DropForm f(40);
    TRavArodozIdad* g = f.g;
    TDropTargetHandler* h = DropTargetOf(g);
    TDragData d;
    d.HasText = true;
    d.Text = "t";
    // The first row that does not fit completely, since TopRow plus the number of whole visible
    // rows is the index just below them.
    const int below = g->TopRow() + g->VisibleRowCount();
    const int top = g->TopRow();
    const TRect R = g->CellRect(2, below);
    // The test needs a strip of that row inside the grid; without it the pointer would be outside
    // and no cell would be hit.
    ASSERT_LT(R.Top, g->ClientHeight()); // partly in view
    const TPoint p = g->ClientToScreen(TPoint(R.Left + 5, R.Top + 2));
    // DragEnter hands over the data that DragOver then judges, so it has to come first. The
    // DragOver over the cut-off row scrolls by exactly one row.
    h->DragEnter(d, 0, p);
    h->DragOver(0, p);
    EXPECT_EQ(g->TopRow(), top + 1);
    EXPECT_TRUE(g->ArrowWindow(arrLeft)->Visible());
    ASSERT_TRUE(SaveControlToPng(&f.form, TestOutputPath("grid_drop_arrow.png")));
    h->DragLeave();
    EXPECT_FALSE(g->ArrowWindow(arrLeft)->Visible());
}

// Two grids on one form: cells and columns dragged from one to the other with the mouse.
struct TwoGrids {
    // Holds the receiving grid and the form. The source grid is created on that same form, which
    // owns it as well.
    DropForm target;
    TRavArodozIdad* src;
    TwoGrids()
    {
        src = new TRavArodozIdad(&target.form);
        src->SetParent(&target.form);
        // Starts at y 205, just below the target's height of 200, so the two grids do not overlap.
        src->SetBounds(0, 205, 400, 50);
        src->SetDefaultColWidth(60);
        src->SetColCountEx(4);
        src->SetRowCountEx(3);
        src->SetFixedRowsEx(1);
        src->SetFixedColsEx(0);
        // Range selection lets a block of cells be dragged, and editing is switched off so that a
        // press in a cell does not start an edit.
        src->SetOptions((src->Options() | goRangeSelect) & ~goEditing);
        src->DragDropSettings()->SetOleDropSource(true);
        for (int c = 0; c < 4; ++c) {
            src->SetCellEx(c, 0, "H" + std::to_string(c));
            src->SetCellEx(c, 1, "a" + std::to_string(c));
            src->SetCellEx(c, 2, "b" + std::to_string(c));
        }
    }
    // Presses in (c, r) of the source and moves 10 pixels right.
    void Drag(int c, int r)
    {
        // The 10 pixel move with the left button held is what starts the drag. Where it ends must
        // be arranged before this call, with DropOn, DragAlong or CancelNextDrag.
        const TRect R = src->CellRect(c, r);
        const int x = (R.Left + R.Right) / 2, y = (R.Top + R.Bottom) / 2;
        TestInput::MouseDown(src, x, y);
        TestInput::MouseMove(src, x + 10, y, ssLeft);
        TestInput::MouseUp(src, x + 10, y);
    }
};

TEST(GridDrag, SelectedCellsAreMovedOrCopiedToAnotherGrid)
{
    // The same drag with no key is a move and with Ctrl a copy.
    for (TShiftState shift : {TShiftState(0), TShiftState(ssCtrl)}) {
        TwoGrids t;
        t.src->SetSelection(TGridRect{1, 1, 2, 2});
        std::vector<int> stops;
        t.src->OnOleDragStop = [&](TObject*, int effect) { stops.push_back(effect); };
        const TPoint p = t.target.Centre(2, 3);
        // Arranged before the mouse is pressed, because the drag runs to its end inside t.Drag.
        TestInput::DropOn(t.target.g, p.x, p.y, shift);
        t.Drag(1, 1);
        // The block keeps its shape: "a1" from (1,1) lands on (2,3), so "b2" from (2,2), one right
        // and one down, lands on (3,4).
        EXPECT_EQ(t.target.g->GetCellEx(2, 3), "a1");
        EXPECT_EQ(t.target.g->GetCellEx(3, 4), "b2");
        const bool move = !(shift & ssCtrl);
        EXPECT_EQ(stops, std::vector<int>{move ? DROPEFFECT_MOVE : DROPEFFECT_COPY});
        // A move clears the cells it took; a copy keeps them.
        EXPECT_EQ(t.src->GetCellEx(1, 1), move ? "" : "a1");
        EXPECT_EQ(t.src->GetCellEx(2, 2), move ? "" : "b2");
        // Column 0 was outside the selection, so even a move leaves it alone.
        EXPECT_EQ(t.src->GetCellEx(0, 1), "a0");
    }
}

TEST(GridDrag, RefusedDragSelectsAndCancelledDragKeepsTheCells)
{
    TwoGrids t;
    t.src->SetSelection(TGridRect{1, 1, 1, 1});
    // The application's refusal comes before the start is reported, so OnOleDragStart stays
    // silent.
    t.src->OnOleDrag = [](TObject*, int, int, const AnsiString&, bool& allow) { allow = false; };
    bool started = false;
    t.src->OnOleDragStart = [&](TObject*, int, int) { started = true; };
    t.Drag(1, 1);
    EXPECT_FALSE(started);
    t.src->OnOleDrag = nullptr;
    // Selects the cell again, since a refused drag goes on as an ordinary mouse selection and may
    // have changed it.
    t.src->SetSelection(TGridRect{1, 1, 1, 1});
    // This time the drag starts, which OnOleDragStart shows, but ends without a drop. The source
    // must clear its cells just after a completed move, so "a1" stays.
    TestInput::CancelNextDrag(t.target.g);
    t.Drag(1, 1);
    EXPECT_TRUE(started);
    EXPECT_EQ(t.src->GetCellEx(1, 1), "a1");
}

TEST(GridDrag, HeaderDragCarriesTheColumn)
{
    TwoGrids t;
    // Without a header drag switched on here, the source's column would not be offered to the
    // other grid.
    t.src->DragDropSettings()->SetOleColumnDragDrop(true);
    std::vector<int> reported;
    t.target.g->OnOleDropCol = [&](TObject*, int r, int c, int dragged) { reported = {r, c, dragged}; };
    std::vector<int> stops;
    t.src->OnOleDragStop = [&](TObject*, int effect) { stops.push_back(effect); };
    const TPoint p = t.target.Centre(4, 0);
    TestInput::DropOn(t.target.g, p.x, p.y);
    t.Drag(2, 0);
    // Dropped on row 0, column 4 of the target, carrying column 2 of the source.
    EXPECT_EQ(reported, (std::vector<int>{0, 4, 2}));
    EXPECT_EQ(stops, std::vector<int>{DROPEFFECT_MOVE});
    EXPECT_FALSE(t.src->PopupButton()->Visible());
    // The effect is a move, yet the source header keeps its text: a column drag only reports,
    // unlike a drag of cells.
    EXPECT_EQ(t.src->GetCellEx(2, 0), "H2");
}

// While a column header is dragged, its caption box follows the pointer on the screen: at
// every step of the drag its window stands with its left at the pointer's x and its bottom
// at the pointer's y.
TEST(GridDrag, TheDraggedHeaderFollowsThePointer)
{
    TwoGrids t;
    t.src->DragDropSettings()->SetOleColumnDragDrop(true);
    TPopupButton* b = t.src->PopupButton();
    ASSERT_NE(b, nullptr);
    // The points lie over data cells as well as a header, since the caption box has to follow
    // wherever the pointer goes.
    const std::vector<TPoint> path = {t.target.Centre(1, 3), t.target.Centre(2, 2), TPoint(250, 40),
                                      t.target.Centre(4, 0)};
    std::vector<TPoint> seen, wanted;
    // Set up before the drag, and called once for each point of the path. Comparing the two lists
    // at the end also catches a step that is missing or doubled.
    TestInput::DragAlong(t.target.g, path, [&] {
        const TRect shown = TestInput::ShownWindowRect(b);
        // The box has the size of the dragged header cell: the width of column 2 and the height of
        // row 0.
        EXPECT_EQ(shown.Width(), t.src->ColWidths(2));
        EXPECT_EQ(shown.Height(), t.src->RowHeights(0));
        seen.push_back(TPoint(shown.Left, shown.Bottom));
        if (seen.size() == 3) {
            EXPECT_TRUE(SaveControlToPng(b, TestOutputPath("grid_dragged_header.png")));
        }
    });
    t.Drag(2, 0);
    for (const TPoint& p : path)
        wanted.push_back(TestInput::ShownScreenPoint(t.target.g, p));
    EXPECT_EQ(seen, wanted);
    // Once the drag has ended, the window is no longer on the screen, so its shown rectangle is
    // empty.
    EXPECT_TRUE(TestInput::ShownWindowRect(b).IsEmpty());
}

TEST(GridDrag, RowsMovedWithinTheGridLandAndLeaveTheirOldPlace)
{
    for (bool entire : {false, true}) {
        DropForm f(6);
        TRavArodozIdad* g = f.g;
        g->SetOptions((g->Options() | goRowSelect) & ~goEditing);
        g->Navigation()->SetAllowClipboardAlways(true);
        TDragDropSettings* s = g->DragDropSettings();
        s->SetOleDropSource(true);
        // Removing and inserting together turn the drop into a move of rows. Two rows come in and
        // two go out, so the count is 6 before and after.
        s->SetOleRemoveRows(true);
        s->SetOleInsertRows(true);
        s->SetOleEntireRows(entire);
        for (int r = 1; r < 6; ++r) {
            g->SetCellEx(0, r, "n" + std::to_string(r));
            g->SetCellEx(1, r, "r" + std::to_string(r));
            g->SetCellEx(2, r, "x" + std::to_string(r));
        }
        g->SetSelection(TGridRect{1, 4, 5, 5});
        // The press falls in row 4, inside the selection of rows 4 and 5, so it picks up those
        // rows. The drop is aimed at row 1.
        const TPoint to = f.Centre(2, 1), from = f.Centre(2, 4);
        TestInput::DropOn(g, to.x, to.y);
        TestInput::MouseDown(g, from.x, from.y);
        TestInput::MouseMove(g, from.x + 10, from.y, ssLeft);
        TestInput::MouseUp(g, from.x + 10, from.y);
        ASSERT_EQ(g->RowCount(), 6) << entire;
        std::vector<AnsiString> col1, col0;
        for (int r = 1; r < 6; ++r) {
            col1.push_back(g->GetCellEx(1, r));
            col0.push_back(g->GetCellEx(0, r));
        }
        // Inserting at row 1 pushes the sources from rows 4 and 5 down to 6 and 7, and the removal
        // must follow them there. Otherwise it would take r2 and r3.
        EXPECT_EQ(col1, (std::vector<AnsiString>{"r4", "r5", "r1", "r2", "r3"})) << entire;
        // The fixed column travels only with entire rows.
        EXPECT_EQ(col0, entire ? (std::vector<AnsiString>{"n4", "n5", "n1", "n2", "n3"})
                               : (std::vector<AnsiString>{"", "", "n1", "n2", "n3"}));
    }
}

} // namespace
