/*
 * Shows one frame of a horizontal picture strip as a push button. A change of strip or frame count
 * first recomputes the frame size, because the drawing position, the hit test and the natural size
 * all derive from it. The mouse handlers only keep flags, which FrameIndex turns into a frame at
 * paint time. A masked copy of the strip answers the hit test when Transparent is on, and is
 * rebuilt whenever the strip or its see-through colour may have changed.
 */
#include "components/controls/Owdesign.h"

#include "platform/graphics/Canvas.h"

TOwBitmapButton::TOwBitmapButton(TComponent* AOwner)
    : TOwGraphicImageControl(AOwner), FGlyph(std::make_unique<TBitmap>()), FHitMask(std::make_unique<TBitmap>())
{
    SetControlStyle((ControlStyle() | csOpaque | csReplicatable) & ~(csSetCaption | csDoubleClicks));
    SetBounds(0, 0, 50, 50);
    SetColor(clBtnFace);
    SetParentColor(false);
    FGlyph->OnChange = [this](TObject* s) { GlyphChanged(s); };
}

// Members are destroyed in reverse order, so FHitMask goes before FGlyph. A late change event from
// the glyph would run BuildHitMask on a mask that no longer exists.
TOwBitmapButton::~TOwBitmapButton() { FGlyph->OnChange = nullptr; }

void TOwBitmapButton::SetGlyph(TBitmap* v)
{
    FGlyph->Assign(v); // raises the glyph's change event
    BuildHitMask();
}

void TOwBitmapButton::GlyphChanged(TObject*)
{
    AdjustImageSize();
    // The mask follows every change of the strip (a file loaded in place included), so
    // the mouse always hits the picture that is shown.
    BuildHitMask();
    UpdateControlBounds();
}

// The hit mask: white where the strip has the see-through colour the painting uses.
void TOwBitmapButton::BuildHitMask()
{
    FHitMask->Assign(FGlyph.get());
    if (!FHitMask->Empty())
        FHitMask->Mask(GetTransparentColor());
}

void TOwBitmapButton::SetNumGlyphs(TOwNumGlyphs v)
{
    // The lower limit also protects AdjustImageSize, which divides by this count.
    if (v == FNumGlyphs || v < 1 || v > 4)
        return;
    FNumGlyphs = v;
    AdjustImageSize();
    UpdateControlBounds();
}

void TOwBitmapButton::SetVIndent(int v)
{
    if (v == FVIndent || v < 0)
        return;
    FVIndent = v;
    UpdateControlBounds();
}

void TOwBitmapButton::SetHIndent(int v)
{
    if (v == FHIndent || v < 0)
        return;
    FHIndent = v;
    UpdateControlBounds();
}

void TOwBitmapButton::SetTransparentMode(TOwTransparentMode v)
{
    if (v == FTransparentMode)
        return;
    FTransparentMode = v;
    // The mode decides which colour counts as see-through, so the old mask no longer fits.
    BuildHitMask();
    UpdateControlCanvas();
}

void TOwBitmapButton::CMColorChanged()
{
    TOwGraphicImageControl::CMColorChanged();
    // In tmColor mode the control's own Color is the see-through colour.
    BuildHitMask();
}

void TOwBitmapButton::Loaded()
{
    TOwGraphicImageControl::Loaded();
    AdjustImageSize();
    BuildHitMask();
}

void TOwBitmapButton::AdjustImageSize()
{
    if (FGlyph->Empty()) {
        FFrameWidth = 0;
        FFrameHeight = 0;
        return;
    }
    // Integer division: a strip 203 wide with 4 frames gives frames of 50, and the last 3 columns
    // are not shown.
    FFrameWidth = FGlyph->Width() / FNumGlyphs;
    FFrameHeight = FGlyph->Height();
}

TRect TOwBitmapButton::GetImageRect(int Index) const
{
    return TRect(Index * FFrameWidth, 0, Index * FFrameWidth + FFrameWidth, FFrameHeight);
}

TRect TOwBitmapButton::DestRect() const
{
    const TRect client = ClientRect();
    int x = (client.Width() - FFrameWidth) / 2;
    int y = (client.Height() - FFrameHeight) / 2;
    // The pressed picture moves by the indents, and the hit test moves with it because InControl
    // starts from this rectangle.
    if (FPressed) {
        x += FHIndent;
        y += FVIndent;
    }
    return TRect(x, y, x + FFrameWidth, y + FFrameHeight);
}

TColor TOwBitmapButton::GetTransparentColor() const
{
    if (FGlyph->Empty() || FTransparentMode == tmColor)
        return Color();
    // The strip's top-left pixel sets the colour for all frames.
    return FGlyph->Canvas()->Pixels(0, 0);
}

bool TOwBitmapButton::CanAutoSize(int& NewWidth, int& NewHeight)
{
    // The extra pixel makes room for the pressed shift. With a frame of 50 and the default indent
    // of 2 the width is 53: the picture rests at x = 1, and pressed it spans 3 to 53, just inside.
    NewWidth = FFrameWidth + FHIndent + 1;
    NewHeight = FFrameHeight + FVIndent + 1;
    return true;
}

bool TOwBitmapButton::InControl(int X, int Y) const
{
    const TRect d = DestRect();
    if (!d.Contains(TPoint(X, Y)))
        return false;
    if (!Transparent())
        return true;
    // Black in the mask is opaque. The offset has no frame index added, so the first frame's shape
    // decides the hit in every state.
    return ColorToRGB(FHitMask->Canvas()->Pixels(X - d.Left, Y - d.Top)) == clBlack;
}

int TOwBitmapButton::FrameIndex() const
{
    // Later tests win: disabled beats pressed, pressed beats mouse over. A frame the strip lacks
    // falls back to the first one, so with 2 frames a pressed button shows frame 0, not the
    // mouse-over frame 1.
    int index = 0;
    if (FMouseInside)
        index = 1;
    if (FPressed)
        index = 2;
    if (!Enabled())
        index = 3;
    if (FNumGlyphs < index + 1)
        index = 0;
    return index;
}

void TOwBitmapButton::Paint()
{
    ClearBitmapCanvas();
    if (!FGlyph->Empty()) {
        TCanvas* c = BitmapCanvas();
        // Colour first: a colour set on a clear brush makes it solid again.
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(Transparent() ? bsClear : bsSolid);
        c->BrushCopy(DestRect(), FGlyph.get(), GetImageRect(FrameIndex()), GetTransparentColor());
    }
    ShowDesignFrame(BitmapCanvas());
    TOwGraphicImageControl::Paint();
}

void TOwBitmapButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TOwGraphicImageControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !InControl(X, Y))
        return;
    // FTracking lasts from a press on the picture until release or cancel; FPressed follows
    // whether the pointer is on the picture meanwhile.
    FTracking = true;
    FPressed = true;
    SetMouseCapture(true);
    UpdateControlCanvas();
}

void TOwBitmapButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TOwGraphicImageControl::MouseMove(Shift, X, Y);
    if (!FTracking)
        return;
    const bool inside = InControl(X, Y);
    if (inside != FPressed) {
        FPressed = inside;
        UpdateControlCanvas();
    }
}

// The class library's click on release is replaced by the picture test in MouseUp.
void TOwBitmapButton::Click()
{
    if (FFiring)
        TOwGraphicImageControl::Click();
}

void TOwBitmapButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button != mbLeft) {
        TOwGraphicImageControl::MouseUp(Button, Shift, X, Y);
        return;
    }
    SetMouseCapture(false);
    // FPressed holds the result of the last picture test, made in MouseDown or MouseMove, so it is
    // read before being cleared.
    const bool fire = FTracking && FPressed;
    FPressed = false;
    FTracking = false;
    if (!fire)
        return;
    // The key is drawn up again before its click runs (a click may open a dialog).
    UpdateControlCanvas();
    if (ClientRect().Contains(TPoint(X, Y))) {
        // Clears the flag even if the click handler throws. It also ends before the inherited
        // MouseUp below, so a click raised from there is swallowed by Click.
        struct Reset {
            bool& Flag;
            ~Reset() { Flag = false; }
        } reset{FFiring};
        FFiring = true;
        Click();
    }
    TOwGraphicImageControl::MouseUp(Button, Shift, X, Y);
}

void TOwBitmapButton::MouseCaptureCancelled()
{
    FTracking = false;
    if (!FPressed)
        return;
    FPressed = false;
    UpdateControlCanvas();
}

void TOwBitmapButton::CMMouseEnter()
{
    TOwGraphicImageControl::CMMouseEnter();
    FMouseInside = true;
    UpdateControlCanvas();
}

void TOwBitmapButton::CMMouseLeave()
{
    TOwGraphicImageControl::CMMouseLeave();
    FMouseInside = false;
    UpdateControlCanvas();
}

void TOwBitmapButton::CMEnabledChanged()
{
    TOwGraphicImageControl::CMEnabledChanged();
    UpdateControlCanvas();
}
