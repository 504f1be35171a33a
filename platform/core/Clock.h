#pragma once
// The platform's one clock. Every platform wait (Sleep, event and thread waits)
// and tick count goes through it, so a test can speed all of them up at once
// instead of changing the program's wait times. By default it is real time.
#include <chrono>
#include <cstdint>
#include <functional>

// Program milliseconds pass Factor times faster than real ones (1 = real time).
void SetClockSpeed(double Factor);
double ClockSpeed();
// Moves the clock forward by Milliseconds at once (tests of tick-count wrap).
void AdvanceClock(std::uint64_t Milliseconds);
// Monotonic program milliseconds (starts near the system's uptime).
std::uint64_t ClockMilliseconds();
std::uint64_t ClockMicroseconds();
// Stops program time while held (it goes on from where it stood), so that a test can let a
// simulated device catch up without the program's waits running out meanwhile.
void HoldClock(bool Hold);
// A test's settle step: while set, every timed wait of the main thread first calls it with the
// wait's length, so that what a simulated device answers within the wait is there when the wait
// ends, however fast the clock runs and however busy the machine is.
void SetClockSettleHook(std::function<void(std::uint64_t Milliseconds)> Hook);
// Calls the hook when one is set and this is the main thread.
void SettleClock(std::uint64_t Milliseconds);
// A test's simulated device that owes something at program microsecond Us (0: nothing): the
// clock stands there until the device has done it, so that a device whose thread a busy
// machine gives no turn is never behind the time the program reads, as a device of its own
// never is. The clock goes on from where it stood. Each Owner has its own bound.
void BoundClock(const void* Owner, std::uint64_t Us);
// A test's clock that keeps to the program's pace: while set, program time never runs past a
// time the main thread is due at (the end of its timed wait, the next tick of a timer of its
// loop, a call queued for it) before the main thread has come to it. A machine that gives the
// program's thread its turn late then makes no program time pass meanwhile, so that a test can
// bound how long the program takes in program time at any load. Off by default, and always in
// the program.
void SetClockPacedByMainThread(bool On);
bool ClockPacedByMainThread();
// The main thread's loop is due at program microsecond Us for Owner (0: not at all): a timer's
// next tick, or calls queued for the loop. While the main thread is in a timed wait it can do
// neither: the wait's end paces the clock then. A change of the clock's speed moves a due time
// to come as it moves a real-time timer's tick.
void PaceClock(const void* Owner, std::uint64_t Us);
// When the loop is due for Owner, as it stands (0: not at all).
std::uint64_t PacedTick(const void* Owner);
// Held by the main thread over a timed wait of Milliseconds program ms, once the wait's settle
// step is done: on a paced clock, program time does not run past the wait's end meanwhile.
class TMainThreadWait {
public:
    explicit TMainThreadWait(std::uint64_t Milliseconds);
    ~TMainThreadWait();
    TMainThreadWait(const TMainThreadWait&) = delete;
    TMainThreadWait& operator=(const TMainThreadWait&) = delete;

private:
    std::uint64_t FEndUs = 0;
};
// The windowed program's own way for its main thread to wait: while set, a timed wait of the
// main thread (Sleep) is handed to it whole, settle step included, so that the windows stay
// painted meanwhile. The forms layer sets it.
void SetMainThreadWaiter(std::function<void(std::uint64_t Milliseconds)> Waiter);
// Hands a wait of Milliseconds to the waiter when one is set and this is the main thread;
// false when nobody took it.
bool WaitOnMainThread(std::uint64_t Milliseconds);
// The real time to wait for Milliseconds of program time.
std::chrono::steady_clock::duration ClockWaitDuration(std::uint64_t Milliseconds);
