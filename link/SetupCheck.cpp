#include "link/SetupCheck.h"

#include "platform/core/StringUtils.h"

namespace {

// The result mode is the connection's own setting, which nothing else changes: an instrument
// switched off and on is back at its own. One that keeps it comes back at its default function
// all the same.
const char* const ResultQuery = "SYST:RES?";
const char* const FunctionQuery = "FUNC?";

} // namespace

TSetupCheck::TStep TSetupCheck::Next(TSetupWatch& Watch)
{
    if (FAsked == 0)
        return {TDo::Ask, ResultQuery};
    if (FAsked == 1 && !FFunction.empty())
        return {TDo::Ask, FunctionQuery};
    if (!Watch.ComparatorInDoubt())
        return {TDo::Over, {}, TSetupFound::Kept};
    // A reading of the other comparator form with the setup held: the comparator was switched
    // at the instrument's keys. Sent again, once.
    Watch.ComparatorSent();
    return {TDo::SendComparator, {}, TSetupFound::Kept};
}

TSetupCheck::TStep TSetupCheck::Answered(bool Went, const AnsiString& Reply, TSetupWatch& Watch)
{
    if (!Went || Reply.empty())
        return {TDo::Over, {}, TSetupFound::NoAnswer};
    const bool held = FAsked == 0 ? UpperCase(Reply) == "FETCH" : Reply == FFunction;
    if (!held) {
        Watch.ComparatorSent();
        return {TDo::SetUpAgain, {}, TSetupFound::SetUpAgain};
    }
    ++FAsked;
    return Next(Watch);
}
