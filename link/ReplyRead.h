#pragma once
// How the program reads a reply, ordered without the window: the reply to the newest query of
// its name, looked for first after the line's fixed waits (what waited at the port meanwhile is
// found at that look) and then at the look pace, until the ledger hands it, the port is gone,
// or the gate waits for it no longer. Without a query, whatever wanted line came. The
// program's exchange runs it step by step, and so does the exhaustive check of the exchange.
#include <cstdint>

#include "link/LineGate.h"

class TReplyRead {
public:
    enum class TDo : unsigned char {
        Read,    // the port is read at a look after a wait (the caller's fixed waits, then Sleep); then Read
        Notice,  // the notice of a long wait looks again; then Step
        Sleep,   // Ms passes; then Step
        Line,    // over: Line came
        Nothing, // over: no reply
    };
    struct TStep {
        TDo Do = TDo::Nothing;
        unsigned Ms = 0;
        AnsiString Line;
    };

    // The reply to Query (empty: whatever wanted line came); RunMeasures: a measuring run waits
    // out a silence for it as for a step's reading.
    static TReplyRead Reply(const TReplyLedger& Replies, const AnsiString& Query, bool RunMeasures);
    // The answer to Query on a trigger's line, which shows that the line arrived.
    static TReplyRead Proof(const TReplyLedger& Replies, const AnsiString& Query, bool RunMeasures);

    TStep Step(TReplyLedger& Replies, TLineGate& Gate, std::uint64_t Now);
    // What a Read gave, and whether the port is still there.
    void Read(const AnsiString& Text, bool PortUp);

    // The reply waited for; 0: none (no query, or none of its name asked).
    TReplyLedger::TId Id() const { return FId; }

private:
    enum class TNext : unsigned char { Read, Judge, Sleep, Over };
    TReplyRead(const TReplyLedger& Replies, const AnsiString& Query, TLineGate::TPatience Patience);

    TStep Judge(TReplyLedger& Replies, TLineGate& Gate, std::uint64_t Now);
    TStep End(TDo Do, AnsiString Line = {});

    bool FAny;
    TReplyLedger::TId FId;
    TLineGate::TPatience FPatience;
    TNext FNext = TNext::Read;
    bool FPortUp = true;
    AnsiString FText;
    TStep FEnd;
};
