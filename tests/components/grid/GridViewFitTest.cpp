// A grid scrolled far down or right whose rows or columns become fewer (or smaller, or
// whose window grows) shows them from where nothing is hidden without a scroll bar to
// reach it: on the rendered window the first data cell's text is there, and wherever rows
// or columns lie out of view a scroll bar is drawn.
#include <gtest/gtest.h>

#include <functional>

#include "components/grid/Ravgrid.h"
#include "platform/forms/Form.h"
#include "platform/forms/Render.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/components/grid/GridViewCheck.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestOutput.h"

namespace {

bool Reddish(TColor c)
{
    const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
    return r > 180 && g < 90 && b < 90;
}

// Black text on white; the first data cell's text alone is red.
TRavArodozIdad* MakeScrolledGrid(TForm* Form, int Cols, int Rows, int FixedCols, int FixedRows)
{
    auto* g = new TRavArodozIdad(Form);
    g->SetParent(Form);
    g->SetBounds(0, 0, 400, 220);
    g->SetScrollBars(ssBoth);
    g->SetDefaultColWidth(60);
    g->SetColCountEx(Cols);
    g->SetRowCountEx(Rows);
    g->SetFixedRowsEx(FixedRows);
    g->SetFixedColsEx(FixedCols);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            g->SetCellEx(c, r, "W" + std::to_string(c) + "," + std::to_string(r));
    g->SetFontColors(FixedCols, FixedRows, clRed);
    g->SetShowSelection(false); // the current cell, the first one, would show in the selection's colours
    // Looking at the last row and column, as after reading step 1000.
    g->SetTopRow(Rows);
    g->SetLeftCol(Cols);
    return g;
}

struct TShrinkCase {
    const char* Name;
    int Cols, Rows, FixedCols, FixedRows;
    std::function<void(TRavArodozIdad*)> Shrink;
};

} // namespace

TEST(GridViewFit, FewerRowsOrColumnsShowTheFirstCellAndKeepEveryHiddenOneReachable)
{
    const TShrinkCase cases[] = {
        {"rows fewer", 4, 1001, 0, 1, [](TRavArodozIdad* g) { g->SetRowCountEx(6); }},
        {"columns fewer", 30, 5, 0, 1, [](TRavArodozIdad* g) { g->SetColCountEx(4); }},
        {"both fewer, fixed rows and columns", 30, 1001, 1, 2,
            [](TRavArodozIdad* g) {
                g->SetRowCountEx(7);
                g->SetColCountEx(5);
            }},
        {"rows hidden", 4, 1001, 0, 1, [](TRavArodozIdad* g) { g->HideRows(6, 1000); }},
        {"columns hidden", 30, 5, 0, 1, [](TRavArodozIdad* g) { g->HideColumns(4, 29); }},
        // Six columns fit beside no vertical bar but not beside one: fewer rows take the bar
        // away, and with it the need to scroll sideways.
        {"fewer rows end the sideways scrolling", 6, 1001, 0, 1, [](TRavArodozIdad* g) { g->SetRowCountEx(3); }},
        {"columns narrower", 12, 5, 0, 1,
            [](TRavArodozIdad* g) {
                for (int c = 0; c < 12; ++c)
                    g->SetColWidths(c, 30);
            }},
        {"window larger", 12, 40, 0, 1, [](TRavArodozIdad* g) { g->SetBounds(0, 0, 800, 1100); }},
    };
    for (const TShrinkCase& k : cases) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 820, 1120);
        TRavArodozIdad* g = MakeScrolledGrid(&form, k.Cols, k.Rows, k.FixedCols, k.FixedRows);
        if (k.Cols == 6)
            g->SetBounds(0, 0, 6 * 60 + 2 * g->FrameWidth() + 8, 220);
        g->SetLeftCol(k.Cols);
        ASSERT_GT(g->TopRow() + g->LeftCol(), k.FixedRows + k.FixedCols) << k.Name;
        TBitmap before;
        RenderControl(g, &before);
        ExpectNothingOutOfReach(g, before, k.Name);

        k.Shrink(g);
        TBitmap shot;
        RenderControl(g, &shot);
        if (k.Cols == 30 && k.Rows == 1001) {
            ASSERT_TRUE(SaveControlToPng(g, TestOutputPath("grid_view_fit.png"))) << k.Name;
        }
        // The first data cell's text, in red, is on the screen where that cell is.
        const TRect red = InkWhere(&shot, Reddish);
        const TRect at = g->CellRect(k.FixedCols, k.FixedRows);
        const int f = g->FrameWidth();
        const TRect cell(at.Left + f, at.Top + f, at.Right + f, at.Bottom + f);
        EXPECT_FALSE(red.IsEmpty()) << k.Name << ": the first cell's text is not on the screen";
        EXPECT_TRUE(!red.IsEmpty() && red.Left >= cell.Left && red.Right <= cell.Right && red.Top >= cell.Top &&
                    red.Bottom <= cell.Bottom)
            << k.Name;
        ExpectNothingOutOfReach(g, shot, k.Name);
    }
}
