/*
 * Reads the state of a control's window from Qt, copies the primary screen into a bitmap, and
 * holds one process-wide callback for repaint requests. WatchChanges stores that callback and
 * zvforms::ChangeAsked calls it. WaitExposed polls WindowOf, which asks Qt afresh on each call, so
 * a result is a snapshot.
 */
#include "platform/forms/TestScreen.h"

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/TestInput.h"
#include "platform/graphics/QtGraphics_p.h"

namespace {
std::function<void(TControl*)>& ChangeWatch()
{
    static std::function<void(TControl*)> watch;
    return watch;
}
} // namespace

void zvforms::ChangeAsked(TControl* Control)
{
    if (!ChangeWatch())
        return;
    // A copy: the watch may stop itself.
    const auto watch = ChangeWatch();
    watch(Control);
}

namespace TestScreen {

void WatchChanges(std::function<void(TControl* Control)> Watch)
{
    ChangeWatch() = std::move(Watch);
}

TNativeWindow WindowOf(TWinControl* Control)
{
    TNativeWindow r;
    if (!Control || !Control->HandleAllocated())
        return r;
    QWidget* w = zvforms::ImplOf(Control)->widget;
    // A child control has no top-level window of its own, so Exists, Exposed and Active describe
    // the window around it, while Visible and Focused describe the control's own widget.
    QWindow* native = w->window()->windowHandle();
    r.Exists = native != nullptr;
    r.TopLevel = w->isWindow();
    r.Visible = w->isVisible();
    r.Exposed = native && native->isExposed();
    r.Active = native && QGuiApplication::focusWindow() == native;
    r.Focused = r.Active && QApplication::focusWidget() == w;
    r.Bounds = TestInput::ShownWindowRect(Control);
    return r;
}

bool WaitExposed(TWinControl* Control, int Ms)
{
    QElapsedTimer t;
    t.start();
    while (!WindowOf(Control).Exposed && t.elapsed() < Ms)
        TestInput::RunFor(10);
    // Asked again because the loop also ends when the time is up.
    if (!WindowOf(Control).Exposed)
        return false;
    // The paint the exposure asked for, and the display server's copy of it.
    Control->Update();
    TestInput::RunFor(50);
    return true;
}

void Grab(TBitmap* Bitmap)
{
    // Emptied first, so both early returns leave no older picture behind.
    Bitmap->SetSize(0, 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QImage shown = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.isNull())
        return;
    Bitmap->SetSize(shown.width(), shown.height());
    zvqt::DrawImageOn(Bitmap->Canvas(), QRect(QPoint(0, 0), shown.size()), shown);
}

} // namespace TestScreen
