/*
 * Builds and paints two pop-up windows that start hidden: an arrow cut to shape by a window
 * region, and a caption box with an optional raised frame. The arrow's outline is chosen once in
 * the constructor and serves both as the region and as the polygon that Paint fills, so the two
 * cannot drift apart.
 */
#include "components/grid/RavobjWindows.h"

#include "platform/graphics/Canvas.h"

TArrowWindow::TArrowWindow(TComponent* AOwner, TArrowDirection Direction)
    : TPopupWindow(AOwner), FDirection(Direction)
{
    switch (Direction) {
    case arrUp: FOutline = {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}}; break;
    case arrDown: FOutline = {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}}; break;
    case arrLeft: FOutline = {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}}; break;
    case arrRight: FOutline = {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}}; break;
    }
    // The outlines use coordinates from 0 to 10, which is why the window is sized 11 by 11 below.
    // New points must stay in that range or they are cut off.
    SetWindowRegion(FOutline);
    SetColor(clLime);
    SetVisible(false);
    SetBounds(0, 0, 11, 11);
}

// On the screen the window's region cuts the arrow out; the outline is painted
// as well, so that a picture of the window shows the arrow too.
void TArrowWindow::Paint()
{
    TCanvas* cv = Canvas();
    cv->Brush()->SetColor(clBtnFace);
    cv->FillRect(TRect(0, 0, Width(), Height()));
    cv->Brush()->SetColor(Color());
    cv->Pen()->SetColor(Color());
    cv->Polygon(FOutline);
}

TPopupButton::TPopupButton(TComponent* AOwner) : TPopupWindow(AOwner)
{
    SetColor(clBtnFace);
    SetEnabled(false);
    SetVisible(false);
}

void TPopupButton::SetFlat(bool Value)
{
    if (Value == FFlat)
        return;
    FFlat = Value;
    Invalidate();
}

void TPopupButton::Paint()
{
    TCanvas* cv = Canvas();
    TRect r(0, 0, Width(), Height());
    cv->Brush()->SetColor(Color());
    cv->FillRect(r);
    if (!FFlat) {
        cv->Pen()->SetColor(clWhite);
        cv->MoveTo(r.Left, r.Bottom - 1);
        cv->LineTo(r.Left, r.Top);
        cv->LineTo(r.Right - 1, r.Top);
        // The pen changes without a MoveTo: the grey stroke carries on from the top-right corner
        // where the white one ended, giving light left and top edges and dark right and bottom
        // ones.
        cv->Pen()->SetColor(TColorOf(0x808080));
        cv->LineTo(r.Right - 1, r.Bottom - 1);
        cv->LineTo(r.Left, r.Bottom - 1);
    }
    cv->Font()->Assign(Font());
    // Transparent mode keeps the text from painting its own background over the fill. DT_NOPREFIX
    // below shows an ampersand in the caption as it is.
    cv->SetBkMode(bkTransparent);
    cv->DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}
