#pragma once
// What the owed settings' timer does at its tick, decided without the window. The program
// follows it, and so does the exchange's exhaustive check.

enum class TOwedTimerDo : unsigned char {
    Stop, // the timer stops: nothing is owed, or nothing can be sent
    Skip, // it looks again at its next tick
    Tick, // the settings owed go out as TTickOrder::OwedTick orders it
};

struct TOwedTimerView {
    bool Connected = true;
    bool OwedEmpty = true;   // no setting is owed
    bool VerifyBusy = false; // a setting's tries run (they paused the polling)
    bool RoundBusy = false;  // the timer's own round runs
    bool PortOpen = true;
};

inline TOwedTimerDo OwedTimerTick(const TOwedTimerView& V)
{
    if (!V.Connected || V.OwedEmpty)
        return TOwedTimerDo::Stop;
    // An exchange under way sends what is owed itself; a closed port waits for the off-line
    // notice, which stops the timer.
    if (V.VerifyBusy || V.RoundBusy || !V.PortOpen)
        return TOwedTimerDo::Skip;
    return TOwedTimerDo::Tick;
}
