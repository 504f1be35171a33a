// The bitmap check box and radio button.
#include <algorithm>

#include "components/controls/OwclassesProps.h"
#include "components/controls/Owdesign.h"
#include "components/controls/Owsystem.h"
#include "components/controls/Owsysutils.h"
#include "platform/graphics/Canvas.h"

// Common base of the check box and the radio button: those classes hold the state, while this one
// does layout, drawing and input and calls Activate for a click, the space bar or the accelerator
// key. Without csDoubleClicks a quick second click arrives as an ordinary press.
TOwBitmapToggle::TOwBitmapToggle(TComponent* AOwner)
    : TOwCustomImageControl(AOwner), FNumGlyphs(3), FFont3D(std::make_unique<TOwFont3D>()),
      FLink(std::make_unique<TOwChangeLink>())
{
    SetControlStyle((ControlStyle() | csSetCaption | csOpaque) & ~csDoubleClicks);
    SetBounds(0, 0, 140, 17);
    SetTabStop(false);
    FFont3D->OnChange = [this](TObject*) { Invalidate(); };
    FLink->OnChange = [this](TObject*) { CalcPaintParams(true); };
}

TOwBitmapToggle::~TOwBitmapToggle()
{
    // The handler calls back into this control, so it is detached before the members are
    // destroyed.
    FFont3D->OnChange = nullptr;
    if (FBitmapList)
        FBitmapList->RemoveLink(FLink.get());
}

void TOwBitmapToggle::SetFont3D(TOwFont3D* v) { FFont3D->Assign(v); }

void TOwBitmapToggle::SetBitmapList(TOwBitmapList* v)
{
    if (FBitmapList)
        FBitmapList->RemoveLink(FLink.get());
    FBitmapList = v;
    if (v) {
        v->InsertLink(FLink.get());
        v->FreeNotification(this);
    }
    CalcPaintParams(true);
}

void TOwBitmapToggle::Notification(TComponent* AComponent, TOperation Operation)
{
    TOwCustomImageControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FBitmapList) {
        FBitmapList = nullptr;
        CalcPaintParams(true);
    }
}

TBitmap* TOwBitmapToggle::ListBitmap(int Index) const
{
    return FBitmapList ? FBitmapList->GetBitmap(Index) : nullptr;
}

// Works out FGlyphRect and FTextRect, which Paint only reads; a change of size, caption, font or
// strips therefore has to run it again.
void TOwBitmapToggle::CalcPaintParams(bool Repaint)
{
    // The glyph area is the larger frame of the enabled and the disabled strip.
    int gw = 0, gh = 0;
    // Keeps a glyph count of 0 from causing a division by zero.
    const int frames = std::max(1, FNumGlyphs);
    // Measuring both strips keeps the caption in place when the control is enabled or disabled.
    // Strips of 48x16 and 39x13 with 3 frames give widths of 16 and 13, so the area is 16x16.
    for (TBitmap* s : {ListBitmap(FEnabledGlyphIndex), ListBitmap(FDisabledGlyphIndex)})
        if (s) {
            gw = std::max(gw, s->Width() / frames);
            gh = std::max(gh, s->Height());
        }
    TCanvas* c = BitmapCanvas();
    // The layout gets this canvas to measure the caption, so the control's font has to be in it
    // first.
    c->Font()->Assign(Font());
    TPoint pos;
    CalcImageTextLayout(c, ClientRect(), TPoint(1, 1), Caption(), cfImageTextLayout[FLayout], FMargin, FSpacing,
                        TPoint(gw, gh), pos, FTextRect);
    FGlyphRect = TRect(pos.x, pos.y, pos.x + gw, pos.y + gh);
    if (Repaint)
        Invalidate();
}

void TOwBitmapToggle::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TOwCustomImageControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FFont3D)
        CalcPaintParams(true);
}

void TOwBitmapToggle::CMTextChanged()
{
    TOwCustomImageControl::CMTextChanged();
    CalcPaintParams(true);
}

void TOwBitmapToggle::CMFontChanged()
{
    TOwCustomImageControl::CMFontChanged();
    CalcPaintParams(true);
}

void TOwBitmapToggle::CMEnabledChanged()
{
    TOwCustomImageControl::CMEnabledChanged();
    // No new layout is needed, since the glyph area already covers both strips.
    Invalidate();
}

void TOwBitmapToggle::DoEnter()
{
    TOwCustomImageControl::DoEnter();
    Invalidate();
}

void TOwBitmapToggle::DoExit()
{
    TOwCustomImageControl::DoExit();
    Invalidate();
}

void TOwBitmapToggle::Paint()
{
    ClearBitmapCanvas();
    TCanvas* c = BitmapCanvas();
    const TRect client = ClientRect();
    if (TBitmap* t = ListBitmap(FTextureIndex)) {
        if (FTextureStretch)
            c->CopyRect(client, t->Canvas(), BitmapRect(t));
        else
            DrawTiledBitmap(c, client, t);
    }
    TBitmap* enabled = ListBitmap(FEnabledGlyphIndex);
    TBitmap* disabled = ListBitmap(FDisabledGlyphIndex);
    // Without a disabled strip the enabled one serves both states.
    TBitmap* strip = Enabled() || !disabled ? enabled : disabled;
    const int frame = FrameIndex();
    // A state for which the strip has no frame draws no glyph, instead of reading past the strip's
    // edge.
    if (strip && FNumGlyphs > 0 && frame < FNumGlyphs) {
        const int fw = strip->Width() / FNumGlyphs, fh = strip->Height();
        // Centres a glyph smaller than the area: 13 wide in 16 shifts it by (16 - 13) / 2 = 1.
        const int x = FGlyphRect.Left + (FGlyphRect.Width() - fw) / 2;
        const int y = FGlyphRect.Top + (FGlyphRect.Height() - fh) / 2;
        c->Brush()->SetStyle(bsClear);
        c->BrushCopy(TRect(x, y, x + fw, y + fh), strip, TRect(frame * fw, 0, frame * fw + fw, fh), FTransparentColor);
    }
    c->Font()->Assign(Font());
    FFont3D->Paint(c, FTextRect, Caption(), DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    // A negative FFocusOffset turns the focus frame off; otherwise it is the frame's distance from
    // the edge.
    if (Focused() && FFocusOffset >= 0) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(FFocusColor);
        c->FrameRect(TRect(client.Left + FFocusOffset, client.Top + FFocusOffset, client.Right - FFocusOffset,
                           client.Bottom - FFocusOffset));
    }
    TOwCustomImageControl::Paint();
}

void TOwBitmapToggle::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TOwCustomImageControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    if ((TabStop() || FocusOnAnyPress()) && CanFocus())
        SetFocus();
    // Nothing is activated yet; MouseUp does that if the release falls inside the control. Losing
    // the mouse capture clears the flag and so drops the click.
    FPressed = true;
}

void TOwBitmapToggle::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FPressed) {
        FPressed = false;
        // Right and bottom edges are exclusive: at a width of 140, X = 139 still counts and 140
        // does not.
        if (X >= 0 && Y >= 0 && X < Width() && Y < Height())
            Activate();
    }
    TOwCustomImageControl::MouseUp(Button, Shift, X, Y);
}

void TOwBitmapToggle::MouseCaptureCancelled() { FPressed = false; }

void TOwBitmapToggle::KeyPress(char& Key)
{
    if (Key == ' ')
        Activate();
    TOwCustomImageControl::KeyPress(Key);
}

// ---------------------------------------------------------------- check box

TOwBitmapCheckBox::TOwBitmapCheckBox(TComponent* AOwner) : TOwBitmapToggle(AOwner) {}

void TOwBitmapCheckBox::SetState(TOwCheckBoxState v)
{
    // Equal values return early, so Changed is called only for a real change.
    if (v == FState)
        return;
    FState = v;
    Invalidate();
    Changed();
}

void TOwBitmapCheckBox::Toggle()
{
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it gray is left
    // out, but a gray state set by the program still moves on to checked.
    switch (FState) {
    case vcbUnchecked:
        SetState(AllowGrayed ? vcbGrayed : vcbChecked);
        break;
    case vcbChecked:
        SetState(vcbUnchecked);
        break;
    case vcbGrayed:
        SetState(vcbChecked);
        break;
    }
}

// ---------------------------------------------------------------- radio button

TOwBitmapRadioButton::TOwBitmapRadioButton(TComponent* AOwner) : TOwBitmapToggle(AOwner) { SetNumGlyphsDefault(2); }

void TOwBitmapRadioButton::SetChecked(bool v)
{
    if (v == FChecked)
        return;
    FChecked = v;
    SetTabStop(v); // the checked one of a group is its tab stop
    // Only checking clears the siblings, and their SetChecked(false) skips this loop, so the calls
    // do not recurse. When B replaces A, Changed runs for A before B. Unchecking the checked
    // button directly leaves the group without a choice.
    if (v && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* r = dynamic_cast<TOwBitmapRadioButton*>(Parent()->Controls(i)); r && r != this)
                r->SetChecked(false);
    Invalidate();
    Changed();
}

bool TOwBitmapToggle::CMDialogChar(char Key)
{
    if (!IsAccel(Key, Caption()) || !CanFocus())
        return TOwCustomImageControl::CMDialogChar(Key);
    SetFocus();
    // SetFocus may not leave the focus here, hence the second test. The key counts as handled even
    // when nothing is activated.
    if (AccelActivates() && Focused())
        Activate();
    return true;
}
