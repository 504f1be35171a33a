// The grid's hints on the screen: each test runs again on a virtual X server, moves the
// mouse as a user does and looks at what the display shows: the hint's own window, exposed
// where the hint belongs, with its text in the screen's picture, the focus left where it was.
#include <gtest/gtest.h>

#include "components/grid/Ravgrid.h"
#include "components/grid/RavgridHint.h"
#include "platform/forms/Form.h"
#include "platform/forms/HintWindow.h"
#include "platform/forms/Panel.h"
#include "platform/forms/Screen.h"
#include "platform/forms/TestInput.h"
#include "tests/support/OnScreen.h"
#include "tests/support/VirtualX.h"

namespace {

// A form at (FormLeft, FormTop) of the screen with a grid of 8 columns of 58 pixels.
struct TGridOnScreen {
    TForm Form{nullptr};
    TRavArodozIdad* Grid = nullptr;

    TGridOnScreen(int FormLeft, int FormTop, int Rows = 20)
    {
        Form.SetBounds(FormLeft, FormTop, 500, 300);
        Grid = new TRavArodozIdad(&Form);
        Grid->SetParent(&Form);
        Grid->SetBounds(8, 8, 480, 250);
        Grid->SetDefaultColWidth(58);
        Grid->SetColCountEx(8);
        Grid->SetRowCountEx(Rows);
        Grid->SetFixedRowsEx(1);
        Grid->SetFixedColsEx(1);
        for (int r = 1; r < Rows; ++r) {
            Grid->SetCellEx(0, r, std::to_string(r));
            Grid->SetCellEx(5, r, r % 3 == 0 ? "FAIL" : "PASS");
        }
        Form.Show();
        // On the screen before the mouse moves: the display server's news of the window
        // would otherwise come in the middle.
        EXPECT_TRUE(TestScreen::WaitExposed(&Form));
        Grid->SetFocus();
    }
};

// Where the screen shows the grid's client point P.
TPoint OnTheScreen(TControl* C, int X, int Y) { return TestInput::ShownScreenPoint(C, TPoint(X, Y)); }

// The hint's text as wide as the window measured it, and the focus still on Focused in
// the form that had it.
void ExpectHint(THTMLHintWindow* Hint, const TPoint& At, const AnsiString& Text, TWinControl* Focused,
                const std::string& Png)
{
    ASSERT_NE(Hint, nullptr);
    EXPECT_EQ(Hint->Caption(), Text);
    ExpectPopupOnScreen(Hint, At, clInfoText, Hint->TextWidth(), Png);
    TCustomForm* form = GetParentForm(Focused);
    EXPECT_EQ(form->ActiveControl(), Focused);
}

} // namespace

// The program's kind of hint: OnGridHint's text below the cell, moving with the mouse
// from cell to cell; a comment at the cell's top-right corner; near the screen's corner
// the whole hint kept 2 pixels inside it.
TEST(GridHintOnScreen, CellHintsShowBelowTheirCellAndStayOnTheScreen)
{
    ON_VIRTUAL_X();
    TGridOnScreen s(40, 60);
    TRavArodozIdad* g = s.Grid;
    g->SetShowHint(true);
    g->OnGridHint = [](TObject* Sender, int ARow, int ACol, AnsiString& h) {
        auto* grid = static_cast<TRavArodozIdad*>(Sender);
        if (ARow > 0 && ACol == 5)
            h = "Step " + grid->GetCellEx(0, ARow) + ": " + grid->GetCellEx(5, ARow);
    };
    const bool formActive = TestScreen::WindowOf(&s.Form).Active;
    for (const int row : {6, 2}) {
        SCOPED_TRACE(row);
        const TRect R = g->CellRect(5, row);
        TestInput::MouseMove(g, R.Left + 5, R.Top + 5);
        ExpectHint(g->HintWindow(), OnTheScreen(g, R.Left, R.Bottom + 6),
                   "Step " + std::to_string(row) + ": " + g->GetCellEx(5, row), g,
                   "grid_hint_cell_row" + std::to_string(row) + ".png");
        EXPECT_EQ(TestScreen::WindowOf(&s.Form).Active, formActive);
    }
    // Off the grid the hint goes.
    TestInput::MouseMove(g, 2, g->ClientHeight() - 2);
    TestInput::ProcessEvents();
    EXPECT_FALSE(TestScreen::WindowOf(g->HintWindow()).Visible);

    g->AddComment(3, 4, "Checked by hand");
    const TRect C = g->CellRect(3, 4);
    TestInput::MouseMove(g, C.Left + 5, C.Top + 5);
    ExpectHint(g->HintWindow(), OnTheScreen(g, C.Right, C.Top), "Checked by hand", g, "grid_hint_comment.png");

    // A grid reaching past the screen's bottom-right corner: the hint of the lowest cell on
    // the screen does not fit below it, nor its text before the right edge.
    TGridOnScreen corner(Screen->Width() - 450, Screen->Height() - 200);
    TRavArodozIdad* cg = corner.Grid;
    cg->SetShowHint(true);
    const AnsiString longHint = "A verdict hint too long to fit before the right edge of the screen";
    cg->OnGridHint = [&](TObject*, int ARow, int ACol, AnsiString& h) {
        if (ARow > 0 && ACol == 5)
            h = longHint;
    };
    int low = 1;
    for (int r = 2; r < cg->RowCount() && !cg->CellRect(5, r).IsEmpty(); ++r)
        if (OnTheScreen(cg, 0, cg->CellRect(5, r).Top).y < Screen->Height() - 5)
            low = r;
    ASSERT_GT(OnTheScreen(cg, 0, cg->CellRect(5, low).Bottom).y + 30, Screen->Height());
    const TRect L = cg->CellRect(5, low);
    TestInput::MouseMove(cg, L.Left + 5, L.Top + 2);
    THTMLHintWindow* h = cg->HintWindow();
    ASSERT_NE(h, nullptr);
    ExpectHint(h, TPoint(Screen->Width() - 2 - h->Width(), Screen->Height() - 2 - h->Height()), longHint, cg,
               "grid_hint_corner.png");
}

// Sizing a column, the fixed one too, shows its new width at the column's top-left; a
// dragged thumb shows the row it brings, right of the pointer. Each goes with the release.
TEST(GridHintOnScreen, SizingAndScrollHintsFollowTheMouse)
{
    ON_VIRTUAL_X();
    TGridOnScreen s(60, 40, 300);
    TRavArodozIdad* g = s.Grid;
    g->SetOptions(g->Options() | goColSizing);
    g->SetHintShowSizing(true);
    const TRect h = g->CellRect(2, 0);
    TestInput::MouseDown(g, h.Right - 1, h.Top + 5);
    TestInput::MouseMove(g, h.Right + 19, h.Top + 5, ssLeft);
    ExpectHint(g->SizingHintWindow(), OnTheScreen(g, h.Left, h.Top), "cw=<b>" + std::to_string(h.Width() + 20) + "</b>",
               g, "grid_hint_sizing.png");
    TestInput::MouseUp(g, h.Right + 19, h.Top + 5);
    TestInput::ProcessEvents();
    EXPECT_FALSE(TestScreen::WindowOf(g->SizingHintWindow()).Visible);

    // The fixed column sized by its right edge from a data row: the line's position, which
    // the release makes its width, at the top-left corner cell.
    g->MouseActions()->SetSizeFixedCol(true);
    const int edge = g->ColWidths(0), rowY = g->CellRect(0, 3).Top + 5;
    TestInput::MouseMove(g, edge - 1, rowY);
    TestInput::MouseDown(g, edge - 1, rowY);
    TestInput::MouseMove(g, edge + 31, rowY, ssLeft);
    ExpectHint(g->SizingHintWindow(), OnTheScreen(g, g->CellRect(0, 0).Left, g->CellRect(0, 0).Top),
               "cw=<b>" + std::to_string(edge + 31) + "</b>", g, "grid_hint_sizing_fixed.png");
    TestInput::MouseUp(g, edge + 31, rowY);
    TestInput::ProcessEvents();
    EXPECT_FALSE(TestScreen::WindowOf(g->SizingHintWindow()).Visible);
    EXPECT_EQ(g->ColWidths(0), edge + 31);

    g->SetScrollBars(ssVertical);
    g->SetScrollHints(shVertical);
    const TRect v = g->VScrollRect();
    const int x = v.Left + 4, y = v.Top + g->ScrollBarSize() + 3;
    TestInput::MouseDown(g, x, y);
    TestInput::MouseMove(g, x, y + 60, ssLeft);
    THTMLHintWindow* hint = g->ScrollHintWindow();
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->Caption().rfind("Row : ", 0), 0u) << hint->Caption();
    ExpectHint(hint, OnTheScreen(g, x + 10, y + 60), hint->Caption(), g, "grid_hint_scroll.png");
    TestInput::MouseUp(g, x, y + 60);
    TestInput::ProcessEvents();
    EXPECT_FALSE(TestScreen::WindowOf(hint).Visible);
}

// With UseHTMLHints every control's hint shows in the grid's markup hint window, below the
// resting mouse.
TEST(GridHintOnScreen, UseHTMLHintsShowsEveryControlsHint)
{
    ON_VIRTUAL_X();
    TGridOnScreen s(80, 80);
    auto* panel = new TPanel(&s.Form);
    panel->SetParent(&s.Form);
    panel->SetBounds(300, 200, 150, 60);
    panel->SetHint("<b>Bias</b> on");
    panel->SetShowHint(true);
    s.Grid->SetHeight(150);
    s.Grid->SetUseHTMLHints(true);
    TestInput::RestMouse(panel, 20, 20);
    auto* shown = dynamic_cast<THTMLHintWindow*>(ApplicationHintWindow());
    ASSERT_NE(shown, nullptr);
    TBitmap plain;
    plain.Canvas()->Font()->Assign(shown->Font());
    EXPECT_LT(shown->TextWidth(), plain.Canvas()->TextWidth("<b>Bias</b> on")); // the tags are not shown
    const TPoint p = OnTheScreen(panel, 20, 20);
    ExpectHint(shown, TPoint(p.x, p.y + 20), "<b>Bias</b> on", s.Grid, "grid_hint_application.png");
    s.Grid->SetUseHTMLHints(false);
}
