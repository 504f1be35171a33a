#include "platform/forms/UserInput_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "platform/forms/Busy.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/KeyRepeat_p.h"
#include "platform/forms/PressAim_p.h"

namespace {

// One piece of the window system's input to a window of the program, kept during a wait:
// what the event said, made again when it is carried out (the toolkit's events share their
// pointer's state with the events after them).
struct TKept {
    QPointer<QObject> Window;
    QEvent::Type Type = QEvent::None;
    QPointF Pos;                       // the mouse in the window
    Qt::MouseButton Button = Qt::NoButton;
    Qt::MouseButtons Buttons;
    int Key = 0;
    quint32 Scan = 0;
    bool AutoRepeat = false;
    quint64 Time = 0;                  // a key's: the window system's time of it
    std::function<std::unique_ptr<QEvent>()> Make;
    zvforms::TPressAim Aim;            // a press: where it landed when it was made
    unsigned long long Number = 0;     // in the order kept
};

bool IsPress(QEvent::Type t) { return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick; }

// What the user does, as the toolkit hands it on: all that is kept or thrown away.
bool IsUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Close:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

QWidget* WidgetOfWindow(QObject* Window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == Window)
            return w;
    return nullptr;
}

// What the event said, to be made again; Repeat: a key's press is a repeat of a held key.
TKept KeptOf(QObject* Window, const QEvent* e, bool Repeat)
{
    TKept k;
    k.Window = Window;
    k.Type = e->type();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* m = static_cast<const QMouseEvent*>(e);
        k.Pos = m->position();
        k.Button = m->button();
        k.Buttons = m->buttons();
        const QPointF global = m->globalPosition();
        const Qt::KeyboardModifiers mods = m->modifiers();
        const ulong time = m->timestamp();
        const QPointingDevice* device = m->pointingDevice();
        const QEvent::Type type = m->type();
        const QPointF pos = k.Pos;
        const Qt::MouseButton button = k.Button;
        const Qt::MouseButtons buttons = k.Buttons;
        // In its window the scene is the window.
        k.Make = [=] {
            auto c = std::make_unique<QMouseEvent>(type, pos, pos, global, button, buttons, mods, device);
            c->setTimestamp(time);
            return std::unique_ptr<QEvent>(std::move(c));
        };
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* q = static_cast<const QKeyEvent*>(e);
        k.Key = q->key();
        k.Scan = q->nativeScanCode();
        // The toolkit's own mark also takes a key typed twice at one moment for a repeat.
        k.AutoRepeat = Repeat;
        k.Time = q->timestamp();
        const QEvent::Type type = q->type();
        const int key = q->key();
        const Qt::KeyboardModifiers mods = q->modifiers();
        const quint32 scan = q->nativeScanCode(), virt = q->nativeVirtualKey(), nmods = q->nativeModifiers();
        const QString text = q->text();
        const bool rep = k.AutoRepeat;
        const ushort count = q->count();
        const QInputDevice* device = q->device();
        const ulong time = q->timestamp();
        k.Make = [=] {
            auto c = std::make_unique<QKeyEvent>(type, key, mods, scan, virt, nmods, text, rep, count, device);
            c->setTimestamp(time);
            return std::unique_ptr<QEvent>(std::move(c));
        };
        break;
    }
    case QEvent::Wheel: {
        const auto* w = static_cast<const QWheelEvent*>(e);
        const QPointF pos = w->position(), global = w->globalPosition();
        const QPoint pixels = w->pixelDelta(), angle = w->angleDelta();
        const Qt::MouseButtons buttons = w->buttons();
        const Qt::KeyboardModifiers mods = w->modifiers();
        const Qt::ScrollPhase phase = w->phase();
        const bool inverted = w->inverted();
        const Qt::MouseEventSource source = w->source();
        const QPointingDevice* device = w->pointingDevice();
        const ulong time = w->timestamp();
        k.Make = [=] {
            auto c = std::make_unique<QWheelEvent>(pos, global, pixels, angle, buttons, mods, phase, inverted, source, device);
            c->setTimestamp(time);
            return std::unique_ptr<QEvent>(std::move(c));
        };
        break;
    }
    case QEvent::Enter: {
        const auto* n = static_cast<const QEnterEvent*>(e);
        const QPointF pos = n->position(), global = n->globalPosition();
        const QPointingDevice* device = n->pointingDevice();
        k.Make = [=] { return std::unique_ptr<QEvent>(std::make_unique<QEnterEvent>(pos, pos, global, device)); };
        break;
    }
    case QEvent::Close:
        k.Make = [] { return std::unique_ptr<QEvent>(std::make_unique<QCloseEvent>()); };
        break;
    default: {
        const QEvent::Type type = e->type();
        k.Make = [type] { return std::make_unique<QEvent>(type); };
        break;
    }
    }
    return k;
}

// The user's input while the program holds its thread. In a sequence it is thrown away (a
// release is let through when its press came before, so that no key stays drawn pressed). In a
// wait the window system's input to the program's windows is taken in and kept, to be carried
// out when the program is free, as a blocked thread's queue would hold it, with two
// differences: a press is aimed when it is made (one on a control greyed or hidden then does
// nothing), and the repeats of a held key fold into one, as the Windows queue folds them,
// gone once the key is let go.
class TUserInput : public QObject {
public:
    // What was kept before this call: input kept meanwhile (a key held down through the
    // waits of what it does) waits for the next round, so that the loop's own work goes on.
    bool Kept() const { return !FKept.empty(); }

    void CarryOut()
    {
        const unsigned long long upTo = FNext;
        while (!ProgramBusy() && !FKept.empty() && FKept.front().Number < upTo) {
            TKept k = std::move(FKept.front());
            FKept.pop_front();
            if (!k.Window)
                continue;
            // Carried out only on the part it was aimed at, if that still takes it.
            const bool shown = IsPress(k.Type) && k.Button == Qt::LeftButton;
            if (IsPress(k.Type)) {
                const zvforms::TPressAim now = zvforms::AimInWindow(WidgetOfWindow(k.Window), k.Pos.toPoint());
                if (!FPresses.PressCarriedOut(k.Button, k.Aim, now)) {
                    if (shown)
                        zvforms::EndKeptPress();
                    continue;
                }
            } else if (k.Type == QEvent::MouseButtonRelease && !FPresses.ReleaseCarriedOut(k.Button))
                continue;
            // As the window system hands it over: the toolkit gives click focus, enter and
            // leave for such input only.
            const std::unique_ptr<QEvent> e = k.Make();
            FReplaying.push_back(e.get());
            QSpontaneKeyEvent::setSpontaneous(e.get());
            QCoreApplication::instance()->notify(k.Window, e.get());
            FReplaying.pop_back();
            // The control drew the press itself now.
            if (shown)
                zvforms::EndKeptPress();
        }
        if (!FKept.empty() && !ProgramBusy())
            zvforms::CarryOutWhenFree();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The watch sees every event of the program's thread from its start: what is no input
        // (a paint, a timer, a reading handed over by the port) passes at once, without the
        // set-up of the call below.
        return IsUserInput(e->type()) && TakeInput(o, e);
    }

private:
    [[gnu::noinline]] bool TakeInput(QObject* o, QEvent* e)
    {
        const bool replayed = std::find(FReplaying.begin(), FReplaying.end(), e) != FReplaying.end();
        // Whatever becomes of them, the window system's keys tell how long each key is down.
        const bool repeat = e->spontaneous() && !replayed && o->isWindowType() && HeldRepeat(e);
        if (zvforms::InputDiscarded())
            return Discard(e);
        if (!e->spontaneous() || replayed)
            return false;
        // Kept while the program waits, and after it while older input waits to be carried out.
        const bool keep = zvforms::InputHeld() || !FKept.empty();
        if (e->type() == QEvent::ShortcutOverride && keep) {
            // The key goes on to its window as a plain key, to be kept there.
            e->accept();
            return true;
        }
        if (!o->isWindowType())
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (!keep) {
                FPresses.PressPassed(m->button());
                return false;
            }
            const zvforms::TPressAim aim = zvforms::AimInWindow(WidgetOfWindow(o), m->position().toPoint());
            if (FPresses.PressMade(m->button(), aim)) {
                Keep(o, e, aim);
                // Drawn pressed at once where it landed; its click waits with it.
                if (m->button() == Qt::LeftButton && aim.Control)
                    zvforms::ShowKeptPress(const_cast<TControl*>(aim.Control), aim.At.x(), aim.At.y());
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
            FPressed &= ~b;
            if (!FPresses.ReleaseMade(b))
                return true;
            if (keep) {
                Keep(o, e);
                return true;
            }
            return !FPresses.ReleaseCarriedOut(b);
        }
        case QEvent::MouseMove:
            if (!keep)
                return false;
            // Moves fold into the last, as the window system folds them.
            if (!FKept.empty() && FKept.back().Window == o && FKept.back().Type == QEvent::MouseMove
                && FKept.back().Buttons == static_cast<QMouseEvent*>(e)->buttons())
                FKept.pop_back();
            Keep(o, e);
            return true;
        case QEvent::KeyPress: {
            if (!keep)
                return false;
            const auto* k = static_cast<QKeyEvent*>(e);
            if (repeat) {
                // Its release let nothing go.
                const auto fake = std::find_if(FKept.rbegin(), FKept.rend(), [&](const TKept& Kept) {
                    return SameKey(Kept, QEvent::KeyRelease, k) && Kept.Time == k->timestamp();
                });
                if (fake != FKept.rend())
                    FKept.erase(std::next(fake).base());
                if (std::any_of(FKept.begin(), FKept.end(), [&](const TKept& Kept) { return SameKey(Kept, QEvent::KeyPress, k); }))
                    return true;
            }
            Keep(o, e, {}, repeat);
            return true;
        }
        case QEvent::KeyRelease: {
            const auto* k = static_cast<QKeyEvent*>(e);
            FKeys.erase(k->key());
            if (!keep)
                return false;
            if (repeat)
                return true;
            // The key is let go: none of its repeats acts after this.
            FKept.erase(std::remove_if(FKept.begin(), FKept.end(), [&](const TKept& Kept) {
                return SameKey(Kept, QEvent::KeyPress, k) && Kept.AutoRepeat;
            }), FKept.end());
            Keep(o, e);
            return true;
        }
        case QEvent::Wheel:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::Close:
            if (!keep)
                return false;
            Keep(o, e);
            return true;
        default:
            return false;
        }
    }

    void Keep(QObject* Window, const QEvent* e, const zvforms::TPressAim& Aim = {}, bool Repeat = false)
    {
        FKept.push_back(KeptOf(Window, e, Repeat));
        FKept.back().Aim = Aim;
        FKept.back().Number = FNext++;
        // Free already: carried out from the loop, after what is already in line.
        if (!ProgramBusy())
            zvforms::CarryOutWhenFree();
    }

    // A key's press or release that is half of a held key's repeat.
    bool HeldRepeat(const QEvent* e)
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        const auto* k = static_cast<const QKeyEvent*>(e);
        return e->type() == QEvent::KeyPress
            ? FHeld.Pressed(k->key(), k->nativeScanCode(), k->timestamp(), k->isAutoRepeat())
            : FHeld.Released(k->key(), k->nativeScanCode(), k->timestamp(), k->isAutoRepeat());
    }

    static bool SameKey(const TKept& Kept, QEvent::Type Type, const QKeyEvent* k)
    {
        return Kept.Type == Type && Kept.Key == k->key() && Kept.Scan == k->nativeScanCode();
    }

    // The user's input (IsUserInput) while a sequence throws it away: true to drop it.
    bool Discard(QEvent* e)
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
            FPressed |= static_cast<QMouseEvent*>(e)->button();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonRelease: {
            const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
            const bool drop = FPressed & b;
            FPressed &= ~b;
            return drop;
        }
        case QEvent::KeyPress:
            FKeys.insert(static_cast<QKeyEvent*>(e)->key());
            return true;
        case QEvent::KeyRelease:
            return FKeys.erase(static_cast<QKeyEvent*>(e)->key()) > 0;
        case QEvent::Close:
            // The window system's close box; the program's own closing goes on.
            return e->spontaneous();
        case QEvent::Enter:
        case QEvent::Leave:
            return false;
        default:
            // The rest of the user's input (IsUserInput).
            return true;
        }
    }

    std::deque<TKept> FKept;
    unsigned long long FNext = 0;   // the number of the next input kept
    std::vector<const QEvent*> FReplaying;
    zvforms::THeldKeys FHeld;
    zvforms::TPressFollow FPresses;
    // Pressed while a sequence threw the input away.
    Qt::MouseButtons FPressed;
    std::set<int> FKeys;
};

TUserInput* gInput = nullptr;

} // namespace

namespace zvforms {

void WatchUserInput()
{
    if (gInput || !QCoreApplication::instance())
        return;
    gInput = new TUserInput;
    gInput->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(gInput);
}

void CarryOutKeptInput()
{
    if (gInput)
        gInput->CarryOut();
}

bool InputKept() { return gInput && gInput->Kept(); }

} // namespace zvforms
