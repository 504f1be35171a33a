// The string grid's own scroll bars: their areas and thumbs, their painting in
// a given look and the clicks on their buttons and tracks.
#include <algorithm>

#include "components/grid/RavbaseStringGrid.h"
#include "components/grid/Ravutil.h"
#include "platform/graphics/Canvas.h"

namespace {
// Smallest thumb length in pixels, so that a very thin bar still has a thumb to grab.
constexpr int kMinThumb = 8;
} // namespace

// The length depends on neither direction nor track: a bar size of 16 gives 16, a size of 5 gives
// 8. Callers cap it at the track.
int TStringGrid::ThumbLength(bool, int) const { return std::max(kMinThumb, FScrollBarSize); }

TRect TStringGrid::VScrollRect() const
{
    // An empty rectangle stands for a bar that isn't shown; painting, thumb and mouse code all
    // test for it.
    if (!VScrollShown())
        return TRect();
    // The bar lies just outside the cell area and ends at GridHeight, which leaves the corner
    // below it free when both bars show.
    return TRect(GridWidth(), 0, GridWidth() + FScrollBarSize, GridHeight());
}

TRect TStringGrid::HScrollRect() const
{
    if (!HScrollShown())
        return TRect();
    return TRect(0, GridHeight(), GridWidth(), GridHeight() + FScrollBarSize);
}

TRect TStringGrid::VThumbRect() const
{
    TRect r = VScrollRect();
    if (r.IsEmpty())
        return r;
    const int track = r.Height() - 2 * FScrollBarSize;
    // At least 1, so that a grid with nothing to scroll doesn't divide by zero below.
    const int range = std::max(1, MaxTopRow() - FFixedRows);
    const int thumb = std::min(ThumbLength(true, track), track);
    // In a drag the thumb stays where the mouse put it; otherwise it follows the top row. With a
    // track of 200, a thumb of 16, one fixed row, a MaxTopRow of 47 and top row 24, it is 184 * 23
    // / 46 = 92 pixels down. The product is taken in long long because pixels times rows can
    // overflow int.
    const int pos = FThumbDrag == 1 ? FThumbPos : int((long long)(track - thumb) * (FTopLeft.Y - FFixedRows) / range);
    return TRect(r.Left, r.Top + FScrollBarSize + pos, r.Right, r.Top + FScrollBarSize + pos + thumb);
}

TRect TStringGrid::HThumbRect() const
{
    TRect r = HScrollRect();
    if (r.IsEmpty())
        return r;
    const int track = r.Width() - 2 * FScrollBarSize;
    const int range = std::max(1, MaxLeftCol() - FFixedCols);
    const int thumb = std::min(ThumbLength(false, track), track);
    // The same reckoning over columns; FThumbDrag is 1 for the vertical thumb, 2 for this one and
    // 0 when none is dragged.
    const int pos = FThumbDrag == 2 ? FThumbPos : int((long long)(track - thumb) * (FTopLeft.X - FFixedCols) / range);
    return TRect(r.Left + FScrollBarSize + pos, r.Top, r.Left + FScrollBarSize + pos + thumb, r.Bottom);
}

void TStringGrid::DrawScrollBars() { PaintScrollBars({clScrollBar, clBtnFace, clNone, clBtnFace}); }

void TStringGrid::PaintScrollBars(const TScrollBarLook& Look)
{
    TCanvas* cv = Canvas();
    auto bar = [&](const TRect& r, const TRect& thumb, bool vertical) {
        if (r.IsEmpty())
            return;
        cv->Brush()->SetColor(Look.Track);
        cv->FillRect(r);
        const int s = FScrollBarSize;
        const TRect a1 =
            vertical ? TRect(r.Left, r.Top, r.Right, r.Top + s) : TRect(r.Left, r.Top, r.Left + s, r.Bottom);
        const TRect a2 =
            vertical ? TRect(r.Left, r.Bottom - s, r.Right, r.Bottom) : TRect(r.Right - s, r.Top, r.Right, r.Bottom);
        for (TRect a : {a1, a2, thumb}) {
            // Set anew for each part, since framing the part before it leaves the brush in the
            // frame colour.
            cv->Brush()->SetColor(Look.Face);
            cv->FillRect(a);
            if (Look.Frame == clNone)
                cv->DrawEdge(a, EDGE_RAISED, BF_RECT);
            else {
                cv->Brush()->SetColor(Look.Frame);
                cv->FrameRect(a);
            }
        }
        cv->Brush()->SetColor(clBtnText);
        cv->Pen()->SetColor(clBtnText);
        DrawButtonArrow(cv, a1, vertical ? arrUp : arrLeft);
        DrawButtonArrow(cv, a2, vertical ? arrDown : arrRight);
    };
    bar(VScrollRect(), VThumbRect(), true);
    bar(HScrollRect(), HThumbRect(), false);
    const TRect v = VScrollRect(), h = HScrollRect();
    // The corner square belongs to neither bar and exists only when both are shown.
    if (!v.IsEmpty() && !h.IsEmpty()) {
        cv->Brush()->SetColor(Look.Corner);
        cv->FillRect(TRect(v.Left, h.Top, v.Right, h.Bottom));
    }
}

bool TStringGrid::ScrollBarMouse(int X, int Y, bool Down)
{
    const TPoint p(X, Y);
    TRect v = VScrollRect();
    if (!v.IsEmpty() && v.Contains(p)) {
        // A mouse event that isn't a press changes nothing, but true still tells the caller that
        // the point lies on a bar and not on a cell.
        if (!Down)
            return true;
        TRect t = VThumbRect();
        const int page = std::max(1, VisibleRowCount());
        // The two buttons are tested first; what remains is track before the thumb, track after
        // it, or the thumb itself. A click on the track moves by a page of visible rows, at least
        // one.
        if (Y < v.Top + FScrollBarSize)
            SetTopRow(FTopLeft.Y - 1);
        else if (Y >= v.Bottom - FScrollBarSize)
            SetTopRow(std::min(MaxTopRow(), FTopLeft.Y + 1));
        else if (Y < t.Top)
            SetTopRow(FTopLeft.Y - page);
        else if (Y >= t.Bottom)
            SetTopRow(std::min(MaxTopRow(), FTopLeft.Y + page));
        else {
            // The grab offset keeps the thumb from jumping to the mouse. With the bar at 0,
            // buttons of 16 and the thumb at 108, a press at 112 gives a grab of 4 and a position
            // of 92.
            FThumbGrab = Y - t.Top;
            FThumbPos = t.Top - v.Top - FScrollBarSize;
            // From here on VThumbRect takes its place from FThumbPos, which is why that was set
            // from the rectangle read earlier.
            FThumbDrag = 1;
            FThumbStart = FTopLeft.Y;
            SetMouseCapture(true);
        }
        return true;
    }
    TRect h = HScrollRect();
    if (!h.IsEmpty() && h.Contains(p)) {
        if (!Down)
            return true;
        TRect t = HThumbRect();
        const int page = std::max(1, VisibleColCount());
        if (X < h.Left + FScrollBarSize)
            SetLeftCol(FTopLeft.X - 1);
        else if (X >= h.Right - FScrollBarSize)
            SetLeftCol(std::min(MaxLeftCol(), FTopLeft.X + 1));
        else if (X < t.Left)
            SetLeftCol(FTopLeft.X - page);
        else if (X >= t.Right)
            SetLeftCol(std::min(MaxLeftCol(), FTopLeft.X + page));
        else {
            FThumbGrab = X - t.Left;
            FThumbPos = t.Left - h.Left - FScrollBarSize;
            FThumbDrag = 2;
            FThumbStart = FTopLeft.X;
            SetMouseCapture(true);
        }
        return true;
    }
    return false;
}

// The thumb follows the mouse; the cells follow it with goThumbTracking, else at the release.
void TStringGrid::ThumbDragTo(int X, int Y)
{
    const bool vertical = FThumbDrag == 1;
    const TRect bar = vertical ? VScrollRect() : HScrollRect();
    const TRect t = vertical ? VThumbRect() : HThumbRect();
    // What is left after both buttons and the thumb is the distance the thumb can travel, not the
    // whole track.
    const int track = vertical ? bar.Height() - 2 * FScrollBarSize - t.Height()
                               : bar.Width() - 2 * FScrollBarSize - t.Width();
    // A thumb that fills its track cannot move, and the divisions by track need a positive value.
    if (track <= 0)
        return;
    const int at = vertical ? Y - bar.Top : X - bar.Left;
    // Continuing the press at 112 with a grab of 4, a mouse at 130 gives 130 - 4 - 16 = 110;
    // outside the track the thumb stops at either end.
    FThumbPos = std::max(0, std::min(track, at - FThumbGrab - FScrollBarSize));
    // The position is reported on a scale of 0 to 127: 110 of 184 pixels gives 75.
    ThumbTracking(vertical, int((long long)FThumbPos * 127 / track));
    if (FOptions & goThumbTracking)
        ScrollToThumb(vertical, track);
    else
        Invalidate();
}

void TStringGrid::ThumbDragEnd()
{
    const bool vertical = FThumbDrag == 1;
    const TRect bar = vertical ? VScrollRect() : HScrollRect();
    const TRect t = vertical ? VThumbRect() : HThumbRect();
    const int track = vertical ? bar.Height() - 2 * FScrollBarSize - t.Height()
                               : bar.Width() - 2 * FScrollBarSize - t.Width();
    if (track > 0)
        ScrollToThumb(vertical, track);
    // After this the thumb is placed by the top row or left column again, so it may shift slightly
    // to that line's exact position.
    FThumbDrag = 0;
    SetMouseCapture(false);
    Invalidate();
    // Called last, when the drag state and the mouse capture are already gone.
    ThumbReleased(vertical);
}

void TStringGrid::ScrollToThumb(bool Vertical, int Track)
{
    // The reverse of the thumb's placing, rounded down; Track must be above 0. At 110 of 184
    // pixels with one fixed row and a MaxTopRow of 47 the top row is 1 + 110 * 46 / 184 = 28, and
    // full travel gives exactly 47.
    if (Vertical)
        SetTopRow(FFixedRows + int((long long)FThumbPos * (MaxTopRow() - FFixedRows) / Track));
    else
        SetLeftCol(FFixedCols + int((long long)FThumbPos * (MaxLeftCol() - FFixedCols) / Track));
}
