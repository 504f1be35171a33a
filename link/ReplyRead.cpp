#include "link/ReplyRead.h"

#include <utility>

#include "link/ExchangeTimes.h"
#include "link/ReplyForm.h"

namespace {

// The last line of Text (whole lines, as the ledger hands them), without its line end.
AnsiString LastLineOf(const AnsiString& Text)
{
    size_t end = Text.size();
    if (end > 0 && Text[end - 1] == '\n')
        --end;
    const size_t lf = end == 0 ? AnsiString::npos : Text.rfind('\n', end - 1);
    const size_t begin = lf == AnsiString::npos ? 0 : lf + 1;
    return Text.substr(begin, end - begin);
}

} // namespace

TReplyRead::TReplyRead(const TReplyLedger& Replies, const AnsiString& Query, TLineGate::TPatience Patience)
    : FAny(Query.empty()), FId(Query.empty() ? 0 : Replies.Newest(QueryName(Query))), FPatience(Patience)
{
}

TReplyRead TReplyRead::Reply(const TReplyLedger& Replies, const AnsiString& Query, bool RunMeasures)
{
    return TReplyRead(Replies, Query, TLineGate::ReplyPatience(RunMeasures));
}

TReplyRead TReplyRead::Proof(const TReplyLedger& Replies, const AnsiString& Query, bool RunMeasures)
{
    return TReplyRead(Replies, Query, TLineGate::ProofPatience(RunMeasures));
}

TReplyRead::TStep TReplyRead::Step(TReplyLedger& Replies, TLineGate& Gate, std::uint64_t Now)
{
    switch (FNext) {
    // Every read ends a wait: what it finds may have waited at the port since the look before.
    case TNext::Read: return {TDo::Read, 0, {}};
    case TNext::Judge: return Judge(Replies, Gate, Now);
    case TNext::Sleep: FNext = TNext::Read; return {TDo::Sleep, ExchangeTimes::OwedReplyLookMs, {}};
    case TNext::Over: break;
    }
    return FEnd;
}

void TReplyRead::Read(const AnsiString& Text, bool PortUp)
{
    FText = Text;
    FPortUp = PortUp;
    FNext = TNext::Judge;
}

TReplyRead::TStep TReplyRead::Judge(TReplyLedger& Replies, TLineGate& Gate, std::uint64_t Now)
{
    // The port hands whole lines only: what one read found is all there is.
    if (FAny)
        return FText.empty() ? End(TDo::Nothing) : End(TDo::Line, LastLineOf(FText));
    // Never another query's reply; given up once the gate waits for it no longer.
    AnsiString line;
    if (FId == 0)
        return End(TDo::Nothing);
    if (Replies.TakeAnswer(FId, line))
        return End(TDo::Line, line);
    if (!FPortUp || Gate.AwaitReply(FId, Now, FPatience) != TLineGate::TAwait::Waits)
        return End(TDo::Nothing);
    FNext = TNext::Sleep;
    return {TDo::Notice, 0, {}};
}

TReplyRead::TStep TReplyRead::End(TDo Do, AnsiString Line)
{
    FNext = TNext::Over;
    FEnd = {Do, 0, std::move(Line)};
    return FEnd;
}
