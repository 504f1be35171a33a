#pragma once
// A setting's tries, decided and ordered without the window: the program's exchange runs them
// step by step as the line answers, and so does the exhaustive check of the exchange. A try
// writes the setting, waits while the instrument takes it and reads it back; while the
// read-back differs, up to ConfirmTries go out; a try that cannot go out ends them. Where
// nothing answered them, a marker behind them tells an instrument that ignores the read-back
// from a silent one, and the gate tells whether the setting stays owed.
#include <cstdint>
#include <utility>

#include "link/LineGate.h"
#include "link/ReplyLedger.h"
#include "link/SettingsOwed.h"

class TSettingTries {
public:
    // What the caller does next, in the tries' order.
    enum class TDo : unsigned char {
        Write,             // the try's Line, once the gate lets Asks go; then Did
        Settle,            // Ms, while the instrument takes it; then Did
        WriteQuery,        // the read-back's query Line on a line of its own; then Did
        Read,              // the read-back of the query Line; then ReadBack
        AskWhetherIgnored, // Asks waits at the gate behind a marker; then MarkerBehind
        End,               // then End
    };
    struct TStep {
        TDo Do = TDo::End;
        AnsiString Line;
        AnsiString Asks;       // what the gate looks at before the line goes
        std::uint64_t Ms = 0;
        int Try = 0;           // the try's number, 1 for the first; a second round counts on (6 to 10)
        int Of = 0;            // how many tries go out at most: a round's, or two rounds'
        int Unanswered = 0;    // the tries of the round before, which went unanswered (0 in the first)
        bool Dcr = false;      // the settle is the one owed after the DC resistance function: taken now
    };
    // The fixed waits of the link: its slowest rate (Long), the settle owed after the DC
    // resistance function, how long a reading takes (waited before a frequency's read-back).
    struct TWaits {
        bool Long = false;
        bool DcrPending = false;
        std::uint64_t MeasureMs = 0;
    };

    explicit TSettingTries(TOwedSetting Setting) : FSetting(std::move(Setting)) {}
    TSettingTries(TOwedSetting Setting, TWaits Waits) : FSetting(std::move(Setting)), FWaits(Waits) {}

    // The next step of the tries, the one before done.
    TStep Step(const TLineGate& Gate, TReplyLedger& Replies);
    // A Write, WriteQuery or Settle step done: whether its line went out, and when.
    void Did(bool Went, std::uint64_t At = 0);

    // The try's read-back: whether one came, and whether it was the value set.
    void ReadBack(bool Came, bool Matches);
    // The read-back's query waited for the marker behind the tries: WentThrough when the gate
    // let it go (nothing is written).
    void MarkerBehind(bool WentThrough, const TLineGate& Gate);
    // The tries are over: true when the setting stays owed (the gate owes it), else it is owed
    // no more.
    bool End(TLineGate& Gate, TReplyLedger& Replies);

    const TOwedSetting& Setting() const { return FSetting; }
    bool Confirmed() const { return FConfirmed; }
    bool Replied() const { return FReplied; }
    bool Ignored() const { return FIgnored; }
    bool WasRefused() const { return FRefused; }

private:
    enum class TNext : unsigned char { Try, AskWhetherIgnored, End };

    // What comes next. As the tries end, what answered them is taken, before any marker
    // behind them is asked.
    TNext Next(const TLineGate& Gate, TReplyLedger& Replies);
    // A try begins. The tries after the first ask what the one before asked: its reply, should
    // it still come, answers them (the ledger is told).
    void Begin(TReplyLedger& Replies);
    // The current try's number as the user sees it counted, and of how many: a second round
    // goes on from the first, so the count keeps rising.
    void Count(TStep& Step) const;
    // The try's line went out at At.
    void WentOut(std::uint64_t At);
    // The try, or its read-back, could not go out: the tries end.
    void Refused() { FRefused = true; }
    // The current try's line: the setting joined with its read-back ("FREQ 1k;:FREQ?"), or
    // alone where the read-back goes as a line of its own (QueryApart).
    AnsiString Line() const;
    bool QueryApart() const;
    // The fixed wait after the try's line and its own wait (AfterLineMs), before its read-back
    // is asked or read: the instrument takes the setting. LongWaits: the link's slowest rate;
    // Dcr: the first setting after the DC resistance function settles longer (TakesDcrSettle);
    // MeasureMs: how long a reading takes, waited before a frequency's read-back.
    std::uint64_t SettleMs(bool LongWaits, bool Dcr, std::uint64_t MeasureMs) const;
    bool TakesDcrSettle() const;

    enum class TPhase : unsigned char { Between, Writing, Written, Settling, Settled, Querying, QueryWritten, Reading };

    TOwedSetting FSetting;
    TWaits FWaits;
    TPhase FPhase = TPhase::Between;
    int FBegun = 0;
    bool FConfirmed = false;
    bool FRefused = false;
    bool FReplied = false;
    bool FAnswered = false;
    bool FIgnored = false;
    bool FOver = false;
    // Rounds of tries that nothing answered though the marker behind them was: a short cut may
    // have taken a whole round, so only a second one names the read-back ignored.
    int FUnansweredRounds = 0;
    // When the latest try went out: what came before it, strays, readings or the answer to
    // anything asked before, shows nothing of whether the instrument took the setting.
    std::uint64_t FLastOut = 0;
};
