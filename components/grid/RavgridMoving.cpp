// Moving a row or column by its header: the application may refuse it while it
// is dragged; with EnhRowColMove the header floats under the mouse, arrows mark
// the drop place and the release moves the row or column there.
#include "components/grid/Ravgrid.h"
#include "components/grid/RavobjWindows.h"
#include "platform/forms/Screen.h"

void TRavArodozIdad::EnhancedMoveMouse(int X, int Y)
{
    const TGridState st = GridState();
    if (st != gsColMoving && st != gsRowMoving)
        return;
    const bool cols = st == gsColMoving;
    const int index = MoveIndex();
    bool allow = true;
    if (cols && OnColumnMove)
        OnColumnMove(this, index, allow);
    else if (!cols && OnRowMove)
        OnRowMove(this, index, allow);
    if (!allow) {
        CancelMoving();
        HideMoveArrows();
        if (FPopupButton)
            FPopupButton->SetVisible(false);
        if (Screen->Cursor() == crDrag)
            Screen->SetCursor(crDefault);
        return;
    }
    if (!FEnhRowColMove || TPoint(X, Y) == FPressPos || !FPopupButton || FFixedColSizing)
        return;
    // The header image and the arrows are windows of their own, placed on the screen.
    const int w = cols ? ColWidths(index) : ColWidths(0), h = cols ? RowHeights(0) : RowHeights(index);
    FPopupButton->SetCaption(cols ? GetCellEx(RealColIndex(index), 0) : GetCellEx(0, index));
    const TPoint at = ClientToScreen(TPoint(X - FMoveGrab.x, Y - FMoveGrab.y));
    FPopupButton->SetBounds(at.x, at.y, w, h);
    // The arrows mark where the release would put it.
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (cols) {
        const bool data = c >= FixedCols() && c < ColCount();
        const TRect R = data ? CellRect(c, 0) : TRect();
        TArrowWindow* up = FArrows[arrUp];
        TArrowWindow* down = FArrows[arrDown];
        if (!R.IsEmpty()) {
            const TPoint below = ClientToScreen(TPoint(R.Left - 5, R.Bottom));
            const TPoint above = ClientToScreen(TPoint(R.Left - 5, R.Top - 8));
            up->SetBounds(below.x, below.y, up->Width(), up->Height());
            down->SetBounds(above.x, above.y, down->Width(), down->Height());
        }
        up->SetVisible(!R.IsEmpty());
        down->SetVisible(!R.IsEmpty());
    } else {
        const bool data = r >= FixedRows() && r < RowCount();
        const TRect R = data ? CellRect(0, r) : TRect();
        TArrowWindow* left = FArrows[arrLeft];
        TArrowWindow* right = FArrows[arrRight];
        if (!R.IsEmpty()) {
            const TPoint before = ClientToScreen(TPoint(R.Left - 10, R.Top - 5));
            const TPoint after = ClientToScreen(TPoint(R.Right, R.Top - 5));
            left->SetBounds(before.x, before.y, left->Width(), left->Height());
            right->SetBounds(after.x, after.y, right->Width(), right->Height());
        }
        left->SetVisible(!R.IsEmpty());
        right->SetVisible(!R.IsEmpty());
    }
    FPopupButton->SetEnabled(true);
    FPopupButton->SetVisible(true);
    Screen->SetCursor(crDrag);
}

void TRavArodozIdad::HideMoveArrows()
{
    for (TArrowWindow* a : FArrows)
        if (a)
            a->SetVisible(false);
}

bool TRavArodozIdad::EndEnhancedMoveLook()
{
    const TGridState st = GridState();
    if (!FEnhRowColMove || Screen->Cursor() != crDrag || (st != gsColMoving && st != gsRowMoving))
        return false;
    Screen->SetCursor(crDefault);
    if (FPopupButton) {
        FPopupButton->SetVisible(false);
        FPopupButton->SetEnabled(false);
    }
    return true;
}

void TRavArodozIdad::EndEnhancedMove(int X, int Y)
{
    const TGridState st = GridState();
    if (!EndEnhancedMoveLook())
        return;
    const int index = MoveIndex();
    CancelMoving();
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (st == gsColMoving && c >= FixedCols() && c != index)
        MoveColumn(index, c);
    else if (st == gsRowMoving && r >= FixedRows() && r != index)
        MoveRow(index, r);
}

// From and To are display columns. Hidden columns keep their cells at their real
// columns, so the cells move between the real columns shown there, and the hidden
// columns between move with their cells.
void TRavArodozIdad::ColumnMoved(int FromIndex, int ToIndex)
{
    const int realFrom = RemapCol(FromIndex), realTo = RemapCol(ToIndex);
    TBaseGrid::ColumnMoved(realFrom, realTo);
    MoveHiddenColumnFlags(realFrom, realTo);
    if (FMousePressed)
        FMoved = true;
    // The sort column and the sort index list count real columns.
    FSortSettings->SetColumn(MovedIndex(FSortSettings->Column(), realFrom, realTo));
    for (int i = 0; i < FSortIndexes->Count(); ++i) {
        const unsigned e = unsigned(FSortIndexes->GetInteger(i));
        FSortIndexes->SetInteger(i, int((e & 0x80000000u) | unsigned(MovedIndex(int(e & 0x7FFFFFFFu), realFrom, realTo))));
    }
}

void TRavArodozIdad::RowMoved(int FromIndex, int ToIndex)
{
    TBaseGrid::RowMoved(FromIndex, ToIndex);
    if (FMousePressed)
        FMoved = true;
}

void TRavArodozIdad::DrawMoveLine(TCanvas* ACanvas)
{
    // The arrows show the drop place.
    if (!FEnhRowColMove)
        TBaseGrid::DrawMoveLine(ACanvas);
}
