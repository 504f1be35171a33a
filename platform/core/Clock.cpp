#include "platform/core/Clock.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "platform/core/Synchronize.h"

namespace {

using steady = std::chrono::steady_clock;

struct ClockState {
    std::mutex mutex;
    double factor = 1.0;
    bool held = false;
    std::function<void(std::uint64_t)> settle;
    std::function<void(std::uint64_t)> waiter;
    std::map<const void*, std::uint64_t> bounds;
    bool paced = false;
    // When the main thread's loop is due, for each timer and for the calls queued for it.
    std::map<const void*, std::uint64_t> ticks;
    // The ends of the main thread's timed waits under way (nested ones too).
    std::multiset<std::uint64_t> waitEnds;
    steady::time_point anchorReal = steady::now();
    // Program time at the anchor, in microseconds; starts at the real uptime.
    std::uint64_t anchorProgramUs =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(anchorReal.time_since_epoch()).count());
};

ClockState& State()
{
    static ClockState s;
    return s;
}

std::uint64_t ProgramUsLocked(ClockState& s, steady::time_point now)
{
    if (s.held)
        return s.anchorProgramUs;
    auto realUs = std::chrono::duration_cast<std::chrono::microseconds>(now - s.anchorReal).count();
    const std::uint64_t us = s.anchorProgramUs + static_cast<std::uint64_t>(static_cast<double>(realUs) * s.factor);
    std::uint64_t bound = us;
    for (const auto& b : s.bounds)
        bound = std::min(bound, b.second);
    if (s.paced && !s.waitEnds.empty())
        bound = std::min(bound, *s.waitEnds.begin());
    else if (s.paced)
        for (const auto& t : s.ticks)
            bound = std::min(bound, t.second);
    if (us <= bound)
        return us;
    // Stands at the bound (never back), and goes on from there once the bound is gone.
    s.anchorProgramUs = std::max(s.anchorProgramUs, bound);
    s.anchorReal = now;
    return s.anchorProgramUs;
}

// Anchors program time where it stands, before the speed or the hold changes.
void StandWhereItIs(ClockState& s)
{
    const auto now = steady::now();
    s.anchorProgramUs = ProgramUsLocked(s, now);
    s.anchorReal = now;
}

// Reads the clock under the bounds in force before one of them changes, which anchors it at a
// bound it stands at: time that stood there is not made up for once the bound goes.
void KeepWhereItStood(ClockState& s) { ProgramUsLocked(s, steady::now()); }

} // namespace

void SetClockSpeed(double Factor)
{
    if (!(Factor > 0))
        Factor = 1.0;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    StandWhereItIs(s);
    // A tick's real time to come stays: its program time to come changes with the speed.
    for (auto& t : s.ticks)
        if (t.second > s.anchorProgramUs)
            t.second = s.anchorProgramUs +
                static_cast<std::uint64_t>(static_cast<double>(t.second - s.anchorProgramUs) * Factor / s.factor);
    s.factor = Factor;
}

double ClockSpeed()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.factor;
}

void AdvanceClock(std::uint64_t Milliseconds)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.anchorProgramUs += Milliseconds * 1000;
}

std::uint64_t ClockMilliseconds() { return ClockMicroseconds() / 1000; }

std::uint64_t ClockMicroseconds()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return ProgramUsLocked(s, steady::now());
}

void HoldClock(bool Hold)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (Hold == s.held)
        return;
    StandWhereItIs(s);
    s.held = Hold;
}

void SetClockSettleHook(std::function<void(std::uint64_t)> Hook)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.settle = std::move(Hook);
}

void SettleClock(std::uint64_t Milliseconds)
{
    std::function<void(std::uint64_t)> hook;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        hook = s.settle;
    }
    if (hook && IsMainThread())
        hook(Milliseconds);
}

void BoundClock(const void* Owner, std::uint64_t Us)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    KeepWhereItStood(s);
    if (Us == 0)
        s.bounds.erase(Owner);
    else
        s.bounds[Owner] = Us;
}

void SetClockPacedByMainThread(bool On)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    StandWhereItIs(s);
    s.paced = On;
}

bool ClockPacedByMainThread()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.paced;
}

void PaceClock(const void* Owner, std::uint64_t Us)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.paced)
        KeepWhereItStood(s);
    if (Us == 0)
        s.ticks.erase(Owner);
    else
        s.ticks[Owner] = Us;
}

std::uint64_t PacedTick(const void* Owner)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const auto it = s.ticks.find(Owner);
    return it == s.ticks.end() ? 0 : it->second;
}

TMainThreadWait::TMainThreadWait(std::uint64_t Milliseconds)
{
    if (!IsMainThread())
        return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.paced)
        return;
    FEndUs = ProgramUsLocked(s, steady::now()) + Milliseconds * 1000;
    s.waitEnds.insert(FEndUs);
}

TMainThreadWait::~TMainThreadWait()
{
    if (FEndUs == 0)
        return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    KeepWhereItStood(s);
    if (auto it = s.waitEnds.find(FEndUs); it != s.waitEnds.end())
        s.waitEnds.erase(it);
}

void SetMainThreadWaiter(std::function<void(std::uint64_t)> Waiter)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.waiter = std::move(Waiter);
}

bool WaitOnMainThread(std::uint64_t Milliseconds)
{
    if (!IsMainThread())
        return false;
    std::function<void(std::uint64_t)> waiter;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        waiter = s.waiter;
    }
    if (!waiter)
        return false;
    waiter(Milliseconds);
    return true;
}

steady::duration ClockWaitDuration(std::uint64_t Milliseconds)
{
    double factor = ClockSpeed();
    auto us = static_cast<double>(Milliseconds) * 1000.0 / factor;
    return std::chrono::duration_cast<steady::duration>(std::chrono::duration<double, std::micro>(us));
}
