#pragma once
// One line's way out, ordered without the window: the gate's look before it (what comes
// meanwhile is taken as what it is; the look does not hold the line back), a TRIG noted as the
// start of a new reading, the write behind the gate's own look, the fixed wait after the line,
// and for a TRIG the query on its line, whose answer shows it arrived. The program's exchange
// runs it step by step, and so does the exhaustive check of the exchange.
#include <cstdint>

#include "platform/core/Types.h"

class TLineOut {
public:
    enum class TDo : unsigned char {
        Look,    // the gate looks before Text goes; then Step
        Trigger, // a new reading is on its way from now; then Step
        Write,   // Text, once the gate lets it; then Wrote
        Wait,    // Ms while the instrument takes the line; then Step
        Prove,   // the reply to the query on the TRIG's line, read while the instrument answers; then Proved
        End,
    };
    struct TStep {
        TDo Do = TDo::End;
        AnsiString Text;
        std::uint64_t Ms = 0;
    };

    // Command: the line as the caller names it ("TRIG" goes with its query); LongWaits: the
    // link's slowest rate.
    TLineOut(const AnsiString& Command, bool LongWaits);

    TStep Step();
    void Wrote(bool Written) { FWritten = Written; }
    void Proved(bool Arrived) { FArrived = Arrived; }

    bool Written() const { return FWritten; }
    bool Arrived() const { return FWritten && FArrived; }

private:
    enum class TPhase : unsigned char { Start, Looked, Triggered, Writing, Waited, Over };

    AnsiString FCommand;
    AnsiString FLine;
    bool FTrigger;
    bool FFetch;
    bool FLongWaits;
    bool FWritten = false;
    bool FArrived = false;
    TPhase FPhase = TPhase::Start;
};
