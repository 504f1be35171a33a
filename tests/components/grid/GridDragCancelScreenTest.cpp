// Drags on the grid's lines and headers that lose the mouse before the button's release, on a
// virtual X server with the display server's own mouse: the grid ends as it was before the
// press, on the screen and in its cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "components/grid/Ravgrid.h"
#include "platform/forms/Form.h"
#include "platform/forms/Render.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/TestScreen.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PngData.h"
#include "tests/support/MouseTakenAway.h"
#include "tests/support/Pixels.h"
#include "tests/support/VirtualX.h"

namespace {

// What the user can see of the grid's layout: every column's width and texts, every row's height.
struct TGridLayout {
    std::vector<int> Widths, Heights;
    std::vector<Texts> Columns;
    bool operator==(const TGridLayout&) const = default;
};

TGridLayout LayoutOf(TRavArodozIdad* g)
{
    TGridLayout l;
    for (int c = 0; c < g->ColCount(); ++c) {
        l.Widths.push_back(g->ColWidths(c));
        l.Columns.push_back(ColTexts(*g, c));
    }
    for (int r = 0; r < g->RowCount(); ++r)
        l.Heights.push_back(g->RowHeights(r));
    return l;
}

} // namespace

// A line sized, a column moved by its header, the fixed column sized by its edge: the press is
// held and dragged, then a box of the program opens, another program's box takes the keys or
// the grid is greyed; the button is let go afterwards. The widths, heights and the columns'
// places are those before the press, the screen shows the grid as before (no sizing line, no
// move marker), and a drag afterwards works as always.
TEST(GridDragCancelOnScreen, ADragThatLosesTheMouseEndsAsBeforeThePress)
{
    ON_VIRTUAL_X({"xdotool"}, "800x600x24");
    TForm form(nullptr);
    form.SetBounds(40, 40, 520, 300);
    auto* g = new TRavArodozIdad(&form);
    g->SetParent(&form);
    g->SetBounds(8, 8, 500, 260);
    g->SetDefaultColWidth(58);
    g->SetColCountEx(7);
    g->SetRowCountEx(8);
    g->SetFixedRowsEx(1);
    g->SetFixedColsEx(1);
    g->SetOptions(g->Options() | goColSizing | goRowSizing | goColMoving);
    g->MouseActions()->SetSizeFixedCol(true);
    FillCoords(*g);
    form.Show();
    ASSERT_TRUE(TestScreen::WaitExposed(&form));
    TestInput::ActivateWindow(&form);
    g->SetFocus();
    TestInput::RunFor(200);
    const auto at = [&](int X, int Y) { return TestInput::ShownScreenPoint(g, TPoint(X, Y)); };

    const struct {
        const char* What;
        TPoint From, To; // grid points
    } drags[] = {
        {"a column sized by its header's edge", {g->CellRect(2, 0).Right - 1, 8}, {g->CellRect(2, 0).Right + 40, 8}},
        {"a column moved by its header", {g->CellRect(2, 0).Left + 29, 8}, {g->CellRect(5, 0).Left + 29, 8}},
        {"the fixed column sized by its edge", {g->ColWidths(0) - 1, g->CellRect(0, 3).Top + 5},
         {g->ColWidths(0) + 40, g->CellRect(0, 3).Top + 5}},
        {"a row sized by its header's edge", {10, g->CellRect(0, 3).Bottom - 1}, {10, g->CellRect(0, 3).Bottom + 30}},
    };
    for (const auto& d : drags)
        for (const TMouseTaker& t : MouseTakers(g, &form)) {
            SCOPED_TRACE(std::string(d.What) + ", " + t.What);
            // Focused, as the press makes it (a greyed grid gives the focus away).
            g->SetFocus();
            TestInput::RunFor(100);
            const TGridLayout layout = LayoutOf(g);
            TBitmap before;
            ScreenPicture(g, &before);
            ASSERT_EQ(XMouse(at(d.From.x, d.From.y)), 0);
            TestInput::RunFor(100);
            ASSERT_EQ(XMouse(at(d.From.x, d.From.y), "mousedown"), 0);
            ASSERT_TRUE(RunUntil([&] { return GetCaptureControl() == g; })) << "not pressed";
            // Dragged a few steps: the screen shows the drag under way.
            for (int i = 1; i <= 4; ++i)
                ASSERT_EQ(XMouse(at(d.From.x + (d.To.x - d.From.x) * i / 4, d.From.y + (d.To.y - d.From.y) * i / 4)), 0);
            TBitmap dragging;
            EXPECT_TRUE(RunUntil([&] {
                ScreenPicture(g, &dragging);
                return !SamePixels(&dragging, &before);
            })) << "no drag shown";
            t.Take();
            t.GiveBack();
            ASSERT_EQ(XMouse(at(d.To.x, d.To.y), "mouseup"), 0);
            TestInput::RunFor(300);
            EXPECT_EQ(LayoutOf(g), layout);
            g->SetFocus();
            TBitmap after;
            const bool same = RunUntil([&] {
                ScreenPicture(g, &after);
                return SamePixels(&after, &before);
            });
            EXPECT_TRUE(same) << "not shown as before";
            if (!same)
                for (auto [name, picture] : {std::pair{"before", &before}, std::pair{"after", &after}}) {
                    const std::vector<Byte> png = GraphicToPng(picture);
                    WriteBytes(TestOutputPath(std::string("grid-drag-cancel-") + name + ".png"),
                               std::string(png.begin(), png.end()));
                }
        }

    // Not held down by anything, the same drag sizes the column to where it is let go.
    const TPoint from = at(g->CellRect(2, 0).Right - 1, 8), to = at(g->CellRect(2, 0).Right + 40, 8);
    const int width = g->ColWidths(2);
    ASSERT_EQ(XMouse(from), 0);
    TestInput::RunFor(100);
    ASSERT_EQ(XMouse(from, "mousedown"), 0);
    ASSERT_EQ(XMouse(to), 0);
    ASSERT_EQ(XMouse(to, "mouseup"), 0);
    EXPECT_TRUE(RunUntil([&] { return g->ColWidths(2) == width + 41; })) << g->ColWidths(2);
}
