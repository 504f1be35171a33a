#include "link/PollingDrain.h"

TPollingDrain::TStep TPollingDrain::Step(bool Awaited)
{
    switch (FNext) {
    case TNext::Pass:
        // Passes end once the reply came or nothing more came at a read.
        if (!Awaited || FPasses == Passes)
            break;
        ++FPasses;
        [[fallthrough]];
    case TNext::Pause: FNext = TNext::Read; return {TDo::Pause, PauseMs};
    case TNext::Read: return {TDo::Read, 0};
    case TNext::Done: break;
    }
    FNext = TNext::Done;
    return {};
}

void TPollingDrain::Read(bool Came)
{
    // Nothing came: nothing more is on its way. While lines keep coming, a few more reads
    // within the pass take them.
    if (!Came)
        FNext = TNext::Done;
    else if (FReadsWhileComing < ReadsWhileComing) {
        ++FReadsWhileComing;
        FNext = TNext::Pause;
    } else
        FNext = TNext::Pass;
}
