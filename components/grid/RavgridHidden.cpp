// Hidden columns (kept in place, mapped out of the display) and hidden rows (cut out and kept).
#include <algorithm>

#include "components/grid/Ravgrid.h"

namespace {
// Hides columns and rows by two different means and translates between displayed and real
// positions. A hidden column stays in place: its flag is cleared, its width saved and the
// displayed column count lowered. A hidden row is taken out of the store and kept in FHiddenRows
// under its real index until it is put back. RemapCol and RemapRowInv lead from display to real,
// RemapColInv and RemapRow from real to display. RemapCol reads a cached map, so a change to the
// flags has to be followed by RebuildColMap.
constexpr int kHideableCols = 512;
}

void TRavArodozIdad::RebuildColMap()
{
    // The map stays empty while nothing is hidden, and RemapCol then returns its argument
    // unchanged.
    FDisplToReal.clear();
    if (FNumHiddenColumns == 0)
        return;
    // Entry n is the n-th visible real column: with column 2 hidden the map runs 0, 1, 3, 4. The
    // loop includes index kHideableCols itself, so FVisibleCols needs one entry more than that
    // constant.
    for (int j = 0; j < kHideableCols + 1; ++j)
        if (FVisibleCols[size_t(j)])
            FDisplToReal.push_back(j);
}

int TRavArodozIdad::RemapCol(int ACol) const
{
    if (ACol >= kHideableCols || FNumHiddenColumns == 0 || ACol < 0)
        return ACol;
    return ACol < int(FDisplToReal.size()) ? FDisplToReal[size_t(ACol)] : 0;
}

int TRavArodozIdad::RemapColInv(int ACol) const
{
    if (FNumHiddenColumns == 0)
        return ACol;
    int hidden = 0;
    // Counts the hidden columns to the left: with 2 and 4 hidden, real column 5 is displayed at 3.
    // For a hidden column the result is the place where it would reappear, which UnHideColumns
    // uses.
    for (int j = 0; j < ACol && j <= kHideableCols; ++j)
        hidden += !FVisibleCols[size_t(j)];
    return ACol - hidden;
}

int TRavArodozIdad::RemapRow(int ARow) const
{
    int n = 0;
    for (const auto& it : FHiddenRows)
        n += it->Idx() < ARow;
    return ARow - n;
}

int TRavArodozIdad::RemapRowInv(int ARow) const
{
    if (FHiddenRows.empty())
        return ARow;
    std::vector<int> idx;
    idx.reserve(FHiddenRows.size());
    for (const auto& it : FHiddenRows)
        idx.push_back(it->Idx());
    // The step below needs ascending order. With rows 3 and 5 hidden, display row 4 passes 3 and
    // becomes 5, then passes 5 and becomes 6; taken as 5 then 3 it would stop at 5, a hidden row.
    std::sort(idx.begin(), idx.end());
    int r = ARow;
    for (int h : idx)
        if (h <= r)
            ++r;
    return r;
}

bool TRavArodozIdad::IsHiddenColumn(int ACol) const
{
    return ACol >= 0 && ACol < kHideableCols && !FVisibleCols[size_t(ACol)];
}

bool TRavArodozIdad::GetVisibleCol(int ACol) const
{
    return ACol < 0 || ACol > kHideableCols || FVisibleCols[size_t(ACol)];
}

void TRavArodozIdad::SetVisibleCol(int ACol, bool Value)
{
    if (ACol < 0 || ACol >= kHideableCols)
        return;
    FVisibleCols[size_t(ACol)] = Value;
    RebuildColMap();
}

int TRavArodozIdad::GetAllColWidths(int ACol) const
{
    if (ACol < 0 || ACol >= kHideableCols)
        return ColWidths(RemapColInv(ACol));
    return FAllColWidths[size_t(ACol)];
}

void TRavArodozIdad::SetAllColWidths(int ACol, int Value)
{
    // Stored for hidden columns too, so that UnHideColumns brings the column back with this width;
    // the displayed width is touched only for a visible one.
    if (ACol >= 0 && ACol < kHideableCols)
        FAllColWidths[size_t(ACol)] = Value;
    if (!IsHiddenColumn(ACol))
        SetColWidths(RemapColInv(ACol), Value);
}

void TRavArodozIdad::HideColumns(int FromCol, int ToCol)
{
    HideInplaceEditor();
    for (int c = std::max(0, FromCol); c <= ToCol && c < kHideableCols; ++c) {
        // Displayed plus hidden columns make the real count, which bounds c. The last displayed
        // column is never hidden.
        if (!FVisibleCols[size_t(c)] || c >= ColCount() + FNumHiddenColumns || ColCount() <= 1)
            continue;
        const int d = RemapColInv(c);
        FAllColWidths[size_t(c)] = ColWidths(d);
        // Widths belong to display positions, so those to the right move one left: hiding the
        // middle of 50, 60, 70 leaves 50, 70.
        for (int k = d; k < ColCount() - 1; ++k)
            SetColWidths(k, ColWidths(k + 1));
        // Raised before the rebuild, which would leave the map empty at a count of 0.
        ++FNumHiddenColumns;
        FVisibleCols[size_t(c)] = false;
        RebuildColMap();
        SetColCountEx(ColCount() - 1);
    }
    Invalidate();
}

void TRavArodozIdad::UnHideColumns(int FromCol, int ToCol)
{
    HideInplaceEditor();
    for (int c = std::max(0, FromCol); c <= ToCol && c < kHideableCols; ++c) {
        if (FVisibleCols[size_t(c)])
            continue;
        --FNumHiddenColumns;
        FVisibleCols[size_t(c)] = true;
        RebuildColMap();
        // The grid grows first, so that the shift below has a last position to move into.
        SetColCountEx(ColCount() + 1);
        const int d = RemapColInv(c);
        // Runs from the right so that no width is overwritten before it is copied: 50, 70 becomes
        // 50, 70, 70, and the saved 60 then goes in the middle.
        for (int k = ColCount() - 1; k > d; --k)
            SetColWidths(k, ColWidths(k - 1));
        SetColWidths(d, FAllColWidths[size_t(c)]);
    }
    Invalidate();
}

// Lets flag and saved width travel with a moved column. RealTo counts after the removal: moving
// hidden column 2 to 4 slides 3 and 4 down to 2 and 3.
void TRavArodozIdad::MoveHiddenColumnFlags(int RealFrom, int RealTo)
{
    if (FNumHiddenColumns == 0 || RealFrom == RealTo || RealFrom < 0 || RealTo < 0 || RealFrom >= kHideableCols ||
        RealTo >= kHideableCols)
        return;
    const bool visible = FVisibleCols[size_t(RealFrom)];
    FVisibleCols.erase(FVisibleCols.begin() + RealFrom);
    FVisibleCols.insert(FVisibleCols.begin() + RealTo, visible);
    const int width = FAllColWidths[size_t(RealFrom)];
    FAllColWidths.erase(FAllColWidths.begin() + RealFrom);
    FAllColWidths.insert(FAllColWidths.begin() + RealTo, width);
    RebuildColMap();
}

void TRavArodozIdad::UnHideColumnsAll() { UnHideColumns(0, ColCount() + FNumHiddenColumns); }

bool TRavArodozIdad::IsHiddenRow(int ARow) const
{
    for (const auto& it : FHiddenRows)
        if (it->Idx() == ARow)
            return true;
    return false;
}

// The strings come from the item in FHiddenRows, which UnHideRows destroys, so the pointer should
// not be kept beyond that.
TStrings* TRavArodozIdad::HiddenRow(int ARow)
{
    for (const auto& it : FHiddenRows)
        if (it->Idx() == ARow)
            return it->Items();
    return nullptr;
}

// Hides exactly the rows of the range that are not hidden yet; they are taken
// out as consecutive display rows (hidden rows are not displayed), whole rows
// with all real columns and their properties, by the given removal. A range
// whose first row is already hidden changes nothing.
void TRavArodozIdad::HideRowsBy(int FromRow, int ToRow, void (TRavArodozIdad::*Remove)(int, int))
{
    if (IsHiddenRow(FromRow))
        return;
    std::vector<int> rows;
    for (int r = std::max(0, FromRow); r <= ToRow; ++r)
        if (!IsHiddenRow(r) && RemapRow(r) < RowCount()) // rows past the grid's end are not there to hide
            rows.push_back(r);
    if (rows.empty())
        return;
    const int D = RemapRow(rows.front());
    // Taking at D + k relies on the rows keeping their positions until Remove closes the gap in
    // one go. With row 2 hidden, real rows 4 to 6 are taken at display rows 3 to 5.
    for (size_t k = 0; k < rows.size(); ++k)
        FHiddenRows.push_back(std::make_unique<TGridItem>(rows[k], Store().TakeRow(D + int(k))));
    (this->*Remove)(D, int(rows.size()));
}

void TRavArodozIdad::HideRows(int FromRow, int ToRow)
{
    HideRowsBy(FromRow, ToRow, &TRavArodozIdad::IRemoveRows);
}

void TRavArodozIdad::HideRowsEx(int FromRow, int ToRow)
{
    HideRowsBy(FromRow, ToRow, &TRavArodozIdad::RemoveRowsEx);
}

void TRavArodozIdad::UnHideRow(int ARow) { UnHideRows(ARow, ARow); }

void TRavArodozIdad::UnHideRows(int FromRow, int ToRow)
{
    // The first row of the range must itself be hidden; otherwise nothing comes back, even if
    // later rows of the range are hidden.
    if (!IsHiddenRow(FromRow))
        return;
    std::vector<std::unique_ptr<TGridItem>> run;
    for (auto it = FHiddenRows.begin(); it != FHiddenRows.end();) {
        if ((*it)->Idx() >= FromRow && (*it)->Idx() <= ToRow) {
            run.push_back(std::move(*it));
            it = FHiddenRows.erase(it);
        } else
            ++it;
    }
    // Lowest first, because the whole run has already left FHiddenRows and no longer counts in
    // RemapRow. With 3 and 4 to restore, putting 4 back before 3 would place it one row too low.
    std::sort(run.begin(), run.end(), [](const auto& a, const auto& b) { return a->Idx() < b->Idx(); });
    // Each row goes back at its display position, counted against the rows still
    // hidden; when the grid has since shrunk below it, at the end.
    for (auto& item : run) {
        const int d = std::min(RemapRow(item->Idx()), RowCount());
        InsertRows(d, 1);
        Store().PutRow(d, std::move(item->Row()));
    }
    Invalidate();
}

void TRavArodozIdad::UnHideRowsAll()
{
    // Each pass restores at least the front item, so the loop ends. The list follows the order of
    // hiding: 7, 8, 3 comes back as 7 to 8, then 3, which pushes the others down to their places.
    while (!FHiddenRows.empty()) {
        int first = FHiddenRows.front()->Idx(), last = first;
        for (size_t i = 1; i < FHiddenRows.size() && FHiddenRows[i]->Idx() == last + 1; ++i)
            last = FHiddenRows[i]->Idx();
        UnHideRows(first, last);
    }
}
