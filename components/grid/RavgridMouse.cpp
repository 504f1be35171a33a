// The mouse on the grid: presses on cells, links and headers, zones and their
// selections, the wheel, middle-button panning, and closing editor controls
// when the cells scroll.
#include <algorithm>
#include <cstdlib>

#include "components/grid/Raghtmle.h"
#include "components/grid/Ravgrid.h"
#include "components/grid/RavgridEditors.h"
#include "components/grid/RavgridHint.h"
#include "components/grid/RavgridResources.h"
#include "platform/core/IntConvert.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Shell.h"
#include "platform/forms/Timer.h"

namespace {

// Rows the current cell moves for one wheel step, and also the amount handed to Zoom when Ctrl is
// held.
constexpr int kWheelLines = 3;

// Only addresses the desktop opens in a viewer or mail program; never a program or file.
bool OpenableAddress(const AnsiString& A)
{
    const AnsiString u = UpperCase(A);
    for (const char* p : {"HTTP://", "HTTPS://", "MAILTO:", "FTP://"})
        if (u.rfind(p, 0) == 0)
            return true;
    return false;
}

} // namespace

// Follows a link: a cell link moves within the grid, other text goes to the desktop if
// OpenableAddress accepts it, and the rest is silently ignored.
void TRavArodozIdad::OpenAnchor(const AnsiString& Anchor)
{
    const AnsiString u = UpperCase(Anchor);
    const auto p = u.find("CELL://");
    if (p == AnsiString::npos) {
        if (OpenableAddress(Anchor))
            ShellOpenAddress(Anchor);
        return;
    }
    int c = -1, r = -1;
    const AnsiString name = Anchor.substr(p + 7);
    // R<row>C<col>
    const AnsiString n = UpperCase(name);
    const auto cp = n.find('C');
    if (n.size() < 4 || n[0] != 'R' || cp == AnsiString::npos)
        return;
    try {
        r = std::stoi(n.substr(1, cp - 1));
        c = std::stoi(n.substr(cp + 1));
    } catch (...) {
        // stoi throws when there are no digits or the number does not fit an int; such a link does
        // nothing.
        return;
    }
    if (c >= 0 && r >= 0 && c < ColCount() && r < RowCount()) {
        MoveColRow(c, r, true, true);
        Click();
    }
}

// Finds what lies under the press by running the HTML drawing routine over the cell with the mouse
// position. True means the press is used up, and LeftButtonDown then stops. ACol is a display
// column, so the text is read and written through its real column rc, while CellRect and
// RepaintCell get ACol.
bool TRavArodozIdad::MarkupClick(int ACol, int ARow, int X, int Y)
{
    const int rc = RealColIndex(ACol);
    int type = 0;
    AnsiString text = ShownCellText(rc, ARow, type);
    if (type != ttHTML)
        return false;
    const TRect R = CellRect(ACol, ARow);
    const TRect T(R.Left + FXYOffset.x, R.Top + FXYOffset.y, R.Right - 2, R.Bottom);
    TCanvas* cv = Canvas();
    cv->Font()->Assign(Font());
    AnsiString anchor, stripped, focus, id, value, ctype;
    int w = 0, h = 0, count = 0, number = -1;
    TRect ar(0, 0, 0, 0), cr(0, 0, 0, 0);
    if (!HTMLDrawEx(cv, text, T, FGridImages, X, Y, -1, -1, 1, true, false, false, false, true, false, true, false,
                    1.0, FURLColor, clNone, clNone, clGray, anchor, stripped, focus, w, h, count, number, ar, cr, id,
                    value, ctype, FPictureCache.get(), FPictureContainer, nullptr))
        return false;
    if (anchor == "ctrl" && !id.empty()) {
        // A control in the text: an open markup editor ends first.
        ControlExit(nullptr);
        // Set after ControlExit, which still needs the old cell and id to store the value of the
        // editor it closes.
        FControlCell = TPoint(ACol, ARow);
        FControlId = id;
        FControlType = ctype;
        AnsiString now = value;
        if (ctype == "BUTTON") {
            // Stays set until ReleaseMarkupButton runs, on the release of the left button or when
            // the mouse capture is lost.
            FControlDown = true;
            RepaintCell(ACol, ARow);
        } else if (ctype == "CHECK") {
            // TRUE in whatever case turns to FALSE; other values, an empty one included, turn to
            // TRUE. The change is made in a copy of the cell text, which is stored just when
            // SetControlValue reports success.
            now = UpperCase(value) == "TRUE" ? "FALSE" : "TRUE";
            AnsiString cell = GetCellEx(rc, ARow);
            if (SetControlValue(cell, id, now))
                SetCellEx(rc, ARow, cell);
        }
        // Told before an edit or combo opens. For a check box the handler gets the new value, for
        // the other types the one found in the text. Row comes before column here, the reverse of
        // the grid's own methods.
        if (OnControlClick)
            OnControlClick(this, ARow, ACol, id, ctype, now);
        if (ctype == "EDIT")
            ShowMarkupEdit(ACol, ARow, cr, value);
        else if (ctype == "COMBO")
            ShowMarkupCombo(ACol, ARow, cr, value);
        return true;
    }
    // Starts true, so a link is followed when there is no handler or the handler leaves the flag
    // alone.
    bool autoHandle = true;
    if (OnAnchorClick)
        OnAnchorClick(this, ARow, ACol, anchor, autoHandle);
    if (autoHandle)
        OpenAnchor(anchor);
    return true;
}

void TRavArodozIdad::ShowMarkupEdit(int, int, const TRect& R, const AnsiString& Value)
{
    TControlEdit* e = FControlEdit;
    if (!e)
        return;
    e->SetBorderStyle(bsNone);
    e->SetBounds(R.Left + 3, R.Top + 5, R.Width() - 4, R.Height() - 4);
    e->SetText(Value);
    // Recorded before the focus moves, since ControlExit acts on the control held here and ignores
    // the call when it is null.
    FControlEditor = e;
    e->SetEnabled(true);
    e->SetVisible(true);
    e->BringToFront();
    e->SetFocus();
}

void TRavArodozIdad::ShowMarkupCombo(int ACol, int ARow, const TRect& R, const AnsiString& Value)
{
    TControlCombo* cb = FControlCombo;
    if (!cb)
        return;
    // Defaults for when no handler is set: free text and eight lines. The handler can fill the
    // list and change both.
    bool edit = true;
    int dropCount = 8;
    TStringList values;
    if (OnControlComboList)
        OnControlComboList(this, ARow, ACol, FControlId, FControlType, Value, &values, edit, dropCount);
    cb->SetDroppedDown(false);
    cb->Items()->Assign(&values);
    cb->SetStyle(edit ? csDropDown : csDropDownList);
    // A value missing from the list gives index -1, hence no selection. In the editable style the
    // text is then set separately, so such a value still shows.
    cb->SetItemIndex(cb->Items()->IndexOf(Value));
    if (edit)
        cb->SetText(Value);
    // The list shows DropCount lines; the field keeps the control's height.
    cb->SetDropDownCount(std::max(1, dropCount));
    cb->SetBounds(R.Left + 3, R.Top + 5, R.Width() - 4, R.Height() - 4);
    FControlEditor = cb;
    cb->SetEnabled(true);
    cb->SetVisible(true);
    cb->BringToFront();
    cb->SetFocus();
    cb->SetDroppedDown(true);
}

// Closes the open markup editor and writes its value into the cell. A null Sender closes whichever
// one is open; otherwise a call from a control that is not the current editor is ignored.
void TRavArodozIdad::ControlExit(TObject* Sender)
{
    TWinControl* ed = FControlEditor;
    if (!ed || (Sender && Sender != ed))
        return;
    // Cleared before the control is hidden and the focus moved, because either may call back here;
    // the nested call then finds no editor and returns, so the value is stored and reported once.
    FControlEditor = nullptr;
    // Read while the control is still visible, since hiding it takes the focus away.
    const bool hadFocus = ed->Focused();
    if (ed == FControlCombo)
        FControlCombo->SetDroppedDown(false);
    const AnsiString value = ed->Text();
    const int c = FControlCell.x, r = FControlCell.y;
    // The grid may have shrunk while the editor was open. The value is then not stored, though
    // OnControlEditDone is still told.
    if (c >= 0 && r >= 0 && c < ColCount() && r < RowCount()) {
        const int rc = RealColIndex(c);
        AnsiString cell = GetCellEx(rc, r);
        if (SetControlValue(cell, FControlId, value))
            SetCellEx(rc, r, cell);
    }
    ed->SetVisible(false);
    ed->SetEnabled(false);
    if (hadFocus && CanFocus())
        SetFocus();
    if (OnControlEditDone)
        OnControlEditDone(this, r, c, FControlId, FControlType, value);
}

void TRavArodozIdad::ReleaseMarkupButton()
{
    if (!FControlDown)
        return;
    // Cleared before the repaint, so the cell is drawn with the button up.
    FControlDown = false;
    if (FControlCell.x >= 0 && FControlCell.y >= 0 && FControlCell.x < ColCount() && FControlCell.y < RowCount())
        RepaintCell(FControlCell.x, FControlCell.y);
}

// On the header row, a double-click within 3 pixels of a column edge fits that column's width.
// Elsewhere it goes to the base grid and on to OnDblClickCell.
void TRavArodozIdad::LeftDoubleClick(TShiftState Shift, int X, int Y)
{
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (r == 0 && c >= 0 && (Options() & goColSizing)) {
        const TRect cr = CellRect(c, r);
        int sized = -1;
        // The left edge of a column is the right edge of its neighbour: with Left at 100 and X at
        // 102, the column to size is c - 1. Fixed columns are left out in both cases.
        if (std::abs(X - cr.Left) < 4 && c - 1 >= FixedCols())
            sized = c - 1;
        else if (std::abs(X - cr.Right) < 4 && c >= FixedCols())
            sized = c;
        if (sized >= 0) {
            bool allow = true;
            if (OnColumnSize)
                OnColumnSize(this, sized, allow);
            if (allow)
                AutoSizeCol(sized);
            // The double-click is used up even when the handler refused the sizing.
            return;
        }
    }
    TBaseGrid::MouseDown(mbLeft, Shift, X, Y);
    if (OnDblClickCell)
        OnDblClickCell(this, r, c);
    if (MouseActions()->RangeSelectAndEdit()) {
        TStringGrid::SetOptions(Options() | goEditing);
        // Sent without ssDouble, so the grid takes it as a plain press, now with editing on.
        TStringGrid::MouseDown(mbLeft, Shift & ~ssDouble, X, Y);
    }
}

// Tries the special meanings of a press one after another; the first that applies returns, and
// mostly the base grid then never sees the press. The order therefore decides which wins: a link
// comes before a graphic, a graphic before markup, and these before dragging, header selection and
// editing.
void TRavArodozIdad::LeftButtonDown(TShiftState Shift, int X, int Y)
{
    if (Shift & ssDouble) {
        LeftDoubleClick(Shift, X, Y);
        return;
    }
    FMousePressed = true;
    if (ZoneAt(X, Y) == 5) {
        // The selection's corner: dragging it widens the selection, which the release fills
        // with the copied selection.
        const TGridRect sel = Selection();
        // The selection is copied and noted before BeginSelecting and set again after it, so the
        // drag starts from the same range that MouseUp later pastes.
        CopySelectionToClipboard();
        FPastePending = true;
        BeginSelecting();
        SetSelection(sel);
        return;
    }
    FSearchText.clear();
    // A negative x means no cell button is down; MouseUp raises OnButtonClick just when it finds
    // one. FPressPos lets EnhancedMoveMouse ignore a press that has not moved yet.
    FPressedButton = TPoint(-1, -1);
    FPressPos = TPoint(X, Y);
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (c < 0 || r < 0) {
        HideInplaceEdit();
        TBaseGrid::MouseDown(mbLeft, Shift, X, Y);
        return;
    }
    // From here on, a press within a merged area counts as a press on its base cell.
    const TPoint b = BaseCell(c, r);
    c = b.x;
    r = b.y;
    if (MouseActions()->CaretPositioning())
        FCaretPositioning = true;
    if (FFixedColSizeZone && MouseActions()->SizeFixedCol()) {
        // The right edge of the fixed column: the press sizes it, from any row.
        FFixedColSizing = true;
        FFixedColLine = X;
        // With the capture held, a release outside the grid still reaches MouseUp, which sets the
        // width.
        SetMouseCapture(true);
        Invalidate();
        return;
    }
    if (c < FixedCols() || r < FixedRows() || IsFixed(c, r))
        HideInplaceEdit();
    if (c >= ColCount() || r >= RowCount()) {
        TBaseGrid::MouseDown(mbLeft, Shift, X, Y);
        return;
    }
    if (MouseActions()->DisjunctRowSelect() && r >= FixedRows() && !(Shift & ssCtrl))
        ClearRowSelect();
    // Links: a web address in a cell with URLShow.
    const AnsiString text = GetCellEx(RealColIndex(c), r);
    if (URLShow() && IsURL(text) && r >= FixedRows()) {
        bool autoHandle = true;
        if (OnAnchorClick)
            OnAnchorClick(this, r, c, text, autoHandle);
        if (autoHandle)
            OpenAnchor(text);
        return;
    }
    if (r >= FixedRows() && (GraphicClick(c, r, X, Y) || MarkupClick(c, r, X, Y)))
        return;
    // Column 0 holds the nodes' buttons.
    if (c == 0 && r >= FixedRows() && HasNodes())
        return;
    // A press that may start a drag keeps the selection: the base grid does not see it.
    if (OleDragCandidate(c, r, X)) {
        if (OnClickCell)
            OnClickCell(this, r, c);
        return;
    }
    // Header clicks select whole rows or columns.
    const TRect pressed = CellRect(c, r);
    // Where inside the cell it was grabbed. A header at 100 pressed at 130 gives 30, so with the
    // mouse at 180 EnhancedMoveMouse puts the floating header at 150 and it does not jump under
    // the pointer.
    FMoveGrab = TPoint(X - pressed.Left, Y - pressed.Top);
    if (Options() & goRangeSelect) {
        const int zone = ZoneAt(X, Y);
        const bool cornerZone = zone == 3, rowZone = zone == 2, colZone = zone == 1;
        if (cornerZone || rowZone || colZone) {
            if (CanFocus() && !Focused())
                SetFocus();
            if (cornerZone)
                SetSelection(TGridRect{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1});
            else if (rowZone) {
                SetSelection(TGridRect{FixedCols(), r, ColCount() - 1, r});
                // Holds a row here and a column in the branch below; FSelectZone tells which of
                // the two it is.
                FSelectAnchor = r;
            } else {
                SetSelection(TGridRect{c, FixedRows(), c, RowCount() - 1});
                FSelectAnchor = c;
            }
            FSelectZone = cornerZone ? 3 : rowZone ? 2 : 1;
            return;
        }
    }
    bool canEdit = (Options() & goEditing) || MouseActions()->RangeSelectAndEdit();
    GetCellReadOnly(RealColIndex(c), r, canEdit);
    const bool dataCell = c >= FixedCols() && r >= FixedRows();
    if (MouseActions()->DirectEdit() && dataCell && canEdit) {
        if (CanFocus() && !Focused())
            SetFocus();
        HideEditor();
    }
    // Taken before the base grid handles the press, which may make this cell current and so hide
    // whether it was already.
    const TGridRect sel = Selection();
    const bool wasCurrent = sel.Left == c && sel.Right == c && sel.Top == r && sel.Bottom == r && Col() == c &&
                            Row() == r;
    if (IsFixed(c, r)) {
        // Header lines still size and move: the base grid sees the press.
        TBaseGrid::MouseDown(mbLeft, Shift, X, Y);
        if (OnClickCell)
            OnClickCell(this, r, c);
        return;
    }
    // Turned off while the base grid handles the press; the last lines of this method decide about
    // opening the editor, using the saved value.
    const bool always = Navigation()->AlwaysEdit();
    Navigation()->SetAlwaysEdit(false);
    TBaseGrid::MouseDown(mbLeft, Shift, X, Y);
    Navigation()->SetAlwaysEdit(always);
    if (Navigation()->KeepHorizScroll() && (Options() & goRowSelect))
        SetLeftCol(FixedCols());
    if (OnClickCell)
        OnClickCell(this, r, c);
    if (OnCellValidate)
        InitValidate(Col(), Row());
    if (IsMergedCell(c, r)) {
        SelectBaseCell();
        if (wasCurrent && canEdit)
            ShowInplaceEdit();
    }
    // Measured after the base grid's turn, since that may have scrolled. With DirectEdit a strip
    // at both sides does not open the editor: in a cell from 100 to 180, X must be between 104 and
    // 176.
    const TRect cr = CellRect(c, r);
    if (dataCell && canEdit && !HasStaticEdit(RealColIndex(c), r) &&
        ((MouseActions()->DirectEdit() && X > cr.Left + 3 && X < cr.Right - 3) || (always && !wasCurrent)))
        ShowInplaceEdit();
}

// The part of ending a press that is common to a release and a lost capture. It clears state and
// visuals without carrying out what the press had begun.
void TRavArodozIdad::EndLeftPressLook()
{
    FMoved = false;
    if (FSizingHint)
        FSizingHint->ReleaseHint();
    ReleaseMarkupButton();
    FOleDragPending = false;
    FSelectAnchor = -1;
    FSelectZone = 0;
    HideMoveArrows();
}

// Drops whatever was under way without completing it: the fixed column keeps its width, the button
// raises no click, the pending fill is not pasted and a dragged header stays where it was.
void TRavArodozIdad::MouseCaptureCancelled()
{
    EndLeftPressLook();
    if (FFixedColSizing) {
        FFixedColSizing = false;
        Invalidate();
    }
    EndEnhancedMoveLook();
    if (FPressedButton.x >= 0) {
        const TPoint p = FPressedButton;
        // Cleared before PushButton, so a nested call does not find the button still down.
        FPressedButton = TPoint(-1, -1);
        PushButton(p.x, p.y, false);
    }
    FPastePending = false;
    FMousePressed = false;
    EndPanning();
    TBaseGrid::MouseCaptureCancelled();
}

void TRavArodozIdad::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        EndLeftPressLook();
        if (FFixedColSizing) {
            // Cleared before the capture is let go, so that a cancellation raised by this does not
            // see sizing still in progress.
            FFixedColSizing = false;
            SetMouseCapture(false);
            // Column 0 begins at the grid's left edge, so the mouse X is its new width; a release
            // left of the edge, say at -20, gives 1.
            SetColWidths(0, std::max(1, X));
            Invalidate();
        }
        // An enhanced move ends here; the base grid then sees a release with nothing under way.
        EndEnhancedMove(X, Y);
        if (FPressedButton.x >= 0) {
            const TPoint p = FPressedButton;
            FPressedButton = TPoint(-1, -1);
            PushButton(p.x, p.y, false);
            // Reports the button that was pressed, wherever the mouse is released, with column
            // before row, unlike OnClickCell.
            if (OnButtonClick)
                OnButtonClick(this, p.x, p.y);
        }
    }
    // Runs for a release of any mouse button. The selection list holds real columns while
    // RepaintCell takes display columns, hence the conversions. The old cells are repainted before
    // the list is cleared, as it is what names them.
    if (MouseActions()->DisjunctCellSelect()) {
        int c = -1, r = -1;
        MouseToCell(X, Y, c, r);
        if (c >= 0 && r >= 0 && !IsFixed(RealColIndex(c), r)) {
            const int rc = RealColIndex(c);
            if (Shift & ssCtrl)
                SetSelectedCells(rc, r, !GetSelectedCells(rc, r));
            else {
                for (int i = 0; i < SelectedCellsCount(); ++i)
                    RepaintCell(DisplColIndex(SelectedCell(i).x), SelectedCell(i).y);
                ClearSelectedCells();
                SetSelectedCells(rc, r, true);
            }
            RepaintCell(c, r);
        }
    }
    TBaseGrid::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft && FPastePending) {
        FPastePending = false;
        // The fill writes whether or not the cells are open to editing.
        const TGridOptions o = Options();
        // The options are saved whole and put back afterwards, so a grid that was closed to
        // editing is closed again. A release that ends a fill does not also count as a sort click.
        TStringGrid::SetOptions(o | goEditing);
        PasteSelectionFromClipboard();
        TStringGrid::SetOptions(o);
    } else if (Button == mbLeft)
        SortClick(Shift, X, Y);
    // Kept set until now because the base grid's MouseUp may complete a header move, and
    // ColumnMoved and RowMoved set FMoved just while it is true.
    if (Button == mbLeft)
        FMousePressed = false;
    if (Button == mbRight) {
        int c = -1, r = -1;
        MouseToCell(X, Y, c, r);
        if (OnRightClickCell)
            OnRightClickCell(this, r, c);
        // A left click on such a cell follows the link, so the right button is the way to edit its
        // text.
        if (c >= 0 && r >= 0 && URLShow() && URLEdit() && IsURL(GetCellEx(RealColIndex(c), r))) {
            MoveColRow(c, r, true, true);
            ShowEditor();
        }
    }
}

// ---------------------------------------------------------------- wheel and panning

bool TRavArodozIdad::WheelStep(int Delta, TShiftState Shift)
{
    // True tells the callers that the wheel is used up; on false they pass the same step on to the
    // base grid. While panning, the wheel is swallowed.
    if (FPanning)
        return true;
    if ((Shift & ssCtrl) && FIntelliZoom) {
        Zoom(Delta < 0 ? kWheelLines : -kWheelLines);
        return true;
    }
    if (!FEnableWheel)
        return false;
    if (FFixedRowAlways && RowCount() == 1)
        return true;
    const int firstRow = FixedRows(), lastRow = RowCount() - FFixedFooters - 1;
    int target = Delta < 0 ? Row() + kWheelLines : Row() - kWheelLines;
    // Stops at the data rows: from row 10 of 12 without footers, a step down asks for 13 and gets
    // 11. The max keeps the upper bound from falling below the lower, which std::clamp forbids;
    // with no data rows the target can then lie past the end, which the next test catches.
    target = std::clamp(target, firstRow, std::max(firstRow, lastRow));
    int c = std::clamp(Col(), FixedCols(), ColCount() - 1);
    if (target >= 0 && target < RowCount() && (target != Row() || c != Col())) {
        // Moving the current cell may scroll sideways, so the left column is noted first.
        // BeginUpdate and EndUpdate enclose both changes.
        const int left = LeftCol();
        BeginUpdate();
        MoveColRow(c, target, true, true);
        if ((Options() & goRowSelect) && Navigation()->KeepHorizScroll())
            SetLeftCol(left);
        EndUpdate();
    }
    return false;
}

bool TRavArodozIdad::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos)
{
    // Just the sign of the delta counts: negative moves down, positive up.
    if (WheelStep(-1, Shift))
        return true;
    // Noted after WheelStep, so what is restored is the position it left, undoing just the base
    // grid's sideways scroll.
    const int left = LeftCol();
    const bool keep = (Options() & goRowSelect) && Navigation()->KeepHorizScroll();
    const bool r = TBaseGrid::DoMouseWheelDown(Shift, MousePos);
    if (keep)
        SetLeftCol(left);
    return r;
}

bool TRavArodozIdad::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos)
{
    if (WheelStep(1, Shift))
        return true;
    const int left = LeftCol();
    const bool keep = (Options() & goRowSelect) && Navigation()->KeepHorizScroll();
    const bool r = TBaseGrid::DoMouseWheelUp(Shift, MousePos);
    if (keep)
        SetLeftCol(left);
    return r;
}

// Works as a switch: the first press starts panning and the next one ends it. It does not start
// with panning turned off or with no rows below the fixed ones.
void TRavArodozIdad::MiddleButtonDown(int X, int Y)
{
    if (FPanning) {
        EndPanning();
        return;
    }
    if (FIntelliPan == ipNone || RowCount() <= FixedRows())
        return;
    // Must be read before ShowPanCursor replaces it; EndPanning puts it back.
    FPanOldCursor = Cursor();
    ShowPanCursor(0, 0);
    FPanning = true;
    FPanFocus = TPoint(X, Y);
    if (!FPanTimer) {
        // Created on first use, owned by the grid, and afterwards just switched on and off.
        FPanTimer = new TTimer(this);
        FPanTimer->OnTimer = [this](TObject*) { PanTimerTick(); };
    }
    FPanTimer->SetInterval(10);
    FPanTimer->SetEnabled(true);
    SetMouseCapture(true);
    FPanShowHint = ShowHint();
    SetShowHint(false);
    Invalidate();
}

// DX and DY must be -1, 0 or 1, since each plus one is an index: right, which is 1 and 0, picks
// cursors[2][1]. Other values would read outside the table.
void TRavArodozIdad::ShowPanCursor(int DX, int DY)
{
    static const TCursor cursors[3][3] = {{Ravgrid::crPanUpLeft, Ravgrid::crPanLeft, Ravgrid::crPanDownLeft},
                                          {Ravgrid::crPanUp, Ravgrid::crPanNone, Ravgrid::crPanDown},
                                          {Ravgrid::crPanUpRight, Ravgrid::crPanRight, Ravgrid::crPanDownRight}};
    TControl::SetCursor(cursors[DX + 1][DY + 1]);
}

void TRavArodozIdad::DrawIntelliFocusPoint(TCanvas* cv)
{
    const char* name = FIntelliPan == ipVertical ? "INTLI3" : FIntelliPan == ipHorizontal ? "INTLI2" : "INTLI1";
    TBitmap* mark = Ravgrid::GridBitmap(name);
    // The mark's top left corner, not its centre, is put on the point where the middle button went
    // down.
    DrawBitmapTransp(cv, mark, clWhite, TRect(FPanFocus.x, FPanFocus.y, FPanFocus.x + mark->Width(),
                                                FPanFocus.y + mark->Height()));
}

void TRavArodozIdad::EndPanning()
{
    // The saved cursor and hint setting are valid just during panning; without this test a stray
    // call would restore stale ones.
    if (!FPanning)
        return;
    SetMouseCapture(false);
    if (FPanTimer)
        FPanTimer->SetEnabled(false);
    TControl::SetCursor(FPanOldCursor);
    SetShowHint(FPanShowHint);
    FPanning = false;
    Invalidate();
}

// Driven by the timer and the last known mouse position, so the grid goes on moving while the
// mouse rests. A tick moves at most one row and one column, however far the mouse is from the
// start.
void TRavArodozIdad::PanTimerTick()
{
    if (!FPanning)
        return;
    const TPoint p = ScreenToClient(FLastMouseScreen);
    // Five pixels on either side of the start are dead: from 100, positions 95 to 105 give 0, 94
    // gives -1 and 106 gives 1.
    int dx = p.x < FPanFocus.x - 5 ? -1 : p.x > FPanFocus.x + 5 ? 1 : 0;
    int dy = p.y < FPanFocus.y - 5 ? -1 : p.y > FPanFocus.y + 5 ? 1 : 0;
    if (FIntelliPan == ipHorizontal)
        dy = 0;
    if (FIntelliPan == ipVertical)
        dx = 0;
    FPanDirection = TPoint(dx, dy);
    const int firstRow = FixedRows(), lastRow = RowCount() - 1;
    const int firstCol = FixedCols(), lastCol = ColCount() - 1;
    int c = std::clamp(Col(), firstCol, lastCol), r = std::clamp(Row(), firstRow, lastRow);
    if ((dx < 0 && c > firstCol) || (dx > 0 && c < lastCol))
        c += dx;
    if ((dy < 0 && r > firstRow) || (dy > 0 && r < lastRow))
        r += dy;
    // At the edge the cell stays the same, and no move is made.
    if (c != Col() || r != Row())
        MoveColRow(c, r, true, true);
    ShowPanCursor(dx, dy);
}

void TRavArodozIdad::TopLeftChanged()
{
    TBaseGrid::TopLeftChanged();
    UpdateFooter();
    // An editor control does not scroll with the cells.
    if (FEditActive && FEditorType != edNormal)
        HideInplaceEdit();
    // The markup editor was placed at fixed bounds over its control, so scrolling closes it; its
    // value is stored first, as when it loses the focus.
    ControlExit(nullptr);
}
