#include "link/LineGate.h"

#include <utility>

#include "link/ExchangeTimes.h"
#include "link/ReplyForm.h"

using namespace ExchangeTimes;

TLineGate::TLineGate(TReplyLedger& Replies, TSettingsOwed& Owed, TWrite WriteMarker)
    : FReplies(Replies), FOwed(Owed), FWriteMarker(std::move(WriteMarker))
{
}

void TLineGate::EnsureOrderKnown(std::uint64_t Now, const AnsiString& Next, TAsker Asker)
{
    if (FReplies.MarkerDue(Now, Next, Asker) && FWriteMarker("*IDN?\n"))
        FReplies.MarkerAsked(Now);
}

TLineGate::TWay TLineGate::Way(const AnsiString& Next, TAsker Asker, std::uint64_t Now)
{
    EnsureOrderKnown(Now, Next, Asker);
    if (Holds(Next, Now))
        return TWay::Hold;
    // A reading, or the trigger of one, is never asked under a setting the instrument may not
    // have taken.
    const AnsiString first = Next.substr(0, Next.find('\n'));
    if (Asker == TAsker::Program && (IsFetchQuery(first) || IsTriggerLine(first)) && !FOwed.Empty())
        return TWay::OwedFirst;
    return TWay::Go;
}

TLineGate::TLook TLineGate::Look(const AnsiString& Next, TAsker Asker, std::uint64_t Now)
{
    const TWay way = Way(Next, Asker, Now);
    if (way == TWay::Go)
        return TLook::Go;
    // The settings owed before it would be refused as well.
    if (Refused(Now))
        return TLook::Refuse;
    return way == TWay::OwedFirst ? TLook::OwedFirst : TLook::Wait;
}

TLineGate::TAwait TLineGate::AwaitReply(TReplyLedger::TId Id, std::uint64_t Now, TPatience Patience)
{
    if (!FReplies.Owed(Id))
        return TAwait::Ended;
    if (FReplies.OnItsWay(Id, Now))
        return TAwait::Waits;
    const bool waits = Patience == TPatience::ThroughSilence ? RunWaitsOutSilence(Now, true)
        : Patience == TPatience::WhileAnswering            ? FReplies.Answering(Now)
                                                           : false;
    // A marker behind the reply shows whether it was lost once the instrument answers.
    if (waits) {
        FReplies.Probe(Id);
        return TAwait::Waits;
    }
    FReplies.GiveUp(Id, Now);
    return TAwait::GivenUp;
}

bool TLineGate::Holds(const AnsiString& Next, std::uint64_t Now) const
{
    return Next.empty() || FReplies.Holds(Now, Next);
}

bool TLineGate::RunWaitsOutSilence(std::uint64_t Now, bool Run) const
{
    const bool endlessLine = FReplies.LineUnderWaySize() > LongestReplyChars;
    return Run && !endlessLine && Now < FReplies.LastByteAt() + StepSilenceMs;
}

bool TLineGate::Refused(std::uint64_t Now) const
{
    return !FReplies.Answering(Now);
}

bool TLineGate::OwesPlainSetting(std::uint64_t Now) const
{
    return !FOwed.Empty() || (FReplies.Holds(Now, "?") && Refused(Now));
}

const TOwedSetting* TLineGate::NextOwed(const AnsiString& TriedKey) const
{
    if (FOwed.Empty() || (!TriedKey.empty() && FOwed.Owed(TriedKey)))
        return nullptr;
    return &FOwed.Settings().front();
}

void TLineGate::Owe(const TOwedSetting& Setting)
{
    FOwed.Owe(Setting);
    FReplies.ReadingsNoLongerWanted();
}

bool TLineGate::AsksWhetherIgnored(bool Confirmed, bool Refused, bool Replied, std::uint64_t LastOutAt) const
{
    return !Confirmed && !Refused && !Replied && LastOutAt != 0 && !FReplies.AnsweredAfter(LastOutAt);
}

bool TLineGate::AnsweredAtOnce(std::uint64_t LastOutAt) const
{
    return FReplies.OrderKnown() && FReplies.AnsweredAfter(LastOutAt) && FReplies.SettledGroupMarkers() == 1;
}

bool TLineGate::AnsweredSince(std::uint64_t OutAt) const
{
    return FReplies.AnsweredAfter(OutAt);
}

bool TLineGate::EndsOwed(const TOwedSetting& Setting, bool Confirmed, bool Refused, bool Replied, bool Answered,
                         bool Ignored)
{
    // Nothing answered at all while it was tried (or it could not go out): whether it reached
    // the instrument is not known, so it stays owed; an answer after a silence behind the
    // tries shows nothing of them. An instrument that answered meanwhile but not this setting
    // did not take it: named as not confirmed.
    if (!Confirmed && !Replied && !Ignored && (Refused || !Answered)) {
        Owe(Setting);
        return true;
    }
    FOwed.Taken(Setting.Key());
    return false;
}
