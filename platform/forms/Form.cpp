/*
 * Runs a top-level form on a toolkit window, with the form's own fields as the truth and the
 * widget as their copy. Setters change the fields, then SyncWidget pushes caption, flags, size,
 * colours and menu bar to the window; BoundsChanged does the smaller part for size and place, and
 * FImpl->syncing marks changes the form makes itself. SetVisible creates, places, syncs and shows,
 * in that order, and RunModal wraps it in a nested event loop or a scripted answer that
 * FModalResult decides. FocusControl moves the active control with its exit and enter calls, and
 * PaintTo draws the form and a frame of its own onto a canvas.
 */
#include "platform/forms/Form.h"

#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/Menus.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/Screen.h"

using namespace zvqt;
using namespace zvforms;

// Climbs the Parent chain to its root, so a form without a parent yields itself. The result is
// null when Control is null or when the root is not a form, as with a control not yet placed on
// one.
TCustomForm* GetParentForm(TControl* Control)
{
    TControl* c = Control;
    while (c && c->Parent())
        c = c->Parent();
    return dynamic_cast<TCustomForm*>(c);
}

void SetForegroundWindow(TCustomForm* Form)
{
    // A form without a handle or with a hidden window is left alone: this call neither creates nor
    // shows anything.
    if (!Form || !Form->HandleAllocated() || !zvforms::ImplOf(Form)->widget->isVisible())
        return;
    QWidget* w = zvforms::ImplOf(Form)->widget;
    w->raise();
    w->activateWindow();
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>())
{
    // A new form starts hidden, so that SetVisible(true) finds a change to make and runs the whole
    // showing sequence.
    FVisible = false;
    FControlStyle |= csAcceptsControls;
    FWidth = 320;
    FHeight = 240;
    if (Screen)
        Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    if (FMenu) {
        // Menu items die with the form's components after this: they must not call back.
        FMenu->OnChange = nullptr;
        // The form drops its own registration as well, since the menu may outlive it and must not
        // notify a destroyed form.
        FMenu->RemoveFreeNotification(this);
        FMenu = nullptr;
    }
    // OnDestroy fires while the form is still in the Screen's list and may still be the main form,
    // so a handler finds both as they were; the menu is already detached by then.
    Guard([&] { FireEvent(OnDestroy, this); }, this);
    if (Screen)
        Screen->RemoveForm(this);
    if (Application && Application->MainForm() == this)
        Application->SetMainForm(nullptr);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // The menu is not owned through FMenu. When it is freed elsewhere, this clears the pointer
    // before SyncWidget runs, which would otherwise read the items of a dying menu.
    if (Operation == TOperation::opRemove && AComponent == FMenu) {
        FMenu = nullptr;
        if (HandleAllocated())
            SyncWidget();
    }
}

void TCustomForm::DoCreate()
{
    if (FCreated)
        return;
    // Set before the event fires: a handler that shows the form comes back here through SetVisible
    // and must not start OnCreate a second time.
    FCreated = true;
    Guard([&] { FireEvent(OnCreate, this); }, this);
}

// ---------------------------------------------------------------- frame metrics

int TCustomForm::FrameWidth() const
{
    switch (FBorderStyle) {
    case bsNone: return 0;
    case bsSizeable:
    case bsSizeToolWin: return 4;
    default: return 3;
    }
}

int TCustomForm::CaptionHeight() const
{
    switch (FBorderStyle) {
    case bsNone: return 0;
    case bsToolWindow:
    case bsSizeToolWin: return 16;
    default: return 19;
    }
}

// A menu without items takes no room. ClientRect, ClientOrigin and the widget's size all count on
// this one value, so they must change together.
int TCustomForm::MenuHeight() const { return FMenu && FMenu->Items()->Count() > 0 ? 19 : 0; }

// The client area is what the outer size leaves after both borders, the caption and the menu, and
// never less than zero. A bsSizeable form of 320 x 240 without a menu has 320 - 8 = 312 by 240 - 8
// - 19 = 213; a menu with items lowers the height to 194.
TRect TCustomForm::ClientRect() const
{
    const int f = FrameWidth();
    return TRect(0, 0, std::max(0, FWidth - 2 * f), std::max(0, FHeight - 2 * f - CaptionHeight() - MenuHeight()));
}

TPoint TCustomForm::ClientOrigin() const
{
    const int f = FrameWidth();
    return TPoint(FLeft + f, FTop + f + CaptionHeight() + MenuHeight());
}

void TCustomForm::SetBorderIcons(TBorderIcons v) { SetAndSync(FBorderIcons, v); }

void TCustomForm::SetBorderStyle(TFormBorderStyle v)
{
    if (v == FBorderStyle)
        return;
    // The client area keeps its size; the frame around it changes.
    const int cw = ClientWidth(), ch = ClientHeight();
    // The client size had to be read before this assignment, because the frame metrics follow
    // FBorderStyle. Going from bsSizeable at 320 x 240 to bsNone, without a menu, gives outer
    // bounds of 312 x 213.
    FBorderStyle = v;
    SetBounds(FLeft, FTop, cw + 2 * FrameWidth(), ch + 2 * FrameWidth() + CaptionHeight() + MenuHeight());
    if (HandleAllocated())
        SyncWidget();
}

void TCustomForm::SetWindowState(TWindowState v)
{
    if (v == FWindowState)
        return;
    FWindowState = v;
    // The event depends on the main form's state alone, so it fires before the window is minimised
    // and even when the form is hidden.
    if (v == wsMinimized && Application && Application->MainForm() == this)
        Guard([] { FireEvent(Application->OnMinimize, Application); }, this);
    // For a hidden form only the field changes here; the window is not touched, as these show
    // calls would bring it up.
    if (HandleAllocated() && FVisible) {
        if (v == wsMinimized)
            FImpl->widget->showMinimized();
        else if (v == wsMaximized)
            FImpl->widget->showMaximized();
        else
            FImpl->widget->showNormal();
    }
}

void TCustomForm::SetMenu(TMainMenu* v)
{
    if (v == FMenu)
        return;
    const int cw = ClientWidth(), ch = ClientHeight();
    // The old menu has to let go first: its OnChange holds this form's pointer and would go on
    // syncing the form for a menu it no longer shows.
    if (FMenu) {
        FMenu->RemoveFreeNotification(this);
        FMenu->OnChange = nullptr;
    }
    FMenu = v;
    if (v) {
        v->FreeNotification(this);
        // The form takes the menu's single OnChange for itself, so that edited items rebuild the
        // menu bar. A menu can therefore serve one form at a time.
        v->OnChange = [this](TObject*) {
            if (HandleAllocated())
                SyncWidget();
        };
    }
    // The client size measured under the old menu is kept and the outer height follows: a first
    // menu with items makes the form 19 pixels taller.
    SetBounds(FLeft, FTop, cw + 2 * FrameWidth(), ch + 2 * FrameWidth() + CaptionHeight() + MenuHeight());
    if (HandleAllocated())
        SyncWidget();
}

// ---------------------------------------------------------------- auto size

void TCustomForm::SetAutoSize(bool v)
{
    if (v == FAutoSize)
        return;
    FAutoSize = v;
    if (v)
        AdjustSize();
    // Needed even if the size stayed the same, because UserSizeable depends on FAutoSize and
    // decides the maximise button and the fixed size of the window. Switching off keeps the last
    // size.
    if (HandleAllocated())
        SyncWidget();
}

void TCustomForm::AdjustSize()
{
    if (!FAutoSize)
        return;
    // Free children give the extent; bars aligned to an edge add their thickness beside
    // it (a status bar stays below the panels, not over them); client-aligned children
    // fill whatever is left. A direction nothing sizes keeps its client size.
    int w = 0, h = 0, left = 0, right = 0, top = 0, bottom = 0;
    bool sizedW = false, sizedH = false;
    for (TControl* c : FControls) {
        if (!c->Visible())
            continue;
        switch (c->Align()) {
        case alNone:
        case alCustom:
            w = std::max(w, c->Left() + c->Width());
            h = std::max(h, c->Top() + c->Height());
            sizedW = sizedH = true;
            break;
        case alTop: top += c->Height(); sizedH = true; break;
        case alBottom: bottom += c->Height(); sizedH = true; break;
        case alLeft: left += c->Width(); sizedW = true; break;
        case alRight: right += c->Width(); sizedW = true; break;
        case alClient: break;
        }
    }
    if (!sizedW && !sizedH)
        return;
    // With a free child ending at x = 85 and an alRight bar 20 wide, w is max(85, 0) + 20 = 105.
    // Left and top bars overlap the free extent, since free children are placed in coordinates
    // that already include them; right and bottom bars are added after it.
    w = sizedW ? std::max(w, left) + right : ClientWidth();
    h = sizedH ? std::max(h, top) + bottom : ClientHeight();
    const int f = FrameWidth();
    // The computed client size is turned back into outer bounds, the reverse of ClientRect. The
    // qualified call goes straight to TControl's version without virtual dispatch.
    TControl::SetBounds(FLeft, FTop, w + 2 * f, h + 2 * f + CaptionHeight() + MenuHeight());
}

// ---------------------------------------------------------------- widget

void TCustomForm::CreateWidget()
{
    auto* w = new WindowWidget(this, nullptr);
    // Closing the window must not delete the widget, because FImpl->widget is used again at the
    // next show.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    FImpl->widget = w;
    FImpl->native = false;
}

void TCustomForm::SyncWidget()
{
    QWidget* w = FImpl->widget;
    if (!w)
        return;
    // While this is set, BoundsChanged leaves the widget alone, so a size change that comes back
    // during the sync does not start another one.
    FImpl->syncing = true;
    w->setWindowTitle(ToQString(FText));
    Qt::WindowFlags flags = Qt::Window;
    if (FBorderStyle == bsNone)
        flags |= Qt::FramelessWindowHint;
    else {
        // CustomizeWindowHint switches off the toolkit's default title bar buttons, so that just
        // the ones added below appear.
        flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (FBorderIcons & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((FBorderIcons & biMinimize) && FBorderStyle != bsDialog)
            flags |= Qt::WindowMinimizeButtonHint;
        // Narrower than the minimise test: a tool window, or a form sized by its contents, gets no
        // maximise button. PaintFrame uses the same condition for greying its box.
        if ((FBorderIcons & biMaximize) && FBorderStyle == bsSizeable && UserSizeable())
            flags |= Qt::WindowMaximizeButtonHint;
        if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
            flags |= Qt::Tool;
        if (FBorderStyle == bsDialog)
            flags |= Qt::Dialog;
    }
    // A modal window is a dialog to the window system: kept in front of the window it belongs to.
    if (FModal && (flags & Qt::WindowType_Mask) == Qt::Window)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    if (FFormStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides a window that is on screen, so its visibility is read first and
    // restored after. Comparing the flags beforehand spares an unchanged window that hide and
    // show.
    const bool vis = w->isVisible();
    if (w->windowFlags() != flags) {
        w->setWindowFlags(flags);
        if (vis)
            w->show();
    }
    ApplyWindowSize();
    w->move(FLeft, FTop);
    ApplyPalette(this, w, clWindow, FFont->Color());

    // The menu bar mirrors the main menu.
    QMenuBar* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (MenuHeight() > 0) {
        if (!bar)
            bar = new QMenuBar(w);
        // The existing bar is reused but its entries are built anew each time, as they hold
        // pointers to menu items that may have changed or gone since.
        bar->clear();
        TMenuItem* root = FMenu->Items();
        for (int i = 0; i < root->Count(); ++i) {
            TMenuItem* top = root->Items(i);
            if (!top->Visible())
                continue;
            if (top->Count() > 0) {
                QMenu* m = bar->addMenu(ToQString(top->Caption()));
                m->setEnabled(top->Enabled());
                zvforms::FillMenu(m, top);
            } else {
                QAction* a = bar->addAction(ToQString(top->Caption()));
                a->setEnabled(top->Enabled());
                // The action is also the connection's context, so the connection ends with the
                // action when the bar is rebuilt. The lambda keeps a bare item pointer, which must
                // stay valid until then.
                QObject::connect(a, &QAction::triggered, a, [top] { top->Click(); });
            }
        }
        ApplyPalette(this, bar, clMenu, clMenuText);
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Window, ToQColor(clMenu));
        pal.setColor(QPalette::Button, ToQColor(clMenu));
        bar->setPalette(pal);
        bar->setAutoFillBackground(true);
        bar->setGeometry(0, 0, ClientWidth(), MenuHeight());
        bar->show();
    } else if (bar) {
        // The bar is kept hidden for reuse when the menu has items again.
        bar->hide();
    }
    FImpl->syncing = false;
}

bool TCustomForm::UserSizeable() const
{
    // A form sized by its contents keeps the size they give it.
    return (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) && !FAutoSize;
}

void TCustomForm::ApplyWindowSize()
{
    // The window system lets the user drag the frame only between these limits.
    QWidget* w = FImpl->widget;
    // The widget covers the client area and the menu bar but not the frame, which the window
    // system draws. A bsSizeable form of 320 x 240 with a menu has a client of 312 x 194 and a
    // widget of 312 x 213.
    const QSize client(ClientWidth(), ClientHeight() + MenuHeight());
    if (UserSizeable()) {
        // Undoes an earlier setFixedSize, which pins both limits; without this a form turned
        // sizeable could still not be dragged.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->resize(client);
    } else {
        w->setFixedSize(client);
    }
}

void TCustomForm::BoundsChanged()
{
    // The guard keeps out bounds that change during a sync, and setting the flag here does the
    // same for the resize and move below.
    if (HandleAllocated() && !FImpl->syncing) {
        FImpl->syncing = true;
        QWidget* w = FImpl->widget;
        ApplyWindowSize();
        w->move(FLeft, FTop);
        if (auto* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
            bar->setGeometry(0, 0, ClientWidth(), MenuHeight());
        FImpl->syncing = false;
    }
    // Children are laid out again even when there is no widget, since their places depend on the
    // form's bounds alone.
    Realign();
}

void TCustomForm::SetVisible(bool v)
{
    // Hiding a hidden form does nothing, but showing one marked visible goes on if its window is
    // missing or not on screen, for example after the window was hidden behind the form's back.
    if (v == FVisible && (!v || (HandleAllocated() && FImpl->widget->isVisible())))
        return;
    if (v) {
        // OnCreate comes before the handle and the placement, so a size set by its handler is the
        // one that gets centred and shown.
        DoCreate();
        HandleNeeded();
        if (FPosition == poScreenCenter || FPosition == poDesktopCenter || FPosition == poMainFormCenter
            || FPosition == poOwnerFormCenter) {
            TCustomForm* ref = nullptr;
            if (FPosition == poMainFormCenter && Application)
                ref = Application->MainForm();
            if (FPosition == poOwnerFormCenter)
                ref = dynamic_cast<TCustomForm*>(Owner());
            // Centres on the reference form, or on the screen when there is none or it is this
            // form. For a reference at Left 100 with width 800 and a form 320 wide, Left becomes
            // 100 + 480 / 2 = 340. This runs at each actual show, so a centred form loses a place
            // set while hidden.
            if (ref && ref != this)
                TControl::SetBounds(ref->Left() + (ref->Width() - FWidth) / 2, ref->Top() + (ref->Height() - FHeight) / 2,
                                    FWidth, FHeight);
            else if (Screen)
                TControl::SetBounds((Screen->Width() - FWidth) / 2, (Screen->Height() - FHeight) / 2, FWidth, FHeight);
        }
        FVisible = true;
        SyncWidget();
        FImpl->widget->show();
        if (Screen)
            Screen->SetActiveForm(this);
        Guard([&] { FireEvent(OnShow, this); }, this);
        // Checked after OnShow, so that a control the handler chose keeps the focus.
        if (!FActiveControl)
            SelectNext(nullptr, true, true);
    } else {
        // Capture is released while the form still counts as visible, so that no control inside
        // goes on holding the mouse for a hidden window.
        CancelMouseCaptureWithin(this);
        FVisible = false;
        if (HandleAllocated())
            FImpl->widget->hide();
        Guard([&] { FireEvent(OnHide, this); }, this);
    }
}

bool TCustomForm::Active() const { return Screen && Screen->ActiveForm() == this; }

void TCustomForm::WindowActivated() { FireEvent(OnActivate, this); }

void TCustomForm::WindowDeactivated(TWinControl* NowActive)
{
    // The user turned to another window: a list left dropped would lie over it, and the
    // button's release may never come here.
    SendCancelMode(NowActive);
    CancelMouseCaptureWithin(this);
    FireEvent(OnDeactivate, this);
}

void TCustomForm::SendCancelMode(TControl* Sender)
{
    if (FActiveControl)
        FActiveControl->CMCancelMode(Sender);
}

// ---------------------------------------------------------------- focus

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (Control == FActiveControl)
        return;
    // Null is accepted and leaves the form without an active control. A control from elsewhere is
    // refused here because FocusControl does not check.
    if (Control && !ContainsControl(Control))
        throw EInvalidOperation("Invalid parameter: the control is not on this form");
    FocusControl(Control);
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    // Focusing the form itself means having no active control.
    if (Control == this)
        Control = nullptr;
    TWinControl* old = FActiveControl;
    if (Control != old) {
        // Changed before the handlers run, so that an exit or enter handler already sees the new
        // control and may itself call FocusControl.
        FActiveControl = Control;
        // An exit handler that hides or disables the control holding the window system's
        // focus makes the window system move it on its own: no focus change of the form's.
        int& changing = zvforms::ImplOf(this)->changingFocus;
        // A count rather than a flag, because a handler can move the focus again and nest this
        // call. TDone lowers it on leaving the block, also when a handler throws.
        ++changing;
        struct TDone {
            int& Count;
            ~TDone() { --Count; }
        } done{changing};
        // Leave the old control and the containers that do not hold the new one.
        for (TWinControl* c = old; c && c != this && !(Control && c->ContainsControl(Control)); c = c->Parent())
            c->DoExit();
        // Containers are gathered from the inside out and entered in reverse, outermost first.
        // Moving from an edit in panel A to one in panel B, both inside panel C, exits the first
        // edit and A, then enters B and the second edit; C holds both and hears nothing.
        std::vector<TWinControl*> entered;
        for (TWinControl* c = Control; c && c != this && !(old && c->ContainsControl(old)); c = c->Parent())
            entered.push_back(c);
        for (auto it = entered.rbegin(); it != entered.rend(); ++it)
            (*it)->DoEnter();
    }
    // The second test drops out when a handler has moved the focus on, so the older call does not
    // pull it back. With an unchanged control the handlers are skipped but the widget still
    // receives the focus.
    if (Control && Control == FActiveControl && Control->HandleAllocated()) {
        zvforms::ImplOf(Control)->settingFocus = true;
        zvforms::ImplOf(Control)->widget->setFocus(Qt::OtherFocusReason);
        zvforms::ImplOf(Control)->settingFocus = false;
    }
}

// Returns true when the form has used the key. Keys with Alt, and Ctrl+Tab, are left to others;
// Tab moves across the form, backwards with Shift, while the arrows move within the active
// control's parent.
bool TCustomForm::DialogKey(Word Key, TShiftState Shift)
{
    if (Shift & ssAlt)
        return false;
    switch (Key) {
    case VK_TAB:
        if (Shift & ssCtrl)
            return false;
        SelectNext(FActiveControl, !(Shift & ssShift), true);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent()) {
            FActiveControl->Parent()->SelectNext(FActiveControl, Key == VK_RIGHT || Key == VK_DOWN, false);
            return true;
        }
        return false;
    case VK_RETURN:
    case VK_ESCAPE:
        return CMDialogKey(Key, Shift);
    default:
        return false;
    }
}

// ---------------------------------------------------------------- closing and modal

bool TCustomForm::CloseQuery()
{
    // Closing is allowed unless a handler says otherwise, so a form without OnCloseQuery can
    // close.
    bool can = true;
    Guard([&] { FireEvent(OnCloseQuery, this, can); }, this);
    return can;
}

void TCustomForm::Close()
{
    // A modal form is not hidden here: the result is set and RunModal, which watches it, does the
    // hiding. OnClose does not fire on this path.
    if (FModal) {
        if (CloseQuery())
            FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    Guard([&] { FireEvent(OnClose, this, action); }, this);
    if (action == caNone)
        return;
    if (action == caMinimize) {
        SetWindowState(wsMinimized);
        return;
    }
    Hide();
    // The main form ends the application whatever else the action asked for, so caFree does not
    // reach Release for it.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    if (action == caFree)
        Release();
}

void TCustomForm::Release()
{
    Hide();
    auto* self = this;
    // Deletion waits for the event loop, because Release may be called from a handler of this very
    // form, whose code still has to return through it.
    QTimer::singleShot(0, qApp, [self] { delete self; });
}

TModalResult TCustomForm::ShowModal()
{
    TModalRequest req;
    req.Kind = TModalKind::Form;
    req.Caption = FText;
    // Without an Answered callback, a scripted answer still shows the form briefly, with or
    // without an action.
    return RunModal(req, nullptr);
}

TModalResult TCustomForm::ShowModalAs(const TModalRequest& Request,
                                      const std::function<void(const TModalAnswer&)>& Answered)
{
    // An empty function stands in for a missing callback: RunModal tests whether there is one, and
    // so can take a scripted answer without showing the form.
    return RunModal(Request, Answered ? Answered : [](const TModalAnswer&) {});
}

TModalResult TCustomForm::RunModal(TModalRequest Request, const std::function<void(const TModalAnswer&)>& Answered)
{
    // Refuses a form that is already modal or on screen, since Block has to set up the window
    // before it is shown.
    if (FModal || (FVisible && HandleAllocated() && FImpl->widget->isVisible()))
        throw EInvalidOperation("Cannot make a visible window modal");
    DoCreate();
    Request.Form = this;
    // The window that was active is active again when the box closes, so that what it does
    // next (another box, the keys) goes to it.
    TCustomForm* before = Screen ? Screen->ActiveForm() : nullptr;
    auto giveBack = [&] {
        if (!Screen || Screen->ActiveForm() != this)
            return;
        // The earlier form may have been destroyed while the box was open, so its pointer is only
        // compared with the Screen's list and not followed.
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i) == before && before != this)
                Screen->SetActiveForm(before);
    };
    // Set by the callback below, it tells a box the user answered from an answer that came out of
    // the script without the loop having run.
    bool real = false;
    TModalAnswer cancel;
    cancel.Result = mrCancel;
    TModalAnswer ans = ModalScript::Run(
        Request,
        [&] {
            real = true;
            FModalResult = mrNone;
            FModal = true;
            // FModal is set before this, as the SyncWidget inside Block reads it to make the
            // window a dialog.
            Block(before);
            Show();
            // The box takes the keys at once: a window system may leave them with the window
            // a box just closed gave them back to.
            FImpl->widget->raise();
            FImpl->widget->activateWindow();
            QEventLoop loop;
            QTimer poll;
            // FModalResult is a plain field that signals nothing when set, so a timer looks at it
            // every 20 milliseconds. The loop also ends when the window is gone or hidden, or the
            // application is terminating, so that it cannot wait for an answer that will not come.
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (FModalResult != mrNone || !FImpl->widget || !FImpl->widget->isVisible() || (Application && Application->Terminated()))
                    loop.quit();
            });
            poll.start(20);
            loop.exec();
            FModal = false;
            TModalAnswer a;
            // A box that went away without a result counts as cancelled.
            a.Result = FModalResult == mrNone ? mrCancel : FModalResult;
            Hide();
            Unblock();
            giveBack();
            return a;
        },
        cancel);
    if (real)
        return ans.Result;
    if (Answered && !ans.Action) {
        // Answered as a box is answered: its answer, the form never shown.
        Answered(ans);
        return ans.Result;
    }
    // Scripted: the form is shown for the script's action, then closed with its result.
    FModalResult = mrNone;
    // Lets the script's action call Close as a user would: it then sets mrCancel instead of
    // running the non-modal closing path.
    FModal = true;
    Show();
    if (ans.Action)
        Guard([&] { ans.Action(this); }, this);
    // A result the action left on the form wins over the one in the answer.
    const TModalResult r = FModalResult != mrNone ? FModalResult : ans.Result;
    FModal = false;
    Hide();
    giveBack();
    FModalResult = r;
    return r;
}

void TCustomForm::Block(TCustomForm* Owner)
{
    // Set before the window is mapped: the window system reads both then.
    HandleNeeded();
    SyncWidget();
    QWidget* w = FImpl->widget;
    w->setWindowModality(Qt::ApplicationModal);
    // Asking for the id makes the toolkit create the native window now; before that windowHandle()
    // may be null and the next call to it would fail.
    w->winId();
    if (!Owner && Application)
        Owner = Application->MainForm();
    // A box with no usable owner, or one that would own itself, gets no transient parent.
    QWindow* owner = Owner && Owner != this && Owner->HandleAllocated() ? zvforms::ImplOf(Owner)->widget->windowHandle() : nullptr;
    w->windowHandle()->setTransientParent(owner);
}

void TCustomForm::Unblock()
{
    // The widget may have gone while the loop ran, which is one of the reasons it ends.
    QWidget* w = FImpl->widget;
    if (!w)
        return;
    w->setWindowModality(Qt::NonModal);
    if (w->windowHandle())
        w->windowHandle()->setTransientParent(nullptr);
}

// ---------------------------------------------------------------- painting

void TCustomForm::Paint() { Guard([&] { FireEvent(OnPaint, this); }, this); }

void TCustomForm::PaintControl(TCanvas* Canvas)
{
    TWinControl::PaintControl(Canvas);
    // The form's canvas borrows the target surface for this one pass. It is flushed and then
    // unbound, so that drawing does not reach a surface whose painting is over, and the font is
    // assigned anew so that a handler's change does not carry into the next pass.
    ShareSurface(FCanvas.get(), Canvas);
    FCanvas->Font()->Assign(FFont.get());
    Paint();
    FlushCanvas(FCanvas.get());
    BindCanvas(FCanvas.get(), nullptr);
}

// X and Y are the outer top left corner. The borders and caption take the sizes from FrameWidth
// and CaptionHeight, so the client picture PaintTo adds fits inside.
void TCustomForm::PaintFrame(TCanvas* C, int X, int Y)
{
    const int f = FrameWidth();
    const TRect outer(X, Y, X + FWidth, Y + FHeight);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(outer);
    if (f > 0) {
        TRect r = outer;
        C->DrawEdge(r, EDGE_RAISED, BF_RECT);
    }
    const int ch = CaptionHeight();
    if (ch <= 0)
        return;
    const TRect cap(X + f, Y + f, X + FWidth - f, Y + f + ch - 1);
    // Caption bar: the active caption colour running into its gradient colour.
    const TColor c1 = ColorToRGB(clActiveCaption), c2 = ColorToRGB(clGradientActiveCaption);
    const int w = std::max(1, cap.Width());
    // One column per pixel, each channel mixed by i / w: with red going from 0 to 100 over 200
    // pixels, column 50 gets 100 * 50 / 200 = 25. Multiplying before dividing keeps the integer
    // steps from vanishing.
    for (int i = 0; i < w; ++i) {
        const int r = GetRValue(c1) + (GetRValue(c2) - GetRValue(c1)) * i / w;
        const int g = GetGValue(c1) + (GetGValue(c2) - GetGValue(c1)) * i / w;
        const int b = GetBValue(c1) + (GetBValue(c2) - GetBValue(c1)) * i / w;
        C->Brush()->SetColor(RGB(r, g, b));
        C->FillRect(TRect(cap.Left + i, cap.Top, cap.Left + i + 1, cap.Bottom));
    }
    C->Font()->SetName("Tahoma");
    C->Font()->SetHeight(-11);
    C->Font()->SetStyle(fsBold);
    C->Font()->SetColor(clCaptionText);
    C->Brush()->SetStyle(bsClear);
    // The 60 pixels at the right stay clear of the buttons, which reach 2 + 16 + 2 + 16 + 16 = 52
    // pixels in from the edge.
    TRect tr(cap.Left + 4, cap.Top, cap.Right - 60, cap.Bottom);
    C->DrawText(FText, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // Caption buttons, right to left: close, maximise, minimise.
    int bx = cap.Right - 2 - 16;
    const int by = cap.Top + 2, bh = ch - 5;
    // A form that cannot be maximised shows that box greyed, as the window system does.
    const bool canMaximise = (FBorderIcons & biMaximize) && FBorderStyle == bsSizeable && UserSizeable();
    // Draws one box at bx and then moves bx left, so the calls must come in the order close,
    // maximise, minimise. The close box leaves a gap of 2 (step 18), the other two touch (step
    // 16).
    auto button = [&](int kind) {
        TRect b(bx, by, bx + 16, by + bh);
        const TColor glyph = kind == 1 && !canMaximise ? clGrayText : clBtnText;
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(clBtnFace);
        C->FillRect(b);
        TRect e = b;
        C->DrawEdge(e, EDGE_RAISED, BF_RECT);
        C->Pen()->SetColor(clBtnText);
        C->Pen()->SetWidth(1);
        const int cx = b.Left + 4, cy = b.Top + 3;
        if (kind == 0) { // close: a cross
            // Seven rows of two-pixel blocks, one diagonal running right and the other left; they
            // meet in row 3, where both cover cx + 3 to cx + 5.
            for (int i = 0; i < 7; ++i) {
                C->Brush()->SetColor(clBtnText);
                C->FillRect(TRect(cx + i, cy + i, cx + i + 2, cy + i + 1));
                C->FillRect(TRect(cx + 6 - i, cy + i, cx + 8 - i, cy + i + 1));
            }
        } else if (kind == 1) { // maximise: a window
            C->Brush()->SetColor(glyph);
            C->FrameRect(TRect(cx, cy, cx + 9, cy + 8));
            C->FillRect(TRect(cx, cy + 1, cx + 9, cy + 2));
        } else { // minimise: a bar
            C->Brush()->SetColor(clBtnText);
            C->FillRect(TRect(cx + 1, cy + 6, cx + 7, cy + 8));
        }
        bx -= kind == 0 ? 18 : 16;
    };
    if (FBorderIcons & biSystemMenu) {
        button(0);
        // Either icon brings both boxes; the maximise box is greyed when the form cannot use it.
        if (FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin
            && (FBorderIcons & (biMinimize | biMaximize))) {
            button(1);
            button(2);
        }
    }
    C->Font()->SetStyle(0);
}

void TCustomForm::PaintTo(TCanvas* Canvas, int X, int Y)
{
    if (!Canvas)
        return;
    PaintFrame(Canvas, X, Y);
    // A form never shown can be painted too: its widget is created and synced here but not put on
    // screen.
    HandleNeeded();
    QWidget* w = FImpl->widget;
    if (!w)
        return;
    FImpl->syncing = true;
    SyncWidget();
    FImpl->syncing = false;
    QImage img(w->size(), QImage::Format_RGB32);
    // The render call below asks for the children without the window background, so the form's
    // colour is laid down first.
    img.fill(ToQColor(FColor));
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    const int f = FrameWidth();
    // Offset by border and caption but not by the menu height, because the menu bar is a child of
    // the widget and already in the image.
    DrawImageOn(Canvas, QRect(X + f, Y + f + CaptionHeight(), img.width(), img.height()), img);
}
