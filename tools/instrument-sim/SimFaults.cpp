/*
 * Decides which faults hit a reply and reshapes its bytes to match. ShapeReply asks FaultApplies
 * about each fault, then edits the text (letters, garbage, length, line end, cut) and after that
 * the chunks (split, double, unasked reply, delay); each step works on the result of the ones
 * before. The counters live in the caller's TSimFaultSwitches, so the outcome also depends on the
 * replies shaped earlier.
 */
#include "tools/instrument-sim/SimFaults.h"

#include <algorithm>

#include "tools/instrument-sim/SimNumbers.h"

bool TSimFaultSwitches::Any() const
{
    return std::any_of(Remaining.begin(), Remaining.end(), [](int n) { return n != 0; });
}

bool FaultApplies(TSimFault fault, const AnsiString& query, const TSimFaultSwitches& switches,
                  const TSimFaultSettings& settings)
{
    if (switches[fault] == 0)
        return false;
    if (settings.OnlyFor.empty())
        return true;
    // The query loses its outer blanks and one leading colon, so ":fetc:imp?" matches the prefix
    // "FETC"; the prefix itself is written without a colon.
    AnsiString q = SimUpperCase(SimTrim(query));
    if (!q.empty() && q[0] == ':')
        q.erase(0, 1);
    return q.compare(0, settings.OnlyFor.size(), SimUpperCase(settings.OnlyFor)) == 0;
}

std::vector<TSimChunk> ShapeReply(const AnsiString& query, const AnsiString& reply, const AnsiString& unasked,
                                  TSimFaultSwitches& switches, const TSimFaultSettings& settings)
{
    bool on[kSimFaultCount];
    for (int i = 0; i < kSimFaultCount; ++i) {
        auto f = static_cast<TSimFault>(i);
        on[i] = FaultApplies(f, query, switches, settings);
        // The count drops even when another fault, such as Silence, hides this one's effect.
        if (on[i] && switches[f] > 0)
            --switches[f];
    }
    auto is = [&](TSimFault f) { return on[static_cast<int>(f)]; };

    std::vector<TSimChunk> chunks;
    if (is(TSimFault::Silence))
        return chunks;

    AnsiString text = reply;
    if (is(TSimFault::UpperCaseE))
        std::replace(text.begin(), text.end(), 'e', 'E');
    if (is(TSimFault::Garbage))
        for (size_t i = 0; i < settings.GarbageText.size() && i < text.size(); ++i)
            text[i] = settings.GarbageText[i];
    if (is(TSimFault::WrongLength)) {
        if (settings.LengthChange > 0)
            text.append(static_cast<size_t>(settings.LengthChange), '0');
        else
            text.resize(text.size() - std::min(text.size(), static_cast<size_t>(-settings.LengthChange)));
    }
    // Added after the length change, so that fault never touches the line end. CrLf wins when both
    // are on.
    text += is(TSimFault::CrLf) ? "\r\n" : is(TSimFault::LfCr) ? "\n\r" : "\n";
    // With CutEvery 3 the turns 0, 3 and 6 are cut; max keeps the divisor from being 0.
    if (is(TSimFault::Truncate) && switches.TruncateTurn++ % std::max(1, settings.CutEvery) == 0) {
        size_t keep = settings.TruncateTo >= 0 ? static_cast<size_t>(settings.TruncateTo) : reply.size() / 2;
        // Stopping at the last '\n' drops it even when keep exceeds the text.
        text.resize(std::min(keep, text.rfind('\n')));
    }

    if (is(TSimFault::Split) && settings.SplitPieces > 1 && text.size() > 1) {
        size_t pieces = std::min(static_cast<size_t>(settings.SplitPieces), text.size());
        // The last piece takes the remainder: 8 bytes in 3 pieces become 2, 2 and 4.
        size_t size = text.size() / pieces;
        for (size_t i = 0; i < pieces; ++i) {
            size_t start = i * size;
            size_t len = i + 1 == pieces ? AnsiString::npos : size;
            chunks.push_back({i == 0 ? 0 : settings.SplitPauseMs, text.substr(start, len)});
        }
    } else if (!text.empty()) {
        chunks.push_back({0, text});
    }
    if (is(TSimFault::Doubled) && !chunks.empty()) {
        const size_t whole = chunks.size();
        for (size_t i = 0; i < whole; ++i)
            chunks.push_back(chunks[i]);
    }
    // Inserted after the doubling, so it is sent once, and with a plain "\n" whatever line end is
    // on.
    if (is(TSimFault::UnaskedReply) && !unasked.empty())
        chunks.insert(chunks.begin(), TSimChunk{0, unasked + "\n"});
    if (is(TSimFault::Slow) && !chunks.empty())
        chunks.front().PauseMs += settings.SlowMs;
    return chunks;
}
