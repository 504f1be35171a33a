#pragma once
// A setting's whole confirmation at the exchange, ordered without the window: while the
// polling runs, it pauses and what is still on its way to a reading is read first
// (TPollingDrain); then the tries (TSettingTries), each try waiting at the gate alone before its
// line goes, and the marker behind them waiting there too. The program's exchange runs it step
// by step, and so does the exhaustive check of the exchange.
#include <cstdint>

#include "link/PollingDrain.h"
#include "link/SettingTries.h"

class TSettingVerify {
public:
    enum class TDo : unsigned char {
        PausePolling,  // the polling stops for the tries (it goes on after them); then Step
        Pause,         // Ms passes; then Step
        ReadDrain,     // the port is read; then Drained
        PollingPaused, // the polling's reading is awaited no more; then Step
        Wait,          // Line waits at the gate alone (Marker: behind a marker); then Waited
        Retry,         // try Try of Of, not the first, goes out now: the user is told; then Step
        Write,         // Line goes out; then Wrote
        Settle,        // Ms while the instrument takes the setting; then Step
        Read,          // the read-back of Line; then ReadBack
        End,           // then End
    };
    struct TStep {
        TDo Do = TDo::End;
        AnsiString Line;
        std::uint64_t Ms = 0;
        int Try = 0;
        int Of = 0;
        int Unanswered = 0;  // a Retry of a second round: the tries of the first went unanswered
        bool Marker = false; // a Wait behind a marker: nothing is written after it
        bool Dcr = false;    // a Settle that is the one owed after the DC resistance function
    };

    // Polling: the polling runs as the tries begin (a fetch is not waited on).
    TSettingVerify(TOwedSetting Setting, TSettingTries::TWaits Waits, bool Polling);

    // The next step. Awaited: the reply to the polling's reading has not come yet.
    TStep Step(bool Awaited, const TLineGate& Gate, TReplyLedger& Replies);
    void Drained(bool Came) { FDrain.Read(Came); }
    void Waited(bool Went, const TLineGate& Gate);
    // A Write's line: whether it was written, and when.
    void Wrote(bool Written, std::uint64_t At = 0) { FTries.Did(Written, At); }
    void ReadBack(bool Came, bool Matches) { FTries.ReadBack(Came, Matches); }
    // Over: true when the setting stays owed.
    bool End(TLineGate& Gate, TReplyLedger& Replies) { return FTries.End(Gate, Replies); }

    // The polling was paused for the tries: it goes on once they are over.
    bool PausesPolling() const { return FPausesPolling; }
    const TSettingTries& Tries() const { return FTries; }

private:
    enum class TStage : unsigned char { Start, Draining, Tries };
    enum class TPending : unsigned char { None, Retry, Line, Settled };

    TSettingTries FTries;
    TPollingDrain FDrain;
    bool FPausesPolling;
    TStage FStage = TStage::Start;
    TPending FPending = TPending::None;
    bool FMarkerWaits = false;
    TSettingTries::TStep FTry;
};
