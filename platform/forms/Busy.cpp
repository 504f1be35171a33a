#include "platform/forms/Busy.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <deque>
#include <thread>
#include <utility>

#include "platform/core/Clock.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/Screen.h"
#include "platform/forms/UserInput_p.h"

namespace {

// Waits and scopes alive: the thread is held.
int gDepth = 0;
// Of them, the sequences the user is told about: input is discarded.
int gSequences = 0;
// Waits the user is shown (TBusyPointer): the hour-glass, input kept.
int gPointers = 0;

// What waits for the program to be free, in its order, each with the object it belongs to.
std::deque<std::pair<QPointer<QObject>, std::function<void()>>> gAfter;
bool gFreePosted = false;

// Once the program is free: first the window system's input kept during the waits, then the
// calls owed, one by one while it stays free. Coming round inside the next wait of the same
// exchange, the calls wait on for that one.
void RunAfter()
{
    if (gFreePosted || !QCoreApplication::instance())
        return;
    gFreePosted = true;
    QTimer::singleShot(0, qApp, [] {
        gFreePosted = false;
        if (ProgramBusy())
            return;
        zvforms::CarryOutKeptInput();
        while (!ProgramBusy() && !gAfter.empty()) {
            auto after = std::move(gAfter.front());
            gAfter.pop_front();
            if (after.first)
                zvforms::Guard(after.second);
        }
    });
}

void HoldThread(bool On)
{
    if (QCoreApplication::instance())
        zvforms::HoldLoopWake(On);
}

// A sequence throws the user's input away (UserInput.cpp) under the hour-glass; a wait the
// user is shown keeps it under the hour-glass.
void ShowBusyCursor()
{
    if (Screen)
        Screen->SetBusyCursor(gSequences > 0 || gPointers > 0);
}

// What the window system sent meanwhile: paints are made.
void Drain()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void Hold()
{
    zvforms::WatchUserInput();
    if (gDepth++ == 0)
        HoldThread(true);
}

void Release()
{
    if (gDepth == 1)
        Drain();
    if (--gDepth == 0) {
        HoldThread(false);
        RunAfter();
    }
}

// One wait of the main thread.
class THeldThread {
public:
    THeldThread() { Hold(); }
    ~THeldThread() { Release(); }
    THeldThread(const THeldThread&) = delete;
    THeldThread& operator=(const THeldThread&) = delete;
};

} // namespace

TBusyScope::TBusyScope()
{
    Hold();
    ++gSequences;
    ShowBusyCursor();
}

TBusyScope::~TBusyScope()
{
    // Released first, so that what the last wait left in the queue is drained while the
    // sequence still discards it.
    Release();
    --gSequences;
    ShowBusyCursor();
}

TBusyPause::TBusyPause() : FDepth(gDepth), FSequences(gSequences), FPointers(gPointers)
{
    if (FDepth > 0)
        HoldThread(false);
    gDepth = 0;
    gSequences = 0;
    gPointers = 0;
    ShowBusyCursor();
    // What waits to be carried out goes on under the box, as a blocked thread's queue would.
    RunAfter();
}

TBusyPause::~TBusyPause()
{
    gDepth = FDepth;
    gSequences = FSequences;
    gPointers = FPointers;
    if (FDepth > 0)
        HoldThread(true);
    ShowBusyCursor();
}

TBusyPointer::TBusyPointer()
{
    ++gPointers;
    ShowBusyCursor();
}

TBusyPointer::~TBusyPointer()
{
    --gPointers;
    ShowBusyCursor();
}

bool ProgramBusy() { return gDepth > 0; }

namespace zvforms {

bool InputHeld() { return gDepth > 0 && gSequences == 0; }

bool InputDiscarded() { return gSequences > 0; }

void CarryOutWhenFree() { RunAfter(); }

void AfterBusy(QObject* Context, std::function<void()> Call)
{
    gAfter.emplace_back(Context, std::move(Call));
    if (!ProgramBusy())
        RunAfter();
}

void BusyWait(std::uint64_t Milliseconds)
{
    THeldThread held;
    SettleClock(Milliseconds);
    const TMainThreadWait paced(Milliseconds);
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
