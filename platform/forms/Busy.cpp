#include "platform/forms/Busy.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/Screen.h"

namespace {

int gDepth = 0;

// The user's input to the program's windows, thrown away while busy.
class TInputDiscard : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            // The window system's close box; the program's own closing goes on.
            return e->spontaneous();
        default:
            return false;
        }
    }
};

TInputDiscard* gFilter = nullptr;

// What waits for the program to be free, each with the object it belongs to.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> gAfter;

void RunAfter()
{
    for (auto& entry : std::exchange(gAfter, {})) {
        auto& context = entry.first; // not structured bindings: clang 14 cannot capture those
        auto& call = entry.second;
        if (context)
            QTimer::singleShot(0, context.data(), [context, call = std::move(call)]() mutable {
                // Come round inside the next wait of the same exchange: it waits on for that one.
                if (ProgramBusy())
                    gAfter.emplace_back(context, std::move(call));
                else
                    zvforms::Guard(call);
            });
    }
}

void Engage(bool On)
{
    if (!QCoreApplication::instance())
        return;
    if (On && !gFilter) {
        gFilter = new TInputDiscard;
        qApp->installEventFilter(gFilter);
    } else if (!On && gFilter) {
        delete gFilter;
        gFilter = nullptr;
    }
    zvforms::HoldLoopWake(On);
    if (Screen)
        Screen->SetBusyCursor(On);
}

// What the window system sent meanwhile: paints are made, input is thrown away.
void Drain()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

TBusyScope::TBusyScope()
{
    if (gDepth++ == 0)
        Engage(true);
}

TBusyScope::~TBusyScope()
{
    if (gDepth == 1)
        Drain();
    if (--gDepth == 0) {
        Engage(false);
        RunAfter();
    }
}

TBusyPause::TBusyPause() : FDepth(gDepth)
{
    if (FDepth > 0) {
        Engage(false);
        RunAfter();
    }
    gDepth = 0;
}

TBusyPause::~TBusyPause()
{
    gDepth = FDepth;
    if (FDepth > 0)
        Engage(true);
}

bool ProgramBusy() { return gDepth > 0; }

namespace zvforms {

void AfterBusy(QObject* Context, std::function<void()> Call)
{
    gAfter.emplace_back(Context, std::move(Call));
    if (!ProgramBusy())
        RunAfter();
}

void BusyWait(std::uint64_t Milliseconds)
{
    TBusyScope busy;
    SettleClock(Milliseconds);
    const auto until = std::chrono::steady_clock::now() + ClockWaitDuration(Milliseconds);
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_until(until);
        return;
    }
    // Wakes the loop when the time is up, if nothing else does.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        wake.start(static_cast<int>(left.count()));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace zvforms
