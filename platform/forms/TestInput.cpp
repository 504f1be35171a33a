#include "platform/forms/TestInput.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHelpEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/Synchronize.h"
#include "platform/forms/Busy.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/Menus.h"
#include "platform/forms/PressAim_p.h"
#include "platform/forms/Screen.h"
#include "platform/forms/TestPointer_p.h"

using namespace zvforms;

namespace TestInput {

namespace {

// On a clock paced by the main thread, the user at the keys is due AfterUs program
// microseconds from now while the loop runs for them: what their input and the loop's waiting
// work do takes no program time of the user's own, however long a busy machine takes for it
// (the program's own timed waits still take theirs), so that a test's user is as quick at any
// load. A user who waits for the program (Waits) is due at no time of their own meanwhile.
class TUserDue {
public:
    enum TWaits { Waits };
    explicit TUserDue(std::uint64_t AfterUs) : TUserDue(true, AfterUs) {}
    explicit TUserDue(TWaits) : TUserDue(false, 0) {}
    ~TUserDue()
    {
        if (FOn)
            PaceClock(&FUser, FBefore);
    }
    TUserDue(const TUserDue&) = delete;
    TUserDue& operator=(const TUserDue&) = delete;

private:
    TUserDue(bool Due, std::uint64_t AfterUs)
    {
        if (!ClockPacedByMainThread())
            return;
        FOn = true;
        FBefore = PacedTick(&FUser);
        PaceClock(&FUser, Due ? ClockMicroseconds() + AfterUs : 0);
    }
    static inline const char FUser = 0;
    bool FOn = false;
    std::uint64_t FBefore = 0;
};

// Input reaches the program as the user gives it: at once.
bool SendAsUser(QObject* To, QEvent* Event)
{
    const TUserDue user(0);
    return QApplication::sendEvent(To, Event);
}

// Runs what the loop has waiting.
void RunWaiting()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QWidget* WidgetOf(TWinControl* c)
{
    c->HandleNeeded();
    return zvforms::ImplOf(c)->widget;
}

// The widget that receives mouse events for Target, and Target's point in it.
QWidget* MouseWidget(TControl* Target, int& X, int& Y)
{
    if (auto* w = dynamic_cast<TWinControl*>(Target)) {
        QWidget* q = WidgetOf(w);
        if (!zvforms::ImplOf(w)->native) {
            const QPoint off = zvforms::ImplOf(w)->ClientOffset();
            X += off.x();
            Y += off.y();
        }
        return q;
    }
    TWinControl* p = Target->Parent();
    if (!p)
        throw EInvalidOperation("Control '" + Target->Name() + "' has no parent window");
    QWidget* q = WidgetOf(p);
    const QPoint off = zvforms::ImplOf(p)->ClientOffset();
    X += off.x() + Target->Left();
    Y += off.y() + Target->Top();
    return q;
}

Qt::MouseButton QtButton(TMouseButton b)
{
    return b == mbRight ? Qt::RightButton : b == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

Qt::KeyboardModifiers Mods(TShiftState s)
{
    Qt::KeyboardModifiers m;
    if (s & ssShift)
        m |= Qt::ShiftModifier;
    if (s & ssCtrl)
        m |= Qt::ControlModifier;
    if (s & ssAlt)
        m |= Qt::AltModifier;
    return m;
}

Qt::MouseButtons gButtons;

// Input made while the program holds its thread in a wait stays queued, as the window system
// keeps a user's: it is carried out once the program is free, in its order.
bool Queued(QObject* Context, std::function<void()> Input)
{
    if (!zvforms::InputHeld())
        return false;
    zvforms::AfterBusy(Context ? Context : qApp, std::move(Input));
    return true;
}

// The test's presses made during waits, followed to their releases.
zvforms::TPressFollow gPresses;

// A mouse action at local point P of W made while the program waits: queued (true), or let go
// at once because nothing takes it (true), or not held at all (false). A press is carried out
// only on the part it landed on when it was made, if that still takes it.
bool QueuedMouse(QWidget* W, QPoint P, QEvent::Type Type, Qt::MouseButton Button, std::function<void()> Input)
{
    if (!zvforms::InputHeld())
        return false;
    if (Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonDblClick) {
        const zvforms::TPressAim aim = zvforms::AimAt(W, P);
        if (!gPresses.PressMade(Button, aim))
            return true;
        QPointer<QWidget> w = W;
        return Queued(W, [=] {
            if (gPresses.PressCarriedOut(Button, aim, w ? zvforms::AimAt(w, P) : zvforms::TPressAim()))
                Input();
        });
    }
    if (Type == QEvent::MouseButtonRelease) {
        if (!gPresses.ReleaseMade(Button))
            return true;
        return Queued(W, [=] {
            if (gPresses.ReleaseCarriedOut(Button))
                Input();
        });
    }
    return Queued(W, std::move(Input));
}

// Qt gives click focus only for the window system's own presses; a user's press moves the
// focus to the first widget up from the one under the mouse that takes focus by click.
void GiveClickFocus(QWidget* w, QPoint local)
{
    for (QWidget* f = w; f; f = f->parentWidget()) {
        if (f->isEnabled() && f->rect().contains(local) && (f->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            f->setFocus(Qt::MouseFocusReason);
            // An inactive window records the focus without telling the widget.
            if (auto* l = dynamic_cast<ControlLink*>(f); l && l->ctl)
                RouteFocusIn(l->ctl, Qt::MouseFocusReason);
            return;
        }
        if (f->isWindow() || f->hasFocus())
            return;
        local += f->pos();
    }
}

// The press, move or release at local point of w, as the window system hands it on.
void Deliver(QPointer<QWidget> w, const QPointF& local, QEvent::Type type, Qt::MouseButton button, TShiftState Shift)
{
    const QPointF global = w->mapToGlobal(local);
    // A busy program takes no click, and its focus stays where it is.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && !ProgramBusy()) {
        GiveClickFocus(w, local.toPoint());
        if (!w) // the focus change closed the window
            return;
        gButtons |= button;
    }
    else if (type == QEvent::MouseButtonRelease)
        gButtons &= ~button;
    // A scrolled widget (a list box) takes its mouse in its viewport, as a user's does.
    QWidget* to = w;
    QPointF at = local;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w.data())) {
        to = area->viewport();
        at = to->mapFrom(w.data(), local.toPoint());
    }
    QMouseEvent e(type, at, at, global, button, gButtons, Mods(Shift));
    SendAsUser(to, &e);
}

void SendMouse(TControl* Target, QEvent::Type type, int X, int Y, Qt::MouseButton button, TShiftState Shift)
{
    int x = X, y = Y;
    QWidget* at = MouseWidget(Target, x, y);
    if (QueuedMouse(at, QPoint(x, y), type, button, [=] { SendMouse(Target, type, X, Y, button, Shift); }))
        return;
    // The pointer is where the user's mouse acts.
    zvforms::SetTestPointer(Target->ClientToScreen(TPoint(X, Y)));
    QPointer<QWidget> w = MouseWidget(Target, X, Y);
    Deliver(w, QPointF(X, Y), type, button, Shift);
}

// The widget that took the press of the screen mouse, until the last button is released.
QPointer<QWidget> gScreenGrab;

bool SendMouseAt(const TPoint& Screen, QEvent::Type type, Qt::MouseButton button, TShiftState Shift)
{
    const QPoint global(Screen.x, Screen.y);
    if (zvforms::InputHeld()) {
        QWidget* under = QApplication::widgetAt(global);
        if (!under && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick))
            return false; // the desktop's
        return QueuedMouse(under, under ? under->mapFromGlobal(global) : QPoint(), type, button,
            [=] { SendMouseAt(Screen, type, button, Shift); });
    }
    QPointer<QWidget> w = gButtons && gScreenGrab ? gScreenGrab.data() : QApplication::widgetAt(global);
    if (!w) {
        if (type == QEvent::MouseButtonRelease)
            gButtons &= ~button;
        return false;
    }
    const QPoint local = w->mapFromGlobal(global);
    // The pointer, in the coordinates ClientToScreen gives, from the control the widget shows.
    for (QWidget* f = w; f; f = f->parentWidget())
        if (auto* l = dynamic_cast<ControlLink*>(f); l && l->ctl) {
            QPoint p = w->mapTo(f, local);
            if (!zvforms::ImplOf(l->ctl)->native)
                p -= zvforms::ImplOf(l->ctl)->ClientOffset();
            zvforms::SetTestPointer(l->ctl->ClientToScreen(TPoint(p.x(), p.y())));
            break;
        }
    if (type == QEvent::MouseButtonPress)
        gScreenGrab = w;
    Deliver(w, QPointF(local), type, button, Shift);
    return true;
}

} // namespace

// A user's keys reach the focused control only: a key sent elsewhere on a shown form is a
// test that could not happen.
void CheckFocused(TWinControl* Target)
{
    TCustomForm* f = GetParentForm(Target);
    if (f && f != Target && f->Showing() && f->ActiveControl() != Target)
        throw EInvalidOperation("Keys go to the focused control, not to '" + Target->Name() + "'");
}

void KeyDown(TWinControl* Target, Word Key, TShiftState Shift)
{
    if (Queued(WidgetOf(Target), [=] { KeyDown(Target, Key, Shift); }))
        return;
    CheckFocused(Target);
    std::unique_ptr<QKeyEvent> e(MakeKeyEvent(QEvent::KeyPress, Key, Shift));
    SendAsUser(WidgetOf(Target), e.get());
}

void KeyUp(TWinControl* Target, Word Key, TShiftState Shift)
{
    if (Queued(WidgetOf(Target), [=] { KeyUp(Target, Key, Shift); }))
        return;
    CheckFocused(Target);
    std::unique_ptr<QKeyEvent> e(MakeKeyEvent(QEvent::KeyRelease, Key, Shift));
    SendAsUser(WidgetOf(Target), e.get());
}

void PressKey(TWinControl* Target, Word Key, TShiftState Shift)
{
    if (Queued(WidgetOf(Target), [=] { PressKey(Target, Key, Shift); }))
        return;
    KeyDown(Target, Key, Shift);
    // The release goes where the focus is now (after a Tab: the next control).
    TWinControl* up = Target;
    if (TCustomForm* f = GetParentForm(Target); f && f != Target && f->Showing())
        up = f->ActiveControl();
    if (up)
        KeyUp(up, Key, Shift);
}

void PressKeyOnForm(TWinControl* Form, Word Key, TShiftState Shift)
{
    // The key goes where the focus is when it is carried out.
    if (Queued(WidgetOf(Form), [=] { PressKeyOnForm(Form, Key, Shift); }))
        return;
    TWinControl* target = Form;
    if (auto* f = dynamic_cast<TCustomForm*>(Form); f && f->ActiveControl())
        target = f->ActiveControl();
    PressKey(target, Key, Shift);
}

void TypeText(TWinControl* Target, const AnsiString& Text)
{
    for (char ch : Text) {
        Word key = 0;
        TShiftState shift = 0;
        if (ch >= 'a' && ch <= 'z')
            key = static_cast<Word>(ch - 'a' + 'A');
        else if (ch >= 'A' && ch <= 'Z') {
            key = static_cast<Word>(ch);
            shift = ssShift;
        } else if (ch >= '0' && ch <= '9')
            key = static_cast<Word>(ch);
        else {
            switch (ch) {
            case '\r': key = VK_RETURN; break;
            case '\t': key = VK_TAB; break;
            case '\b': key = VK_BACK; break;
            case 27: key = VK_ESCAPE; break;
            case ' ': key = VK_SPACE; break;
            case '.': key = VK_OEM_PERIOD; break;
            case ',': key = VK_OEM_COMMA; break;
            case '-': key = VK_OEM_MINUS; break;
            case '_': key = VK_OEM_MINUS; shift = ssShift; break;
            case '=': key = VK_OEM_PLUS; break;
            case '+': key = VK_OEM_PLUS; shift = ssShift; break;
            case ';': key = VK_OEM_1; break;
            case ':': key = VK_OEM_1; shift = ssShift; break;
            case '/': key = VK_OEM_2; break;
            case '?': key = VK_OEM_2; shift = ssShift; break;
            case '\'': key = VK_OEM_7; break;
            case '"': key = VK_OEM_7; shift = ssShift; break;
            default: break;
            }
        }
        if (key == 0) {
            // Characters without a key of their own arrive as a bare character.
            if (Queued(WidgetOf(Target), [=] { TypeText(Target, AnsiString(1, ch)); }))
                continue;
            CheckFocused(Target);
            QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(&ch, 1));
            SendAsUser(WidgetOf(Target), &e);
            continue;
        }
        PressKey(Target, key, shift);
    }
}

void MouseDown(TControl* Target, int X, int Y, TMouseButton Button, TShiftState Shift)
{
    SendMouse(Target, QEvent::MouseButtonPress, X, Y, QtButton(Button), Shift);
}

void MouseUp(TControl* Target, int X, int Y, TMouseButton Button, TShiftState Shift)
{
    SendMouse(Target, QEvent::MouseButtonRelease, X, Y, QtButton(Button), Shift);
}

void MouseMove(TControl* Target, int X, int Y, TShiftState Shift)
{
    SendMouse(Target, QEvent::MouseMove, X, Y, Qt::NoButton, Shift);
}

bool MouseDownAt(const TPoint& Screen, TMouseButton Button, TShiftState Shift)
{
    return SendMouseAt(Screen, QEvent::MouseButtonPress, QtButton(Button), Shift);
}

bool MouseUpAt(const TPoint& Screen, TMouseButton Button, TShiftState Shift)
{
    return SendMouseAt(Screen, QEvent::MouseButtonRelease, QtButton(Button), Shift);
}

bool MouseMoveAt(const TPoint& Screen, TShiftState Shift)
{
    return SendMouseAt(Screen, QEvent::MouseMove, Qt::NoButton, Shift);
}

bool ClickAt(const TPoint& Screen, TMouseButton Button)
{
    const bool down = MouseDownAt(Screen, Button);
    return MouseUpAt(Screen, Button) && down;
}

void RestMouse(TControl* Target, int X, int Y)
{
    int x = X, y = Y;
    if (Queued(MouseWidget(Target, x, y), [=] { RestMouse(Target, X, Y); }))
        return;
    SendMouse(Target, QEvent::MouseMove, X, Y, Qt::NoButton, 0);
    QPointer<QWidget> w = MouseWidget(Target, X, Y);
    if (!w)
        return;
    QHelpEvent e(QEvent::ToolTip, QPoint(X, Y), w->mapToGlobal(QPoint(X, Y)));
    SendAsUser(w, &e);
}

void Click(TControl* Target, int X, int Y, TMouseButton Button)
{
    if (X < 0 || Y < 0) {
        const TRect r = Target->ClientRect();
        X = r.Width() / 2;
        Y = r.Height() / 2;
    }
    MouseDown(Target, X, Y, Button);
    MouseUp(Target, X, Y, Button);
}

void DblClick(TControl* Target, int X, int Y)
{
    if (X < 0 || Y < 0) {
        const TRect r = Target->ClientRect();
        X = r.Width() / 2;
        Y = r.Height() / 2;
    }
    MouseDown(Target, X, Y);
    MouseUp(Target, X, Y);
    SendMouse(Target, QEvent::MouseButtonDblClick, X, Y, Qt::LeftButton, 0);
    MouseUp(Target, X, Y);
}

void Wheel(TWinControl* Target, int Steps, int X, int Y)
{
    if (Queued(WidgetOf(Target), [=] { Wheel(Target, Steps, X, Y); }))
        return;
    if (X < 0 || Y < 0) {
        const TRect r = Target->ClientRect();
        X = r.Width() / 2;
        Y = r.Height() / 2;
    }
    QWidget* w = MouseWidget(Target, X, Y);
    const QPointF local(X, Y);
    QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, Steps * 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    SendAsUser(w, &e);
}

TCursor ShownCursor(TWinControl* Target)
{
    // The class library's numbers run from crDefault down to crSizeAll; the first that
    // shows this shape names it.
    auto named = [](Qt::CursorShape Shape) {
        for (TCursor c = crDefault; c >= crSizeAll; --c)
            if (zvforms::CursorShapeOf(c) == Shape)
                return c;
        return crDefault;
    };
    // The application's cursor (the hour-glass of a busy program) shows over every window's
    // own: what the toolkit shows, not what the screen object holds.
    if (const QCursor* over = QGuiApplication::overrideCursor())
        return over->shape() == Qt::BitmapCursor && Screen ? Screen->ShownCursor() : named(over->shape());
    if (const TCursor own = zvforms::ShownImageCursor(WidgetOf(Target)); own != crDefault)
        return own;
    return named(WidgetOf(Target)->cursor().shape());
}

// ---------------------------------------------------------------- the window's frame

namespace {

// The form's top-level window, shown, as the window system sees it.
QWidget* ShownWindow(TCustomForm* Form)
{
    if (!Form->Showing())
        throw EInvalidOperation("The window of '" + Form->Name() + "' is not shown");
    return WidgetOf(Form);
}

} // namespace

void ActivateWindow(TWinControl* Control)
{
    QWidget* w = WidgetOf(Control)->window();
    w->activateWindow();
    QElapsedTimer t;
    t.start();
    while (QGuiApplication::focusWindow() != w->windowHandle() && t.elapsed() < 3000)
        RunFor(10);
    ProcessEvents();
}

void DragWindowFrame(TCustomForm* Form, int DX, int DY)
{
    QWidget* w = ShownWindow(Form);
    QWindow* win = w->windowHandle();
    // The window system honours the window's size limits while the user drags.
    const QSize want = win->size() + QSize(DX, DY);
    const QSize size = want.expandedTo(win->minimumSize()).boundedTo(win->maximumSize());
    if (size != win->size())
        win->resize(size);
    ProcessEvents();
}

TBorderIcons ShownTitleButtons(TCustomForm* Form)
{
    const Qt::WindowFlags f = ShownWindow(Form)->windowFlags();
    TBorderIcons shown = 0;
    if (f & Qt::WindowSystemMenuHint)
        shown |= biSystemMenu;
    if (f & Qt::WindowMinimizeButtonHint)
        shown |= biMinimize;
    if (f & Qt::WindowMaximizeButtonHint)
        shown |= biMaximize;
    return shown;
}

void ClickTitleButton(TCustomForm* Form, TBorderIconBit Button)
{
    QWidget* w = ShownWindow(Form);
    if (!(ShownTitleButtons(Form) & Button) || (Button != biMinimize && Button != biMaximize))
        throw EInvalidOperation("The window of '" + Form->Name() + "' shows no such title button");
    w->setWindowState((w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized))
                      | (Button == biMinimize ? Qt::WindowMinimized : Qt::WindowMaximized));
    ProcessEvents();
}

void RestoreWindow(TCustomForm* Form)
{
    QWidget* w = ShownWindow(Form);
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    ProcessEvents();
}

TRect ShownWindowRect(TWinControl* Control)
{
    if (!Control->HandleAllocated())
        return TRect(0, 0, 0, 0);
    QWidget* w = zvforms::ImplOf(Control)->widget;
    if (!w || !w->isVisible())
        return TRect(0, 0, 0, 0);
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return TRect(at.x(), at.y(), at.x() + w->width(), at.y() + w->height());
}

TPoint ShownScreenPoint(TControl* Control, const TPoint& P)
{
    int x = P.x, y = P.y;
    QWidget* w = MouseWidget(Control, x, y);
    const QPoint at = w->mapToGlobal(QPoint(x, y));
    return TPoint(at.x(), at.y());
}

TPoint ShownMenuItemPoint(TMenuItem* Item)
{
    TCustomForm* form = nullptr;
    for (int i = 0; Screen && i < Screen->FormCount(); ++i)
        if (Item->Menu() && Screen->Forms(i)->Menu() == Item->Menu())
            form = Screen->Forms(i);
    QMenuBar* bar = form && form->HandleAllocated()
        ? zvforms::ImplOf(form)->widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)
        : nullptr;
    if (bar && bar->isVisible())
        for (QAction* a : bar->actions())
            if (a->text() == zvqt::ToQString(Item->Caption())) {
                const QPoint at = bar->mapToGlobal(bar->actionGeometry(a).center());
                return TPoint(at.x(), at.y());
            }
    return TPoint(-1, -1);
}

void ProcessEvents()
{
    const TUserDue user(0);
    RunWaiting();
}

void RunFor(int Ms)
{
    // Ms at the clock's pace, as a timer of the loop keeps it.
    const TUserDue user(static_cast<std::uint64_t>(static_cast<double>(std::max(Ms, 0)) * 1000 * ClockSpeed()));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

bool RunUntil(const std::function<bool()>& Done, int TimeoutMs)
{
    const TUserDue user(TUserDue::Waits);
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > TimeoutMs)
            return false;
        // A worker's call queued meanwhile wakes the wait at once.
        CheckSynchronize(1);
        RunWaiting();
    }
    return true;
}

} // namespace TestInput
