// Keys on the grid: typing opens the editor, Enter and Tab advance (adding rows
// at the end), Insert and Delete insert and delete rows, Home and End by row,
// the clipboard short cuts, and the editor reopening after a cursor key.
#include <algorithm>

#include "components/grid/Ravgrid.h"
#include "components/grid/RavgridEditors.h"
#include "platform/core/StringUtils.h"

namespace {

// Releasing one of these keys ends an incremental search: KeyUp clears the text typed so far.
bool IsNavKey(Word Key)
{
    return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_LEFT || Key == VK_UP ||
           Key == VK_RIGHT || Key == VK_DOWN || Key == VK_INSERT || Key == VK_DELETE;
}

bool IsArrow(Word Key) { return Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN; }

} // namespace

// Sorts a typed character: a static edit such as a check box swallows it, an editable grid opens
// the editor with it, and the rest goes to GridKeyPress. It relies on KeyDown having run first for
// the same key, which sets FKeypadDecimal.
void TRavArodozIdad::WMChar(char& Key)
{
    const TPoint b = BaseCell(RealColIndex(Col()), Row());
    const bool isStatic = HasStaticEdit(b.x, b.y);
    if (MouseActions()->RangeSelectAndEdit() && !isStatic) {
        // In this mode editing is switched on just when typing starts. A click is then played 2
        // pixels inside the current cell, through TStringGrid directly so that this class's own
        // MouseDown does not run, before the base takes the character.
        TStringGrid::SetOptions(Options() | goEditing);
        const TRect r = CellRect(Col(), Row());
        TStringGrid::MouseDown(mbLeft, 0, r.Left + 2, r.Top + 2);
        TStringGrid::MouseUp(mbLeft, 0, r.Left + 2, r.Top + 2);
        TBaseGrid::WMChar(Key);
        return;
    }
    // Replaces the point of the numeric keypad alone, for instance by a comma where that is the
    // decimal separator. A point from the main keyboard stays a point.
    if (FExcelStyleDecimalSeparator && Key == '.' && FKeypadDecimal)
        Key = FormatSettings.DecimalSeparator;
    // Enter is let through, so that it can still advance from a check box or radio group.
    if (isStatic && Key != '\r') {
        Key = 0;
        return;
    }
    // The cast matters where char is signed: a byte such as 0xE4 would be -28 and fail the test,
    // though it is a letter. Backspace (8) opens the editor too, while Enter and Escape go on to
    // GridKeyPress.
    if ((Options() & goEditing) && (Key == 8 || static_cast<unsigned char>(Key) > 31)) {
        FFirstKey = Key;
        if (isStatic)
            return;
        ShowEditorChar(Key);
        Key = 0;
        return;
    }
    GridKeyPress(Key);
}

// Handles Escape, Enter and the type-to-find search, then passes the key to the base class unless
// the Enter branch returns early.
void TRavArodozIdad::GridKeyPress(char& Key)
{
    if (Key == 27) {
        if ((Options() & goEditing) && FEditing)
            RestoreCache();
    } else if (Key == '\r') {
        const TPoint b = BaseCell(RealColIndex(Col()), Row());
        // Enter advances when the grid itself lacks the focus or the current cell is a static
        // edit. AdvanceEdit gets Force as false, so Navigation's AdvanceOnEnter still decides.
        if (!Focused() || HasStaticEdit(b.x, b.y)) {
            const int c = RealColIndex(Col());
            AdvanceEdit(Col(), Row(), false, false, true);
            if (HasStaticEdit(c, Row()))
                return;
        }
    } else if (!(Options() & goEditing) && Navigation()->AutoGotoWhenSorted()) {
        // Without the incremental option each key starts a new search. With it, typing b and then
        // e looks for BE, and Backspace takes the last character off again.
        if (!Navigation()->AutoGotoIncremental())
            FSearchText = AnsiString(1, Key);
        else if (Key == 8) {
            if (!FSearchText.empty())
                FSearchText.pop_back();
        } else
            FSearchText += Key;
        // Search compares with upper-cased cells, so the text has to be upper case too. Without a
        // match the cursor stays where it is.
        const int hit = Search(UpperCase(FSearchText));
        if (hit != -1)
            SetRow(hit);
    }
    TBaseGrid::GridKeyPress(Key);
}

// The order matters: keys that replace the base behaviour are handled first and set to 0, then the
// base moves the cursor, and what follows works with the new position. Each later branch that acts
// returns, so that one key does not trigger two actions.
void TRavArodozIdad::KeyDown(Word& Key, TShiftState Shift)
{
    // A key ends panning, then does what it does.
    EndPanning();
    FKeypadDecimal = Key == VK_DECIMAL;
    // Selection, column and scroll position are noted before the base class moves the cursor, to
    // be compared or restored afterwards.
    const TGridRect oldSel = Selection();
    const bool ctrl = Shift & ssCtrl, shift = Shift & ssShift, alt = Shift & ssAlt;
    const int oldCol = Col(), oldLeft = LeftCol();
    const int firstData = FixedRows(), lastData = RowCount() - FFixedFooters - 1;
    const int firstCol = FixedCols(), lastCol = ColCount() - FFixedRightCols - 1;
    if (Key == VK_SPACE)
        SpaceOnStaticEdit();
    if (Navigation()->HomeEndKey() == heFirstLastRow && (Key == VK_HOME || Key == VK_END) && !FEditorKeyDone) {
        if (Key == VK_HOME)
            SetRow(firstData);
        else
            SetRow(FloatingFooter()->Visible() && RowCount() > 2 ? RowCount() - 2 : RowCount() - 1);
        SelectBaseCell();
        Key = 0;
        return;
    }
    // From a merged cell Tab has to clear the whole span, which TabEdit does in place of the base
    // class.
    if (Key == VK_TAB && (Options() & goTabs) && IsMergedCell(Col(), Row())) {
        TabEdit(shift);
        Key = 0;
        return;
    }
    TBaseGrid::KeyDown(Key, Shift);
    // A key set to 0 counts as used up, so nothing below may act on it.
    if (Key == 0)
        return;
    // In row selection a vertical move keeps the horizontal scroll position, undoing any change
    // the base made to it.
    if ((Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) && (Options() & goRowSelect) &&
        Navigation()->KeepHorizScroll())
        SetLeftCol(oldLeft);
    if (FSelectionRectangle && !(Selection() == oldSel))
        Invalidate();
    if (Navigation()->AllowClipboardShortCuts()) {
        // The key picks an event and an operation, and the shared code below asks the one before
        // it runs the other. Ctrl is tested before Shift, so Ctrl+Shift+Insert copies.
        Ravgrid::TClipboardEvent* ev = nullptr;
        void (TRavArodozIdad::*op)() = nullptr;
        if (ctrl && Key == 'X')
            ev = &OnClipboardCut, op = &TRavArodozIdad::CutSelectionToClipboard;
        else if (ctrl && Key == 'V')
            ev = &OnClipboardPaste, op = &TRavArodozIdad::PasteSelectionFromClipboard;
        else if (ctrl && (Key == VK_INSERT || Key == 'C'))
            ev = &OnClipboardCopy, op = &TRavArodozIdad::CopySelectionToClipboard;
        else if (shift && Key == VK_INSERT)
            ev = &OnClipboardPaste, op = &TRavArodozIdad::PasteSelectionFromClipboard;
        else if (shift && Key == VK_DELETE)
            ev = &OnClipboardCut, op = &TRavArodozIdad::CutSelectionToClipboard;
        if (ev) {
            bool allow = true;
            if (*ev)
                (*ev)(this, allow);
            if (allow)
                (this->*op)();
            // Returns even when the handler refused, so that a refused Shift+Delete does not go on
            // to delete the row.
            return;
        }
    }
    if (Key == VK_INSERT && Navigation()->AllowInsertRow() && !ctrl && !shift && !alt) {
        bool can = true;
        if (OnCanInsertRow)
            OnCanInsertRow(this, Row(), can);
        if (!can)
            return;
        // Inserting after moves the cursor down onto the new row. Inserting before needs no move,
        // since the new row takes the current row's number.
        if (Navigation()->InsertPosition() == pInsertAfter) {
            DoInsertRow(Row() + 1);
            SetRow(std::min(Row() + 1, RowCount() - 1));
        } else
            DoInsertRow(Row());
        FloatFooterUpdate();
        return;
    }
    if (ctrl && Key == 'A') {
        // Selects the data rows without the footers, and needs both row and range selection. In
        // other modes the key does nothing here.
        if ((Options() & goRowSelect) && (Options() & goRangeSelect))
            SetSelection(TGridRect{FixedCols(), firstData, ColCount() - 1, lastData});
        return;
    }
    if (MouseActions()->DisjunctRowSelect()) {
        if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || IsArrow(Key)) {
            // The base has already moved, so Row() is the new row. A plain move clears the row
            // selection, Shift extends it and Ctrl adds the new row; Space below toggles the
            // current one.
            if (!shift && !ctrl)
                ClearRowSelect();
            else if (shift)
                SelectToRowSelect(true);
            else
                SetRowSelect(Row(), true);
        } else if (Key == VK_SPACE)
            SetRowSelect(Row(), !GetRowSelect(Row()));
    }
    // Needs at least one data row. The handler can refuse, as with inserting.
    if (Key == VK_DELETE && Navigation()->AllowDeleteRow() && !alt && lastData >= firstData) {
        bool can = true;
        if (OnCanDeleteRow)
            OnCanDeleteRow(this, Row(), can);
        if (!can)
            return;
        DoDeleteRow(Row());
        FloatFooterUpdate();
        return;
    }
    // The column before the move decides here, since the base has already stepped on. Leaving the
    // last data column goes to the first one of the next row instead of into the fixed columns at
    // the right, and from the last data row to the first.
    if (Key == VK_TAB && (Options() & goTabs) && FFixedRightCols > 0 && oldCol == lastCol) {
        SetRow(Row() >= lastData ? firstData : Row() + 1);
        SetCol(firstCol);
    }
}

// Space works a check box or radio group as a click on it does, where the cell may be edited.
void TRavArodozIdad::SpaceOnStaticEdit()
{
    // Runs from KeyDown; WMChar swallows the space character that follows. The graphic is looked
    // up at the base cell, while events and repainting use the cursor's cell.
    const int c = Col(), r = Row();
    if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount())
        return;
    const TPoint b = BaseCell(RealColIndex(c), r);
    TCellGraphic* g = GetCellGraphic(b.x, b.y);
    if (!g || !HasStaticEdit(b.x, b.y))
        return;
    if (!MayWorkStaticEdit(b.x, b.y))
        return;
    if (g->CellType == Ravgrid::ctRadio) {
        if (!ToggleRadio(b.x, b.y, true))
            return;
        // A negative stored index means that the choice is kept as the cell's text, so its
        // position among the radio strings is reported. It stays negative if the text is not among
        // them.
        int index = g->CellIndex;
        if (index < 0)
            if (TStrings* items = GetRadioStrings(b.x, b.y))
                index = items->IndexOf(GetCellEx(b.x, b.y));
        if (OnRadioClick)
            OnRadioClick(this, c, r, index);
    } else if (!ToggleCheckAndReport(b.x, b.y, c, r)) {
        // Nothing was toggled, so there is nothing to repaint.
        return;
    }
    RepaintCell(c, r);
}

void TRavArodozIdad::KeyUp(Word& Key, TShiftState Shift)
{
    if (IsNavKey(Key))
        FSearchText.clear();
    TBaseGrid::KeyUp(Key, Shift);
    // A held arrow sends many key-downs but one key-up, so this opens the editor once, at the cell
    // where the cursor ends.
    if (Navigation()->AlwaysEdit() && (IsArrow(Key) || (Key == VK_TAB && (Options() & goTabs))) &&
        (Options() & goEditing))
        ShowInplaceEdit();
}

// Returns the first row whose cell begins with Text, which the caller passes in upper case, or -1.
// It runs down from the first data row and does not depend on the rows being sorted. An empty Text
// matches that first row.
int TRavArodozIdad::Search(const AnsiString& Text)
{
    if (RowCount() <= 1 || ColCount() <= 1)
        return -1;
    // Searches the sorted column if the sort is shown, else the column displayed at position 1.
    const int col = FSortSettings->Show() ? FSortSettings->Column() : RealColIndex(1);
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (UpperCase(GetCellEx(col, r).substr(0, Text.size())) == Text)
            return r;
    return -1;
}

// The editor is closed before the rows shift, as it belongs to a cell that may move. The event
// comes last, when ARow is already the new row.
void TRavArodozIdad::DoInsertRow(int ARow)
{
    HideInplaceEdit();
    InsertRows(ARow, 1);
    if (OnAutoInsertRow)
        OnAutoInsertRow(this, ARow);
}

void TRavArodozIdad::DoDeleteRow(int ARow)
{
    HideInplaceEdit();
    // The last data row is emptied rather than removed, so one always remains: with 1 fixed row
    // and 1 footer that is the case at 3 rows. The event is raised either way.
    if (RowCount() - FFixedFooters - FixedRows() == 1)
        ClearRows(ARow, 1);
    else
        RemoveRows(ARow, 1);
    if (OnAutoDeleteRow)
        OnAutoDeleteRow(this, ARow);
}

// Walks from the base cell of the given position to the next editable one, in the direction
// Navigation sets, and moves the cursor there. At the end it wraps round or, if allowed, adds a
// row or column. Force skips the AdvanceOnEnter test.
void TRavArodozIdad::AdvanceEdit(int ACol, int ARow, bool Force, bool ShowEditor, bool Forward)
{
    if (!Force && !Navigation()->AdvanceOnEnter())
        return;
    if (MouseActions()->RangeSelectAndEdit() && !(Options() & goEditing))
        TStringGrid::SetOptions(Options() | goEditing);
    const TPoint start = BaseCell(ACol, ARow);
    // A character kept by WMChar belongs to the cell being left and must not reach the next one.
    FFirstKey = 0;
    int c = start.x, r = start.y;
    // Read anew at each call, because rows can be added during the walk; lastCol is a plain value
    // and is updated by hand after a column is inserted.
    auto lastRow = [this] { return RowCount() - FFixedFooters - 1; };
    const int firstRow = FixedRows(), firstCol = FixedCols();
    int lastCol = ColCount() - FFixedRightCols - 1;
    if (lastRow() < firstRow || lastCol < firstCol)
        return;
    // Skipping cells that cannot be edited ends after one full pass over the data cells.
    const long long pass = (long long)(lastRow() - firstRow + 1) * (lastCol - firstCol + 1);
    // A row (or column) is added at most once per advance, and only when some cell can take
    // the cursor: otherwise every wrap of the search would add one.
    bool added = false;
    // The scan over all data cells stands last, so it runs only when a row or column could really
    // be added.
    auto mayAdd = [&] { return Navigation()->AdvanceInsert() && !added && AnyDataCellEditable(); };
    for (long long step = 0;; ++step) {
        if (step >= pass)
            return;
        const int span = CellSpan(c, r).x;
        if (Forward && Navigation()->AdvanceDirection() == adLeftRight) {
            // A merged cell counts up to its last column: with lastCol 5, a cell at 4 with a span
            // of 1 already ends the row.
            if (c + span >= lastCol) {
                if (r >= lastRow()) {
                    if (mayAdd()) {
                        added = true;
                        bool can = true;
                        if (OnCanAddRow)
                            OnCanAddRow(this, can);
                        if (!can)
                            return;
                        HideInplaceEdit();
                        AddRow();
                        if (OnAutoAddRow)
                            OnAutoAddRow(this, lastRow());
                        // The handler may have changed the rows: read them again.
                        if (lastRow() < firstRow)
                            return;
                        r = std::min(r + 1, lastRow());
                        c = firstCol;
                    } else {
                        r = firstRow;
                        c = firstCol;
                    }
                } else {
                    c = firstCol;
                    ++r;
                }
            } else
                c = c + span + 1;
        } else if (Forward) {
            // Downwards first, then on to the next column. At the very end a column is put in
            // before the fixed ones at the right, without asking a handler, and lastCol is read
            // again so that the walk can reach it.
            if (r >= lastRow()) {
                if (c + span < lastCol) {
                    r = firstRow;
                    c = c + span + 1;
                } else if (mayAdd()) {
                    added = true;
                    HideInplaceEdit();
                    InsertCols(ColCount() - FFixedRightCols, 1);
                    lastCol = ColCount() - FFixedRightCols - 1;
                    c = std::min(c + span + 1, lastCol);
                    r = firstRow;
                    if (OnAutoInsertCol)
                        OnAutoInsertCol(this, lastCol);
                } else {
                    r = firstRow;
                    c = firstCol;
                }
                Invalidate();
            } else
                ++r;
        } else if (Navigation()->AdvanceDirection() == adLeftRight) {
            // Going back steps through single columns and wraps from the first data cell to the
            // last. It does not add rows or columns.
            if (c > firstCol)
                --c;
            else {
                c = lastCol;
                r = r > firstRow ? r - 1 : lastRow();
            }
        } else {
            if (r > firstRow)
                --r;
            else {
                r = lastRow();
                c = c > firstCol ? c - 1 : lastCol;
            }
        }
        // Handlers may have changed the size of the grid. The inner maximum keeps the upper bound
        // from falling below the lower one, for which std::clamp is undefined.
        r = std::clamp(r, firstRow, std::max(firstRow, RowCount() - 1));
        c = std::clamp(c, firstCol, std::max(firstCol, ColCount() - 1));
        if (IsEditable(RealColIndex(c), r))
            break;
    }
    // The handler gets the old and new cells, row before column. On a refusal the start cell is
    // selected again.
    bool allow = true;
    if (OnCellChanging)
        OnCellChanging(this, start.y, start.x, r, c, allow);
    // Set while the cursor moves, so that code run by the move can tell an advance from a move by
    // the user.
    FAdvancing = true;
    if (allow) {
        SetCol(c);
        SetRow(r);
    } else
        SelectCell(start.x, start.y);
    FAdvancing = false;
    const TPoint t = BaseCell(RealColIndex(c), r);
    if (ShowEditor || HasStaticEdit(t.x, t.y))
        ShowInplaceEdit();
}

// Tells AdvanceEdit whether a new row or column makes sense. It looks at data cells alone and
// stops at the first editable one.
bool TRavArodozIdad::AnyDataCellEditable()
{
    for (int r = FixedRows(); r <= RowCount() - FFixedFooters - 1; ++r)
        for (int c = FixedCols(); c <= ColCount() - FFixedRightCols - 1; ++c)
            if (IsEditable(RealColIndex(c), r))
                return true;
    return false;
}

// Tab from a merged cell, called by KeyDown. Forward, a cell at column 2 with a span of 2 leads to
// column 5, or to the next row if that lies past the last data column. Both directions wrap
// between the first and last data rows.
void TRavArodozIdad::TabEdit(bool Backward)
{
    const int firstCol = FixedCols(), lastCol = ColCount() - FFixedRightCols - 1;
    const int firstRow = FixedRows(), lastRow = RowCount() - FFixedFooters - 1;
    int c = Col(), r = Row();
    if (!Backward) {
        if (c + CellSpan(c, r).x + 1 <= lastCol)
            c = c + CellSpan(c, r).x + 1;
        else {
            c = firstCol;
            r = r >= lastRow ? firstRow : r + 1;
        }
    } else if (c > firstCol)
        --c;
    else {
        c = lastCol;
        r = r <= firstRow ? lastRow : r - 1;
    }
    MoveColRow(c, r, true, true);
    // The base class does not see this Tab, so the click notification is raised here.
    Click();
}
