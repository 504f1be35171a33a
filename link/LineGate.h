#pragma once
// Whether a line may go out now: one decision for every writer of the program. A marker goes
// out first where the order of the replies must be made known; nothing that asks goes out
// behind markers owed; a reading or its trigger waits for the settings the instrument may not
// have taken; a write that waits is given up once the instrument answers nothing. It knows no
// window and no port: it looks at the ledger and the settings owed, and writes its markers
// through the hook it is given.
#include <cstdint>
#include <functional>

#include "link/ReplyLedger.h"
#include "link/SettingsOwed.h"
#include "platform/core/Types.h"

class TLineGate {
public:
    using TAsker = TReplyLedger::TAsker;
    // Writes a line as it is; false when it did not go out.
    using TWrite = std::function<bool(const AnsiString&)>;

    TLineGate(TReplyLedger& Replies, TSettingsOwed& Owed, TWrite WriteMarker);

    // A marker goes out now when one is due before Next (the text about to be written by
    // Asker; empty: nothing).
    void EnsureOrderKnown(std::uint64_t Now, const AnsiString& Next = {}, TAsker Asker = TAsker::Program);

    enum class TWay : unsigned char {
        Go,
        Hold,      // nothing to write, or markers owed or their strays coming
        OwedFirst, // the program's reading or trigger: the settings owed go out first
    };
    // Whether Next, written by Asker, may go out now; a marker goes out first where one is due.
    TWay Way(const AnsiString& Next, TAsker Asker, std::uint64_t Now);
    // One look of a write waiting to go out (Next, by Asker).
    enum class TLook : unsigned char {
        Go,
        OwedFirst, // the settings owed go out first; then it goes, unless held
        Wait,      // until the next look
        Refuse,    // given up: the instrument answers nothing (Refused)
    };
    TLook Look(const AnsiString& Next, TAsker Asker, std::uint64_t Now);
    // Next waits behind markers owed or their strays (also once the settings owed went out).
    bool Holds(const AnsiString& Next, std::uint64_t Now) const;
    // A run (Run) waits out a silence of the instrument as long as it waits for a step's
    // reading, unless bytes without a line end keep coming: no silence, but no reply either.
    bool RunWaitsOutSilence(std::uint64_t Now, bool Run) const;
    // How long a reply not come by its due time is waited for, a marker behind it showing
    // whether it was lost: not at all; while the instrument answers (a query that rides on a
    // trigger's line, answered once the instrument measured, at its own pace); through a
    // silence, as a run waits for a step's reading.
    enum class TPatience : unsigned char { UntilDue, WhileAnswering, ThroughSilence };
    // A reply the program reads as it waits: a measuring run waits out a silence as it does
    // for a step's reading; elsewhere it is given up once due.
    static TPatience ReplyPatience(bool RunMeasures)
    {
        return RunMeasures ? TPatience::ThroughSilence : TPatience::UntilDue;
    }
    // The query on a trigger's line: a run waits for it as for its step's reading (a late answer
    // is no lost trigger); elsewhere while the instrument answers.
    static TPatience ProofPatience(bool RunMeasures)
    {
        return RunMeasures ? TPatience::ThroughSilence : TPatience::WhileAnswering;
    }
    // One look of a wait for the reply to Id, not come yet: it waits while the reply is on its
    // way, and beyond as Patience lets it; else the reply is given up. Ended: it is owed no
    // more (a marker's answer showed it lost).
    enum class TAwait : unsigned char { Waits, Ended, GivenUp };
    TAwait AwaitReply(TReplyLedger::TId Id, std::uint64_t Now, TPatience Patience);
    // A write held at the gate is given up now: nothing may still come. A run too gives it up
    // rather than hold the window through a silence: a setting is owed, and goes out once the
    // instrument answers, before the step's trigger.
    bool Refused(std::uint64_t Now) const;
    // A setting line without a read-back, which nothing holds, waits behind those owed, and is
    // owed rather than written while the instrument is known to answer nothing: it would be
    // lost on the line unseen.
    bool OwesPlainSetting(std::uint64_t Now) const;
    // The setting owed that goes out next, one after another in the order owed, each waiting
    // at the gate as any setting: the first owed, unless the one just tried (TriedKey, its
    // key) stays owed, which those behind it wait for; null when none goes now.
    const TOwedSetting* NextOwed(const AnsiString& TriedKey = {}) const;
    // Setting is owed from now on: a reading asked before would stand under the one chosen now.
    void Owe(const TOwedSetting& Setting);
    // The tries of Setting ended: Confirmed, Refused (a try could not go out), Replied (a
    // read-back came), Answered (as the last try ended, the instrument had answered something
    // since it went out: AnsweredSince), Ignored (nothing answered them, but the marker
    // right behind them was answered at once). True when it stays owed (then owed); else it is
    // owed no more.
    bool EndsOwed(const TOwedSetting& Setting, bool Confirmed, bool Refused, bool Replied, bool Answered,
                  bool Ignored = false);
    // A whole line came whose first character came after OutAt.
    bool AnsweredSince(std::uint64_t OutAt) const;
    // Nothing answered a setting's tries since the last went out at LastOutAt: whether a
    // marker behind them tells an instrument that ignores the read-back from a silent one.
    bool AsksWhetherIgnored(bool Confirmed, bool Refused, bool Replied, std::uint64_t LastOutAt) const;
    // The marker behind the tries was answered at once, not after a silence: the line carried
    // the tries, and the instrument left them unanswered.
    bool AnsweredAtOnce(std::uint64_t LastOutAt) const;

private:
    TReplyLedger& FReplies;
    TSettingsOwed& FOwed;
    TWrite FWriteMarker;
};
