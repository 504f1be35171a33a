// The mouse moving over the grid: header drags that extend a row or column
// selection, the zones a press would act in and their cursors, the hand and
// the anchor events over links, and the sizing hint.
#include <algorithm>
#include <cstdlib>

#include "components/grid/Ravgrid.h"
#include "components/grid/RavgridHint.h"
#include "components/grid/RavgridResources.h"
#include "platform/core/IntConvert.h"
#include "platform/core/StringUtils.h"

using namespace Ravgrid;

int TRavArodozIdad::ZoneAt(int X, int Y)
{
    // The resize handle is tested first because it lies inside an ordinary cell that the checks
    // below would report as zone 0. It exists only with AllowSmartClipboard, FSelectionResizer and
    // FSelectionRectangle all on.
    if (Navigation()->AllowSmartClipboard() && FSelectionResizer && FSelectionRectangle) {
        const TGridRect s = Selection();
        const TRect cr = CellRect(s.Right, s.Bottom);
        // The handle is the 4 by 4 pixel square inside the selection's bottom-right corner: with
        // Right 100 and Bottom 40 it takes X 96 to 99 and Y 36 to 39. An empty cell rectangle
        // offers no handle.
        if (!cr.IsEmpty() && X >= cr.Right - 4 && X < cr.Right && Y >= cr.Bottom - 4 && Y < cr.Bottom)
            return 5;
    }
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (c < 0 || r < 0)
        return 0;
    const bool headerRow = r < FixedRows(), headerCol = c < FixedCols();
    if (headerRow && headerCol && MouseActions()->AllSelect())
        return 3;
    // Points where InSizeZone holds are left out, so a press on a header border can still size the
    // column instead of selecting it. The row test below does the same.
    if (headerRow && !headerCol && MouseActions()->ColSelect() && !InSizeZone(X, Y))
        return 1;
    if (headerCol && !headerRow && MouseActions()->RowSelect() && !InSizeZone(X, Y))
        return 2;
    return 0;
}

TCursor TRavArodozIdad::CursorAt(int X, int Y)
{
    // While a column or row is being sized the zone is ignored, so the cursor does not flip as the
    // mouse crosses headers. FMouseZone is the value ZoneMouseMove stored last.
    const TGridState st = GridState();
    if (FMouseZone && st != gsColSizing && st != gsRowSizing)
        return FMouseZone == 1 ? crSelectCol : FMouseZone == 2 ? crSelectRow : crSelectAll;
    if (FFixedColSizeZone || FFixedColSizing)
        return crHSplit;
    return TBaseGrid::CursorAt(X, Y);
}

// Returns true when the mouse is over a link, which tells ZoneMouseMove not to put the old cursor
// back. FLastAnchor carries the anchor from one move to the next, so the events fire on changes
// and not on every move.
bool TRavArodozIdad::LinkMouseMove(int X, int Y)
{
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    bool hand = false;
    AnsiString anchor;
    if (c >= 0 && r >= 0) {
        // The text is looked up through RealColIndex(c), while MarkupAnchorAt and the events take
        // c itself.
        const AnsiString text = GetCellEx(RealColIndex(c), r);
        const bool markup = TextType(text, EnableHTML()) == ttHTML;
        // A bare URL counts only in text that is not markup. Markup needs the mouse on an actual
        // anchor, even if its source contains "://".
        hand = URLShow() && !markup && IsURL(text);
        if (markup && MarkupAnchorAt(c, r, X, Y, anchor))
            hand = true;
    }
    if (!anchor.empty() && anchor != FLastAnchor) {
        FLastAnchor = anchor;
        if (OnAnchorEnter)
            OnAnchorEnter(this, r, c, anchor);
    } else if (anchor.empty() && !FLastAnchor.empty()) {
        // FLastAnchor is cleared before the handler runs, so the anchor is copied first to be
        // passed on. The r and c given are those under the mouse now and can be -1 when it has
        // left the cells.
        const AnsiString left = FLastAnchor;
        FLastAnchor.clear();
        if (OnAnchorExit)
            OnAnchorExit(this, r, c, left);
    }
    if (hand && Cursor() != crHandPoint)
        TControl::SetCursor(crHandPoint);
    return hand;
}

// The sizing hint: Text (markup) with its top-left at Cell's, until the button's release.
void TRavArodozIdad::ShowSizingHint(const TRect& Cell, const AnsiString& Text)
{
    // One hint window is created at first use and then moved and refilled for each call.
    if (!FSizingHint)
        FSizingHint = new THTMLHintWindow(this);
    FSizingHint->SetColor(FHintColor);
    const TRect hr = FSizingHint->CalcHintRect(200, Text);
    const TPoint at = ClientToScreen(TPoint(Cell.Left, Cell.Top));
    FSizingHint->ActivateHint(TRect(at.x, at.y, at.x + hr.Width(), at.y + hr.Height()), Text);
}

// The steps run in order: the sizing hint, the fixed column's border, the zone and links with
// their cursor, and last the header drag that extends a selection.
void TRavArodozIdad::ZoneMouseMove(TShiftState, int X, int Y)
{
    FLastMouseScreen = ClientToScreen(TPoint(X, Y));
    const bool sizingHint = FHintShowSizing || ComponentStateHas(csDesigning);
    // With a sizing line active and hints wanted, the move ends here, so zones, cursor and
    // selection stay as they were.
    if (SizingLine() >= 0 && sizingHint) {
        const int n = SizingLine();
        const AnsiString text = SizingCols() ? "cw=<b>" + IntToStr(ColWidths(n)) + "</b>"
                                             : "rh=<b>" + IntToStr(RowHeights(n)) + "</b>";
        ShowSizingHint(SizingCols() ? CellRect(n, 0) : CellRect(0, n), text);
        return;
    }
    if (!ComponentStateHas(csDesigning)) {
        int c = -1, r = -1;
        MouseToCell(X, Y, c, r);
        // The border is caught within 2 pixels on either side: a first column 50 wide reacts to X
        // 48 to 52. CursorAt reads this flag to show the split cursor.
        FFixedColSizeZone = MouseActions()->SizeFixedCol() && FixedCols() > 0 && c >= 0 && r >= 0 &&
                            std::abs(X - ColWidths(0)) < 3;
    }
    if (FFixedColSizing) {
        FFixedColLine = X;
        Invalidate();
        // The width the release gives the fixed column: the line's position.
        if (sizingHint)
            ShowSizingHint(CellRect(0, 0), "cw=<b>" + IntToStr(FFixedColLine) + "</b>");
    }
    if (!FPanning && !ComponentStateHas(csDesigning)) {
        FMouseZone = ZoneAt(X, Y);
        // Zones 1 to 3 and links set the cursor; elsewhere the grid's own comes back.
        const bool link = LinkMouseMove(X, Y);
        if (!link && (FMouseZone < 1 || FMouseZone > 3) && Cursor() != FOldCursor)
            TControl::SetCursor(FOldCursor);
    }
    if (FMousePressed && MouseActions()->RangeSelectAndEdit())
        TStringGrid::SetOptions(Options() & ~goEditing);
    // A negative FSelectAnchor means that no header drag is under way.
    if (!FMousePressed || FSelectAnchor < 0)
        return;
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (FSelectZone == 2 && r >= 0) {
        // Clamping keeps the fixed rows out of the selection, and min and max let the drag go
        // either way. With one fixed row and the anchor at 4, moving up to row 0 gives to = 1 and
        // selects rows 1 to 4 across all non-fixed columns.
        const int to = std::max(FixedRows(), r);
        SetSelection(TGridRect{FixedCols(), std::min(FSelectAnchor, to), ColCount() - 1, std::max(FSelectAnchor, to)});
    } else if (FSelectZone == 1 && c >= 0) {
        const int to = std::max(FixedCols(), c);
        SetSelection(TGridRect{std::min(FSelectAnchor, to), FixedRows(), std::max(FSelectAnchor, to), RowCount() - 1});
    }
}
