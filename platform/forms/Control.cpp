/*
 * Implements the state changes, painting requests and mouse sequence shared by the controls, then
 * the two canvas-owning bases built on them. Setters store the new value and call a CM handler or
 * Realign, while Invalidate turns changes into update areas on the parent's widget. A mouse press
 * goes through HandleMouseDown and HandleMouseUp, which keep the capture and the press bits in
 * FControlState in step. The capture holder and the control drawn pressed are globals shared by
 * all controls, so destruction, hiding and disabling must clear or cancel them. Handlers run
 * inside Guard.
 */
#include <QGuiApplication>
#include <algorithm>
#include <utility>

#include "platform/forms/Form.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/Menus.h"

using namespace zvqt;
using namespace zvforms;

namespace {
// A plain pointer without ownership; ~TControl clears it, so it does not outlive the control it
// names.
TControl* gCapture = nullptr;
// The control drawn pressed by a kept press.
TControl* gKeptPress = nullptr;
}

namespace zvforms {

// The previous kept press is ended first, so at most one control is drawn pressed.
void ShowKeptPress(TControl* Control, int X, int Y)
{
    EndKeptPress();
    gKeptPress = Control;
    Guard([&] { Control->ShowKeptPress(true, X, Y); }, Control);
}

void EndKeptPress()
{
    // The global is emptied before the call, so a handler that gets back here finds nothing left
    // to end.
    if (TControl* c = std::exchange(gKeptPress, nullptr))
        Guard([&] { c->ShowKeptPress(false, -1, -1); }, c);
}

} // namespace zvforms

TControl* GetCaptureControl() { return gCapture; }

TShiftState KeyboardShiftState()
{
    return ShiftOf(QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons());
}
// Replaces the holder without telling the old one. SetMouseCapture, by contrast, cancels the old
// holder's press first.
void SetCaptureControl(TControl* Control) { gCapture = Control; }

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    // Any change to the font object, even one made through Font(), ends up in FontChanged.
    FFont->OnChange = [this](TObject* s) { FontChanged(s); };
}

TControl::~TControl()
{
    // Both globals are cleared directly, with no cancel handler run on an object that is being
    // destroyed.
    if (gCapture == this)
        gCapture = nullptr;
    if (gKeptPress == this)
        gKeptPress = nullptr;
    if (FParent)
        FParent->RemoveControl(this);
}

// Leaves the old parent before entering the new one, so the control is never listed by both. Only
// the control itself is refused as a parent here; a descendant is not checked for.
void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    if (AParent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (FAutoSize && !ComponentStateHas(csLoading)) {
        // CanAutoSize works on copies, so a false answer leaves the asked size untouched. Example:
        // an alTop control asked for 200x30 whose content wants 80x24 becomes 200x24.
        int w = AWidth, h = AHeight;
        if (CanAutoSize(w, h)) {
            // The sides the alignment stretches stay as the parent sets them.
            if (FAlign != alTop && FAlign != alBottom && FAlign != alClient)
                AWidth = w;
            if (FAlign != alLeft && FAlign != alRight && FAlign != alClient)
                AHeight = h;
        }
    }
    // A refused size falls back to the current one, but the new position is still applied.
    if (!CanResize(AWidth, AHeight)) {
        AWidth = FWidth;
        AHeight = FHeight;
    }
    // Nothing changed means no repaint, no Realign and no OnResize.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // Must be worked out before the fields are overwritten below.
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    // Invalidate uses the stored bounds: this call marks the old area, the one after BoundsChanged
    // marks the new area. Without the first, a moved control would leave its old picture behind.
    Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = std::max(0, AWidth);
    FHeight = std::max(0, AHeight);
    BoundsChanged();
    Invalidate();
    // The parent may correct an aligned control's bounds here, before OnResize runs.
    if (FParent && FAlign != alNone)
        FParent->Realign();
    if (resized)
        Resize();
}

void TControl::BoundsChanged() {}

void TControl::Resize() { Guard([&] { FireEvent(OnResize, this); }, this); }

bool TControl::CanAutoSize(int&, int&) { return false; }
bool TControl::CanResize(int&, int&) { return true; }

void TControl::AdjustSize()
{
    // Passing the current bounds back looks idle, but it lets SetBounds ask CanAutoSize again.
    if (FAutoSize)
        SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetAutoSize(bool v)
{
    if (v == FAutoSize)
        return;
    FAutoSize = v;
    if (v)
        AdjustSize();
}

TRect TControl::ClientRect() const { return TRect(0, 0, FWidth, FHeight); }

// Keeps the border share of the width: at width 100 with a client width of 96, asking for 50 gives
// 100 - 96 + 50 = 54.
void TControl::SetClientWidth(int v) { SetWidth(FWidth - ClientWidth() + v); }
void TControl::SetClientHeight(int v) { SetHeight(FHeight - ClientHeight() + v); }

// Adds up positions through the parents; without a parent, the control's own Left and Top count as
// screen coordinates.
TPoint TControl::ClientOrigin() const
{
    if (!FParent)
        return TPoint(FLeft, FTop);
    const TPoint p = FParent->ClientOrigin();
    return TPoint(p.x + FLeft, p.y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& P) const
{
    const TPoint o = ClientOrigin();
    return TPoint(P.x + o.x, P.y + o.y);
}

TPoint TControl::ScreenToClient(const TPoint& P) const
{
    const TPoint o = ClientOrigin();
    return TPoint(P.x - o.x, P.y - o.y);
}

// Walks up the parents, adding at each step the distance between the two client origins. A point
// (3, 4) in a graphic control at (10, 20) becomes (13, 24) in its parent. Without any parent and
// with AParent null, the walk ends at null and the result is offset by the control's own origin.
TPoint TControl::ClientToParent(const TPoint& P, TWinControl* AParent) const
{
    TPoint r = P;
    const TControl* c = this;
    if (!AParent)
        AParent = FParent;
    while (c && c != AParent) {
        const TPoint o = c->ClientOrigin();
        const TPoint po = c->FParent ? c->FParent->ClientOrigin() : TPoint();
        r = TPoint(r.x + o.x - po.x, r.y + o.y - po.y);
        c = c->FParent;
    }
    // The walk passed the topmost control without meeting AParent, so AParent is no ancestor.
    if (c != AParent)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    return r;
}

void TControl::SetAlign(TAlign v)
{
    if (v == FAlign)
        return;
    FAlign = v;
    RequestAlign();
}

void TControl::RequestAlign()
{
    if (FParent)
        FParent->Realign();
}

void TControl::SetVisible(bool v)
{
    if (v == FVisible)
        return;
    // Both calls come before FVisible is cleared: Invalidate does nothing for a hidden control, so
    // the area it leaves would not be repainted.
    if (!v) {
        CancelMouseCaptureWithin(this);
        Invalidate();
    }
    FVisible = v;
    CMVisibleChanged();
    if (v)
        Invalidate();
    if (FParent && FAlign != alNone)
        FParent->Realign();
    if (FParent && FParent->AutoSize())
        FParent->AdjustSize();
}

// Without a parent only a form can be showing; any other parentless control answers false even
// when Visible is true.
bool TControl::Showing() const
{
    if (!FVisible)
        return false;
    if (!FParent)
        return dynamic_cast<const TCustomForm*>(this) != nullptr && FVisible;
    return FParent->Showing();
}

void TControl::SetEnabled(bool v)
{
    if (v == FEnabled)
        return;
    if (!v)
        CancelMouseCaptureWithin(this);
    FEnabled = v;
    CMEnabledChanged();
}

void TControl::SetColor(TColor v)
{
    // Setting the colour it already has still goes on when ParentColor is true, because an
    // explicit colour ends the link to the parent.
    if (v == FColor && !FParentColor)
        return;
    const bool same = v == FColor;
    FColor = v;
    FParentColor = false;
    if (!same)
        CMColorChanged();
}

void TControl::SetParentColor(bool v)
{
    if (v == FParentColor)
        return;
    FParentColor = v;
    if (v && FParent)
        CMParentColorChanged();
}

void TControl::FontChanged(TObject*)
{
    // A font change from outside ends ParentFont; one copied from the parent by
    // CMParentFontChanged keeps it.
    if (!FChangingFontFromParent)
        FParentFont = false;
    CMFontChanged();
}

void TControl::SetParentFont(bool v)
{
    if (v == FParentFont)
        return;
    FParentFont = v;
    if (v && FParent)
        CMParentFontChanged();
}

void TControl::SetText(const AnsiString& v)
{
    if (v == FText)
        return;
    FText = v;
    CMTextChanged();
}

namespace {
// Toolkit controls show their hint as their own tool tip.
void SyncToolTip(TControl* c)
{
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w && w->HandleAllocated() && zvforms::ImplOf(w)->native)
        zvforms::ImplOf(w)->widget->setToolTip(c->ShowHint() ? ToQString(c->Hint()) : QString());
}
} // namespace

void TControl::SetHint(const AnsiString& v)
{
    FHint = v;
    SyncToolTip(this);
}

void TControl::SetShowHint(bool v)
{
    FShowHint = v;
    SyncToolTip(this);
}

void TControl::SetCursor(TCursor v)
{
    if (v == FCursor)
        return;
    FCursor = v;
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        zvforms::ShowCursor(zvforms::ImplOf(w)->widget, v);
}

TCursor TControl::CursorAt(int, int) { return FCursor; }

void TControl::SetPopupMenu(TPopupMenu* v)
{
    if (v == FPopupMenu)
        return;
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    // The menu is not owned. The free notification brings opRemove to Notification, which clears
    // the pointer when the menu goes away first.
    FPopupMenu = v;
    if (v)
        v->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

bool TControl::MouseCapture() const { return gCapture == this; }

void TControl::SetMouseCapture(bool v)
{
    // The old holder's press is cancelled while it still holds the capture, since
    // CancelMouseCapture does its full work only for the holder.
    if (v && gCapture && gCapture != this)
        gCapture->CancelMouseCapture();
    if (v)
        gCapture = this;
    else if (gCapture == this)
        gCapture = nullptr;
}

void TControl::CancelMouseCapture()
{
    // Both facts are read before the bits and the capture are cleared, as the steps below depend
    // on them.
    const bool held = gCapture == this;
    const bool leftDown = FControlState & csLButtonDown;
    FControlState &= ~(csLButtonDown | csClicked);
    // A control without the capture still loses its press bits, so a later release makes no click,
    // but its cancel handler is not called.
    if (!held)
        return;
    gCapture = nullptr;
    // The release the window system may still deliver belongs to no control now.
    if (FParent && ImplOf(FParent)->pressed == this)
        ImplOf(FParent)->pressed = nullptr;
    // Marks the window that would receive the release: the control's own when it has one,
    // otherwise its parent's.
    if (leftDown) {
        auto* w = dynamic_cast<TWinControl*>(this);
        TWinControl* window = w && w->HandleAllocated() ? w : FParent;
        if (window && window->HandleAllocated())
            ImplOf(window)->releaseCancelled = true;
    }
    // Runs last, so the handler already sees the press and the capture ended.
    Guard([&] { MouseCaptureCancelled(); }, this);
}

void CancelMouseCaptureWithin(TControl* Control)
{
    TControl* held = gCapture;
    if (!held)
        return;
    auto* w = dynamic_cast<TWinControl*>(Control);
    // A windowed control also answers for the holder somewhere below it; a graphic control only
    // for itself.
    if (held == Control || (w && w->ContainsControl(held)))
        held->CancelMouseCapture();
}

void TControl::Invalidate()
{
    if (!FParent || !FParent->HandleAllocated() || !FVisible)
        return;
    // Canvas drawing outside Paint sets blitOnly to show the buffer as it is; a real change has to
    // withdraw that.
    zvforms::ImplOf(FParent)->blitOnly = false;
    // FLeft and FTop are client coordinates of the parent, while the widget counts from its own
    // corner, hence the offset.
    const QPoint off = zvforms::ImplOf(FParent)->ClientOffset();
    zvforms::ImplOf(FParent)->widget->update(QRect(off.x() + FLeft, off.y() + FTop, FWidth, FHeight));
    zvforms::ChangeAsked(this);
}

void TControl::Repaint()
{
    if (!FParent || !FParent->HandleAllocated() || !FVisible)
        return;
    zvforms::ImplOf(FParent)->blitOnly = false;
    const QPoint off = zvforms::ImplOf(FParent)->ClientOffset();
    zvforms::ImplOf(FParent)->widget->repaint(QRect(off.x() + FLeft, off.y() + FTop, FWidth, FHeight));
    zvforms::ChangeAsked(this);
}

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

void TControl::BringToFront()
{
    if (!FParent)
        return;
    // FControls runs from bottom to top, so the last entry is the topmost. The list and the widget
    // stacking are changed together to stay in agreement.
    auto& v = FParent->FControls;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        zvforms::ImplOf(w)->widget->raise();
    Invalidate();
}

void TControl::SendToBack()
{
    if (!FParent)
        return;
    auto& v = FParent->FControls;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.insert(v.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        zvforms::ImplOf(w)->widget->lower();
    Invalidate();
}

TCustomForm* TControl::ParentForm() const { return GetParentForm(const_cast<TControl*>(this)); }

// ---------------------------------------------------------------- notifications

void TControl::CMMouseEnter() { Guard([&] { FireEvent(OnMouseEnter, this); }, this); }
void TControl::CMMouseLeave() { Guard([&] { FireEvent(OnMouseLeave, this); }, this); }
bool TControl::CMDialogChar(char) { return false; }
bool TControl::CMDialogKey(Word, TShiftState) { return false; }

// Only the first single ampersand counts. In "A&&B&c" the pair is skipped and 'c' is the
// accelerator. An ampersand at the very end has no character after it and is never looked at.
bool IsAccel(char Key, const AnsiString& Caption)
{
    for (size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&')
            continue;
        if (Caption[i + 1] == '&') {
            ++i; // "&&" is a plain ampersand
            continue;
        }
        // The casts keep characters above 127 from reaching toupper as negative values, for which
        // its behaviour is undefined.
        return std::toupper(static_cast<unsigned char>(Caption[i + 1])) == std::toupper(static_cast<unsigned char>(Key));
    }
    return false;
}
void TControl::CMFontChanged() { Invalidate(); }
void TControl::CMTextChanged() { Invalidate(); }
void TControl::CMEnabledChanged() { Invalidate(); }
void TControl::CMVisibleChanged() {}
void TControl::CMColorChanged() { Invalidate(); }

void TControl::CMParentColorChanged()
{
    if (FParentColor && FParent && FColor != FParent->Color()) {
        FColor = FParent->Color();
        CMColorChanged();
    }
}

void TControl::CMParentFontChanged()
{
    if (FParentFont && FParent) {
        // Assign fires the font's OnChange, which leads to FontChanged; without the flag that
        // would switch ParentFont off.
        FChangingFontFromParent = true;
        FFont->Assign(FParent->Font());
        FChangingFontFromParent = false;
    }
}

void TControl::CMCancelMode(TControl*) {}

void TControl::ShowKeptPress(bool, int, int) {}

void TControl::CMHintShow(AnsiString& HintStr, const TPoint&, bool& CanShow)
{
    HintStr = FHint;
    CanShow = FShowHint && !FHint.empty();
}

// ---------------------------------------------------------------- mouse

void TControl::Click() { Guard([&] { FireEvent(OnClick, this); }, this); }
void TControl::DblClick() { Guard([&] { FireEvent(OnDblClick, this); }, this); }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    Guard([&] { FireEvent(OnMouseDown, this, Button, Shift, X, Y); }, this);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    Guard([&] { FireEvent(OnMouseUp, this, Button, Shift, X, Y); }, this);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    Guard([&] { FireEvent(OnMouseMove, this, Shift, X, Y); }, this);
}

void TControl::MouseCaptureCancelled() {}

// Takes the capture and sets the press bits before any handler runs, so a handler that cancels the
// capture also takes back the armed click. On a double click OnDblClick comes before OnMouseDown.
void TControl::HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, bool Double)
{
    if (!FEnabled)
        return;
    if (FControlStyle & csCaptureMouse)
        SetMouseCapture(true);
    if (Button == mbLeft && (FControlStyle & csClickEvents))
        FControlState |= csClicked;
    if (Button == mbLeft)
        FControlState |= csLButtonDown;
    if (Double && (FControlStyle & csDoubleClicks) && Button == mbLeft)
        DblClick();
    Guard([&] { MouseDown(Button, Shift | (Double ? ssDouble : 0u), X, Y); }, this);
}

void TControl::HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The release of any button ends the capture, not just the left one.
    SetMouseCapture(false);
    if (Button == mbLeft)
        FControlState &= ~csLButtonDown;
    if (Button == mbLeft && (FControlState & csClicked)) {
        // Disarmed before Click, so a handler that runs its own message loop cannot have the same
        // press click twice.
        FControlState &= ~csClicked;
        // A release outside the client area, or on a control disabled meanwhile, makes no click,
        // yet MouseUp still follows.
        if (FEnabled && ClientRect().Contains(TPoint(X, Y)))
            Click();
    }
    Guard([&] { MouseUp(Button, Shift, X, Y); }, this);
}

void TControl::HandleMouseMove(TShiftState Shift, int X, int Y)
{
    if (!FEnabled)
        return;
    Guard([&] { MouseMove(Shift, X, Y); }, this);
}

// ---------------------------------------------------------------- TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Paint() {}

// Shifts the origin to (X, Y) and clips to the control's size, then lets FCanvas borrow the
// target's surface while Paint runs. Saving and restoring keeps the shift and clip from reaching
// whatever is drawn next.
void TGraphicControl::PaintTo(TCanvas* Canvas, int X, int Y)
{
    if (!Canvas || FWidth <= 0 || FHeight <= 0)
        return;
    Canvas->SaveDC();
    const TPoint org = Canvas->ViewportOrg();
    Canvas->SetViewportOrg(TPoint(org.x + X, org.y + Y));
    Canvas->IntersectClipRect(TRect(0, 0, FWidth, FHeight));
    ShareSurface(FCanvas.get(), Canvas);
    FCanvas->Font()->Assign(FFont.get());
    Guard([&] { Paint(); }, this);
    // Flushed while still bound; afterwards FCanvas is detached so it keeps no hold on a surface
    // owned by the caller.
    FlushCanvas(FCanvas.get());
    BindCanvas(FCanvas.get(), nullptr);
    Canvas->RestoreDC();
}

// ---------------------------------------------------------------- TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint() {}

void TCustomControl::PaintControl(TCanvas* Canvas)
{
    TWinControl::PaintControl(Canvas);
    ShareSurface(FCanvas.get(), Canvas);
    FCanvas->Font()->Assign(FFont.get());
    // While set, Canvas() hands out FCanvas as bound here instead of rebinding it to the window's
    // buffer.
    FPainting = true;
    Guard([&] { Paint(); }, this);
    FPainting = false;
    FlushCanvas(FCanvas.get());
    BindCanvas(FCanvas.get(), nullptr);
}

TCanvas* TCustomControl::Canvas() const
{
    // While painting, or without a painted window of its own, the canvas is returned as it is.
    if (FPainting || !HandleAllocated() || FImpl->native)
        return FCanvas.get();
    QWidget* w = FImpl->widget;
    if (!w || w->size().isEmpty())
        return FCanvas.get();
    // Outside Paint the canvas draws over the window's last picture.
    if (FImpl->buffer.size() != w->size())
        RenderBuffer(const_cast<TCustomControl*>(this), w, QRegion(w->rect()));
    // PaintControl leaves the canvas unbound, so the first use after a paint binds it again;
    // further calls keep the binding, origin and clip.
    if (CanvasImage(FCanvas.get()) != &FImpl->buffer) {
        BindCanvas(FCanvas.get(), &FImpl->buffer);
        const QPoint off = FImpl->ClientOffset();
        FCanvas->SetViewportOrg(TPoint(off.x(), off.y()));
        FCanvas->SetClipRect(ClientRect());
        auto* self = const_cast<TCustomControl*>(this);
        // Each drawing step asks for an update that shows the buffer as it stands; a full paint
        // would draw over what was just added. The raw pointer holds because the control owns the
        // canvas.
        FCanvas->OnChange = [self](TObject*) {
            Impl* impl = self->FImpl.get();
            if (!self->FPainting && impl->widget) {
                impl->blitOnly = true;
                impl->widget->update();
            }
        };
    }
    return FCanvas.get();
}
