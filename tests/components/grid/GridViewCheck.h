#pragma once
// What a user sees of a grid's scrolling: a thumb dragged to its end, and whether every row
// and column out of view has a scroll bar on the screen to reach it.
#include <gtest/gtest.h>

#include "components/grid/Ravgrid.h"
#include "platform/forms/TestInput.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

// Drags the vertical (horizontal) thumb from the start of its track to past the end.
inline void DragThumbToEnd(TRavArodozIdad* g, bool Vertical)
{
    const TRect bar = Vertical ? g->VScrollRect() : g->HScrollRect();
    ASSERT_FALSE(bar.IsEmpty()) << "no scroll bar to drag";
    const int s = g->ScrollBarSize();
    const TPoint from = Vertical ? TPoint((bar.Left + bar.Right) / 2, bar.Top + s + 3)
                                 : TPoint(bar.Left + s + 3, (bar.Top + bar.Bottom) / 2);
    const TPoint to = Vertical ? TPoint(from.x, bar.Bottom + 100) : TPoint(bar.Right + 100, from.y);
    TestInput::MouseDown(g, from.x, from.y);
    TestInput::MouseMove(g, to.x, to.y, ssLeft);
    TestInput::MouseUp(g, to.x, to.y);
}

// On Shot (the grid rendered with its frame), rows or columns out of view have their scroll
// bar drawn.
inline void ExpectNothingOutOfReach(TRavArodozIdad* g, TBitmap& Shot, const char* Name)
{
    const int f = g->FrameWidth();
    const bool rowsHidden = g->TopRow() > g->FixedRows() || g->TopRow() + g->VisibleRowCount() < g->RowCount();
    const bool colsHidden = g->LeftCol() > g->FixedCols() || g->LeftCol() + g->VisibleColCount() < g->ColCount();
    auto drawn = [&](const TRect& R) {
        for (int y = R.Top + f + 2; y < R.Bottom + f - 2; ++y)
            for (int x = R.Left + f + 2; x < R.Right + f - 2; ++x)
                if (Shot.Canvas()->Pixels(x, y) != ColorToRGB(g->Color()))
                    return true;
        return false;
    };
    if (rowsHidden) {
        EXPECT_TRUE(g->VScrollShown() && drawn(g->VScrollRect()))
            << Name << ": rows " << g->FixedRows() << ".." << g->TopRow() - 1 << " hidden above, no vertical bar";
    }
    if (colsHidden) {
        EXPECT_TRUE(g->HScrollShown() && drawn(g->HScrollRect()))
            << Name << ": columns " << g->FixedCols() << ".." << g->LeftCol() - 1 << " hidden, no horizontal bar";
    }
}

// Whether cell (ACol, ARow) is in view on Shot with something drawn on its background: its text.
inline bool TextShownIn(TRavArodozIdad* g, TBitmap& Shot, int ACol, int ARow)
{
    const TRect r = g->CellRect(ACol, ARow);
    if (r.IsEmpty())
        return false;
    const int f = g->FrameWidth();
    const TColor paper = Shot.Canvas()->Pixels(r.Left + f + 2, r.Bottom + f - 3);
    for (int y = r.Top + f + 2; y < r.Bottom + f - 2; ++y)
        for (int x = r.Left + f + 2; x < r.Right + f - 2; ++x)
            if (Shot.Canvas()->Pixels(x, y) != paper)
                return true;
    return false;
}
