#pragma once
// A test's own wall-clock bounds, which must hold at twice the cores' load in every build: the
// checked (sanitizer) builds run the same code several times slower.
#include <algorithm>
#include <chrono>

#include "tests/support/CheckedBuild.h"

inline constexpr int kCheckedSlowdown = kCheckedBuild ? 10 : 1;

// The bound of a wait for something that must come (a thread's end, a line, a process): Plain,
// the bound in the plain build, as it holds in the build at hand.
template <class Rep, class Period>
constexpr std::chrono::duration<Rep, Period> TimeBound(std::chrono::duration<Rep, Period> Plain)
{
    return Plain * kCheckedSlowdown;
}

// The bound of a check that a wait was short, where the fault it looks for makes the wait last
// Fault (a lost wake-up waits out its time-out): Plain as TimeBound stretches it, but never
// past three quarters of Fault, so that the check can still fail in every build.
template <class Rep, class Period>
constexpr std::chrono::duration<Rep, Period> ShortWaitBound(std::chrono::duration<Rep, Period> Plain,
                                                            std::chrono::duration<Rep, Period> Fault)
{
    return std::min(TimeBound(Plain), Fault * 3 / 4);
}
