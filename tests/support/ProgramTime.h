#pragma once
// A test's waits counted in program time, the platform's clock. The window's fixtures pace it by
// the window's thread (SetClockPacedByMainThread): what the program does within a wait of
// program time is the same at any load of the machine, however long the wait takes in real time.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/core/Clock.h"
#include "platform/forms/TestInput.h"

// Runs the window's loop until Done() or until Ms of program time have passed; whether Done()
// came within them. Real time only guards against a clock that never gets there.
inline bool RunUntilWithin(std::uint64_t Ms, const std::function<bool()>& Done)
{
    const std::uint64_t until = ClockMilliseconds() + Ms;
    bool done = false;
    const bool over = TestInput::RunUntil([&] { return (done = Done()) || ClockMilliseconds() >= until; },
        TestInput::kEventWaitMs + static_cast<int>(Ms));
    if (!over)
        ADD_FAILURE() << Ms << " ms of program time never passed";
    return done;
}

// Runs the window's loop for Ms of program time.
inline void RunForProgramMs(std::uint64_t Ms)
{
    RunUntilWithin(Ms, [] { return false; });
}
