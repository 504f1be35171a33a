#include "link/AskWait.h"

#include "link/ExchangeTimes.h"

TAskWait::TStep TAskWait::Step()
{
    switch (FNext) {
    case TDo::Hold: {
        // The first hold reads the port at once: what the gate waits for may be there already.
        FNext = TDo::Read;
        const unsigned ms = FHeld ? ExchangeTimes::OwedReplyLookMs : 0;
        FHeld = true;
        return {TDo::Hold, ms};
    }
    case TDo::Read: FNext = TDo::Look; return {TDo::Read, 0};
    default: return {FNext, 0};
    }
}

void TAskWait::Looked(TLineGate::TLook Look)
{
    switch (Look) {
    case TLineGate::TLook::Go: FNext = TDo::Go; break;
    case TLineGate::TLook::Refuse: FNext = TDo::Refuse; break;
    case TLineGate::TLook::OwedFirst: FNext = TDo::SendOwed; break;
    case TLineGate::TLook::Wait: FNext = TDo::Hold; break;
    }
}
