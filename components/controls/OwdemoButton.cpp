// The bevelled texture button.
#include "components/controls/OwclassesProps.h"
#include "components/controls/Owbuttons.h"
#include "components/controls/Owsysutils.h"
#include "platform/graphics/Canvas.h"

// Presses from the mouse and from the space bar share FTracking and FDown: the first says a press
// is in progress, the second that the button is drawn pressed. The handlers change these flags and
// invalidate; Paint derives the whole look from them.
TOwDemoButton::TOwDemoButton(TComponent* AOwner)
    : TOwCustomImageControl(AOwner), FBitmap(std::make_unique<TBitmap>()), FFontEnter(std::make_unique<TFont>()),
      FFontLeave(std::make_unique<TFont>()), FFont3D(std::make_unique<TOwFont3D>())
{
    SetControlStyle((ControlStyle() | csOpaque) & ~csDoubleClicks);
    SetBounds(0, 0, 150, 25);
    SetColor(clBtnFace);
    SetParentColor(false);
    for (TFont* f : {FFontEnter.get(), FFontLeave.get()}) {
        f->SetName("Arial");
        f->SetSize(12);
        f->SetStyle(fsBold);
    }
    FFontEnter->SetColor(clRed);
    FFontLeave->SetColor(clBlack);
    // One handler serves the texture and the fonts, so editing any of them in place repaints the
    // button without going through a setter.
    auto repaint = [this](TObject*) { Invalidate(); };
    FBitmap->OnChange = repaint;
    FFontEnter->OnChange = repaint;
    FFontLeave->OnChange = repaint;
    FFont3D->OnChange = repaint;
}

TOwDemoButton::~TOwDemoButton()
{
    // These members outlive the destructor body. With the handlers detached, a change event raised
    // during their teardown cannot invalidate a half-destroyed control.
    FBitmap->OnChange = nullptr;
    FFontEnter->OnChange = nullptr;
    FFontLeave->OnChange = nullptr;
    FFont3D->OnChange = nullptr;
}

void TOwDemoButton::SetFont3D(TOwFont3D* v) { FFont3D->Assign(v); }

void TOwDemoButton::CMTextChanged()
{
    TOwCustomImageControl::CMTextChanged();
    Invalidate();
}

void TOwDemoButton::CMEnabledChanged()
{
    TOwCustomImageControl::CMEnabledChanged();
    Invalidate();
}

void TOwDemoButton::DoEnter()
{
    TOwCustomImageControl::DoEnter();
    Invalidate();
}

void TOwDemoButton::DoExit()
{
    TOwCustomImageControl::DoExit();
    Invalidate();
}

void TOwDemoButton::MouseEnter()
{
    TOwCustomImageControl::MouseEnter();
    FHot = true;
    Invalidate();
}

void TOwDemoButton::MouseLeave()
{
    TOwCustomImageControl::MouseLeave();
    FHot = false;
    Invalidate();
}

// Shared start of a press; KeyDown enters with (0, 0) to stand for a point on the button. The
// capture keeps mouse moves coming after the pointer leaves, which MouseMove needs to pop the
// button up.
void TOwDemoButton::DoMouseDown(int X, int Y)
{
    if (!Inside(X, Y))
        return;
    FTracking = true;
    FDown = true;
    SetMouseCapture(true);
    if (TabStop() && CanFocus())
        SetFocus();
    Invalidate();
}

void TOwDemoButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TOwCustomImageControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft)
        DoMouseDown(X, Y);
}

void TOwDemoButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TOwCustomImageControl::MouseMove(Shift, X, Y);
    // While tracking, FDown mirrors whether the pointer is inside, so a repaint happens only when
    // the pointer crosses the edge, not on each move.
    if (FTracking && Inside(X, Y) != FDown) {
        FDown = !FDown;
        Invalidate();
    }
}

void TOwDemoButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        SetMouseCapture(false);
        // Must be read before the flags are cleared below. A release outside gives false, and so
        // does one whose press began elsewhere.
        const bool fire = FTracking && FDown && Inside(X, Y);
        FDown = false;
        FTracking = false;
        if (fire) {
            Invalidate();
            FireEvent(OnClick, this);
        }
    }
    TOwCustomImageControl::MouseUp(Button, Shift, X, Y);
}

void TOwDemoButton::MouseCaptureCancelled()
{
    // Clearing the tracking flag as well means a release that still arrives cannot count as a
    // click.
    FTracking = false;
    if (FDown) {
        FDown = false;
        Invalidate();
    }
}

void TOwDemoButton::KeyDown(Word& Key, TShiftState Shift)
{
    TOwCustomImageControl::KeyDown(Key, Shift);
    // A held key repeats KeyDown; the FDown test lets only the first one start a press.
    if (!FDown && Key == VK_SPACE)
        DoMouseDown(0, 0);
}

void TOwDemoButton::KeyUp(Word& Key, TShiftState Shift)
{
    TOwCustomImageControl::KeyUp(Key, Shift);
    if (Key != VK_SPACE)
        return;
    SetMouseCapture(false);
    // The click comes on key release, and only if the press is still alive: a cancelled capture or
    // a pointer dragged off the button has cleared one of the flags by now.
    if (FTracking && FDown) {
        FDown = false;
        Invalidate();
        FireEvent(OnClick, this);
    }
    FTracking = false;
}

void TOwDemoButton::Paint()
{
    ClearBitmapCanvas();
    TCanvas* c = BitmapCanvas();
    TRect r = ClientRect();
    if (!FBitmap->Empty()) {
        // Pressed, the texture moves one pixel right and down, and the caption below moves by the
        // same amount, so the face shifts as one.
        const TRect t = FDown ? TRect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1) : r;
        DrawTiledBitmap(c, t, FBitmap.get());
    }
    r = ClientRect();
    const TColor outline = Focused() ? FFocusColor : FOutlineColor;
    DrawFrame3D(c, r, outline, outline, FOutlineWidth);
    // The pressed look is the same bevel with light and shadow swapped. A flat button without the
    // mouse over it draws no bevel but still gives up its width: at a width of 2, (1, 1, 149, 24)
    // becomes (3, 3, 147, 22).
    if (FDown)
        DrawFrame3D(c, r, FShadowColor, FHighlightColor, FBevelWidth);
    else if (!FFlat || FHot)
        DrawFrame3D(c, r, FHighlightColor, FShadowColor, FBevelWidth);
    else
        r = TRect(r.Left + FBevelWidth, r.Top + FBevelWidth, r.Right - FBevelWidth, r.Bottom - FBevelWidth);
    c->Font()->Assign(FHot && Enabled() ? FFontEnter.get() : FFontLeave.get());
    // Comes after the Assign, which would overwrite it. The colour goes to the canvas font, so
    // FFontLeave keeps its own.
    if (!Enabled())
        c->Font()->SetColor(FDisabledTextColor);
    c->Brush()->SetStyle(bsClear);
    if (FDown)
        r = TRect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    FFont3D->Paint(c, r, Caption(), cfTextAlign[FTextAlignment] | DT_SINGLELINE);
    // Has to stay last: it brings the finished off-screen bitmap to the screen.
    TOwCustomImageControl::Paint();
}

bool TOwDemoButton::CMDialogChar(char Key)
{
    // A disabled button or a foreign key goes on to the base class. A match clicks at once,
    // without the pressed look or a change of focus.
    if (!Enabled() || !IsAccel(Key, Caption()))
        return TOwCustomImageControl::CMDialogChar(Key);
    FireEvent(OnClick, this);
    return true;
}
