#pragma once
// A setting's tries, decided without the window: the program's exchange and the exhaustive
// check of the exchange take the same decisions. A try writes the setting and reads it back;
// while the read-back differs, up to ConfirmTries go out; a try that cannot go out ends them.
// Where nothing answered them, a marker behind them tells an instrument that ignores the
// read-back from a silent one, and the gate tells whether the setting stays owed.
#include <cstdint>
#include <utility>

#include "main/LineGate.h"
#include "main/ReplyLedger.h"
#include "main/SettingsOwed.h"

class TSettingTries {
public:
    enum class TNext : unsigned char {
        Try,               // Begin, then WentOut or Refused, then ReadBack
        AskWhetherIgnored, // the read-back's query waits at the gate behind a marker: MarkerBehind
        End,               // End tells whether the setting stays owed
    };

    explicit TSettingTries(TOwedSetting Setting) : FSetting(std::move(Setting)) {}

    // What comes next. As the tries end, what answered them is taken, before any marker
    // behind them is asked.
    TNext Next(const TLineGate& Gate, TReplyLedger& Replies);
    // A try begins: its number, 1 for the first. The tries after the first ask what the one
    // before asked: its reply, should it still come, answers them (the ledger is told).
    int Begin(TReplyLedger& Replies);
    // The try's line went out at At.
    void WentOut(std::uint64_t At);
    // The try, or its read-back, could not go out: the tries end.
    void Refused() { FRefused = true; }
    // The try's read-back: whether one came, and whether it was the value set.
    void ReadBack(bool Came, bool Matches);
    // The read-back's query waited for the marker behind the tries: WentThrough when the gate
    // let it go (nothing is written).
    void MarkerBehind(bool WentThrough, const TLineGate& Gate);
    // The tries are over: true when the setting stays owed (the gate owes it), else it is owed
    // no more.
    bool End(TLineGate& Gate, TReplyLedger& Replies);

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

    const TOwedSetting& Setting() const { return FSetting; }
    bool Confirmed() const { return FConfirmed; }
    bool Replied() const { return FReplied; }
    bool Ignored() const { return FIgnored; }
    bool WasRefused() const { return FRefused; }

private:
    TOwedSetting FSetting;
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
