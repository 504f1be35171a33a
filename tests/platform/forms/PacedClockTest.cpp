// The test clock paced by the main thread: a thread that comes late to its timer's tick or to a
// call queued for it makes no program time pass meanwhile, and its timed waits and ticks keep
// their lengths in program time.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Synchronize.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/Timer.h"
#include "platform/win/Timing.h"

namespace {
// A fast clock paced by the main thread, undone also where an assertion ends the test.
struct TPacedClock {
    TPacedClock()
    {
        SetClockSpeed(20);
        SetClockPacedByMainThread(true);
    }
    ~TPacedClock()
    {
        SetClockPacedByMainThread(false);
        SetClockSpeed(1);
    }
};
} // namespace

// The thread held up for twenty ticks' real time, as a loaded machine holds it: program time
// stands at the tick that was due, and the pace goes on from that tick's due time, not from the
// late moment it was taken.
TEST(PacedClock, AThreadHeldUpPastItsTickMakesNoProgramTimePass)
{
    TPacedClock paced;
    TTimer t(nullptr);
    t.SetInterval(10); // 200 ms of program time at the clock's speed
    const std::uint64_t start = ClockMicroseconds();
    // The next tick's due time, as each tick leaves it.
    std::vector<std::uint64_t> next;
    t.OnTimer = [&](TObject*) { next.push_back(PacedTick(&t)); };
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // 4 s of program time, were it not paced
    EXPECT_LE(ClockMicroseconds() - start, 200000u);
    ASSERT_TRUE(TestInput::RunUntil([&] { return next.size() >= 2; }, 10000));
    t.SetEnabled(false);
    EXPECT_LE(next[0] - start, 400000u);
    EXPECT_EQ(next[1] - next[0], 200000u);
}

// A wait of the thread is its own length in program time, though ticks fall due within it (a
// tick cannot be taken while the thread waits, and would otherwise hold the clock).
TEST(PacedClock, AWaitIsItsLengthInProgramTimeWhateverTicksFallDueInIt)
{
    TPacedClock paced;
    TTimer t(nullptr);
    t.SetInterval(10);
    int ticks = 0;
    t.OnTimer = [&](TObject*) { ++ticks; };
    const std::uint64_t start = ClockMilliseconds();
    Sleep(1000);
    const std::uint64_t waited = ClockMilliseconds() - start;
    EXPECT_GE(waited, 1000u);
    EXPECT_LE(waited, 1201u); // at most the time to the first tick before the wait began
    // The ticks go on after it.
    EXPECT_TRUE(TestInput::RunUntil([&] { return ticks > 0; }, 10000));
    t.SetEnabled(false);
}

// A call queued for the thread while a loaded machine holds the thread up: program time stands
// from the call on until the loop has run it, and goes on from there.
TEST(PacedClock, ACallQueuedForAHeldUpThreadMakesNoProgramTimePassUntilItRan)
{
    TPacedClock paced;
    std::uint64_t queued = 0;
    bool ran = false;
    std::thread([&] {
        queued = ClockMicroseconds();
        QueueOnMainThread([&] { ran = true; });
    }).join();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // 4 s of program time, were it not paced
    const std::uint64_t held = ClockMicroseconds();
    EXPECT_LT(held - queued, 1000000u);
    ASSERT_TRUE(TestInput::RunUntil([&] { return ran; }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(ClockMicroseconds(), held);
}
