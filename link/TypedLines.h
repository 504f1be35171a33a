#pragma once
// The lines typed at the terminal strip, ordered without the window: a line goes out at once
// only when the gate lets it and none typed before still waits; those waiting go one at a
// time, each once the gate lets it, so that a query the instrument ignores is handed nothing
// of the next one's reply. The window runs it, and so does the exhaustive check of the exchange.
#include <cstdint>
#include <deque>

#include "link/LineGate.h"

class TTypedLines {
public:
    // Line, typed: whether it goes out now; else it waits behind the others.
    bool Typed(const AnsiString& Line, TLineGate& Gate, std::uint64_t Now);
    // The line waiting that goes out now, taken off; empty when none may.
    AnsiString Next(TLineGate& Gate, std::uint64_t Now);
    bool Waiting() const { return !FLines.empty(); }
    void Clear() { FLines.clear(); }

private:
    std::deque<AnsiString> FLines;
};
