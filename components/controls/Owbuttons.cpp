/*
 * Draws a caption button into a bitmap canvas and turns mouse and key input into clicks. Setters,
 * brush and pen changes and the input handlers alter fields, then call UpdateControlCanvas to
 * bring the picture up to date. Painting goes through Layout, which places face, shadow and
 * caption for the current state, and leaves the caption rectangle in FFaceRect. The mouse handlers
 * test against that rectangle, so hits follow the last painted position.
 */
#include "components/controls/Owbuttons.h"

#include <cctype>

#include "components/controls/Owsysutils.h"
#include "platform/forms/VirtualKeys.h"

TOwShadowButton::TOwShadowButton(TComponent* AOwner)
    : TOwGraphicImageControl(AOwner), FBrush(std::make_unique<TOwShadowBrush>()), FPen(std::make_unique<TOwShadowPen>())
{
    // Without csDoubleClicks the second press of a quick pair arrives as an ordinary MouseDown, so
    // fast clicking presses the button each time.
    SetControlStyle((ControlStyle() | csOpaque) & ~csDoubleClicks);
    SetBounds(0, 0, 110, 30);
    Font()->SetColor(clWhite);
    SetParentColor(true);
    SetParentFont(false);
    FBrush->OnChange = [this](TObject* s) { ToolChanged(s); };
    FPen->OnChange = [this](TObject* s) { ToolChanged(s); };
}

TOwShadowButton::~TOwShadowButton()
{
    // The handlers capture this, so they are detached before the members go and no late change can
    // call into a button being destroyed.
    FBrush->OnChange = nullptr;
    FPen->OnChange = nullptr;
}

void TOwShadowButton::SetDepth(int v)
{
    if (v == FDepth || v < 3)
        return;
    FDepth = v;
    UpdateControlCanvas();
}

void TOwShadowButton::SetShadowColor(TColor v)
{
    if (v == FShadowColor)
        return;
    FShadowColor = v;
    UpdateControlCanvas();
}

void TOwShadowButton::SetShadowOutline(TColor v)
{
    if (v == FShadowOutline)
        return;
    FShadowOutline = v;
    UpdateControlCanvas();
}

void TOwShadowButton::SetStyle(TOwShadowButtonStyle v)
{
    if (v == FStyle)
        return;
    FStyle = v;
    UpdateControlCanvas();
}

void TOwShadowButton::SetDirection(TOwShadowDirection v)
{
    if (v == FDirection)
        return;
    FDirection = v;
    UpdateControlCanvas();
}

void TOwShadowButton::SetTextAlign(TOwTextAlignment v)
{
    if (v == FTextAlign)
        return;
    FTextAlign = v;
    UpdateControlCanvas();
}

void TOwShadowButton::SetDisabledTextColor(TColor v)
{
    if (v == FDisabledTextColor)
        return;
    FDisabledTextColor = v;
    UpdateControlCanvas();
}

void TOwShadowButton::AdjustBtnRect(TRect& R, int Amount) const
{
    // Starts with the bottom-right case and flips the axes that point left or up. A negative
    // Amount moves against the direction: with sdTopRight, 4 gives dx 4 and dy -4, and -4 the
    // reverse.
    int dx = Amount, dy = Amount;
    switch (FDirection) {
    case sdTopLeft:
        dx = -Amount;
        dy = -Amount;
        break;
    case sdTopRight:
        dy = -Amount;
        break;
    case sdBottomLeft:
        dx = -Amount;
        break;
    case sdBottomRight:
        break;
    }
    R = TRect(R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy);
}

void TOwShadowButton::Layout(TRect& Face, TRect& Shadow, TRect& Caption) const
{
    const int pw = FPen->Width();
    // The face gives up FDepth on the sides where the shadow shows, so both fit inside the pen's
    // inset. At 110 by 30, pen width 1, depth 4 and sdBottomRight, the face is (1,1,105,25) and
    // the shadow (5,5,109,29).
    TRect r(pw, pw, Width() - pw, Height() - pw);
    switch (FDirection) {
    case sdTopLeft:
        r.Top += FDepth;
        r.Left += FDepth;
        break;
    case sdTopRight:
        r.Top += FDepth;
        r.Right -= FDepth;
        break;
    case sdBottomLeft:
        r.Left += FDepth;
        r.Bottom -= FDepth;
        break;
    case sdBottomRight:
        r.Right -= FDepth;
        r.Bottom -= FDepth;
        break;
    }
    Shadow = r;
    AdjustBtnRect(Shadow, FDepth);
    // Face and shadow move toward each other by FDepthAdjust. In the same example an adjust of 2
    // puts both at (3,3,107,27), so the face covers the shadow. A kept press shows only while the
    // button is enabled.
    if (FPressed || (FPressKept && Enabled())) {
        AdjustBtnRect(Shadow, -FDepthAdjust);
        AdjustBtnRect(r, FDepthAdjust);
    }
    Face = r;
    Caption = TRect(r.Left + pw, r.Top + pw, r.Right - pw, r.Bottom - pw);
}

void TOwShadowButton::Paint()
{
    ClearBitmapCanvas();
    DrawButton();
    TOwGraphicImageControl::Paint();
}

void TOwShadowButton::DrawButton()
{
    TCanvas* c = BitmapCanvas();
    TRect face, shadow, caption;
    Layout(face, shadow, caption);
    const TOwShapeType shape = FStyle == ssRectangle ? stRectangle : stRoundRect;

    // The shadow goes first because the face is drawn over part of it.
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(FShadowOutline);
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetStyle(psSolid);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FShadowColor);
    DrawShape(c, shape, shadow.Left, shadow.Top, shadow.Width(), shadow.Height());

    c->SetBrush(FBrush.get());
    c->SetPen(FPen.get());
    c->SetFont(Font());
    // Has to follow SetFont, which would put the normal text colour back.
    if (!Enabled())
        c->Font()->SetColor(FDisabledTextColor);
    DrawShape(c, shape, face.Left, face.Top, face.Width(), face.Height());

    c->Brush()->SetStyle(bsClear);
    TRect r = caption;
    c->DrawText(Caption(), r, cfTextAlign[FTextAlign] | DT_SINGLELINE);
    FFaceRect = caption;
}

void TOwShadowButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TOwGraphicImageControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !FFaceRect.Contains(TPoint(X, Y)))
        return;
    FTracking = true;
    FPressed = true;
    SetMouseCapture(true);
    UpdateControlCanvas();
}

void TOwShadowButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TOwGraphicImageControl::MouseMove(Shift, X, Y);
    if (!FTracking)
        return;
    const bool inside = FFaceRect.Contains(TPoint(X, Y));
    // Dragging off the face raises the button and dragging back sinks it again, since FTracking
    // stays set; only a crossing repaints.
    if (inside != FPressed) {
        FPressed = inside;
        UpdateControlCanvas();
    }
}

void TOwShadowButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        SetMouseCapture(false);
        // Both flags are read before they are cleared, and the click follows the clearing, so its
        // handler finds Pressed and Held false.
        const bool fire = FTracking && FPressed;
        const bool drawnPressed = FPressed;
        FPressed = false;
        FTracking = false;
        if (drawnPressed)
            UpdateControlCanvas();
        if (fire)
            TOwGraphicImageControl::Click();
    }
    TOwGraphicImageControl::MouseUp(Button, Shift, X, Y);
}

// Held down, it lets go drawn up, without a click.
void TOwShadowButton::MouseCaptureCancelled()
{
    const bool drawnPressed = FPressed;
    FPressed = false;
    FTracking = false;
    if (drawnPressed)
        UpdateControlCanvas();
}

void TOwShadowButton::ShowKeptPress(bool Down, int X, int Y)
{
    // Kept apart from FPressed, so this changes only the look and cannot make a release click.
    // Down false ends it wherever the pointer is.
    const bool kept = Down && FFaceRect.Contains(TPoint(X, Y));
    if (kept == FPressKept)
        return;
    FPressKept = kept;
    UpdateControlCanvas();
}

// The class library's click on release is replaced by the face test in MouseUp.
void TOwShadowButton::Click() {}

bool TOwShadowButton::CMDialogChar(char Key)
{
    if (!Enabled() || !IsAccel(Key, Caption()))
        return false;
    // Calls the base Click directly, as this class's own override does nothing.
    TOwGraphicImageControl::Click();
    return true;
}

bool TOwShadowButton::CMDialogKey(Word Key, TShiftState)
{
    if (Key != VK_ESCAPE || !FCancel || !Showing() || !Enabled())
        return false;
    TOwGraphicImageControl::Click();
    return true;
}

void TOwShadowButton::CMEnabledChanged()
{
    TOwGraphicImageControl::CMEnabledChanged();
    UpdateControlCanvas();
}

void TOwShadowButton::CMTextChanged()
{
    TOwGraphicImageControl::CMTextChanged();
    UpdateControlCanvas();
}

void TOwShadowButton::CMFontChanged()
{
    TOwGraphicImageControl::CMFontChanged();
    BitmapCanvas()->SetFont(Font());
    UpdateControlCanvas();
}
