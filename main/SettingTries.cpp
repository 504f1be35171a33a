#include "main/SettingTries.h"

#include "main/ExchangeTimes.h"
#include "main/ReplyForm.h"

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

int TSettingTries::Begin(TReplyLedger& Replies)
{
    // A round after the first asks again what the one before asked.
    Replies.Retrying(FBegun == 0 && FUnansweredRounds == 0 ? AnsiString() : QueryName(FSetting.Query));
    return ++FBegun;
}

void TSettingTries::WentOut(std::uint64_t At)
{
    FLastOut = At;
}

void TSettingTries::ReadBack(bool Came, bool Matches)
{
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
