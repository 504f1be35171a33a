#pragma once
// A line's wait at the gate, ordered without the window: the gate looks; the settings owed go
// out first; a line held waits while the port is read, at once and then at the look pace (a
// typed line may go out meanwhile), until the gate lets it go or gives it up. The program's
// exchange runs it step by step, and so does the exhaustive check of the exchange.
#include "link/LineGate.h"

class TAskWait {
public:
    enum class TDo : unsigned char {
        Look,     // the gate looks; then Looked
        SendOwed, // the settings owed go out; then OwedSent
        Hold,     // the line is held: Ms passes (none before the first read); then Step
        Read,     // the port is read, and a typed line may go out; then Step
        Go,
        Refuse,
    };
    struct TStep {
        TDo Do = TDo::Look;
        unsigned Ms = 0;
    };

    TStep Step();
    void Looked(TLineGate::TLook Look);
    // Held: the gate still holds the line once the settings owed went out (or could not).
    void OwedSent(bool Held) { FNext = Held ? TDo::Hold : TDo::Go; }

private:
    TDo FNext = TDo::Look;
    bool FHeld = false;
};
