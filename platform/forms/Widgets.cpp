// The Qt widgets behind the controls and the routing of their events.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QHelpEvent>
#include <QToolTip>
#include <cstdio>
#include <utility>

#include "platform/forms/Form.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/HintWindow.h"
#include "platform/forms/Menus.h"

using namespace zvqt;

namespace zvforms {

// Runs f and tells whether it ended without an exception. While an Application exists its own
// Guard does this; before or after that, the exception is written to stderr. Callers such as
// RouteKeyPress lean on variables set inside f keeping their starting value when f fails, so
// choose that starting value as the answer for a failure.
bool Guard(const std::function<void()>& f, TObject* Sender)
{
    if (Application)
        return Application->Guard(f, Sender);
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unhandled exception: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unhandled exception\n");
    }
    return false;
}

Qt::CursorShape CursorShapeOf(TCursor c)
{
    // A positive number is first looked up in Screen, and the result goes through the switch in
    // its place. A number the switch does not list, crDefault included, ends as the arrow.
    if (Screen && c > 0)
        c = Screen->Cursors(c);
    switch (c) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

// Gives a picture cursor when Screen has a picture that isn't empty under a positive number,
// otherwise the Qt shape from CursorShapeOf. CursorImage also receives hot, the pixel of the
// picture that points.
QCursor CursorOf(TCursor c)
{
    TPoint hot;
    const TBitmap* image = Screen && c > 0 ? Screen->CursorImage(c, hot) : nullptr;
    if (!image || image->Empty())
        return QCursor(CursorShapeOf(c));
    // The loop below reads every pixel as one QRgb with alpha, which holds just for a 32-bit
    // format, so the picture is converted first.
    QImage img = zvqt::BitmapImage(image).convertToFormat(QImage::Format_ARGB32);
    // Only the 24 colour bits are compared. With a transparent colour of 0xFF00FF, the pixel
    // 0xFFFF00FF masks to 0xFF00FF, matches and becomes 0, which is fully transparent in ARGB32.
    const QRgb clear = zvqt::ToQRgb(image->TransparentColor()) & 0xFFFFFFu;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == clear)
                line[x] = 0;
    }
    return QCursor(QPixmap::fromImage(img), hot.x, hot.y);
}

void ShowCursor(QWidget* w, TCursor c)
{
    // A picture cursor is made once per change, not once per mouse move.
    const QVariant shown = w->property("zvCursor");
    // Before the first call the property is invalid, so the cursor is set. WA_SetCursor is tested
    // too because unsetCursor clears it while the property still holds the old number; without
    // that test the cursor would not come back.
    if (shown.isValid() && shown.toInt() == c && w->testAttribute(Qt::WA_SetCursor))
        return;
    w->setCursor(CursorOf(c));
    w->setProperty("zvCursor", c);
}

// Gives back the number ShowCursor stored, but just while the widget shows a picture cursor; for
// any standard shape the answer is crDefault, whatever number was stored.
TCursor ShownImageCursor(const QWidget* w)
{
    if (w->cursor().shape() != Qt::BitmapCursor)
        return crDefault;
    return w->property("zvCursor").toInt();
}

void ApplyPalette(TWinControl* c, QWidget* w, TColor Base, TColor Text)
{
    QPalette pal = w->palette();
    // Writes one colour into all three groups, so that a control looks the same in an active
    // window, an inactive one and when disabled, apart from the texts greyed below.
    auto set = [&](QPalette::ColorRole role, TColor col) {
        pal.setColor(QPalette::Active, role, ToQColor(col));
        pal.setColor(QPalette::Inactive, role, ToQColor(col));
        pal.setColor(QPalette::Disabled, role, ToQColor(col));
    };
    set(QPalette::Window, clBtnFace);
    set(QPalette::WindowText, Text);
    set(QPalette::Base, Base); // disabled too: a disabled control keeps its own Color
    set(QPalette::AlternateBase, Base);
    set(QPalette::Text, Text);
    set(QPalette::Button, clBtnFace);
    set(QPalette::ButtonText, clBtnText);
    set(QPalette::Highlight, clHighlight);
    set(QPalette::HighlightedText, clHighlightText);
    set(QPalette::Light, clBtnHighlight);
    set(QPalette::Midlight, cl3DLight);
    set(QPalette::Mid, clBtnShadow);
    set(QPalette::Dark, clBtnShadow);
    set(QPalette::Shadow, cl3DDkShadow);
    set(QPalette::ToolTipBase, clInfoBk);
    set(QPalette::ToolTipText, clInfoText);
    // These three must follow the set calls, which fill the Disabled group as well and would
    // otherwise paint the grey over.
    pal.setColor(QPalette::Disabled, QPalette::Text, ToQColor(clGrayText));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(clGrayText));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, ToQColor(clGrayText));
    w->setPalette(pal);
    w->setFont(ToQFont(*c->Font()));
}

namespace {

// Tells whether a widget may still be used after handlers have run. The pointer alone is not
// enough: DestroyHandle deletes with deleteLater, so the widget outlives its handle for a while,
// and a link without a control counts as gone. A null w gives false.
bool Alive(QWidget* w)
{
    auto* l = dynamic_cast<ControlLink*>(w);
    return w && l && l->ctl;
}

} // namespace

// Takes a key through its stages: key down, then the accelerator or the character, then Native,
// the toolkit's own handling. Each stage can stop the ones after it, and a handler may destroy the
// control, so Alive is asked again before the widget is used. Native may be null, as it is for
// WindowWidget.
void RouteKeyPress(TWinControl* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& Native)
{
    QPointer<QWidget> w = zvforms::ImplOf(c)->widget;
    Word key = VirtualKeyOf(e);
    const Word origKey = key;
    const TShiftState shift = ShiftOf(e->modifiers());
    char ch = CharOf(e);
    const char origCh = ch;
    bool charAllowed = true;
    Guard([&] { charAllowed = c->HandleKeyDown(key, shift); }, c);
    // Accepted before the first return: Qt hands an ignored key event on to the parent widget,
    // which would route the same key again.
    e->accept();
    // HandleKeyDown answers false when the form used the key as a dialog key, for example Tab
    // moving the focus; no character may follow then.
    if (!charAllowed || !Alive(w))
        return;
    // Both bits are masked so that Alt together with Ctrl does not match: that pair produces
    // characters on some keyboards (AltGr), and they go on to be typed. Shift plays no part in the
    // test.
    if (ch != 0 && (shift & (ssAlt | ssCtrl)) == ssAlt) {
        // Alt plus a character is the form's accelerator, never typed.
        TCustomForm* f = GetParentForm(c);
        TWinControl* top = f ? static_cast<TWinControl*>(f) : c;
        Guard([&] { top->CMDialogChar(ch); }, c);
        return;
    }
    // Keys without a character, such as the arrows, skip the character stage. They reach Native
    // unless a key-down handler set the key to 0.
    if (ch == 0) {
        if (key != 0 && Native)
            Native(e);
        return;
    }
    bool deliver = false;
    Guard([&] { deliver = c->HandleKeyPress(ch); }, c);
    // deliver starts false, so a character is dropped when HandleKeyPress fails as well as when a
    // handler sets it to 0.
    if (!deliver || ch == 0 || !Native || !Alive(w))
        return;
    // Nothing was changed, so Native gets the original event with its scan code and full text.
    if (key == origKey && ch == origCh) {
        Native(e);
        return;
    }
    // The key was zeroed or the character changed: the native control gets the character alone.
    const QString text = QString::fromLatin1(&ch, 1);
    // An example: a handler turns 'a' into 'A', so the new event carries the text "A" with the old
    // key code. If key down set the key to 0 instead, the code is Key_unknown and just the text
    // can act. The keypad flag is dropped so the character is not taken for a keypad key.
    QKeyEvent k2(QEvent::KeyPress, key == origKey ? e->key() : static_cast<int>(Qt::Key_unknown),
                 e->modifiers() & ~Qt::KeypadModifier, text);
    Native(&k2);
}

void RouteKeyRelease(TWinControl* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& Native)
{
    QPointer<QWidget> w = zvforms::ImplOf(c)->widget;
    Word key = VirtualKeyOf(e);
    const TShiftState shift = ShiftOf(e->modifiers());
    // Starts false, so a key-up that fails does not reach Native; a handler that sets the key to 0
    // has the same effect.
    bool pass = false;
    Guard([&] { pass = c->HandleKeyUp(key, shift); }, c);
    e->accept();
    if (pass && Native && Alive(w))
        Native(e);
}

// Tells the form when Qt moved the focus by itself, for instance by a click in a native control,
// so that ActiveControl follows. SetFocus raises settingFocus around its own setFocus call, and
// that echo is ignored here.
void RouteFocusIn(TWinControl* c, Qt::FocusReason reason)
{
    if (zvforms::ImplOf(c)->settingFocus)
        return;
    // Focus coming back from a modal box or a popup is no focus change between controls.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    TCustomForm* f = GetParentForm(c);
    // A form is not its own active control, and a control that is active already needs no change.
    // While changingFocus is set the form is moving the focus itself, and calling FocusControl
    // again would nest the change.
    if (!f || f == c || f->ActiveControl() == c || zvforms::ImplOf(f)->changingFocus)
        return;
    Guard([&] { f->FocusControl(c); }, c);
}

namespace {

TMouseButton ButtonOf(Qt::MouseButton b)
{
    if (b == Qt::RightButton)
        return mbRight;
    if (b == Qt::MiddleButton)
        return mbMiddle;
    // Buttons other than right and middle, such as the side buttons, count as left.
    return mbLeft;
}

// Climbs from the clicked control to the nearest one that has a popup menu, and that menu decides:
// with AutoPopup off nothing appears, and the menus further up are not tried. The popup component
// is the control that has the menu, which may be a parent of the one clicked.
void ShowPopup(TControl* target, QMouseEvent* e)
{
    for (TControl* t = target; t; t = t->Parent()) {
        if (TPopupMenu* pm = t->PopupMenu()) {
            if (pm->AutoPopup()) {
                pm->SetPopupComponent(t);
                const QPoint g = e->globalPosition().toPoint();
                pm->Popup(g.x(), g.y());
            }
            return;
        }
    }
}

} // namespace

// Finds which control a mouse event belongs to and hands it over in that control's coordinates.
// Graphic children have no widget, so the parent's widget picks them by position. With a client
// offset of (2,2) and a child at (10,5), an event at (20,15) becomes (18,13) for the parent and
// (8,8) for the child. A native widget has no offset and looks for no children.
void RouteMouse(TWinControl* c, QMouseEvent* e)
{
    auto* impl = zvforms::ImplOf(c);
    QPointer<QWidget> w = impl->widget;
    const QPoint off = impl->native ? QPoint(0, 0) : impl->ClientOffset();
    const QPoint p = e->position().toPoint() - off;
    const TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
    auto local = [&](TControl* t) { return t == c ? p : p - QPoint(t->Left(), t->Top()); };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Windowed children are left out, as they have widgets and events of their own. A disabled
        // graphic child is passed over too, so the press goes to c.
        TControl* t = impl->native ? nullptr : c->ControlAtPos(TPoint(p.x(), p.y()), false, false);
        TControl* target = t ? t : c;
        // A press anywhere on a form ends the mode its focused control is in (a list it
        // dropped), before the pressed control's handlers see the press.
        if (TCustomForm* f = GetParentForm(target)) {
            Guard([&] { f->SendCancelMode(target); }, f);
            if (!Alive(w))
                return;
        }
        // Noted before the handler runs: if it removes the child, RemoveControl finds the pointer
        // and clears it. Until the release, moves and the release itself go to this child even
        // outside its bounds.
        impl->pressed = t;
        if (e->button() == Qt::LeftButton)
            impl->releaseCancelled = false;
        const QPoint lp = local(target);
        target->HandleMouseDown(ButtonOf(e->button()), shift, lp.x(), lp.y(), e->type() == QEvent::MouseButtonDblClick);
        break;
    }
    case QEvent::MouseButtonRelease: {
        // A cancelled left release is swallowed once, since exchange reads and clears the flag
        // together. The other buttons leave the flag alone because the && stops first.
        if (e->button() == Qt::LeftButton && std::exchange(impl->releaseCancelled, false))
            break;
        TControl* target = impl->pressed ? impl->pressed : c;
        // Cleared before the handler, which may open a modal box: events arriving meanwhile must
        // not go to the old child.
        impl->pressed = nullptr;
        const QPoint lp = local(target);
        target->HandleMouseUp(ButtonOf(e->button()), shift, lp.x(), lp.y());
        // The menu comes after the mouse-up handlers, and not at all if they destroyed the widget.
        if (e->button() == Qt::RightButton && Alive(w))
            ShowPopup(target, e);
        break;
    }
    case QEvent::MouseMove: {
        TControl* target = nullptr;
        if (!impl->native) {
            // Enter and leave follow the mouse even while a pressed child holds the capture,
            // so a control dragged off knows it before the release. A disabled graphic
            // control still learns it (its hot look); its mouse moves go to the window.
            TControl* t = c->ControlAtPos(TPoint(p.x(), p.y()), true, false);
            if (t != impl->hover) {
                TControl* old = impl->hover;
                // Changed before the two calls, so a move that arrives while they run sees the new
                // child and does not repeat the leave.
                impl->hover = t;
                if (old)
                    old->CMMouseLeave();
                if (t)
                    t->CMMouseEnter();
            }
            target = t && t->Enabled() ? t : nullptr;
        }
        if (impl->pressed)
            target = impl->pressed;
        if (!target)
            target = c;
        const QPoint lp = local(target);
        target->HandleMouseMove(shift, lp.x(), lp.y());
        // The cursor shows what the control made of this move (a zone it found, a link).
        // A control holding the mouse capture keeps the cursor it took it with.
        if (!impl->native && Alive(w) && !impl->pressed && !c->MouseCapture()) {
            // Looked up a second time because the move handler may have moved, hidden or removed
            // the child found above.
            TControl* t = c->ControlAtPos(TPoint(p.x(), p.y()), true, false);
            TControl* over = t ? t : c;
            const QPoint op = local(over);
            ShowCursor(w, over->CursorAt(op.x(), op.y()));
        }
        break;
    }
    default:
        break;
    }
}

void RouteWheel(TWinControl* c, QWheelEvent* e)
{
    const QPoint p = e->position().toPoint();
    const TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
    const TPoint mp = c->ClientToScreen(TPoint(p.x(), p.y()));
    // A negative delta is the wheel turned towards the user: -120, one usual notch, goes to
    // DoMouseWheelDown.
    bool handled = e->angleDelta().y() < 0 ? c->DoMouseWheelDown(shift, mp) : c->DoMouseWheelUp(shift, mp);
    // An event no handler took stays unaccepted, so Qt offers it to the parent widget.
    e->setAccepted(handled);
}

void RouteEnter(TWinControl* c) { c->CMMouseEnter(); }

void RouteLeave(TWinControl* c)
{
    auto* impl = zvforms::ImplOf(c);
    // The child is left before its parent. hover is emptied first so that the child is not left a
    // second time if its handler causes another leave.
    if (TControl* h = impl->hover) {
        impl->hover = nullptr;
        h->CMMouseLeave();
    }
    c->CMMouseLeave();
}

// Draws the given region of the control into its kept picture: the border first, then the client
// area with the graphic children. PaintWidget copies it to the screen afterwards. Drawing is
// clipped to the region, so the rest of the picture keeps what earlier paints left there.
void RenderBuffer(TWinControl* c, QWidget* w, const QRegion& region)
{
    auto* impl = zvforms::ImplOf(c);
    const QImage::Format format = impl->seeThrough ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // A new size or a switch of see-through makes the old picture useless. The new one is filled
    // at once, so the parts outside this region hold the control's colour or nothing, never stray
    // memory.
    if (impl->buffer.size() != w->size() || impl->buffer.format() != format) {
        impl->buffer = QImage(w->size(), format);
        impl->buffer.fill(impl->seeThrough ? QColor(Qt::transparent) : ToQColor(c->Color()));
    }
    // A widget with no width or height gives a null picture, on which no painter can work.
    if (impl->buffer.isNull())
        return;
    // See-through drawing blends with what is there. Without this wipe, half-transparent edges
    // would grow denser with every paint.
    if (impl->seeThrough) {
        QPainter clear(&impl->buffer);
        clear.setCompositionMode(QPainter::CompositionMode_Clear);
        for (const QRect& r : region)
            clear.fillRect(r, Qt::transparent);
    }
    TCanvas canvas;
    BindCanvas(&canvas, &impl->buffer);
    std::vector<TRect> rects;
    for (const QRect& r : region)
        rects.push_back(FromQRect(r));
    canvas.SetClipRegion(rects);
    const QPoint off = impl->ClientOffset();
    canvas.SaveDC();
    // PaintNonClient counts from the outer corner of the control. With a border of 2 the offset is
    // (2,2), less 2 gives (0,0); the client area after it starts at (2,2).
    canvas.SetViewportOrg(TPoint(off.x() - Access::NonClientWidth(c), off.y() - Access::NonClientWidth(c)));
    Guard([&] { Access::PaintNonClient(c, &canvas); }, c);
    canvas.RestoreDC();
    canvas.SetViewportOrg(TPoint(off.x(), off.y()));
    // Keeps the control and its graphic children from drawing over the border and the place of the
    // scroll bars.
    canvas.IntersectClipRect(c->ClientRect());
    c->PaintWindowTo(&canvas);
    FlushCanvas(&canvas);
    BindCanvas(&canvas, nullptr);
}

void PaintWidget(TWinControl* c, QWidget* w, const QRegion& region)
{
    auto* impl = zvforms::ImplOf(c);
    // blitOnly says the kept picture is current and need just be copied. It is ignored when the
    // size no longer fits, and it holds for one paint: it is lowered below, so the next paint
    // renders again unless it is raised anew.
    if (!impl->blitOnly || impl->buffer.size() != w->size())
        RenderBuffer(c, w, region);
    impl->blitOnly = false;
    EndPaintersOn(&impl->buffer);
    // Part by part, unclipped: a clipped draw of the whole picture takes the engine's slow
    // path, which hands the copy to worker threads and wakes them for a few pixels.
    QPainter p(w);
    for (const QRect& r : region)
        p.drawImage(r.topLeft(), impl->buffer, r);
}

void PaintNativeOverlay(TWinControl* c, QWidget* w, const QRegion& region)
{
    // The control draws on a see-through layer laid over the native picture; a control that
    // draws nothing there (most) costs no blending of an empty layer.
    QWidget* target = w;
    // A scroll area shows its contents in the viewport, a child widget that would cover anything
    // painted on the area itself.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        target = area->viewport();
    // The layer covers only what is painted: a line of a large memo redrawn for each reading
    // would otherwise clear and lay over the whole memo's picture.
    const QRect bounds = region.boundingRect() & target->rect();
    if (bounds.isEmpty())
        return;
    QImage overlay(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    if (overlay.isNull())
        return;
    overlay.fill(Qt::transparent);
    bool drawn = false;
    {
        TCanvas canvas;
        // The canvas reports its first drawing here, which is how an untouched layer is recognised
        // and left out.
        canvas.OnChanging = [&drawn](TObject*) { drawn = true; };
        BindCanvas(&canvas, &overlay);
        // The layer holds just the bounds, so its pixel (0,0) is their corner. With bounds at
        // (40,100), a point the control draws at (45,110) lands at (5,10) in the layer.
        canvas.SetViewportOrg(TPoint(-bounds.left(), -bounds.top()));
        std::vector<TRect> rects;
        for (const QRect& r : region)
            rects.push_back(FromQRect(r));
        canvas.SetClipRegion(rects);
        Guard([&] { Access::PaintOverlay(c, &canvas); }, c);
        FlushCanvas(&canvas);
        BindCanvas(&canvas, nullptr);
    }
    if (!drawn)
        return;
    QPainter p(target);
    // bounds is the box around the region and may take in places that are not being painted; the
    // clip keeps the layer off them.
    p.setClipRegion(region);
    p.drawImage(bounds.topLeft(), overlay);
}

// Can be called before the widget exists: the flag waits in the Impl and CreateWidget applies it.
// WA_OpaquePaintEvent promises Qt that every pixel is painted; it must be off for a see-through
// control, or Qt would not paint the parent beneath it.
void SetSeeThrough(TWinControl* c, bool v)
{
    auto* impl = zvforms::ImplOf(c);
    impl->seeThrough = v;
    if (QWidget* w = impl->widget; w && !impl->native)
        w->setAttribute(Qt::WA_OpaquePaintEvent, !v);
}

// ---------------------------------------------------------------- WindowWidget

WindowWidget::WindowWidget(TWinControl* c, QWidget* parent) : QWidget(parent), ControlLink(c)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // Qt must not give the focus by click or Tab, since the form decides on it. An explicit
    // setFocus still works under this policy.
    setFocusPolicy(Qt::NoFocus);
}

bool WindowWidget::event(QEvent* e)
{
    // The hint is asked of the graphic child under the pointer, else of the control. If
    // ShowApplicationHint does not show it, Qt's own tooltip does. When the control wants no hint,
    // both kinds are hidden, so an old one does not stay as the pointer moves on.
    if (ctl && e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const QPoint p = he->pos() - zvforms::ImplOf(ctl)->ClientOffset();
        TControl* t = ctl->ControlAtPos(TPoint(p.x(), p.y()), false, false);
        TControl* target = t ? t : ctl;
        const QPoint lp = t ? p - QPoint(t->Left(), t->Top()) : p;
        AnsiString hint;
        bool show = false;
        Guard([&] { target->CMHintShow(hint, TPoint(lp.x(), lp.y()), show); }, target);
        if (show && !hint.empty() && (!Application || Application->ShowHint())) {
            const QPoint g = he->globalPos();
            if (!ShowApplicationHint(TPoint(g.x(), g.y()), hint))
                QToolTip::showText(g, ToQString(hint), this);
        } else {
            QToolTip::hideText();
            HideApplicationHint();
        }
        return true;
    }
    // ctl is tested afresh in each step because a handler run by the step before may have ended
    // the link to the control.
    if (ctl && e->type() == QEvent::Show)
        Guard([&] { Access::WindowShown(ctl); }, ctl);
    // Qt hands the activation on to the children too: the window of its own takes it.
    if (ctl && isWindow() && e->type() == QEvent::WindowActivate)
        Guard([&] { Access::WindowActivated(ctl); }, ctl);
    if (ctl && isWindow() && e->type() == QEvent::WindowDeactivate) {
        // Qt has already made the new window the active one.
        auto* now = dynamic_cast<ControlLink*>(QApplication::activeWindow());
        // With another program's window active, activeWindow is null, the cast gives null, and the
        // control is told nullptr.
        Guard([&] { Access::WindowDeactivated(ctl, now ? now->ctl : nullptr); }, ctl);
    }
    if (ctl && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // QWidget::event would use Tab to move Qt's own focus. Calling keyPressEvent directly lets
        // the key reach the form's DialogKey instead.
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

void WindowWidget::paintEvent(QPaintEvent* e)
{
    if (!ctl)
        return;
    PaintWidget(ctl, this, e->region());
}

void WindowWidget::mousePressEvent(QMouseEvent* e)
{
    if (ctl)
        RouteMouse(ctl, e);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (ctl)
        RouteMouse(ctl, e);
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (ctl)
        RouteMouse(ctl, e);
}

void WindowWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (ctl)
        RouteMouse(ctl, e);
}

void WindowWidget::wheelEvent(QWheelEvent* e)
{
    if (ctl)
        RouteWheel(ctl, e);
}

void WindowWidget::keyPressEvent(QKeyEvent* e)
{
    if (ctl)
        RouteKeyPress(ctl, e, nullptr);
}

void WindowWidget::keyReleaseEvent(QKeyEvent* e)
{
    if (ctl)
        RouteKeyRelease(ctl, e, nullptr);
}

void WindowWidget::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    if (ctl)
        RouteFocusIn(ctl, e->reason());
}

void WindowWidget::enterEvent(QEnterEvent*)
{
    if (ctl)
        RouteEnter(ctl);
}

void WindowWidget::leaveEvent(QEvent*)
{
    HideApplicationHint();
    if (ctl)
        RouteLeave(ctl);
}

void WindowWidget::closeEvent(QCloseEvent* e)
{
    // The window's close box asks the form, which hides or frees itself.
    e->ignore();
    if (auto* f = dynamic_cast<TCustomForm*>(ctl))
        Guard([&] { f->Close(); }, f);
}

// Concerns top-level forms alone. syncing marks a resize that the program itself is making;
// without it SetBounds would resize the widget and come back here.
void WindowWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    auto* f = dynamic_cast<TCustomForm*>(ctl);
    if (!f || parentWidget() || zvforms::ImplOf(ctl)->syncing)
        return;
    // A user resized the window: the form takes the new client size, unless its size is
    // not the user's to change (a window system that ignored the limits).
    const int ch = height() - f->MenuHeight();
    if (!f->UserSizeable()) {
        if (width() != f->ClientWidth() || ch != f->ClientHeight())
            resize(f->ClientWidth(), f->ClientHeight() + f->MenuHeight());
        return;
    }
    if (width() != f->ClientWidth() || ch != f->ClientHeight()) {
        zvforms::ImplOf(ctl)->syncing = true;
        // SetBounds takes the outer size. A widget of 400x300 with a menu of 20, a frame of 4 and
        // a caption of 24 gives ch = 280, a width of 408 and a height of 280 + 24 + 20 + 8 = 332.
        f->SetBounds(f->Left(), f->Top(), width() + 2 * f->FrameWidth(),
                     ch + f->CaptionHeight() + f->MenuHeight() + 2 * f->FrameWidth());
        zvforms::ImplOf(ctl)->syncing = false;
    }
}

void WindowWidget::moveEvent(QMoveEvent* e) { QWidget::moveEvent(e); }

void WindowWidget::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    auto* f = dynamic_cast<TCustomForm*>(ctl);
    if (!f || parentWidget() || e->type() != QEvent::WindowStateChange)
        return;
    // The user minimised, maximised or restored the window: the form follows.
    const Qt::WindowStates s = windowState();
    // Minimised is tested first because Qt keeps the maximised flag beside it when a maximised
    // window is minimised.
    const TWindowState state = s & Qt::WindowMinimized ? wsMinimized : s & Qt::WindowMaximized ? wsMaximized : wsNormal;
    Guard([&] { f->SetWindowState(state); }, f);
}

} // namespace zvforms
