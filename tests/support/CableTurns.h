#pragma once
// A cable pulled out of the simulated instrument the moment something is due (a step's TRIG), or
// DelayMs of program time after, put back CutMs later; or, Flapping, in and out by turns, CutMs
// each, from then on. Call it from the loop and the clock's settle hook, so it turns at its
// program time.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/Clock.h"
#include "tools/instrument-sim/InstrumentSim.h"

class TCableTurns {
public:
    TCableTurns(TInstrumentSim& Sim, std::uint64_t CutMs, bool Flapping, std::function<bool()> Due,
                std::uint64_t DelayMs = 0)
        : FSim(Sim), FCutMs(CutMs), FFlapping(Flapping), FDue(std::move(Due)), FDelayMs(DelayMs)
    {
    }

    void operator()()
    {
        const std::uint64_t now = ClockMilliseconds();
        if (FPulledAt == 0) {
            if (FDueAt == 0 && FDue())
                FDueAt = now;
            if (FDueAt != 0 && now >= FDueAt + FDelayMs) {
                FSim.SetCut(true);
                FPulledAt = FTurnedAt = now;
            }
        } else if (now >= FTurnedAt + FCutMs && (FFlapping || FSim.Cut())) {
            FSim.SetCut(!FSim.Cut());
            FTurnedAt = now;
        }
    }

    // Program ms the cable was first pulled at; 0 while it never was.
    std::uint64_t PulledAt() const { return FPulledAt; }

private:
    TInstrumentSim& FSim;
    std::uint64_t FCutMs;
    bool FFlapping;
    std::function<bool()> FDue;
    std::uint64_t FDelayMs;
    std::uint64_t FDueAt = 0;
    std::uint64_t FPulledAt = 0;
    std::uint64_t FTurnedAt = 0;
};
