/*
 * Shows a cell store as a scrollable grid with fixed rows and columns, one current cell and a
 * selection stretched from an anchor to it. Column widths are a full list with a running sum,
 * while row heights are a map of the rows that differ from the default. Setters that change the
 * layout update these fields, then refit the view through DoSetTopLeft and repaint. Keys, wheel
 * and mouse clicks end in MoveCurrentTo, which asks SelectCell, moves, scrolls and may raise a
 * click. A mouse drag is held in fields from MouseDown to MouseUp, and MouseCaptureCancelled
 * undoes or ends it.
 */
#include "components/grid/RavbaseStringGrid.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/Canvas.h"

TStringGrid::TStringGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The list has one entry per column from the start and the sum agrees with it; ColSpanWidth
    // answers for the whole width from that sum without adding up.
    FColWidths.assign(size_t(FColCount), FDefaultColWidth);
    FColWidthSum = (long long)FColCount * FDefaultColWidth;
    FCurrent = {FFixedCols, FFixedRows};
    FAnchor = FCurrent;
    FTopLeft = FCurrent;
    FColor = clWindow; // the cells are a window's, as in the class library
    SetTabStop(true);
    // The grid raises its own click (after a mouse selection, on cell moves), not the control's.
    SetControlStyle((ControlStyle() & ~csClickEvents) | csOpaque);
    SetBounds(Left(), Top(), 320, 120);
}

TStringGrid::~TStringGrid() = default;

// The store accepts cells beyond the grid's counts. Those have an empty CellRect, so such a write
// is kept but repaints nothing.
void TStringGrid::SetCells(int ACol, int ARow, const AnsiString& Value)
{
    FStore.SetText(ACol, ARow, Value);
    InvalidateCell(ACol, ARow);
}

// ---------------------------------------------------------------- dimensions

void TStringGrid::SetColCount(int Value)
{
    if (Value < 1)
        Value = 1;
    if (Value == FColCount)
        return;
    const int old = FColCount;
    FColCount = Value;
    const size_t had = FColWidths.size();
    // The widths of leaving columns come off the sum while they can still be read. When the grid
    // grows this loop does not run, and the default width is added for each new column instead.
    for (size_t c = size_t(Value); c < had; ++c)
        FColWidthSum -= FColWidths[c];
    FColWidths.resize(size_t(Value), FDefaultColWidth);
    if (size_t(Value) > had)
        FColWidthSum += (long long)(size_t(Value) - had) * FDefaultColWidth;
    // Keeps at least one scrollable column: a grid cut down to one column ends with none fixed.
    if (FFixedCols >= FColCount)
        FFixedCols = FColCount - 1;
    // After the fixed count, which is the lower limit used for clamping, and before the hook, so
    // that SizeChanged sees a current cell inside the grid.
    ClampCurrent();
    SizeChanged(old, FRowCount);
    FitTopLeft();
    Invalidate();
}

void TStringGrid::SetRowCount(int Value)
{
    if (Value < 1)
        Value = 1;
    if (Value == FRowCount)
        return;
    const int old = FRowCount;
    FRowCount = Value;
    // Heights of rows that left the grid are forgotten.
    FRowHeights.erase(FRowHeights.lower_bound(FRowCount), FRowHeights.end());
    // As for columns, the last row stays scrollable, and ClampCurrent needs the corrected number.
    if (FFixedRows >= FRowCount)
        FFixedRows = FRowCount - 1;
    ClampCurrent();
    SizeChanged(FColCount, old);
    FitTopLeft();
    Invalidate();
}

TStringGrid::TShape TStringGrid::Shape() const
{
    return TShape{FColCount, FRowCount, FFixedCols, FFixedRows, FColWidths, FRowHeights, FCurrent, FAnchor, FTopLeft};
}

// Puts back what Shape() took, without clamping, as those values belonged together when saved. The
// width and height containers are swapped, so the caller's Shape is left with the ones the grid
// had.
void TStringGrid::RestoreShape(TShape& Shape)
{
    const int oldCols = FColCount, oldRows = FRowCount;
    FColCount = Shape.ColCount;
    FRowCount = Shape.RowCount;
    FFixedCols = Shape.FixedCols;
    FFixedRows = Shape.FixedRows;
    FColWidths.swap(Shape.ColWidths);
    // The sum is not part of the shape and has to be worked out again from the restored widths.
    FColWidthSum = 0;
    for (int w : FColWidths)
        FColWidthSum += w;
    FRowHeights.swap(Shape.RowHeights);
    FCurrent = Shape.Current;
    FAnchor = Shape.Anchor;
    FTopLeft = Shape.TopLeft;
    SizeChanged(oldCols, oldRows);
    Invalidate();
}

void TStringGrid::SetFixedCols(int Value)
{
    // Strictly less, so that one scrollable column is left: five columns allow 0 to 4 fixed ones.
    // It throws before a field has changed.
    if (Value < 0 || Value >= FColCount)
        throw EInvalidOperation("Fixed column count must be less than column count");
    if (Value == FFixedCols)
        return;
    FFixedCols = Value;
    // The view and the current cell start again at the first scrollable column.
    FTopLeft.X = FCurrent.X = FAnchor.X = FFixedCols;
    ClampCurrent();
    FitTopLeft();
    Invalidate();
}

void TStringGrid::SetFixedRows(int Value)
{
    if (Value < 0 || Value >= FRowCount)
        throw EInvalidOperation("Fixed row count must be less than row count");
    if (Value == FFixedRows)
        return;
    FFixedRows = Value;
    // The view, the current cell and the anchor all go to the first scrollable row; ClampCurrent
    // then has only the columns left to check.
    FTopLeft.Y = FCurrent.Y = FAnchor.Y = FFixedRows;
    ClampCurrent();
    FitTopLeft();
    Invalidate();
}

void TStringGrid::SetDefaultColWidth(int Value)
{
    if (Value == FDefaultColWidth)
        return;
    FDefaultColWidth = Value;
    // Widths set one by one are overwritten as well; afterwards all columns are equally wide and
    // the sum is a plain product.
    std::fill(FColWidths.begin(), FColWidths.end(), Value);
    FColWidthSum = (long long)FColWidths.size() * Value;
    ColWidthsChanged();
    FitTopLeft();
    Invalidate();
}

void TStringGrid::SetDefaultRowHeight(int Value)
{
    if (Value == FDefaultRowHeight)
        return;
    FDefaultRowHeight = Value;
    // Individual heights are dropped, so every row takes the new default. SetDefaultRowHeightOnly
    // is the variant that keeps them.
    FRowHeights.clear();
    RowHeightsChanged();
    FitTopLeft();
    Invalidate();
}

void TStringGrid::SetDefaultRowHeightOnly(int Value)
{
    if (Value == FDefaultRowHeight)
        return;
    FDefaultRowHeight = Value;
    // The map holds only heights that differ from the default. If the default goes from 20 to 30,
    // an entry of 30 becomes superfluous and is removed, while one of 40 stays.
    for (auto it = FRowHeights.begin(); it != FRowHeights.end();)
        it = it->second == Value ? FRowHeights.erase(it) : std::next(it);
    RowHeightsChanged();
    FitTopLeft();
    Invalidate();
}

int TStringGrid::ColWidths(int ACol) const
{
    // Columns outside the list count as default width, which agrees with how ColSpanWidth treats a
    // range that reaches past the last column.
    if (ACol < 0 || ACol >= int(FColWidths.size()))
        return FDefaultColWidth;
    return FColWidths[size_t(ACol)];
}

void TStringGrid::SetColWidths(int ACol, int Value)
{
    if (ACol < 0 || ACol >= FColCount || FColWidths[size_t(ACol)] == Value)
        return;
    // The sum moves by the difference, which must be taken before the old width is overwritten.
    FColWidthSum += Value - FColWidths[size_t(ACol)];
    FColWidths[size_t(ACol)] = Value;
    ColWidthsChanged();
    FitTopLeft();
    Invalidate();
}

int TStringGrid::RowHeights(int ARow) const
{
    auto it = FRowHeights.find(ARow);
    return it == FRowHeights.end() ? FDefaultRowHeight : it->second;
}

void TStringGrid::SetRowHeights(int ARow, int Value)
{
    if (ARow < 0 || ARow >= FRowCount || RowHeights(ARow) == Value)
        return;
    // A height equal to the default is stored as no entry, so the row will follow later changes of
    // the default.
    if (Value == FDefaultRowHeight)
        FRowHeights.erase(ARow);
    else
        FRowHeights[ARow] = Value;
    RowHeightsChanged();
    FitTopLeft();
    Invalidate();
}

void TStringGrid::SetOptions(TGridOptions Value)
{
    if (Value == FOptions)
        return;
    FOptions = Value;
    // With row selection the anchor sits in the first scrollable column, the same rule
    // MoveCurrentTo keeps.
    if (FOptions & goRowSelect)
        FAnchor.X = FFixedCols;
    Invalidate();
}

void TStringGrid::SetFixedColor(TColor Value)
{
    if (Value == FFixedColor)
        return;
    FFixedColor = Value;
    Invalidate();
}

void TStringGrid::SetScrollBars(TScrollStyle Value)
{
    if (Value == FScrollBars)
        return;
    FScrollBars = Value;
    FitTopLeft();
    Invalidate();
}

void TStringGrid::SetBorderSingle(bool Value)
{
    if (Value == FBorderSingle)
        return;
    FBorderSingle = Value;
    FitTopLeft();
    Invalidate();
}

void TStringGrid::SetScrollBarSize(int Value)
{
    if (Value == FScrollBarSize || Value < 0)
        return;
    FScrollBarSize = Value;
    FitTopLeft();
    Invalidate();
}

// Width of columns From up to but not including To. The whole grid is answered from the running
// sum, plus the default for columns past the list: three columns of 90 in total, default 20 and To
// 5 give 130. A part of the grid is added up column by column.
long long TStringGrid::ColSpanWidth(int From, int To) const
{
    if (From <= 0 && To >= int(FColWidths.size()))
        return FColWidthSum + (long long)(To - int(FColWidths.size())) * FDefaultColWidth;
    long long s = 0;
    for (int c = std::max(From, 0); c < To; ++c)
        s += ColWidths(c);
    return s;
}

long long TStringGrid::RowSpanHeight(int From, int To) const
{
    if (To <= From)
        return 0;
    // Starts as if all rows had the default height, then corrects for the exceptions: ten rows of
    // 20 with one of 50 make 200 + 30 = 230. The cost follows the number of special rows, so very
    // long grids stay quick, and the wide type holds their height.
    long long s = (long long)(To - From) * FDefaultRowHeight;
    for (auto it = FRowHeights.lower_bound(From); it != FRowHeights.end() && it->first < To; ++it)
        s += it->second - FDefaultRowHeight;
    return s;
}

// At is the first row that shifts. With At 5 and Delta -2, the heights of rows 3 and 4 are dropped
// and that of row 7 moves to row 5.
void TStringGrid::ShiftRowHeights(int At, int Delta)
{
    if (Delta == 0 || FRowHeights.empty())
        return;
    // Shifted entries wait here until the walk is over; put straight back, they could be met again
    // or land on a row not yet handled.
    std::map<int, int> moved;
    for (auto it = FRowHeights.begin(); it != FRowHeights.end();) {
        if (it->first >= At) {
            moved[it->first + Delta] = it->second;
            it = FRowHeights.erase(it);
        } else if (Delta < 0 && it->first >= At + Delta) {
            it = FRowHeights.erase(it); // rows that were removed
        } else
            ++it;
    }
    FRowHeights.insert(moved.begin(), moved.end());
}

void TStringGrid::SwapRowHeights(int A, int B)
{
    // Both heights are read before either entry is erased, and a default height is not written
    // back, so the map keeps exceptions only.
    const int ha = RowHeights(A), hb = RowHeights(B);
    FRowHeights.erase(A);
    FRowHeights.erase(B);
    if (hb != FDefaultRowHeight)
        FRowHeights[A] = hb;
    if (ha != FDefaultRowHeight)
        FRowHeights[B] = ha;
}

// ---------------------------------------------------------------- scroll bars and extents

bool TStringGrid::VScrollShown() const
{
    if (FScrollBars != ssVertical && FScrollBars != ssBoth)
        return false;
    long long availH = ClientHeight();
    const long long totalH = RowSpanHeight(0, FRowCount);
    if (totalH > availH)
        return true;
    // The rows fit the full height here, so a vertical bar is needed only if the horizontal one
    // covers some of them. In a client area of 200 by 100 with bars of 16, columns of 250 and rows
    // of 90 leave 84 for 90, and both bars show.
    const bool hPossible = FScrollBars == ssBoth;
    if (hPossible && ColSpanWidth(0, FColCount) > ClientWidth() - FScrollBarSize)
        availH -= FScrollBarSize;
    return hPossible && ColSpanWidth(0, FColCount) > ClientWidth() && totalH > availH;
}

bool TStringGrid::HScrollShown() const
{
    if (FScrollBars != ssHorizontal && FScrollBars != ssBoth)
        return false;
    // Asks for the vertical bar first; VScrollShown works from the spans and does not call back,
    // so the two cannot recurse. Columns of 190 fit a width of 200, but not the 184 left beside a
    // bar of 16.
    const long long availW = ClientWidth() - (VScrollShown() ? FScrollBarSize : 0);
    return ColSpanWidth(0, FColCount) > availW;
}

int TStringGrid::GridWidth() const
{
    return std::max(0, ClientWidth() - (VScrollShown() ? FScrollBarSize : 0));
}

int TStringGrid::GridHeight() const
{
    return std::max(0, ClientHeight() - (HScrollShown() ? FScrollBarSize : 0));
}

int TStringGrid::VisibleColCount() const
{
    // Counts whole columns only: one cut off at the right edge is not included, and the result is
    // 0 when not even the first fits.
    long long room = GridWidth() - ColSpanWidth(0, FFixedCols);
    int n = 0;
    for (int c = FTopLeft.X; c < FColCount; ++c) {
        room -= ColWidths(c);
        if (room < 0)
            break;
        ++n;
    }
    return n;
}

int TStringGrid::VisibleRowCount() const
{
    long long room = GridHeight() - RowSpanHeight(0, FFixedRows);
    int n = 0;
    for (int r = FTopLeft.Y; r < FRowCount; ++r) {
        room -= RowHeights(r);
        if (room < 0)
            break;
        ++n;
    }
    return n;
}

int TStringGrid::MaxTopRow() const
{
    // Walks up from the last row for as long as rows fit. Ten rows of 20 with one fixed and a grid
    // height of 100 leave room for four, so the highest top row is 6.
    long long room = GridHeight() - RowSpanHeight(0, FFixedRows);
    int top = FRowCount;
    while (top > FFixedRows) {
        room -= RowHeights(top - 1);
        if (room < 0)
            break;
        --top;
    }
    // If even the last row is taller than the room, top is still FRowCount, which is no row; the
    // limit turns it into the last one.
    return std::max(FFixedRows, std::min(top, FRowCount - 1));
}

int TStringGrid::MaxLeftCol() const
{
    long long room = GridWidth() - ColSpanWidth(0, FFixedCols);
    int left = FColCount;
    while (left > FFixedCols) {
        room -= ColWidths(left - 1);
        if (room < 0)
            break;
        --left;
    }
    return std::max(FFixedCols, std::min(left, FColCount - 1));
}

// ---------------------------------------------------------------- current cell and selection

void TStringGrid::ClampCurrent()
{
    // The lower limit is applied last, so a value never falls into the fixed rows or columns, even
    // if the limits were to cross.
    auto clampTo = [](int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); };
    FCurrent.X = clampTo(FCurrent.X, FFixedCols, FColCount - 1);
    FCurrent.Y = clampTo(FCurrent.Y, FFixedRows, FRowCount - 1);
    FAnchor.X = clampTo(FAnchor.X, FFixedCols, FColCount - 1);
    FAnchor.Y = clampTo(FAnchor.Y, FFixedRows, FRowCount - 1);
    FTopLeft.X = clampTo(FTopLeft.X, FFixedCols, std::max(FFixedCols, FColCount - 1));
    FTopLeft.Y = clampTo(FTopLeft.Y, FFixedRows, std::max(FFixedRows, FRowCount - 1));
}

void TStringGrid::FitTopLeft()
{
    // At the first scrollable row and column there is nothing above or left to hide.
    if (FTopLeft.X > FFixedCols || FTopLeft.Y > FFixedRows)
        DoSetTopLeft(FTopLeft.X, FTopLeft.Y);
}

void TStringGrid::Resize()
{
    // A larger window shows more rows below the top one, so the old top may lie too far down: with
    // ten rows of 20, one of them fixed, growing from 100 to 140 lowers the limit from row 6 to 4.
    FitTopLeft();
    TCustomControl::Resize();
}

TGridRect TStringGrid::Selection() const
{
    TGridRect r;
    // The anchor may lie on either side of the current cell, so the corners are sorted here
    // instead of being kept sorted.
    r.Left = std::min(FAnchor.X, FCurrent.X);
    r.Right = std::max(FAnchor.X, FCurrent.X);
    r.Top = std::min(FAnchor.Y, FCurrent.Y);
    r.Bottom = std::max(FAnchor.Y, FCurrent.Y);
    if (FOptions & goRowSelect) {
        r.Left = FFixedCols;
        r.Right = FColCount - 1;
    }
    return r;
}

// The top left corner becomes the anchor and the bottom right one the current cell. SelectCell is
// not asked, nothing scrolls and no click is raised.
void TStringGrid::SetSelection(const TGridRect& Value)
{
    const TGridRect old = Selection();
    FAnchor = {Value.Left, Value.Top};
    FCurrent = {Value.Right, Value.Bottom};
    if (!(old == Selection()))
        Invalidate();
}

void TStringGrid::SetCol(int Value)
{
    if (Value == FCurrent.X)
        return;
    // The anchor moves along, which reduces the selection to the one cell, and a click is raised
    // as for a key press. MoveColRow is the way to move without a click.
    MoveCurrentTo(Value, FCurrent.Y, true, true, true);
}

void TStringGrid::SetRow(int Value)
{
    if (Value == FCurrent.Y)
        return;
    MoveCurrentTo(FCurrent.X, Value, true, true, true);
}

void TStringGrid::MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show)
{
    MoveCurrentTo(ACol, ARow, MoveAnchor, Show, false);
}

void TStringGrid::MoveCurrentTo(int ACol, int ARow, bool MoveAnchor, bool Show, bool FireClick)
{
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
        throw EInvalidOperation("Grid index out of range");
    // A refusal comes before any change, so the current cell, selection, editor and view stay as
    // they were.
    if (!SelectCell(ACol, ARow))
        return;
    const TGridRect old = Selection();
    FCurrent = {ACol, ARow};
    // Without range selection the anchor cannot stay behind, whatever the caller asked for.
    if (MoveAnchor || !(FOptions & goRangeSelect))
        FAnchor = FCurrent;
    if (FOptions & goRowSelect)
        FAnchor.X = FFixedCols;
    // Before the scroll, as DoSetTopLeft updates the editor's place while it is open. ShowEditor
    // comes after the scroll, when the cell has reached its final position.
    if (!(FOptions & goAlwaysShowEditor))
        HideEditor();
    if (Show)
        ScrollInViewBase(ACol, ARow);
    if (FOptions & goAlwaysShowEditor)
        ShowEditor();
    if (!(old == Selection()))
        Invalidate();
    else
        InvalidateCell(ACol, ARow);
    // Last of all, so that a click handler finds the new cell, selection and view in place.
    if (FireClick)
        Click();
}

// Scrolls by the least that brings the cell into view. A cell in a fixed column leaves the
// horizontal position alone, and one in a fixed row the vertical one.
void TStringGrid::ScrollInViewBase(int ACol, int ARow)
{
    int left = FTopLeft.X, top = FTopLeft.Y;
    if (ACol >= FFixedCols) {
        if (ACol < left)
            left = ACol;
        else {
            // walk left from ACol until the columns no longer fit
            long long room = GridWidth() - ColSpanWidth(0, FFixedCols) - ColWidths(ACol);
            int l = ACol;
            // Finds the leftmost column that can be shown together with ACol. With columns of 50,
            // none fixed, a width of 200 and left 0, column 5 leaves room for three more, so the
            // view starts at column 2. Reaching the old left means the cell was visible already.
            while (l > FFixedCols && room - ColWidths(l - 1) >= 0 && l > left) {
                room -= ColWidths(l - 1);
                --l;
            }
            if (l > left)
                left = l;
        }
    }
    if (ARow >= FFixedRows) {
        if (ARow < top)
            top = ARow;
        else {
            // The same walk upwards; it stops at the first row that does not fit, so a jump far
            // down costs no more than a screenful of rows.
            long long room = GridHeight() - RowSpanHeight(0, FFixedRows) - RowHeights(ARow);
            int t = ARow;
            while (t > FFixedRows && room - RowHeights(t - 1) >= 0 && t > top) {
                room -= RowHeights(t - 1);
                --t;
            }
            if (t > top)
                top = t;
        }
    }
    DoSetTopLeft(left, top);
}

void TStringGrid::DoSetTopLeft(int ALeft, int ATop)
{
    // The view never scrolls past the point where the last row (column) shows at the bottom (right).
    ALeft = std::max(FFixedCols, std::min(ALeft, MaxLeftCol()));
    ATop = std::max(FFixedRows, std::min(ATop, MaxTopRow()));
    // Ends here when clamping leads back to the present position, so TopLeftChanged reports real
    // moves only.
    if (ALeft == FTopLeft.X && ATop == FTopLeft.Y)
        return;
    FTopLeft = {ALeft, ATop};
    Invalidate();
    // An open editor has to follow its cell to the new place on screen.
    if (FEditorMode)
        UpdateEdit();
    TopLeftChanged();
}

void TStringGrid::SetLeftCol(int Value) { DoSetTopLeft(Value, FTopLeft.Y); }
void TStringGrid::SetTopRow(int Value) { DoSetTopLeft(FTopLeft.X, Value); }

// ---------------------------------------------------------------- geometry

TRect TStringGrid::CellRect(int ACol, int ARow) const
{
    // An empty rectangle stands for a cell outside the grid, scrolled out of view or past the
    // right or bottom edge; the invalidate methods test for that.
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
        return TRect();
    long long x, y;
    if (ACol < FFixedCols)
        x = ColSpanWidth(0, ACol);
    else if (ACol < FTopLeft.X)
        return TRect();
    else
        x = ColSpanWidth(0, FFixedCols) + ColSpanWidth(FTopLeft.X, ACol);
    // Fixed rows are measured from the top edge. The others follow right below the fixed ones,
    // starting from the top row shown: with 30 fixed, top row 4 and rows of 50, row 6 starts at 30
    // + 100 = 130.
    if (ARow < FFixedRows)
        y = RowSpanHeight(0, ARow);
    else if (ARow < FTopLeft.Y)
        return TRect();
    else
        y = RowSpanHeight(0, FFixedRows) + RowSpanHeight(FTopLeft.Y, ARow);
    // Tested in the wide type before the values are narrowed to int. A cell that begins inside the
    // grid gets its full size, even where it runs over the edge.
    if (x >= GridWidth() || y >= GridHeight())
        return TRect();
    return TRect(int(x), int(y), int(x) + ColWidths(ACol), int(y) + RowHeights(ARow));
}

TGridCoord TStringGrid::MouseCoord(int X, int Y) const
{
    TGridCoord r{-1, -1};
    if (X < 0 || Y < 0 || X >= GridWidth() || Y >= GridHeight())
        return r;
    long long x = 0;
    for (int c = 0; c < FColCount; ++c) {
        // After the fixed columns the walk jumps to the first one shown, as the screen does. With
        // none fixed this happens at column 0.
        if (c == FFixedCols)
            c = std::max(c, FTopLeft.X);
        if (c >= FColCount)
            break;
        x += ColWidths(c);
        // The right edge belongs to the next column, and a column of width 0 can never be hit.
        if (X < x) {
            r.X = c;
            break;
        }
    }
    long long y = 0;
    for (int rr = 0; rr < FRowCount; ++rr) {
        if (rr == FFixedRows)
            rr = std::max(rr, FTopLeft.Y);
        if (rr >= FRowCount)
            break;
        y += RowHeights(rr);
        if (Y < y) {
            r.Y = rr;
            break;
        }
    }
    // A point counts only if it is over a cell in both directions; the empty area beside or below
    // the cells gives -1 for both.
    if (r.X < 0 || r.Y < 0)
        return TGridCoord{-1, -1};
    return r;
}

void TStringGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

// The platform repaints whole windows; a cell change repaints the grid, which
// costs what the visible cells cost.
void TStringGrid::InvalidateGridRect(const TRect& R)
{
    if (!R.IsEmpty())
        Invalidate();
}

void TStringGrid::InvalidateCell(int ACol, int ARow)
{
    if (HandleAllocated()) // without a window nothing is on screen to repaint
        InvalidateGridRect(CellRect(ACol, ARow));
}

void TStringGrid::InvalidateRow(int ARow)
{
    TRect r = CellRect(0, ARow);
    if (!r.IsEmpty())
        Invalidate();
}

void TStringGrid::InvalidateCol(int ACol)
{
    TRect r = CellRect(ACol, 0);
    if (!r.IsEmpty())
        Invalidate();
}

// ---------------------------------------------------------------- structure

int TStringGrid::MovedIndex(int Index, int FromIndex, int ToIndex)
{
    if (Index == FromIndex)
        return ToIndex;
    if (FromIndex < ToIndex && Index > FromIndex && Index <= ToIndex)
        return Index - 1;
    if (FromIndex > ToIndex && Index >= ToIndex && Index < FromIndex)
        return Index + 1;
    return Index;
}

void TStringGrid::MoveColumn(int FromIndex, int ToIndex)
{
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount)
        return;
    const int w = FColWidths[size_t(FromIndex)];
    // Taken out and put in again, so the target is the position in the finished order, as in the
    // store's MoveCol. The width sum does not change.
    FColWidths.erase(FColWidths.begin() + FromIndex);
    FColWidths.insert(FColWidths.begin() + ToIndex, w);
    // The current cell and the selection's anchor stay with the columns they are on.
    FCurrent.X = MovedIndex(FCurrent.X, FromIndex, ToIndex);
    FAnchor.X = MovedIndex(FAnchor.X, FromIndex, ToIndex);
    // This hook is what moves the cells: its default calls the store. An override that does not
    // call it has to move the contents itself.
    ColumnMoved(FromIndex, ToIndex);
    Invalidate();
}

void TStringGrid::MoveRow(int FromIndex, int ToIndex)
{
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= FRowCount || ToIndex >= FRowCount)
        return;
    FStore.MoveRow(FromIndex, ToIndex);
    const int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
    std::vector<std::pair<int, int>> moved;
    // Only entries between the two rows can change. They are collected first and inserted after
    // the walk, so a renumbered row cannot collide with one still waiting.
    for (auto it = FRowHeights.lower_bound(lo); it != FRowHeights.end() && it->first <= hi;) {
        const int k = it->first;
        const int to = k == FromIndex ? ToIndex : (FromIndex < ToIndex ? k - 1 : k + 1);
        moved.emplace_back(to, it->second);
        it = FRowHeights.erase(it);
    }
    FRowHeights.insert(moved.begin(), moved.end());
    RowMoved(FromIndex, ToIndex);
    Invalidate();
}

void TStringGrid::DeleteColumn(int ACol)
{
    // Moving the column to the end first lets SetColCount drop its width and correct the fixed
    // count, current cell and view. Neither step clears its texts, which stay in the store past
    // the last column.
    MoveColumn(ACol, FColCount - 1);
    SetColCount(FColCount - 1);
}

void TStringGrid::DeleteRow(int ARow)
{
    MoveRow(ARow, FRowCount - 1);
    SetRowCount(FRowCount - 1);
}

// ---------------------------------------------------------------- hooks

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    TCanvas* c = Canvas();
    // Of the state bits only gdFixed is used here; selection and focus are passed in but not drawn
    // by this version.
    c->Brush()->SetColor((AState & gdFixed) ? FFixedColor : Color());
    c->FillRect(ARect);
    c->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
}

// Returning false from here makes MoveCurrentTo give up the move before it changes anything.
bool TStringGrid::SelectCell(int, int) { return true; }
void TStringGrid::ThumbTracking(bool, int) {}
void TStringGrid::ThumbReleased(bool) {}
void TStringGrid::TopLeftChanged() {}
void TStringGrid::SizeChanged(int, int) {}
void TStringGrid::ColWidthsChanged() {}
void TStringGrid::RowHeightsChanged() {}
void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) { FStore.MoveCol(FromIndex, ToIndex); }
void TStringGrid::RowMoved(int, int) {}

// ---------------------------------------------------------------- painting

void TStringGrid::Paint()
{
    TCanvas* cv = Canvas();
    const int gw = GridWidth(), gh = GridHeight();
    const TGridRect sel = Selection();
    const bool focused = Focused();

    cv->SaveDC();
    // Cells at the right and bottom edge may be drawn past the grid area; the clip keeps them off
    // the scroll bars.
    cv->IntersectClipRect(TRect(0, 0, gw, gh));
    long long y = 0;
    int maxX = 0;
    // Ends at the first row below the grid area, so the cost depends on what is visible and not on
    // the number of rows.
    for (int r = 0; r < FRowCount && y < gh; ++r) {
        if (r == FFixedRows)
            r = std::max(r, FTopLeft.Y);
        if (r >= FRowCount)
            break;
        const int h = RowHeights(r);
        long long x = 0;
        for (int c = 0; c < FColCount && x < gw; ++c) {
            if (c == FFixedCols)
                c = std::max(c, FTopLeft.X);
            if (c >= FColCount)
                break;
            const int w = ColWidths(c);
            TGridDrawState st = 0;
            if (c < FFixedCols || r < FFixedRows)
                st |= gdFixed;
            else {
                if (IsInGridRect(sel, c, r))
                    st |= gdSelected;
                if (focused && c == FCurrent.X && r == FCurrent.Y)
                    st |= gdFocused;
            }
            // A hidden row or column of size 0 is not drawn, but it still takes its turn in the
            // walk.
            if (w > 0 && h > 0)
                DrawCell(c, r, TRect(int(x), int(y), int(x) + w, int(y) + h), st);
            x += w;
        }
        maxX = std::max<int>(maxX, int(x));
        y += h;
    }
    // What the cells do not cover shows the grid's colour.
    cv->Brush()->SetColor(Color());
    cv->Brush()->SetStyle(bsSolid);
    // First the strip to the right over the full height, then the one below the last row. If no
    // cell was drawn, maxX and y are 0 and the whole area is filled.
    if (maxX < gw)
        cv->FillRect(TRect(maxX, 0, gw, gh));
    if (y < gh)
        cv->FillRect(TRect(0, int(y), gw, gh));
    if (FMoving && FMovePos != FMoveIndex)
        DrawMoveLine(cv);
    cv->RestoreDC();

    // After RestoreDC has lifted the clip, since the bars lie outside the cell area.
    DrawScrollBars();
}

void TStringGrid::PaintNonClient(TCanvas* cv)
{
    DrawFrame(cv);
}

void TStringGrid::DrawFrame(TCanvas* cv)
{
    if (!FBorderSingle)
        return;
    TRect r(0, 0, Width(), Height());
    if (Ctl3DFrame())
        cv->DrawEdge(r, EDGE_SUNKEN, BF_RECT);
    else {
        cv->Brush()->SetColor(clWindowFrame);
        cv->FrameRect(r);
    }
}

// ---------------------------------------------------------------- input

void TStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    if (CanFocus() && !Focused())
        SetFocus();
    // The order decides who gets the press: scroll bars first, then a line to size or a column or
    // row to move, and the cells last.
    if (ScrollBarMouse(X, Y, true))
        return;
    if (BeginLineSizing(X, Y) || BeginMoving(X, Y))
        return;
    TGridCoord c = MouseCoord(X, Y);
    // A press on no cell gives -1, which is below any fixed count, so it is turned away together
    // with the fixed cells.
    if (c.X < FFixedCols || c.Y < FFixedRows)
        return;
    const bool extend = (Shift & ssShift) && (FOptions & goRangeSelect);
    // A press on the cell that is already current opens the editor. With Shift held for a range,
    // or on a double click, it counts as a selection.
    if (c == FCurrent && !extend && (FOptions & goEditing) && !(Shift & ssDouble)) {
        ShowEditor();
        return;
    }
    // No click yet: MouseUp raises it once the selection is complete. The capture keeps the moves
    // coming when the mouse leaves the grid.
    MoveCurrentTo(c.X, c.Y, !extend, true, false);
    FSelecting = true;
    SetMouseCapture(true);
}

void TStringGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (FThumbDrag) {
        ThumbDragTo(X, Y);
        return;
    }
    if (FSizingLine >= 0) {
        TrackLineSizing(X, Y);
        return;
    }
    if (FMoving) {
        TrackMoving(X, Y, true);
        return;
    }
    // Without range selection a drag changes nothing, though MouseUp still ends it with a click.
    if (!FSelecting || !(FOptions & goRangeSelect))
        return;
    TGridCoord c = MouseCoord(X, Y);
    // Outside the cells the coordinates are -1 and the selection stays as it is. The anchor is
    // left behind, so the range stretches to the cell under the mouse.
    if (c.X >= FFixedCols && c.Y >= FFixedRows && !(c == FCurrent))
        MoveCurrentTo(c.X, c.Y, false, true, false);
}

void TStringGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (FThumbDrag) {
        ThumbDragEnd();
        return;
    }
    if (FSizingLine >= 0) {
        // The point of release counts too. The line is then forgotten before the capture is given
        // up, so a cancel arriving from that would find no sizing to undo.
        TrackLineSizing(X, Y);
        FSizingLine = -1;
        SetMouseCapture(false);
        return;
    }
    if (FMoving) {
        TrackMoving(X, Y, false);
        EndMoving();
        return;
    }
    if (FSelecting) {
        FSelecting = false;
        SetMouseCapture(false);
        Click();
    }
}

void TStringGrid::MouseCaptureCancelled()
{
    TCustomControl::MouseCaptureCancelled();
    if (FThumbDrag) {
        const bool vertical = FThumbDrag == 1;
        // Cleared before the view goes back to where the thumb drag began, so the drag is over by
        // the time the hooks run.
        FThumbDrag = 0;
        if (vertical)
            SetTopRow(FThumbStart);
        else
            SetLeftCol(FThumbStart);
        Invalidate();
        ThumbReleased(vertical);
    }
    if (FSizingLine >= 0) {
        // Takes the line number out of the field first, then gives the line the size noted when it
        // was grabbed.
        const int line = std::exchange(FSizingLine, -1);
        if (FSizingCols)
            SetColWidths(line, FSizingBefore);
        else
            SetRowHeights(line, FSizingBefore);
    }
    CancelMoving();
    // A selection drag simply ends: the range reached so far stays, and no click is raised.
    FSelecting = false;
}

namespace {
constexpr int kSizingZone = 3; // pixels either side of a line that grab it
}

// Returns the column or row whose size a press here would change, or -1. Cols is written only when
// a line was looked for, so callers set it beforehand.
int TStringGrid::SizingLineAt(int X, int Y, bool& Cols) const
{
    const TGridCoord c = MouseCoord(X, Y);
    if (c.X < 0 || c.Y < 0)
        return -1;
    const TRect R = CellRect(c.X, c.Y);
    // The line grabbed is the one after the cell, or the one before it (after the previous cell).
    auto grab = [&](bool cols, int near, int pos, int start, int end) {
        Cols = cols;
        // For column 2 from 100 to 160, X 158 grabs its own line, X 102 the line of the column
        // before it, and X 130 neither. The end is tested first, which decides for very narrow
        // cells.
        if (end - pos <= kSizingZone)
            return near;
        if (pos - start <= kSizingZone && start > 0) {
            // Looks up the neighbour by position, not by index - 1: with one fixed column and the
            // view starting at column 5, the line to the left of column 5 belongs to column 0.
            const TGridCoord p = cols ? MouseCoord(start - 1, Y) : MouseCoord(X, start - 1);
            return cols ? p.X : p.Y;
        }
        return -1;
    };
    // Column lines are grabbed in the fixed rows and row lines in the fixed columns. In the
    // corner, where both apply, a column line wins.
    if (c.Y < FFixedRows && (FOptions & goColSizing)) {
        const int line = grab(true, c.X, X, R.Left, R.Right);
        if (line >= 0)
            return line;
    }
    if (c.X < FFixedCols && (FOptions & goRowSizing))
        return grab(false, c.Y, Y, R.Top, R.Bottom);
    return -1;
}

bool TStringGrid::BeginLineSizing(int X, int Y)
{
    bool cols = false;
    // The field doubles as the sign that sizing is under way: -1 means no, and both MouseMove and
    // MouseUp test it.
    FSizingLine = SizingLineAt(X, Y, cols);
    if (FSizingLine < 0)
        return false;
    FSizingCols = cols;
    // Used twice: for the origin the mouse is measured from, and to restore the size if the
    // capture is lost.
    FSizingBefore = cols ? ColWidths(FSizingLine) : RowHeights(FSizingLine);
    // The size follows the mouse from where the line was grabbed.
    FSizingOrigin = (cols ? X : Y) - FSizingBefore;
    SetMouseCapture(true);
    return true;
}

TCursor TStringGrid::CursorAt(int X, int Y)
{
    bool cols = false;
    // The same test as BeginLineSizing, so the sizing cursor appears just where a press would grab
    // a line.
    if (SizingLineAt(X, Y, cols) >= 0)
        return cols ? crHSplit : crVSplit;
    return TCustomControl::CursorAt(X, Y);
}

void TStringGrid::TrackLineSizing(int X, int Y)
{
    // A width of 60 grabbed at X 158 has its origin at 98, so X 178 makes it 80. The lower limit
    // of 1 keeps a line from being dragged to nothing.
    const int size = std::max(1, (FSizingCols ? X : Y) - FSizingOrigin);
    if (FSizingCols)
        SetColWidths(FSizingLine, size);
    else
        SetRowHeights(FSizingLine, size);
}

bool TStringGrid::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos)
{
    if (TCustomControl::DoMouseWheelDown(Shift, MousePos))
        return true;
    // The wheel moves the current cell by one row, and the view follows through MoveCurrentTo. On
    // the last row nothing moves, but the message still counts as handled.
    if (FCurrent.Y < FRowCount - 1)
        SetRow(FCurrent.Y + 1);
    return true;
}

bool TStringGrid::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos)
{
    if (TCustomControl::DoMouseWheelUp(Shift, MousePos))
        return true;
    // Stops at the first scrollable row, so the wheel cannot lead into the fixed ones.
    if (FCurrent.Y > FFixedRows)
        SetRow(FCurrent.Y - 1);
    return true;
}

bool TStringGrid::WantsKey(Word Key, TShiftState Shift) const
{
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return true;
    // Tab is claimed only if it moves between cells here, and Ctrl+Tab is left to others in either
    // case.
    case VK_TAB: return (FOptions & goTabs) && !(Shift & ssCtrl);
    default: return TCustomControl::WantsKey(Key, Shift);
    }
}

void TStringGrid::KeyDown(Word& Key, TShiftState Shift)
{
    if (!FEditorKeyDone)
        TCustomControl::KeyDown(Key, Shift);
    // The inherited handling can use up the key by setting it to 0; the grid then does nothing
    // more with it.
    if (Key == 0)
        return;
    if (Key == VK_F2) {
        ShowEditor();
        return;
    }
    if (Key == VK_ESCAPE) {
        HideEditor();
        return;
    }
    int c = FCurrent.X, r = FCurrent.Y;
    // At least one row, so that the page keys still move when not even one whole row fits.
    const int page = std::max(1, VisibleRowCount());
    const bool ctrl = Shift & ssCtrl;
    switch (Key) {
    case VK_UP: --r; break;
    case VK_DOWN: ++r; break;
    case VK_LEFT: --c; break;
    case VK_RIGHT: ++c; break;
    case VK_PRIOR: r -= page; break;
    case VK_NEXT: r += page; break;
    case VK_HOME:
        if (ctrl)
            r = FFixedRows;
        c = FFixedCols;
        break;
    case VK_END:
        if (ctrl)
            r = FRowCount - 1;
        c = FColCount - 1;
        break;
    case VK_TAB:
        if (!(FOptions & goTabs))
            return;
        // Tab runs along the row and wraps: with five columns and one fixed, it goes from column 4
        // to column 1 of the next row, and Shift+Tab goes the other way.
        if (Shift & ssShift) {
            if (--c < FFixedCols) {
                c = FColCount - 1;
                --r;
            }
        } else if (++c >= FColCount) {
            c = FFixedCols;
            ++r;
        }
        break;
    default:
        return;
    }
    // The steps above may overshoot, and this brings them back: from row 3, a page of 10 gives -7
    // and ends on the first scrollable row. It also keeps MoveCurrentTo from throwing.
    c = std::max(FFixedCols, std::min(c, FColCount - 1));
    r = std::max(FFixedRows, std::min(r, FRowCount - 1));
    // At the edge of the grid a key leads nowhere, so there is no click and no repaint.
    if (c == FCurrent.X && r == FCurrent.Y)
        return;
    // With Tab, Shift gives the direction and does not stretch the selection.
    const bool extend = (Shift & ssShift) && (FOptions & goRangeSelect) && Key != VK_TAB;
    MoveCurrentTo(c, r, !extend, true, true);
}
