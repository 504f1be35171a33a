#include "link/TypedLines.h"

namespace {

bool Goes(const AnsiString& Line, TLineGate& Gate, std::uint64_t Now)
{
    return Gate.Way(Line, TReplyLedger::TAsker::Terminal, Now) == TLineGate::TWay::Go;
}

} // namespace

bool TTypedLines::Typed(const AnsiString& Line, TLineGate& Gate, std::uint64_t Now)
{
    // The gate looks first: a marker due before the line goes out now all the same.
    if (Goes(Line, Gate, Now) && FLines.empty())
        return true;
    FLines.push_back(Line);
    return false;
}

AnsiString TTypedLines::Next(TLineGate& Gate, std::uint64_t Now)
{
    if (FLines.empty() || !Goes(FLines.front(), Gate, Now))
        return {};
    AnsiString line = std::move(FLines.front());
    FLines.pop_front();
    return line;
}
