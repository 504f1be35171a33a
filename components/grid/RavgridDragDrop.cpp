// Drag and drop of the grid: its switches, the drop target that pastes dropped texts,
// rich texts and files and reports dropped columns, and the drags out of the grid.
#include "components/grid/RavgridDragDrop.h"

#include <algorithm>

#include "components/grid/Ravgrid.h"
#include "components/grid/RavgridDropTarget.h"
#include "components/grid/RavobjWindows.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Screen.h"

// ---------------------------------------------------------------- settings

TDragDropSettings::TDragDropSettings(TRavArodozIdad* AGrid) : FGrid(AGrid) {}

// The body runs before the members are destroyed, so the registration ends while the drop target
// still exists.
TDragDropSettings::~TDragDropSettings()
{
    if (FRegistered)
        RevokeDragDrop(FGrid);
}

void TDragDropSettings::SetOleDropRTF(bool Value)
{
    // SetRTFAware is given no grid: the switch goes to the drag-and-drop layer itself, not to this
    // grid's drop target.
    FOleDropRTF = Value;
    Ragdd::SetRTFAware(Value);
}

void TDragDropSettings::SetOleDropTarget(bool Value)
{
    // The value is kept even where nothing can be registered, that is without a grid or while
    // designing, so Assign can still copy it.
    FOleDropTarget = Value;
    if (!FGrid || FGrid->ComponentStateHas(csDesigning))
        return;
    if (Value) {
        // The target is created once and reused when dropping is switched off and on again; its
        // accept switches are brought up to date before it is registered.
        if (!FDropTarget)
            FDropTarget = std::make_unique<TGridDropTarget>(FGrid);
        UpdateDropTarget();
        // Keeps the outcome, so that a registration that failed is not revoked later.
        FRegistered = RegisterDragDrop(FGrid, FDropTarget.get());
    } else if (FRegistered) {
        RevokeDragDrop(FGrid);
        FRegistered = false;
    }
}

// The grid's own drop target never takes columns through the column switch; a column
// drag comes in through its text formats.
void TDragDropSettings::UpdateDropTarget()
{
    // The target holds copies of the switches, so a later change of OleAcceptText or
    // OleAcceptFiles reaches it through this method. Before the target exists there is nothing to
    // update, as SetOleDropTarget calls this after creating it.
    if (!FDropTarget)
        return;
    FDropTarget->AcceptText = OleAcceptText();
    FDropTarget->AcceptFiles = OleAcceptFiles();
    FDropTarget->AcceptCols = false;
}

void TDragDropSettings::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TDragDropSettings*>(Source);
    if (!s)
        return TPersistent::Assign(Source);
    FOleAcceptText = s->FOleAcceptText;
    FOleAcceptFiles = s->FOleAcceptFiles;
    FOleEntireRows = s->FOleEntireRows;
    FOleDropSource = s->FOleDropSource;
    FOleRemoveRows = s->FOleRemoveRows;
    FOleInsertRows = s->FOleInsertRows;
    FOleCopyAlways = s->FOleCopyAlways;
    FOleColumnDragDrop = s->FOleColumnDragDrop;
    // These two go through their setters because they also act on the drag-and-drop layer. The
    // drop target comes last, so that it takes over the accept switches copied above.
    SetOleDropRTF(s->FOleDropRTF);
    SetOleDropTarget(s->FOleDropTarget);
}

// ---------------------------------------------------------------- drop target

void TGridDropTarget::ShowArrows(int Direction1, int Direction2, bool Visible)
{
    // A negative direction means no arrow, which lets a caller pass -1 to switch a single one;
    // arrows without a window are passed over.
    for (int d : {Direction1, Direction2})
        if (d >= 0 && FGrid->ArrowWindow(d))
            FGrid->ArrowWindow(d)->SetVisible(Visible);
}

// Runs for each move of a drag over the grid: it finds the cell, scrolls if needed, applies the
// grid's own rules, lets OnOleDragOver overrule them and then shows or hides the arrows.
void TGridDropTarget::DragMouseMove(const TPoint& P, bool& Allowed, Ragdd::TDropFormats Formats)
{
    TRavArodozIdad& g = *FGrid;
    int c = -1, r = -1;
    g.ScreenToCell(P, c, r);
    Allowed = c >= 0 && r >= 0;
    const bool colDrag = Formats & Ragdd::FormatBit(Ragdd::dfCol);
    if (Allowed && !colDrag) {
        // Scrolls one row per move, up when the pointer is on row 0 and down when it is on the
        // first row below the visible ones. With TopRow 5 and 10 visible rows, row 15 makes the
        // top row 6.
        if (r == 0 && g.TopRow() > g.FixedRows())
            g.SetTopRow(g.TopRow() - 1);
        else if (r == g.TopRow() + g.VisibleRowCount() && r < g.RowCount())
            g.SetTopRow(g.TopRow() + 1);
    }
    // Texts can't land on fixed rows, except when the grid consists of a single row that stays
    // fixed; DropText then pastes into row 1.
    if (Allowed && !colDrag && r < g.FixedRows() && !(g.RowCount() == 1 && g.FixedRowAlways()))
        Allowed = false;
    // A dragged column is accepted just on the header cells to the right of the fixed columns.
    if (Allowed && colDrag && !(r < g.FixedRows() && c >= g.FixedCols()))
        Allowed = false;
    if (g.OnOleDragOver)
        g.OnOleDragOver(&g, r, c, Allowed);
    if (!Allowed) {
        ShowArrows(arrLeft, arrDown, false);
        ShowArrows(arrUp, -1, false);
        return;
    }
    // The two arrows enclose the header cell's left edge, one 8 pixels above the cell and one at
    // its bottom.
    if (colDrag) {
        const TRect R = g.CellRect(c, r);
        TArrowWindow* down = g.ArrowWindow(arrDown);
        TArrowWindow* up = g.ArrowWindow(arrUp);
        if (down && up) {
            const TPoint above = g.ClientToScreen(TPoint(R.Left, R.Top - 8));
            const TPoint below = g.ClientToScreen(TPoint(R.Left, R.Bottom));
            down->SetBounds(above.x, above.y, down->Width(), down->Height());
            up->SetBounds(below.x, below.y, up->Width(), up->Height());
        }
        ShowArrows(arrDown, arrUp, true);
        return;
    }
    // The arrow points to where DropText will paste: below a row 0 that stays fixed, and at the
    // first scrolling column when entire rows are dropped.
    const int row = r == 0 && g.FixedRowAlways() ? 1 : r;
    const int col = g.DragDropSettings()->OleEntireRows() ? g.FixedCols() : c;
    const TRect R = g.CellRect(col, row);
    if (TArrowWindow* left = g.ArrowWindow(arrLeft)) {
        const TPoint at = g.ClientToScreen(TPoint(R.Left - 10, R.Top));
        left->SetBounds(at.x, at.y, left->Width(), left->Height());
        left->SetVisible(true);
    }
}

void TGridDropTarget::DragMouseLeave()
{
    ShowArrows(arrDown, arrUp, false);
    ShowArrows(arrLeft, -1, false);
}

// Pastes at the cell under the pointer after OnOleDrop has agreed, then selects the pasted block
// and reports it through OnOleDropped.
void TGridDropTarget::DropText(const TPoint& P, const AnsiString& Text)
{
    TRavArodozIdad& g = *FGrid;
    TDragDropSettings* s = g.DragDropSettings();
    int c = -1, r = -1;
    g.ScreenToCell(P, c, r);
    const TPoint size = g.PasteSize(Text);
    const int cols = size.x, rows = size.y;
    const bool rowSelect = g.Options() & goRowSelect;
    // With row selection the column under the pointer doesn't count: rows are pasted from column 0
    // if entire rows are dropped, otherwise from the first column that isn't fixed.
    if (rowSelect)
        c = s->OleEntireRows() ? 0 : g.FixedCols();
    bool allow = true;
    if (g.OnOleDrop)
        g.OnOleDrop(&g, r, c, Text, allow);
    // Also what OnOleDropped receives when the drop was refused or hit no cell.
    TGridRect sel = g.Selection();
    if (allow && c >= 0 && r >= 0) {
        TGridRect src = g.OleDragRect();
        // For a drag within the same grid, OleDragMove removes the source rows after the drop and
        // reads this rectangle to find them. Rows 5 to 6 dropped at row 2 with two rows inserted
        // there are at 7 to 8 by then, so the rectangle moves along. A source above the drop row
        // stays where it is.
        if (s->OleRemoveRows() && src.Top >= 0 && src.Top >= r) {
            src.Top += rows;
            src.Bottom += rows;
            g.SetOleDragRect(src);
        }
        if (r == 0 && g.FixedRowAlways() && g.RowCount() == 1)
            r = 1;
        if (s->OleInsertRows() && rows > 0) {
            const int top = g.TopRow();
            g.InsertRows(r, rows);
            g.SetTopRow(top > g.FixedRows() ? top + 1 : top);
        }
        g.PasteText(c, r, Text);
        // The selection starts past the fixed columns. A text three columns wide dropped at column
        // 2 selects columns 2 to 4.
        sel.Left = std::max(c, g.FixedCols());
        sel.Top = r;
        sel.Right = rowSelect ? sel.Left + cols - g.FixedCols() : sel.Left + cols - 1;
        sel.Bottom = r + rows - 1;
        // Kept inside the grid: a drop near the edge pastes only what fits.
        sel.Right = std::clamp(sel.Right, sel.Left, g.ColCount() - 1);
        sel.Bottom = std::clamp(sel.Bottom, sel.Top, g.RowCount() - 1);
        if (sel.Left < g.ColCount() && sel.Top < g.RowCount())
            g.SetSelection(sel);
        // Read back from the grid, so that the event reports the selection as the grid accepted
        // it.
        sel = g.Selection();
    }
    ShowArrows(arrLeft, arrDown, false);
    if (g.PopupButton())
        g.PopupButton()->SetVisible(false);
    if (g.OnOleDropped)
        g.OnOleDropped(&g, sel);
}

void TGridDropTarget::DropRTF(const TPoint& P, const AnsiString& RTF)
{
    TRavArodozIdad& g = *FGrid;
    int c = -1, r = -1;
    g.ScreenToCell(P, c, r);
    bool allow = true;
    if (g.OnOleDrop)
        g.OnOleDrop(&g, r, c, RTF, allow);
    // ScreenToCell gives a displayed column while SetCellEx takes the real one, so the index is
    // converted first.
    if (allow && c >= 0 && r >= 0)
        g.SetCellEx(g.RealColIndex(c), r, RTF);
    ShowArrows(arrLeft, arrDown, false);
}

void TGridDropTarget::DropFiles(const TPoint&, TStrings* Files)
{
    TRavArodozIdad& g = *FGrid;
    // Takes a single file; a drop of several loads nothing. The handler gets row and column -1, as
    // a file belongs to no cell. The search for .XLS also finds .xlsx names.
    if (Files->Count() == 1) {
        const AnsiString name = Files->Strings(0);
        const AnsiString upper = UpperCase(name);
        bool allow = true;
        if (upper.find(".CSV") != AnsiString::npos) {
            if (g.OnOleDrop)
                g.OnOleDrop(&g, -1, -1, name, allow);
            if (allow)
                g.LoadDroppedFile(name, false);
        }
        if (upper.find(".XLS") != AnsiString::npos) {
            if (g.OnOleDrop)
                g.OnOleDrop(&g, -1, -1, name, allow);
            if (allow)
                g.LoadDroppedFile(name, true);
        }
    }
    ShowArrows(arrLeft, arrDown, false);
}

// Moves no column itself: it clears the drag's marks and leaves the work to OnOleDropCol, which
// receives the cell under the pointer and the dragged column.
void TGridDropTarget::DropCol(const TPoint& P, int Col)
{
    if (!(DropFormats() & Ragdd::FormatBit(Ragdd::dfCol)))
        return;
    TRavArodozIdad& g = *FGrid;
    ShowArrows(arrDown, arrUp, false);
    if (g.PopupButton())
        g.PopupButton()->SetVisible(false);
    int c = -1, r = -1;
    g.ScreenToCell(P, c, r);
    if (g.OnOleDropCol)
        g.OnOleDropCol(&g, r, c, Col);
}

// ---------------------------------------------------------------- drag source

void TGridDropSource::CurrentEffect(int Effect)
{
    if (Effect == DROPEFFECT_COPY || Effect == DROPEFFECT_MOVE)
        FLastEffect = Effect;
}

// The header image follows the cursor: its left at the cursor's x, its bottom at its y.
void TGridDropSource::QueryDrag()
{
    // The button is visible when OleDragMove has set it up for a column drag; in other drags it is
    // left alone.
    TPopupButton* b = FGrid->PopupButton();
    if (!b || !b->Visible())
        return;
    const TPoint p = GetCursorPos();
    b->SetBounds(p.x, p.y - b->Height(), b->Width(), b->Height());
}

// ---------------------------------------------------------------- the grid's side

void TRavArodozIdad::LoadDroppedFile(const AnsiString& FileName, bool Workbook)
{
    if (Workbook)
        LoadFromXLS(FileName);
    else
        LoadFromCSV(FileName);
}

// Called for a press to decide whether a drag may follow. It just marks the drag as pending;
// OleDragMove starts it once the mouse has moved far enough.
bool TRavArodozIdad::OleDragCandidate(int ACol, int ARow, int X)
{
    const TDragDropSettings* s = FDragDropSettings.get();
    if (!s->OleDropSource() || (Options() & goEditing) || MouseActions()->ColSelect() || MouseActions()->AllSelect())
        return false;
    // The press must be on a selected cell or on a fixed row, the latter so that headers can be
    // dragged.
    if (!IsSelected(ACol, ARow) && ARow >= FixedRows())
        return false;
    const TRect R = CellRect(ACol, ARow);
    // With column sizing on, 4 pixels at either side belong to resizing: in a cell from 100 to
    // 180, an X of 103 or 177 starts no drag.
    if ((Options() & goColSizing) && (X < R.Left + 4 || X > R.Right - 4))
        return false;
    FOleDragPending = true;
    return true;
}

// Returns true when a drag was run, also one that was cancelled, and false when the move remains
// an ordinary mouse move.
bool TRavArodozIdad::OleDragMove(TShiftState Shift, int X, int Y)
{
    if (!FOleDragPending || !FDragDropSettings->OleDropSource())
        return false;
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    // A drag needs more than 3 pixels in one direction: a move by 3 and 3 is still a click, one by
    // 4 and 0 is a drag.
    if (c < 0 || r < 0 || (std::abs(X - FPressPos.x) <= 3 && std::abs(Y - FPressPos.y) <= 3))
        return false;
    // Cleared before the handlers and the drag run, so that one press leads to one attempt at
    // most, also when OnOleDrag refuses it.
    FOleDragPending = false;
    const int col = RealColIndex(c);
    bool allow = true;
    if (OnOleDrag)
        OnOleDrag(this, r, col, GetCellEx(col, r), allow);
    if (!allow) {
        // The press turns into a range selection.
        TBaseGrid::MouseDown(mbLeft, Shift, FPressPos.x, FPressPos.y);
        return false;
    }
    // The drag takes the button's release: no release reaches the grid afterwards.
    FMousePressed = false;
    TGridDropSource source(this);
    if (OnOleDragStart)
        OnOleDragStart(this, r, col);
    int effect = DROPEFFECT_NONE;
    const int allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    if (r < FixedRows() && FDragDropSettings->OleColumnDragDrop()) {
        if (FPopupButton) {
            FPopupButton->SetCaption(GetCellEx(col, 0));
            const TPoint at = ClientToScreen(TPoint(X, Y - RowHeights(0)));
            FPopupButton->SetBounds(at.x, at.y, ColWidths(c), RowHeights(0));
            FPopupButton->SetVisible(true);
        }
        // Returns when the drag has ended, so the header image and the arrows are cleared right
        // after it. A cancelled drag raises no OnOleDragStop.
        const HRESULT res = Ragdd::StartColDoDragDrop(this, &source, col, allowed, effect);
        if (res != DRAGDROP_S_CANCEL && OnOleDragStop)
            OnOleDragStop(this, effect);
        if (FPopupButton)
            FPopupButton->SetVisible(false);
        for (int d : {int(arrUp), int(arrDown)})
            if (FArrows[d])
                FArrows[d]->SetVisible(false);
        return true;
    }
    // Stored in the field before the drag because a drop on this same grid may shift it in
    // DropText; it is read back below.
    FOleDragRect = Selection();
    const HRESULT res = Ragdd::StartTextDoDragDrop(this, &source, SelectedText(), GetCellEx(col, r), allowed, effect);
    if (res == DRAGDROP_S_CANCEL)
        return true;
    const TGridRect R = FOleDragRect;
    // A move takes the source away: whole rows with OleRemoveRows and row selection, otherwise the
    // contents of the cells, unless OleCopyAlways keeps them. A rectangle from row 7 to 8 removes
    // 8 - 7 + 1 = 2 rows.
    if (effect == DROPEFFECT_MOVE) {
        if (FDragDropSettings->OleRemoveRows() && (Options() & goRowSelect)) {
            if (MouseActions()->DisjunctRowSelect())
                RemoveSelectedRows();
            else
                RemoveRows(R.Top, R.Bottom - R.Top + 1);
        } else if (!FDragDropSettings->OleCopyAlways())
            ClearRect(R.Left, R.Top, R.Right, R.Bottom);
    }
    if (OnOleDragStop)
        OnOleDragStop(this, effect);
    return true;
}
