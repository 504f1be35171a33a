/*
 * Turns mouse, Space and dialog-key input into button behaviour and draws the result. FPressed is
 * the look shared by the input handlers and Paint: a handler changes it and calls Invalidate, and
 * Paint picks the edge and the text offset from it. Space is tracked apart in FSpaceDown, because
 * KeyUp itself makes the click when the key is released. Click passes the modal result to the
 * parent form before the inherited click runs.
 */
#include "platform/forms/Button.h"

#include "platform/forms/Form.h"

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = csSetCaption | csDoubleClicks | csClickEvents | csCaptureMouse | csOpaque;
    FTabStop = true;
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool v)
{
    if (v == FDefault)
        return;
    FDefault = v;
    Invalidate();
}

void TButton::Click()
{
    // Set before the inherited Click, so a click handler runs with the form's result already in
    // place. With mrNone the form is left untouched.
    if (FModalResult != mrNone)
        if (TCustomForm* f = GetParentForm(this))
            f->SetModalResult(FModalResult);
    TCustomControl::Click();
}

bool TButton::CMDialogKey(Word Key, TShiftState)
{
    // A button that cannot take the focus declines the key, so it neither clicks nor reports the
    // key as used.
    if (!CanFocus())
        return false;
    // The focused button is the default one while it has the focus.
    const bool active = FDefault || Focused();
    if ((Key == VK_RETURN && active) || (Key == VK_ESCAPE && FCancel)) {
        Click();
        return true;
    }
    return false;
}

void TButton::DoEnter()
{
    // Paint draws the default frame for a focused button too, so a change of focus needs a repaint
    // even though FDefault stays the same.
    TCustomControl::DoEnter();
    Invalidate();
}

void TButton::DoExit()
{
    TCustomControl::DoExit();
    Invalidate();
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        FPressed = true;
        if (CanFocus() && GetParentForm(this))
            SetFocus();
        Invalidate();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, int X, int Y)
{
    // Dragging off the held button lifts it and coming back presses it again; only a crossing of
    // the border repaints.
    if (FControlState & csLButtonDown) {
        const bool inside = ClientRect().Contains(TPoint(X, Y));
        if (inside != FPressed) {
            FPressed = inside;
            Invalidate();
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButton::MouseCaptureCancelled()
{
    // Held by the space bar, it stays down for the key's release.
    if (!FPressed || FSpaceDown)
        return;
    FPressed = false;
    Invalidate();
}

void TButton::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK_SPACE) {
        FSpaceDown = true;
        FPressed = true;
        Invalidate();
    }
}

void TButton::KeyUp(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyUp(Key, Shift);
    // Only a Space whose press arrived here clicks. Both flags are cleared before Click, so a
    // handler finds the button already up.
    if (Key == VK_SPACE && FSpaceDown) {
        FSpaceDown = false;
        FPressed = false;
        Invalidate();
        Click();
    }
}

void TButton::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    const bool isDefault = FDefault || Focused();
    if (isDefault) {
        c->Brush()->SetColor(clWindowFrame);
        c->FrameRect(r);
        // The frame takes one pixel on each side, so the edge goes inside it: 75 by 25 leaves (1,
        // 1, 74, 24).
        r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    if (FPressed) {
        c->Brush()->SetColor(clBtnShadow);
        c->FrameRect(r);
    } else {
        TRect e = r;
        c->DrawEdge(e, EDGE_RAISED, BF_RECT);
    }
    c->Font()->Assign(FFont.get());
    c->Brush()->SetStyle(bsClear);
    TRect tr = ClientRect();
    if (FPressed)
        tr = TRect(tr.Left + 1, tr.Top + 1, tr.Right + 1, tr.Bottom + 1);
    // Disabled text is drawn twice: a highlight copy one pixel down and right, then the shadow
    // copy over it, which looks engraved.
    if (!FEnabled) {
        TRect s(tr.Left + 1, tr.Top + 1, tr.Right + 1, tr.Bottom + 1);
        c->Font()->SetColor(clBtnHighlight);
        c->DrawText(FText, s, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        c->Font()->SetColor(clBtnShadow);
    }
    c->DrawText(FText, tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (Focused()) {
        const TRect f(4, 4, FWidth - 4, FHeight - 4);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clBtnFace);
        c->Font()->SetColor(clBtnText);
        c->DrawFocusRect(f);
    }
}
