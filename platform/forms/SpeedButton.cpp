/*
 * Implements a button without a window of its own, painted from a few state flags. The mouse
 * methods keep FPressed, the momentary look, while Click and SetDown keep FDown, the lasting state
 * shared out among buttons with the same parent and group index. Paint combines both with the
 * hover flag to choose face, edge, glyph column and a one-pixel shift. A change to these flags
 * therefore needs an Invalidate to become visible.
 */
#include "platform/forms/SpeedButton.h"

#include <algorithm>

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>())
{
    FControlStyle = csCaptureMouse | csDoubleClicks | csClickEvents | csOpaque;
    FGlyph->OnChange = [this](TObject*) { Invalidate(); };
    SetBounds(0, 0, 23, 22);
}

// The handler captures this, so it is unhooked before the members are destroyed.
TSpeedButton::~TSpeedButton() { FGlyph->OnChange = nullptr; }

void TSpeedButton::SetGlyph(TBitmap* v)
{
    FGlyph->Assign(v);
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int v)
{
    // The lower limit also matters to Paint, which divides the glyph's width by this number.
    v = std::clamp(v, 1, 4);
    if (v == FNumGlyphs)
        return;
    FNumGlyphs = v;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool v)
{
    if (v == FTransparent)
        return;
    FTransparent = v;
    Invalidate();
}

void TSpeedButton::SetFlat(bool v)
{
    if (v == FFlat)
        return;
    FFlat = v;
    Invalidate();
}

void TSpeedButton::SetDown(bool v)
{
    // Without a group a button cannot stay down.
    if (FGroupIndex == 0)
        v = false;
    if (v == FDown)
        return;
    // A down button refuses to come up by itself unless FAllowAllUp is set; otherwise it is
    // released only when another of its group goes down.
    if (FDown && !v && !FAllowAllUp)
        return;
    FDown = v;
    if (v && FParent)
        for (int i = 0; i < FParent->ControlCount(); ++i)
            if (auto* b = dynamic_cast<TSpeedButton*>(FParent->Controls(i)); b && b != this && b->FGroupIndex == FGroupIndex)
                if (b->FDown) {
                    // Written directly, because SetDown(false) would refuse when that button's
                    // FAllowAllUp is off.
                    b->FDown = false;
                    b->Invalidate();
                }
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout v)
{
    FLayout = v;
    Invalidate();
}

void TSpeedButton::SetMargin(int v)
{
    FMargin = v;
    Invalidate();
}

void TSpeedButton::SetSpacing(int v)
{
    FSpacing = v;
    Invalidate();
}

void TSpeedButton::Click()
{
    // The state changes before the inherited Click, so whatever that runs already sees the new
    // Down. Without FAllowAllUp, clicking a button that is down leaves it down.
    if (FGroupIndex != 0)
        SetDown(FAllowAllUp ? !FDown : true);
    TGraphicControl::Click();
}

void TSpeedButton::CMMouseEnter()
{
    TGraphicControl::CMMouseEnter();
    FMouseInside = true;
    // Only the flat look depends on the mouse being inside, as its edge appears on hover.
    if (FFlat)
        Invalidate();
}

void TSpeedButton::CMMouseLeave()
{
    TGraphicControl::CMMouseLeave();
    FMouseInside = false;
    if (FFlat)
        Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FEnabled) {
        FPressed = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y)
{
    // Dragging out with the left button held raises the face, and dragging back in sinks it again.
    // On a 23 x 22 button, moving to (30, 5) clears FPressed.
    if (FControlState & csLButtonDown) {
        const bool inside = ClientRect().Contains(TPoint(X, Y));
        if (inside != FPressed) {
            FPressed = inside;
            Invalidate();
        }
    }
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::MouseCaptureCancelled()
{
    // A cancelled capture must drop the pressed look here, or the button would stay sunk with no
    // release to follow.
    if (!FPressed)
        return;
    FPressed = false;
    Invalidate();
}

void TSpeedButton::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    const bool sunk = FPressed || FDown;
    c->Brush()->SetStyle(bsSolid);
    // A button that rests down gets the lighter face, and the normal one while it is being
    // pressed.
    c->Brush()->SetColor(FDown && !FPressed ? cl3DLight : clBtnFace);
    if (!FTransparent || sunk)
        c->FillRect(r);
    if (!FFlat || FMouseInside || sunk) {
        TRect e = r;
        if (FFlat)
            c->DrawEdge(e, sunk ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        else
            c->DrawEdge(e, sunk ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    const int off = sunk ? 1 : 0;
    int gw = 0, gh = 0;
    if (!FGlyph->Empty()) {
        gw = FGlyph->Width() / FNumGlyphs;
        gh = FGlyph->Height();
    }
    c->Font()->Assign(FFont.get());
    TRect tr(0, 0, 0, 0);
    if (!FText.empty())
        c->DrawText(FText, tr, DT_CALCRECT | DT_SINGLELINE);
    // The gap counts only when both glyph and text are there, so either one alone is centred
    // exactly.
    const int spacing = (gw > 0 && !FText.empty()) ? FSpacing : 0;
    int gx, gy, tx, ty;
    if (FLayout == blGlyphLeft || FLayout == blGlyphRight) {
        const int total = gw + spacing + tr.Width();
        // A negative margin centres glyph and text as one block. With a width of 100, a glyph of
        // 16, a gap of 4 and text of 30, total is 50 and start is 25; glyph left puts the text at
        // 45, glyph right puts the glyph at 59.
        const int start = FMargin >= 0 ? FMargin : (FWidth - total) / 2;
        gy = (FHeight - gh) / 2;
        ty = (FHeight - tr.Height()) / 2;
        if (FLayout == blGlyphLeft) {
            gx = start;
            tx = start + gw + spacing;
        } else {
            tx = start;
            gx = start + tr.Width() + spacing;
        }
    } else {
        const int total = gh + spacing + tr.Height();
        const int start = FMargin >= 0 ? FMargin : (FHeight - total) / 2;
        gx = (FWidth - gw) / 2;
        tx = (FWidth - tr.Width()) / 2;
        if (FLayout == blGlyphTop) {
            gy = start;
            ty = start + gh + spacing;
        } else {
            ty = start;
            gy = start + tr.Height() + spacing;
        }
    }
    if (gw > 0) {
        // Glyph columns: up, disabled, clicked, down.
        int index = 0;
        // Disabled comes before pressed, and pressed before down. A state whose column the glyph
        // lacks falls back to column 0.
        if (!FEnabled && FNumGlyphs > 1)
            index = 1;
        else if (FPressed && FNumGlyphs > 2)
            index = 2;
        else if (FDown && FNumGlyphs > 3)
            index = 3;
        TBitmap part;
        part.SetSize(gw, gh);
        // Cuts out one column: a 64-pixel glyph with four columns has gw = 16, so index 2 copies x
        // from 32 to 48.
        part.Canvas()->CopyRect(TRect(0, 0, gw, gh), FGlyph->Canvas(), TRect(index * gw, 0, index * gw + gw, gh));
        part.SetTransparent(true);
        c->Draw(gx + off, gy + off, &part);
    }
    if (!FText.empty()) {
        c->Brush()->SetStyle(bsClear);
        TRect t(tx + off, ty + off, tx + off + tr.Width(), ty + off + tr.Height());
        if (!FEnabled) {
            // Disabled text looks engraved: a highlight copy one pixel right and down goes first,
            // then the shadow-coloured text over it.
            TRect s(t.Left + 1, t.Top + 1, t.Right + 1, t.Bottom + 1);
            c->Font()->SetColor(clBtnHighlight);
            c->DrawText(FText, s, DT_SINGLELINE);
            c->Font()->SetColor(clBtnShadow);
        }
        c->DrawText(FText, t, DT_SINGLELINE);
    }
}
