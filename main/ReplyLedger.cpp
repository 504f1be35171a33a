#include "main/ReplyLedger.h"

#include <algorithm>
#include <vector>

namespace {

// The longest line looked at for its form; a longer one is no reply of the instrument's.
constexpr size_t MaxLineLooked = 1024;

bool IsNumber(const AnsiString& Text)
{
    if (Text.empty())
        return false;
    bool digit = false;
    for (char c : Text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
            return false;
    }
    return digit;
}

} // namespace

bool TReplyLedger::FitsQuery(const AnsiString& Query, int Fields, const AnsiString& Line)
{
    if (Fields <= 0)
        return Query == "*IDN?" || Line.find(',') == AnsiString::npos;
    // The numbers, and a comparator's result after them when it is on.
    std::vector<AnsiString> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = Line.find(',', start);
        parts.push_back(Line.substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start));
        if (comma == AnsiString::npos)
            break;
        start = comma + 1;
    }
    const auto fields = static_cast<size_t>(Fields);
    if (parts.size() != fields && parts.size() != fields + 1)
        return false;
    return std::all_of(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(fields), IsNumber);
}

std::uint64_t TReplyLedger::Asked(const AnsiString& Query, int Fields, std::uint64_t Now, std::uint64_t WithinMs)
{
    const std::uint64_t due = std::max(Now, FOwed.empty() ? 0 : FOwed.back().DueBy) + WithinMs;
    FOwed.push_back({Query, Fields, due, due + (Fields > 0 ? LateReadingMs : WithinMs), true});
    return due;
}

void TReplyLedger::ReadingsNoLongerWanted()
{
    for (TOwed& o : FOwed)
        if (o.Fields > 0)
            o.Wanted = false;
}

void TReplyLedger::Forget(std::uint64_t Now)
{
    FOwed.erase(std::remove_if(FOwed.begin(), FOwed.end(), [&](const TOwed& o) { return o.ForgetAt <= Now; }),
                FOwed.end());
}

bool TReplyLedger::Answer(const AnsiString& Line)
{
    if (FOwed.empty())
        return true;
    auto answered =
        std::find_if(FOwed.begin(), FOwed.end(), [&](const TOwed& o) { return FitsQuery(o.Query, o.Fields, Line); });
    if (answered == FOwed.end())
        answered = FOwed.begin();
    const bool wanted = answered->Wanted;
    FOwed.erase(FOwed.begin(), answered + 1);
    return wanted;
}

AnsiString TReplyLedger::Take(const AnsiString& Text, std::uint64_t Now)
{
    Forget(Now);
    // The rest of a reply given up meanwhile is not waited for.
    if (FHolding && (FOwed.empty() || FOwed.front().Wanted)) {
        FLine.clear();
        FHolding = false;
    }
    AnsiString out;
    size_t from = 0;
    while (from < Text.size()) {
        if (FLine.empty())
            FHolding = !FOwed.empty() && !FOwed.front().Wanted;
        const size_t lf = Text.find('\n', from);
        const size_t end = lf == AnsiString::npos ? Text.size() : lf + 1;
        const AnsiString piece = Text.substr(from, end - from);
        from = end;
        if (!FHolding)
            out += piece;
        if (FHolding || FLine.size() < MaxLineLooked)
            FLine += piece;
        if (lf == AnsiString::npos)
            continue;
        AnsiString line = FLine;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // A held line that answers none of the readings nobody wants is given on after all.
        if (Answer(line) && FHolding)
            out += FLine;
        FLine.clear();
        FHolding = false;
    }
    return out;
}

bool TReplyLedger::ReadingDue(std::uint64_t Now) const
{
    return std::any_of(FOwed.begin(), FOwed.end(),
                       [&](const TOwed& o) { return o.Fields > 0 && o.Wanted && o.DueBy > Now; });
}

bool TReplyLedger::UnwantedOwed(std::uint64_t Now) const
{
    return std::any_of(FOwed.begin(), FOwed.end(), [&](const TOwed& o) { return !o.Wanted && o.ForgetAt > Now; });
}

void TReplyLedger::Clear()
{
    FOwed.clear();
    FLine.clear();
    FHolding = false;
}
