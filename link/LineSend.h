#pragma once
// A line's way out, ordered without the window. Each wait at the gate is TAskWait's. Three
// ways:
//   - a line of the exchange: the gate's look before it (what comes meanwhile is taken as what
//     it is; the look does not hold the line back), a TRIG noted as the start of a new reading,
//     the write behind the gate's own look (refused there: not written, and nothing is waited
//     after it), the fixed wait after the line, and for a TRIG the query on its line, whose
//     answer shows it arrived;
//   - a plain write: its wait at the gate, then the write;
//   - a wait alone.
// The program's exchange sends every line through it, and so does the exhaustive check of the
// exchange.
#include <cstdint>

#include "link/AskWait.h"
#include "link/LineGate.h"

class TLineSend {
public:
    using TAsker = TLineGate::TAsker;
    enum class TDo : unsigned char {
        Look,     // the gate looks at Text by Asker (First: a wait begins); then Looked
        SendOwed, // the settings owed go out; then OwedSent (Text still waits)
        Hold,     // Text is held: Ms passes (none before the first read); then Step, or PortGone
        Read,     // the port is read, and a typed line may go out; then Step
        Trigger,  // a new reading is on its way from now; then Step
        Write,    // Text, as the gate let it; then Wrote
        Wait,     // Ms while the instrument takes the line; then Step
        Prove,    // the reply to the query on the TRIG's line, read while the instrument answers; then Proved
        End,
    };
    struct TStep {
        TDo Do = TDo::End;
        AnsiString Text;
        std::uint64_t Ms = 0;
        TAsker Asker = TAsker::Program;
        bool First = false;
    };

    // A line of the exchange: Command as the caller names it ("TRIG" goes with its query);
    // LongWaits: the link's slowest rate.
    static TLineSend Line(const AnsiString& Command, bool LongWaits);
    // A plain write of Text (its line end too) by Asker.
    static TLineSend Plain(const AnsiString& Text, TAsker Asker);
    // Text waits at the gate; nothing is written.
    static TLineSend WaitAlone(const AnsiString& Text, TAsker Asker);

    TStep Step();
    void Looked(TLineGate::TLook Look) { FWait.Looked(Look); }
    void OwedSent(bool Held) { FWait.OwedSent(Held); }
    // The port is gone while a line is held: that wait is given up.
    void PortGone() { FWait.Looked(TLineGate::TLook::Refuse); }
    void Wrote(bool Written) { FWritten = Written; }
    void Proved(bool Arrived) { FArrived = Arrived; }

    // The last wait let its line go.
    bool Went() const { return FWent; }
    // The line was written (a wait alone: it may go).
    bool Written() const { return FWay == TWay::WaitAlone ? FWent : FWritten; }
    bool Arrived() const { return FWritten && FArrived; }

private:
    enum class TWay : unsigned char { Line, Plain, WaitAlone };
    enum class TPhase : unsigned char { Start, Looking, Triggered, Writing, Wrote, Waited, Over };
    TLineSend(TWay Way, const AnsiString& Command, const AnsiString& Text, TAsker Asker, bool LongWaits);

    TStep BeginWait();
    TStep AfterWait();
    TStep Next();

    TWay FWay;
    AnsiString FCommand;
    AnsiString FText;
    TAsker FAsker;
    bool FTrigger;
    bool FFetch;
    bool FLongWaits;
    TPhase FPhase = TPhase::Start;
    TAskWait FWait;
    bool FWaiting = false;
    bool FFirst = false;
    bool FWent = false;
    bool FWritten = false;
    bool FArrived = false;
};
