#include "link/SettingTries.h"

#include "link/ExchangeTimes.h"
#include "link/ReplyForm.h"

TSettingTries::TNext TSettingTries::Next(const TLineGate& Gate, TReplyLedger& Replies)
{
    if (FOver)
        return TNext::End;
    if (!FConfirmed && !FRefused && FBegun < ExchangeTimes::ConfirmTries)
        return TNext::Try;
    FOver = true;
    Replies.Retrying({});
    // Before the marker below: its answer, after a silence, shows nothing of the tries. Only
    // an answer after the last try shows the line carried it: one after an earlier try lost
    // alone may come just before the rest go into a cut.
    FAnswered = Gate.AnsweredSince(FLastOut);
    return Gate.AsksWhetherIgnored(FConfirmed, FRefused, FReplied, FLastOut) ? TNext::AskWhetherIgnored
                                                                             : TNext::End;
}

TSettingTries::TStep TSettingTries::Step(const TLineGate& Gate, TReplyLedger& Replies)
{
    TStep step;
    switch (FPhase) {
    case TPhase::Written: {
        step.Dcr = FWaits.DcrPending && TakesDcrSettle();
        FWaits.DcrPending = FWaits.DcrPending && !step.Dcr;
        step.Do = TDo::Settle;
        step.Ms = SettleMs(FWaits.Long, step.Dcr, FWaits.MeasureMs);
        Count(step);
        FPhase = TPhase::Settling;
        return step;
    }
    case TPhase::Settled:
        step.Line = FSetting.Query;
        if (QueryApart()) {
            step.Do = TDo::WriteQuery;
            FPhase = TPhase::Querying;
        } else {
            step.Do = TDo::Read;
            FPhase = TPhase::Reading;
        }
        return step;
    case TPhase::QueryWritten:
        step.Do = TDo::Read;
        step.Line = FSetting.Query;
        FPhase = TPhase::Reading;
        return step;
    default: break;
    }
    switch (Next(Gate, Replies)) {
    case TNext::End: return step;
    case TNext::AskWhetherIgnored:
        step.Do = TDo::AskWhetherIgnored;
        step.Asks = FSetting.Query + "\n";
        return step;
    case TNext::Try: break;
    }
    step.Do = TDo::Write;
    Begin(Replies);
    Count(step);
    step.Line = Line();
    step.Asks = (QueryApart() ? FSetting.Query : step.Line) + "\n";
    FPhase = TPhase::Writing;
    return step;
}

void TSettingTries::Did(bool Went, std::uint64_t At)
{
    // A line that could not go out ends the tries.
    if (!Went && FPhase != TPhase::Settling) {
        Refused();
        FPhase = TPhase::Between;
        return;
    }
    if (FPhase == TPhase::Writing) {
        WentOut(At);
        FPhase = TPhase::Written;
    } else if (FPhase == TPhase::Settling) {
        FPhase = TPhase::Settled;
    } else if (FPhase == TPhase::Querying) {
        FPhase = TPhase::QueryWritten;
    }
}

AnsiString TSettingTries::Line() const
{
    const AnsiString& line = FBegun == 1 && !FSetting.FirstLine.empty() ? FSetting.FirstLine : FSetting.Command;
    return QueryApart() ? line : line + ";:" + FSetting.Query;
}

bool TSettingTries::QueryApart() const
{
    const AnsiString& q = FSetting.Query;
    return !FSetting.FirstLine.empty() || q == "DISP:PAGE?" || q == "TRIG:DLY?" || q == "SYST:SHAK?" ||
        q == "SYST:CODE?" || q == "SYST:RES?";
}

namespace {

bool SystemQuery(const AnsiString& Query)
{
    return Query == "SYST:SHAK?" || Query == "SYST:CODE?" || Query == "SYST:RES?" || Query == "DISP:PAGE?";
}

} // namespace

bool TSettingTries::TakesDcrSettle() const
{
    return FBegun == 1 && !SystemQuery(FSetting.Query) && Line() != "FUNC DCR";
}

std::uint64_t TSettingTries::SettleMs(bool LongWaits, bool Dcr, std::uint64_t MeasureMs) const
{
    const std::uint64_t measure = FSetting.Query == "FREQ?" ? MeasureMs : 0;
    if (FBegun > 1)
        return measure + (LongWaits ? 400 : 200);
    std::uint64_t ms = 0;
    // Joined, the read-back is answered once the setting is taken.
    if (!QueryApart())
        ms = Line() == "FUNC Z-thr;:FUNC?" ? 200 : measure + 100;
    if (SystemQuery(FSetting.Query) || Dcr)
        ms += LongWaits ? 800 : 400;
    return ms;
}

void TSettingTries::Begin(TReplyLedger& Replies)
{
    // A round after the first asks again what the one before asked.
    Replies.Retrying(FBegun == 0 && FUnansweredRounds == 0 ? AnsiString() : QueryName(FSetting.Query));
    ++FBegun;
}

void TSettingTries::Count(TStep& Step) const
{
    Step.Unanswered = FUnansweredRounds * ExchangeTimes::ConfirmTries;
    Step.Try = Step.Unanswered + FBegun;
    Step.Of = Step.Unanswered + ExchangeTimes::ConfirmTries;
}

void TSettingTries::WentOut(std::uint64_t At)
{
    FLastOut = At;
}

void TSettingTries::ReadBack(bool Came, bool Matches)
{
    FPhase = TPhase::Between;
    FReplied = FReplied || Came;
    FConfirmed = Matches;
}

void TSettingTries::MarkerBehind(bool WentThrough, const TLineGate& Gate)
{
    // Answered at once, not after a silence: the line carried the tries, and the instrument
    // left them unanswered.
    const bool ignored = WentThrough && Gate.AnsweredAtOnce(FLastOut);
    // A cut that took every try and ended before the marker looks the same once: the setting
    // gets one more round before it is named.
    FPhase = TPhase::Between;
    if (ignored && ++FUnansweredRounds < 2) {
        FBegun = 0;
        FLastOut = 0;
        FOver = false;
        return;
    }
    FIgnored = ignored;
}

bool TSettingTries::End(TLineGate& Gate, TReplyLedger& Replies)
{
    Replies.Retrying({});
    return Gate.EndsOwed(FSetting, FConfirmed, FRefused, FReplied, FAnswered, FIgnored);
}
