/*
 * Implements the windowed control: a node of the control tree that owns its children, keeps their
 * tab order and gets a Qt widget on demand. HandleNeeded creates the widgets from the parent down
 * and copies the state held in fields into them; until then setters change just the fields, so
 * code that touches the widget asks HandleAllocated first. Keys pass the parent form before the
 * control's own events. A change of bounds moves the widget, then lays out the scroll bars, then
 * realigns the children, while painting draws the control and after it the children that have no
 * widget.
 */
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/forms/FormsImpl_p.h"

using namespace zvqt;
using namespace zvforms;

namespace {
constexpr int kScrollBarSize = 17;
}

// ---------------------------------------------------------------- Impl helpers

QPoint TWinControl::Impl::ClientOffset() const
{
    if (auto* f = dynamic_cast<TCustomForm*>(owner))
        return QPoint(0, f->MenuHeight());
    const int nc = owner->NonClientWidth();
    return QPoint(nc, nc);
}

namespace zvforms {

TScrollCode ScrollCodeOf(int Action)
{
    // Qt names the steps by the value: Add raises it, which is down, or right in a horizontal bar.
    // Actions not listed count as scPosition.
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: return scLineDown;
    case QAbstractSlider::SliderSingleStepSub: return scLineUp;
    case QAbstractSlider::SliderPageStepAdd: return scPageDown;
    case QAbstractSlider::SliderPageStepSub: return scPageUp;
    case QAbstractSlider::SliderToMinimum: return scTop;
    case QAbstractSlider::SliderToMaximum: return scBottom;
    case QAbstractSlider::SliderMove: return scTrack;
    default: return scPosition;
    }
}

} // namespace zvforms

// Brings the scroll bar widgets in line with the numbers in bar[]. Without a widget it does
// nothing, and the numbers wait until HandleNeeded calls it. Bars are made when first shown and
// just hidden later, so they can be used again.
void TWinControl::Impl::LayoutBars()
{
    if (!widget)
        return;
    const int nc = owner->NonClientWidth();
    const QPoint off = ClientOffset();
    const TRect cr = owner->ClientRect();
    for (int k = 0; k < 2; ++k) {
        if (!bar[k].visible) {
            if (bars[k])
                bars[k]->hide();
            continue;
        }
        if (!bars[k]) {
            auto* sb = new QScrollBar(k == sbHorizontal ? Qt::Horizontal : Qt::Vertical, widget);
            const auto kind = static_cast<TScrollBarKind>(k);
            TWinControl* o = owner;
            // Qt sends actionTriggered when sliderPosition already holds the proposed place but
            // the value has not followed. DoScroll may therefore change pos, and what it leaves is
            // stored and set on the bar. With sb as the context the connection ends with the bar.
            QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [o, kind, sb](int action) {
                const TScrollCode code = ScrollCodeOf(action);
                int pos = sb->sliderPosition();
                Guard([&] { o->DoScroll(kind, code, pos); }, o);
                zvforms::ImplOf(o)->bar[kind].pos = pos;
                sb->setSliderPosition(pos);
            });
            bars[k] = sb;
        }
        QScrollBar* sb = bars[k];
        // The last position is the one that shows the last page: min 0, max 99 and page 10 give 99
        // - 9 = 90, where 90 to 99 are in view. A page of 0 takes nothing off, and a page larger
        // than the range leaves the bar at min.
        sb->setRange(bar[k].min, std::max(bar[k].min, bar[k].max - std::max(0, bar[k].page - 1)));
        sb->setPageStep(std::max(1, bar[k].page));
        // Must come after setRange, as Qt limits the value to the range. setValue sends no
        // actionTriggered, so DoScroll is not called.
        sb->setValue(bar[k].pos);
        // The client area has already given up the bar's width. In a control 200 wide with a
        // border of 2 it is 196 - 17 = 179, so the bar starts at 2 + 179 = 181 and ends at 198,
        // against the border.
        if (k == sbVertical)
            sb->setGeometry(off.x() + cr.Right, off.y(), kScrollBarSize, cr.Height());
        else
            sb->setGeometry(off.x(), off.y() + cr.Bottom, cr.Width(), kScrollBarSize);
        sb->show();
    }
    (void)nc;
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FImpl(std::make_unique<Impl>(this)) {}

TWinControl::~TWinControl()
{
    // Set first: Realign and the layout at the end of RemoveControl are skipped while it stands,
    // so no child is moved during the teardown.
    SetComponentStateFlag(csDestroying, true);
    // Leave the parent while this is still a TWinControl: by ~TControl the
    // parent could no longer tell it from a graphic control, and its tab list
    // would keep a freed pointer.
    if (FParent)
        FParent->RemoveControl(this);
    if (auto* f = GetParentForm(this); f && f != this && f->FActiveControl && ContainsControl(f->FActiveControl))
        f->FActiveControl = nullptr;
    // Children go with their parent, as in the class library.
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        // Unlinked before the delete, so that the child's destructor finds no parent and does not
        // come back into this list.
        RemoveControl(c);
        delete c;
    }
    DestroyHandle();
}

// Links the child, gives it the parent's font and colour if it follows them, and only then makes
// its widget, which so starts with the right look. The control must have left its former parent by
// then, as just this parent's lists are changed.
void TWinControl::InsertControl(TControl* AControl)
{
    if (!AControl || AControl->FParent == this)
        return;
    // ContainsControl counts the control itself, so inserting a control into itself is refused
    // too. A loop would make every walk up the parents endless.
    if (auto* w = dynamic_cast<TWinControl*>(AControl); w && w->ContainsControl(this))
        throw EInvalidOperation("A control cannot be its own parent's parent");
    AControl->FParent = this;
    FControls.push_back(AControl);
    // Just windowed controls take part in the tab order; a new one goes to the end.
    if (auto* w = dynamic_cast<TWinControl*>(AControl))
        FImpl->tabList.push_back(w);
    if (AControl->FParentFont)
        AControl->CMParentFontChanged();
    if (AControl->FParentColor)
        AControl->CMParentColorChanged();
    if (HandleAllocated()) {
        // With the parent's widget there, the child gets one now; otherwise the parent's
        // HandleNeeded makes it later.
        if (auto* w = dynamic_cast<TWinControl*>(AControl))
            w->HandleNeeded();
    }
    AControl->Invalidate();
    if (AControl->FAlign != alNone)
        Realign();
    if (FAutoSize)
        AdjustSize();
}

// Takes the child out of every place that could still reach it: hover, pressed, the mouse capture,
// the form's active control and both lists. The destructor depends on this, since a pointer left
// behind would be used by the next mouse or key event.
void TWinControl::RemoveControl(TControl* AControl)
{
    if (!AControl || AControl->FParent != this)
        return;
    AControl->Invalidate();
    if (FImpl->hover == AControl)
        FImpl->hover = nullptr;
    if (FImpl->pressed == AControl)
        FImpl->pressed = nullptr;
    if (GetCaptureControl() == AControl)
        SetCaptureControl(nullptr);
    auto* w = dynamic_cast<TWinControl*>(AControl);
    if (w) {
        // The field is emptied directly rather than through FocusControl, so no exit handler runs
        // for a control that may be half destroyed.
        if (auto* f = GetParentForm(this); f && f->FActiveControl && (f->FActiveControl == w || w->ContainsControl(f->FActiveControl)))
            f->FActiveControl = nullptr;
        // The child's widget lies inside this one's and cannot stay; a later parent makes a new
        // one.
        w->DestroyHandle();
    }
    // By address, not by cast: whatever is left of a control being destroyed
    // must leave every list.
    std::erase_if(FImpl->tabList, [AControl](TWinControl* t) { return static_cast<TControl*>(t) == AControl; });
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    AControl->FParent = nullptr;
    if (!ComponentStateHas(csDestroying)) {
        if (AControl->FAlign != alNone)
            Realign();
        if (FAutoSize)
            AdjustSize();
    }
}

// A control contains itself, and a null Control gives false.
bool TWinControl::ContainsControl(TControl* Control) const
{
    for (TControl* c = Control; c; c = c->FParent)
        if (c == this)
            return true;
    return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) const
{
    // From the last to the first: PaintWindowTo draws in list order, so the last child lies on top
    // and must be hit first. Pos is in client coordinates, as the children's bounds are.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!AllowWinControls && dynamic_cast<TWinControl*>(c))
            continue;
        if (c->FVisible && (AllowDisabled || c->FEnabled) && c->BoundsRect().Contains(Pos))
            return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------- focus

int TWinControl::TabOrder() const
{
    if (!FParent)
        return -1;
    const auto& tl = FParent->FImpl->tabList;
    const auto it = std::find(tl.begin(), tl.end(), this);
    return it == tl.end() ? -1 : static_cast<int>(it - tl.begin());
}

// Taken out before the limit is worked out, so v is the final place. With three controls and v =
// 5, two remain, v becomes 2 and the control ends last. Negative values put it first.
void TWinControl::SetTabOrder(int v)
{
    if (!FParent)
        return;
    auto& tl = FParent->FImpl->tabList;
    tl.erase(std::remove(tl.begin(), tl.end(), this), tl.end());
    v = std::clamp(v, 0, static_cast<int>(tl.size()));
    tl.insert(tl.begin() + v, this);
}

// Each parent up to and including the form must be visible and enabled; what holds the form is not
// asked. Without a form the whole chain counts.
bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->FParent) {
        if (!c->FVisible || !c->FEnabled)
            return false;
        if (dynamic_cast<const TCustomForm*>(c))
            return true;
    }
    return true;
}

bool TWinControl::Focused() const
{
    auto* f = GetParentForm(const_cast<TWinControl*>(this));
    // Goes by the form's record and not by Qt's focus, so it stays true while another window is
    // active.
    return f && f->FActiveControl == this;
}

void TWinControl::SetFocus()
{
    auto* f = GetParentForm(this);
    if (!CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    // A form, or a control outside any form, has no record to update, so the widget takes the
    // focus directly. settingFocus keeps RouteFocusIn from treating that as a change by the user.
    if (!f || f == this) {
        if (HandleAllocated()) {
            FImpl->settingFocus = true;
            FImpl->widget->setFocus(Qt::OtherFocusReason);
            FImpl->settingFocus = false;
        }
        return;
    }
    f->FocusControl(this);
}

// Each control comes before its own children: a panel P holding A and B, followed by C, gives P,
// A, B, C. SelectNext walks this list.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const
{
    for (TWinControl* w : FImpl->tabList) {
        List.push_back(w);
        w->GetTabOrderList(List);
    }
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty())
        return;
    const int n = static_cast<int>(list.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)] == CurControl)
            start = i;
    // An unknown or null control starts one step before the end wanted: going forward from n - 1
    // the first step gives 0, going back from 0 it gives n - 1.
    if (start < 0)
        start = GoForward ? n - 1 : 0;
    int i = start;
    for (int k = 0; k < n; ++k) {
        i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        // Once round and nothing found: the focus stays where it is.
        if (c == CurControl)
            break;
        // Containers pass the focus on; only controls without focusable children take it.
        if ((!CheckTabStop || c->FTabStop) && c->CanFocus() && c->FParent && c->FParent->CanFocus()) {
            c->SetFocus();
            return;
        }
    }
}

void TWinControl::SetChildFocus(TWinControl*) {}

bool TWinControl::CMDialogKey(Word Key, TShiftState Shift)
{
    // Graphic controls too: a button drawn on a panel may be its cancel button.
    for (TControl* c : FControls)
        if (c->FVisible && c->CMDialogKey(Key, Shift))
            return true;
    return false;
}

// The first visible child that takes the character ends the search, so of two children with the
// same accelerator the one inserted earlier wins.
bool TWinControl::CMDialogChar(char Key)
{
    for (TControl* c : FControls)
        if (c->FVisible && c->CMDialogChar(Key))
            return true;
    return false;
}

// Guarded on its own, so a failing handler does not break off the focus change that called it.
void TWinControl::DoEnter() { Guard([&] { FireEvent(OnEnter, this); }, this); }
void TWinControl::DoExit() { Guard([&] { FireEvent(OnExit, this); }, this); }

// ---------------------------------------------------------------- keys

bool TWinControl::WantsKey(Word Key, TShiftState) const
{
    switch (Key) {
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
    case VK_ESCAPE:
        return false;
    default:
        return true;
    }
}

// Key goes by reference: a handler that sets it to 0 takes the key from whatever comes next.
void TWinControl::KeyDown(Word& Key, TShiftState Shift)
{
    Guard([&] { FireEvent(OnKeyDown, this, Key, Shift); }, this);
}

void TWinControl::KeyPress(char& Key)
{
    // A handler that fails stops the character, as it would any other reply.
    if (!Guard([&] { FireEvent(OnKeyPress, this, Key); }, this))
        Key = 0;
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift)
{
    Guard([&] { FireEvent(OnKeyUp, this, Key, Shift); }, this);
}

// The answer is whether a character may still follow, not whether the key survived. It is false
// just when DialogKey took the key. A form that sets the key to 0 in its preview keeps it from the
// control but still gives true, so the character runs through HandleKeyPress.
bool TWinControl::HandleKeyDown(Word& Key, TShiftState Shift)
{
    auto* f = GetParentForm(this);
    // Dialog keys the control does not want go to the form first (Tab, arrows,
    // default and cancel buttons); a handled one gets no key events and no character.
    if (f && f != this && !WantsKey(Key, Shift) && f->DialogKey(Key, Shift)) {
        Key = 0;
        return false;
    }
    if (f && f != this && f->FKeyPreview) {
        f->KeyDown(Key, Shift);
        if (Key == 0)
            return true;
    }
    KeyDown(Key, Shift);
    return true;
}

bool TWinControl::HandleKeyPress(char& Key)
{
    auto* f = GetParentForm(this);
    // With key preview the form sees the character first and may replace it; the control then gets
    // the replacement. At 0 the control is not asked.
    if (f && f != this && f->FKeyPreview) {
        f->KeyPress(Key);
        if (Key == 0)
            return false;
    }
    KeyPress(Key);
    return Key != 0;
}

// False means that the form's preview or the control set the key to 0, and RouteKeyRelease then
// keeps it from the native control.
bool TWinControl::HandleKeyUp(Word& Key, TShiftState Shift)
{
    auto* f = GetParentForm(this);
    if (f && f != this && f->FKeyPreview) {
        f->KeyUp(Key, Shift);
        if (Key == 0)
            return false;
    }
    KeyUp(Key, Shift);
    return Key != 0;
}

// ---------------------------------------------------------------- handle

bool TWinControl::HandleAllocated() const { return !FImpl->widget.isNull(); }

// Makes the widget if there is none and copies position, cursor, enabled state and visibility into
// it. The parent's comes first because a Qt child needs its parent widget, and the parent's own
// loop usually makes this one too, which is why the test is repeated.
void TWinControl::HandleNeeded()
{
    if (HandleAllocated())
        return;
    if (FParent && !FParent->HandleAllocated()) {
        FParent->HandleNeeded(); // creates ours among its children
        if (HandleAllocated())
            return;
    }
    FControlState |= csCreating;
    CreateWidget();
    FControlState &= ~csCreating;
    QWidget* w = FImpl->widget;
    if (!w)
        return;
    // Without tracking Qt sends moves just while a button is down, and hover and the cursor would
    // not follow the mouse.
    w->setMouseTracking(true);
    ShowCursor(w, FCursor);
    BoundsChanged();
    SyncWidget();
    w->setEnabled(FEnabled);
    // A native widget shows its hint through Qt's tooltip; a WindowWidget asks the control when
    // the hint is due.
    if (FImpl->native && FShowHint)
        w->setToolTip(ToQString(FHint));
    // Qt keeps a child added to a visible parent hidden until told otherwise. A control without a
    // parent is not shown from here.
    if (FParent)
        w->setVisible(FVisible);
    for (TControl* c : FControls)
        if (auto* cw = dynamic_cast<TWinControl*>(c))
            cw->HandleNeeded();
    FImpl->LayoutBars();
}

// Children let go first, since Qt deletes a widget's children along with it.
void TWinControl::DestroyHandle()
{
    for (TControl* c : FControls)
        if (auto* cw = dynamic_cast<TWinControl*>(c))
            cw->DestroyHandle();
    if (QWidget* w = FImpl->widget) {
        DetachWidget(w);
        w->hide();
        // Not deleted at once, because this may run inside one of the widget's own events. It is
        // hidden now and goes when control returns to the event loop.
        w->deleteLater();
        FImpl->widget = nullptr;
        // The bars are children of the widget and die with it; with empty pointers LayoutBars
        // makes new ones for the next widget.
        FImpl->bars[0] = nullptr;
        FImpl->bars[1] = nullptr;
    }
}

void TWinControl::CreateWidget()
{
    QWidget* parent = FParent ? FParent->FImpl->widget.data() : nullptr;
    FImpl->widget = new WindowWidget(this, parent);
    // Set before SetSeeThrough, which changes the widget just when it is not native. RouteMouse
    // also reads it to decide whether to look for graphic children.
    FImpl->native = false;
    zvforms::SetSeeThrough(this, FImpl->seeThrough);
}

void TWinControl::SyncWidget() {}

void TWinControl::BoundsChanged()
{
    if (!HandleAllocated())
        return;
    QWidget* w = FImpl->widget;
    if (FParent) {
        // A child's Left and Top count from the parent's client area: with a parent border of 2,
        // Left 10 puts the widget at x = 12.
        const QPoint off = FParent->FImpl->ClientOffset();
        w->setGeometry(off.x() + FLeft, off.y() + FTop, FWidth, FHeight);
    } else {
        w->setGeometry(FLeft, FTop, FWidth, FHeight);
    }
    FImpl->LayoutBars();
    Realign();
}

void TWinControl::RemoveFocus()
{
    // As the class library does: the form's focus leaves the control (OnExit up to the
    // form) and rests on the form itself; no other control is entered.
    TCustomForm* f = GetParentForm(this);
    if (!f || f == this || !f->FActiveControl || !ContainsControl(f->FActiveControl))
        return;
    f->FocusControl(nullptr);
    // An exit handler run by FocusControl may have chosen another control. The form's widget takes
    // the keyboard just when none is active.
    if (f->HandleAllocated() && f->FActiveControl == nullptr)
        f->FImpl->widget->setFocus(Qt::OtherFocusReason);
}

void TWinControl::SetVisible(bool v)
{
    TControl::SetVisible(v);
    // A control without a parent is a window of its own, and its widget is not shown or hidden
    // here.
    if (HandleAllocated() && FParent)
        FImpl->widget->setVisible(v);
}

void TWinControl::SetEnabled(bool v)
{
    // The focus leaves while the control is still enabled; Qt would otherwise move it to a widget
    // of its own choice on disabling. Nothing happens when the control was disabled already.
    if (!v && FEnabled && FParent)
        RemoveFocus();
    TControl::SetEnabled(v);
    if (HandleAllocated())
        FImpl->widget->setEnabled(v);
}

void TWinControl::CMFontChanged()
{
    TControl::CMFontChanged();
    if (HandleAllocated())
        SyncWidget();
    // The children that follow this font may change their size, so AdjustSize comes last and
    // measures the result.
    for (TControl* c : FControls)
        c->CMParentFontChanged();
    if (FAutoSize)
        AdjustSize();
}

void TWinControl::CMColorChanged()
{
    TControl::CMColorChanged();
    if (HandleAllocated())
        SyncWidget();
    for (TControl* c : FControls)
        c->CMParentColorChanged();
}

void TWinControl::CMEnabledChanged()
{
    TControl::CMEnabledChanged();
    if (HandleAllocated())
        SyncWidget();
}

void TWinControl::CMVisibleChanged()
{
    TControl::CMVisibleChanged();
    // As the class library does, the focus leaves once the control counts as hidden: an exit
    // handler cannot give it back to a control that is going away.
    if (!FVisible && FParent)
        RemoveFocus();
}

void TWinControl::CMTextChanged()
{
    TControl::CMTextChanged();
    if (HandleAllocated())
        SyncWidget();
}

void TWinControl::SetBorderWidth(int v)
{
    if (v == FBorderWidth)
        return;
    FBorderWidth = v;
    Realign();
    Invalidate();
}

void TWinControl::SetCtl3D(bool v)
{
    if (v == FCtl3D)
        return;
    FCtl3D = v;
    Invalidate();
}

// ---------------------------------------------------------------- geometry and painting

TRect TWinControl::ClientRect() const
{
    const int nc = NonClientWidth();
    int w = FWidth - 2 * nc, h = FHeight - 2 * nc;
    if (FImpl->bar[sbVertical].visible)
        w -= kScrollBarSize;
    if (FImpl->bar[sbHorizontal].visible)
        h -= kScrollBarSize;
    return TRect(0, 0, std::max(0, w), std::max(0, h));
}

// Adds up position and border through the parents. A parentless control at (100,50) without a
// border and a child at (10,20) with a border of 2 give (112,72).
TPoint TWinControl::ClientOrigin() const
{
    const int nc = NonClientWidth();
    if (!FParent)
        return TPoint(FLeft + nc, FTop + nc);
    const TPoint p = FParent->ClientOrigin();
    return TPoint(p.x + FLeft + nc, p.y + FTop + nc);
}

void TWinControl::Invalidate()
{
    if (HandleAllocated()) {
        // The kept picture is out of date; with the flag left up PaintWidget would copy it
        // unchanged. The paint itself comes later, from Qt's queue.
        FImpl->blitOnly = false;
        FImpl->widget->update();
        zvforms::ChangeAsked(this);
    }
}

void TWinControl::InvalidateClientRect(const TRect& R)
{
    if (HandleAllocated()) {
        FImpl->blitOnly = false;
        const QPoint off = FImpl->ClientOffset();
        FImpl->widget->update(QRect(off.x() + R.Left, off.y() + R.Top, R.Width(), R.Height()));
        zvforms::ChangeAsked(this);
    }
}

void TWinControl::Repaint()
{
    if (HandleAllocated()) {
        // Has to be lowered before repaint, which paints within the call.
        FImpl->blitOnly = false;
        FImpl->widget->repaint();
        zvforms::ChangeAsked(this);
    }
}

void TWinControl::Update()
{
    // Qt keeps what waits to be painted per window and asks for it with one posted request:
    // that request, run now, paints the window's waiting areas (nothing when none wait).
    if (HandleAllocated() && FImpl->widget->isVisible())
        QCoreApplication::sendPostedEvents(FImpl->widget->window(), QEvent::UpdateRequest);
}

// Draws from the control's outer corner, border included, unlike PaintControl, which counts from
// the client area. A border of 2 or more is a sunken edge with Ctl3D; without it, a line in the
// frame colour with a ring of the control's own colour inside. A border of 1 is the line alone.
void TWinControl::PaintNonClient(TCanvas* Canvas)
{
    const int nc = NonClientWidth();
    if (nc <= 0)
        return;
    TRect r(0, 0, FWidth, FHeight);
    if (nc >= 2 && FCtl3D) {
        Canvas->DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    } else {
        Canvas->Brush()->SetColor(clWindowFrame);
        Canvas->FrameRect(r);
        if (nc >= 2) {
            Canvas->Brush()->SetColor(FColor);
            Canvas->FrameRect(TRect(1, 1, FWidth - 1, FHeight - 1));
        }
    }
    // The corner between two scroll bars.
    if (FImpl->bar[0].visible && FImpl->bar[1].visible) {
        const TRect cr = ClientRect();
        Canvas->Brush()->SetColor(clBtnFace);
        Canvas->FillRect(TRect(nc + cr.Right, nc + cr.Bottom, nc + cr.Right + kScrollBarSize, nc + cr.Bottom + kScrollBarSize));
    }
}

void TWinControl::PaintControl(TCanvas* Canvas)
{
    // An opaque control covers its whole area itself, so filling it first would be wasted.
    if (FControlStyle & csOpaque)
        return;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(FColor);
    Canvas->FillRect(ClientRect());
}

void TWinControl::PaintBackground(TCanvas* Canvas) { PaintControl(Canvas); }

void TWinControl::PaintOverlay(TCanvas*) {}

// Draws the control and then its visible graphic children in list order, later ones on top.
// Windowed children are passed over because their own widgets paint them.
void TWinControl::PaintWindowTo(TCanvas* Canvas)
{
    PaintControl(Canvas);
    for (TControl* c : FControls) {
        if (dynamic_cast<TWinControl*>(c) || !c->FVisible)
            continue;
        const TRect clip = Canvas->ClipRect();
        const TRect b = c->BoundsRect();
        // Right and Bottom lie just outside the bounds, so a child that merely touches the clip is
        // skipped: one from 0 to 10 against a clip starting at 10.
        if (b.Right <= clip.Left || b.Left >= clip.Right || b.Bottom <= clip.Top || b.Top >= clip.Bottom)
            continue;
        c->PaintTo(Canvas, c->FLeft, c->FTop);
    }
}

void TWinControl::PaintTo(TCanvas* Canvas, int X, int Y)
{
    if (!Canvas || FWidth <= 0 || FHeight <= 0)
        return;
    // The picture is taken from the widget, so one is made even for a control that has not been
    // shown yet.
    HandleNeeded();
    QWidget* w = FImpl->widget;
    if (!w)
        return;
    QImage img(w->size(), QImage::Format_RGB32);
    // DrawChildren leaves out Qt's window background, so the colour is laid down first for places
    // the widget does not paint.
    img.fill(ToQColor(FColor));
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    DrawImageOn(Canvas, QRect(X, Y, img.width(), img.height()), img);
}

// ---------------------------------------------------------------- alignment

void TWinControl::Realign()
{
    if (FAlignLevel > 0 || ComponentStateHas(csDestroying))
        return;
    TRect r = ClientRect();
    r = TRect(r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right - FBorderWidth, r.Bottom - FBorderWidth);
    ++FAlignLevel;
    AlignControls(nullptr, r);
    --FAlignLevel;
}

void TWinControl::DisableAlign() { ++FAlignLevel; }

// Pairs with DisableAlign and may be nested: just the last one realigns, making up for the calls
// skipped in between. A call without a partner is ignored.
void TWinControl::EnableAlign()
{
    if (FAlignLevel > 0 && --FAlignLevel == 0)
        Realign();
}

// Hands out Rect band by band: top and bottom take the full width, left and right the height that
// remains, client the rest. In 200x100 with a top of 20, a bottom of 10 and a left of 50, the
// client control gets (50,20) with 150x70.
void TWinControl::AlignControls(TControl*, TRect& Rect)
{
    auto pick = [&](TAlign a) {
        std::vector<TControl*> v;
        for (TControl* c : FControls)
            if (c->FAlign == a && c->FVisible)
                v.push_back(c);
        // The control nearest the edge is placed first, so the order seen on screen is kept; with
        // equal edges the stable sort keeps the list order. The result is a copy, which SetBounds
        // on the children cannot disturb.
        std::stable_sort(v.begin(), v.end(), [a](TControl* x, TControl* y) {
            switch (a) {
            case alTop: return x->FTop < y->FTop;
            case alBottom: return x->FTop + x->FHeight > y->FTop + y->FHeight;
            case alLeft: return x->FLeft < y->FLeft;
            case alRight: return x->FLeft + x->FWidth > y->FLeft + y->FWidth;
            default: return false;
            }
        });
        return v;
    };
    for (TControl* c : pick(alTop)) {
        c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), c->FHeight);
        // Read again after SetBounds, so the band is as high as the control really became.
        Rect.Top += c->FHeight;
    }
    for (TControl* c : pick(alBottom)) {
        c->SetBounds(Rect.Left, Rect.Bottom - c->FHeight, Rect.Width(), c->FHeight);
        Rect.Bottom -= c->FHeight;
    }
    for (TControl* c : pick(alLeft)) {
        c->SetBounds(Rect.Left, Rect.Top, c->FWidth, Rect.Height());
        Rect.Left += c->FWidth;
    }
    for (TControl* c : pick(alRight)) {
        c->SetBounds(Rect.Right - c->FWidth, Rect.Top, c->FWidth, Rect.Height());
        Rect.Right -= c->FWidth;
    }
    // Several client controls get the same rectangle and lie over one another. When the bands used
    // more than there was, the size is held at zero.
    for (TControl* c : pick(alClient))
        c->SetBounds(Rect.Left, Rect.Top, std::max(0, Rect.Width()), std::max(0, Rect.Height()));
}

// ---------------------------------------------------------------- scroll bars

void TWinControl::SetScrollRange(TScrollBarKind Kind, int Min, int Max, int Page)
{
    auto& b = FImpl->bar[Kind];
    b.min = Min;
    b.max = Max;
    b.page = Page;
    // The old position is fitted into the new range. std::clamp needs its lower limit not above
    // the upper one, so a Max below Min counts as Min.
    b.pos = std::clamp(b.pos, Min, std::max(Min, Max));
    FImpl->LayoutBars();
}

// The program's way to scroll: the number is kept even without a bar, and DoScroll is not called,
// unlike when the user moves the bar.
void TWinControl::SetScrollPos(TScrollBarKind Kind, int Pos)
{
    auto& b = FImpl->bar[Kind];
    b.pos = std::clamp(Pos, b.min, std::max(b.min, b.max));
    if (FImpl->bars[Kind])
        FImpl->bars[Kind]->setValue(b.pos);
}

int TWinControl::ScrollPos(TScrollBarKind Kind) const { return FImpl->bar[Kind].pos; }

void TWinControl::ShowScrollBar(TScrollBarKind Kind, bool Show)
{
    if (FImpl->bar[Kind].visible == Show)
        return;
    FImpl->bar[Kind].visible = Show;
    // Showing or hiding a bar changes the client area, so the bars are placed first, then the
    // children fitted into the new space, then all is painted again.
    FImpl->LayoutBars();
    Realign();
    Invalidate();
}

bool TWinControl::ScrollBarVisible(TScrollBarKind Kind) const { return FImpl->bar[Kind].visible; }

// Reached from the bars' actions; with nothing done here the position Qt proposed stands.
void TWinControl::DoScroll(TScrollBarKind, TScrollCode, int&) {}

bool TWinControl::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos)
{
    // Without a handler this stays false, and RouteWheel leaves the event for the parent widget.
    bool handled = false;
    Guard([&] { FireEvent(OnMouseWheelDown, this, Shift, MousePos, handled); }, this);
    return handled;
}

bool TWinControl::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos)
{
    bool handled = false;
    Guard([&] { FireEvent(OnMouseWheelUp, this, Shift, MousePos, handled); }, this);
    return handled;
}
