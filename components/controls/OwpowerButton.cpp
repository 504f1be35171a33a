// The switch button with its indicator LED.
#include "components/controls/OwclassesProps.h"
#include "components/controls/Owbuttons.h"
#include "components/controls/Owsysutils.h"
#include "platform/graphics/Canvas.h"

// Draws a bevelled push button with an LED and a caption, and flips its on/off state on a
// completed left click or on release of the space bar. CalcPaintParams works out where the LED and
// the text go when size, caption or font changes, and Paint draws from those stored rectangles.
// The input handlers share two flags: FHeld means a left press is in progress, FDown means the
// face is drawn sunken. SetActive runs before OnClick fires, so a click handler already sees the
// new state.
TOwPowerButton::TOwPowerButton(TComponent* AOwner) : TOwCustomImageControl(AOwner), FPalette(std::make_unique<TOwPalette>())
{
    SetControlStyle(csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csReplicatable);
    SetBounds(0, 0, 125, 25);
    SetColor(clBtnFace);
    SetParentColor(false);
    SetTabStop(false);
    FPalette->OnChange = [this](TObject*) { Invalidate(); };
    CalcPaintParams(false);
}

// The palette's callback captures this, so it is unhooked before the members are torn down.
TOwPowerButton::~TOwPowerButton() { FPalette->OnChange = nullptr; }

void TOwPowerButton::SetActive(bool v)
{
    if (v == FActive)
        return;
    FActive = v;
    Invalidate();
}

void TOwPowerButton::SetPalette(TOwPalette* v) { FPalette->Assign(v); }

void TOwPowerButton::CalcPaintParams(bool Repaint)
{
    TCanvas* c = BitmapCanvas();
    // The layout measures the caption with the canvas font, so it must match the font Paint uses.
    c->Font()->Assign(Font());
    // With both widths at 1 the inset is 2, and a 125 x 25 button lays out its content in (2, 2,
    // 123, 23).
    const int inset = FBevelWidth + FOutlineWidth;
    const TRect client = ClientRect();
    const TRect r(client.Left + inset, client.Top + inset, client.Right - inset, client.Bottom - inset);
    TPoint pos;
    CalcImageTextLayout(c, r, TPoint(0, 0), Caption(), cfImageTextLayout[FLayout], FMargin, FSpacing,
                        TPoint(FLedWidth, FLedHeight), pos, FTextRect);
    FLedRect = TRect(pos.x, pos.y, pos.x + FLedWidth, pos.y + FLedHeight);
    if (Repaint)
        Invalidate();
}

void TOwPowerButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The inherited call comes first because the layout reads ClientRect, which must already have
    // the new size.
    TOwCustomImageControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FPalette)
        CalcPaintParams(true);
}

void TOwPowerButton::CMTextChanged()
{
    TOwCustomImageControl::CMTextChanged();
    CalcPaintParams(true);
}

void TOwPowerButton::CMFontChanged()
{
    TOwCustomImageControl::CMFontChanged();
    CalcPaintParams(true);
}

void TOwPowerButton::CMEnabledChanged()
{
    TOwCustomImageControl::CMEnabledChanged();
    Invalidate();
}

void TOwPowerButton::DoEnter()
{
    TOwCustomImageControl::DoEnter();
    Invalidate();
}

void TOwPowerButton::DoExit()
{
    TOwCustomImageControl::DoExit();
    Invalidate();
}

void TOwPowerButton::Paint()
{
    ClearBitmapCanvas();
    TCanvas* c = BitmapCanvas();
    TRect r = ClientRect();
    const TColor outline = Focused() ? FFocusColor : FOutlineColor;
    DrawFrame3D(c, r, outline, outline, FOutlineWidth);
    if (FDown) {
        // Starts again from the full client area, so the pressed frame covers the outline just
        // drawn, focus colour included.
        r = ClientRect();
        DrawFrame3D(c, r, FOutlineColor, FHighlightColor, FOutlineWidth);
        DrawFrame3D(c, r, FShadowColor, FOutlineColor, FBevelWidth);
    } else {
        DrawFrame3D(c, r, FHighlightColor, FShadowColor, FBevelWidth);
    }
    // Works on a copy, so that framing the LED cannot alter the stored layout.
    TRect led = FLedRect;
    DrawFrame3D(c, led, FShadowColor, FHighlightColor, 1);
    DrawFrame3D(c, led, clBlack, clBlack, 1);
    c->Brush()->SetStyle(bsSolid);
    // Palette entry 1 is the lit colour and 0 the unlit one; a disabled button fills the LED with
    // its own face colour instead.
    c->Brush()->SetColor(Enabled() ? FPalette->GetColors(FActive ? 1 : 0) : Color());
    c->FillRect(led);
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    DrawButtonText(c, Caption(), FTextRect, Enabled());
    TOwCustomImageControl::Paint();
}

void TOwPowerButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        FHeld = true;
        FDown = true;
        Invalidate();
        if (TabStop() && CanFocus())
            SetFocus();
    }
    TOwCustomImageControl::MouseDown(Button, Shift, X, Y);
}

void TOwPowerButton::MouseEnter()
{
    // Dragging back in with the button still held sinks the face again, after MouseLeave raised
    // it.
    if (FHeld)
        FDown = true;
    Invalidate();
    TOwCustomImageControl::MouseEnter();
}

void TOwPowerButton::MouseLeave()
{
    if (FHeld)
        FDown = false;
    Invalidate();
    TOwCustomImageControl::MouseLeave();
}

void TOwPowerButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FHeld = false;
    bool click = false;
    // Dragged off with the capture held: the release outside does not toggle.
    if (FDown && (X < 0 || Y < 0 || X >= Width() || Y >= Height()))
        FDown = false;
    if (FDown) {
        FDown = false;
        // The value always differs here, so SetActive also requests the repaint that shows the
        // face raised.
        SetActive(!FActive);
        click = true;
    }
    TOwCustomImageControl::MouseUp(Button, Shift, X, Y);
    // Fired last, after the flags, the state and the inherited handling are settled.
    if (click)
        FireEvent(OnClick, this);
}

// No toggle: the LED stays as it was.
void TOwPowerButton::MouseCaptureCancelled()
{
    FHeld = false;
    // If the pointer had already left, the face is up and needs no repaint.
    if (FDown) {
        FDown = false;
        Invalidate();
    }
}

void TOwPowerButton::KeyDown(Word& Key, TShiftState Shift)
{
    // Key is a reference: if the inherited handling changes it, the space test below no longer
    // matches.
    TOwCustomImageControl::KeyDown(Key, Shift);
    if (Key == VK_SPACE) {
        FDown = true;
        Invalidate();
    }
}

void TOwPowerButton::KeyUp(Word& Key, TShiftState Shift)
{
    TOwCustomImageControl::KeyUp(Key, Shift);
    if (Key == VK_SPACE) {
        SetMouseCapture(false);
        FDown = false;
        SetActive(!FActive);
        FireEvent(OnClick, this);
    }
}

// The accelerator clicks without toggling.
bool TOwPowerButton::CMDialogChar(char Key)
{
    if (!Enabled() || !IsAccel(Key, Caption()))
        return TOwCustomImageControl::CMDialogChar(Key);
    FireEvent(OnClick, this);
    return true;
}
