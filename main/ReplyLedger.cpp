#include "main/ReplyLedger.h"

#include <algorithm>

#include "main/ExchangeTimes.h"

namespace {

using namespace ExchangeTimes;

// The last characters of a line kept to look at its form; a longer line is no reply of the
// instrument's, and an identification after a reply cut short is found at its end.
constexpr size_t MaxLineLooked = 1024;
// Answers kept for their askers to take.
constexpr size_t AnswersKept = 32;

bool IsLetter(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

} // namespace

bool TReplyLedger::IsIdentification(const AnsiString& Line) const
{
    if (!FIdentification.empty())
        return Line.size() >= FIdentification.size() &&
            Line.compare(Line.size() - FIdentification.size(), FIdentification.size(), FIdentification) == 0;
    return !Line.empty() && IsLetter(Line[0]) && Line.find(',') != AnsiString::npos;
}

TReplyLedger::TId TReplyLedger::Asked(const AnsiString& Query, const TReplyForm& Form, std::uint64_t Now,
                                      std::uint64_t ServiceMs, std::uint64_t PatienceMs, TAsker Asker)
{
    TOwed o;
    o.Id = FNextId++;
    o.Query = Query;
    o.Form = Form;
    o.Asker = Asker;
    o.Wanted = Asker != TAsker::Marker;
    o.SentAt = Now;
    o.ServiceMs = ServiceMs;
    o.PatienceMs = PatienceMs;
    // Something other than a marker goes out behind the newest marker owed: its replies may
    // come between that marker's answer and the next one's.
    if (!IsMarkerLike(o)) {
        const auto marker =
            std::find_if(FOwed.rbegin(), FOwed.rend(), [&](const TOwed& m) { return IsMarkerLike(m); });
        if (marker != FOwed.rend())
            marker->QueriesAfter = true;
    }
    FOwed.push_back(o);
    return o.Id;
}

void TReplyLedger::ReadingsNoLongerWanted()
{
    for (TOwed& o : FOwed)
        if (o.Asker == TAsker::Program && o.Form.Kind == TReplyForm::Reading)
            o.Wanted = false;
}

std::uint64_t TReplyLedger::DueOf(size_t Index) const
{
    // The instrument answers one query after another: each reply comes once the one before it
    // came, its measuring done, and the link's delay passed. A link gone silent gets no delay.
    const bool silent = Silent();
    // From when the oldest reply owed became the oldest (the one before it came or was given
    // up): nothing behind a reply comes before it, however late it is.
    std::uint64_t t = FChainFrom;
    std::uint64_t slack = 0;
    for (size_t i = 0; i <= Index && i < FOwed.size(); ++i) {
        const TOwed& o = FOwed[i];
        if (o.TimedOut)
            continue;
        const bool reading = o.Form.Kind == TReplyForm::Reading;
        const std::uint64_t delay = silent ? 0 : std::max(FDelayMs[0], reading ? FDelayMs[1] : 0);
        t = std::max(std::max(t, o.SentAt), o.SentAt + o.ServiceMs) + delay;
        slack = delay >= SlowLinkMs ? std::max<std::uint64_t>(300, delay / 2) : 0;
    }
    return t + slack;
}

void TReplyLedger::GiveUp(TId Id, std::uint64_t Now)
{
    const auto it = std::find_if(FOwed.begin(), FOwed.end(), [&](const TOwed& o) { return o.Id == Id; });
    if (it == FOwed.end())
        return;
    if (IsMarkerLike(*it)) {
        // An identification cannot be mistaken: it keeps its place, unwanted. Nothing is known
        // of the link from it: its asker merely has what it wanted.
        it->Wanted = false;
        return;
    }
    FLastGiveUpAt = Now;
    if (it == FOwed.begin())
        FChainFrom = Now;
    FOwed.erase(it);
    LoseOrder(Now);
}

void TReplyLedger::LoseOrder(std::uint64_t)
{
    FOrderKnown = false;
    FOwed.erase(std::remove_if(FOwed.begin(), FOwed.end(), [&](const TOwed& o) { return !IsMarkerLike(o); }),
                FOwed.end());
}

void TReplyLedger::Tick(std::uint64_t Now)
{
    const bool lineComing = FLineSize > 0 && Now - FLastByteAt < LineOnItsWayMs;
    for (size_t i = 0; i < FOwed.size();) {
        const TOwed& o = FOwed[i];
        if (o.TimedOut) {
            // A marker given up may still be answered; its answer is told from a later one's
            // for a while, then it is forgotten.
            if (Now >= o.SentAt + MarkerAnswerKeptMs)
                FOwed.erase(FOwed.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
            continue;
        }
        if (lineComing || Now < DueOf(i) + o.PatienceMs) {
            ++i;
            continue;
        }
        FLastGiveUpAt = Now;
        if (i == 0)
            FChainFrom = Now;
        if (FLineSize > 0)
            FCutSize = FLineSize;
        if (IsMarkerLike(o)) {
            if (o.Asker == TAsker::Marker) {
                ++FMarkerStreak;
                FOwed[i].TimedOut = true;
                FOwed[i].Wanted = false;
                ++i;
            } else {
                FOwed.erase(FOwed.begin() + static_cast<std::ptrdiff_t>(i));
            }
            continue;
        }
        // Lost or only late: which, nobody can tell until a marker's answer comes.
        if (o.Form.Kind == TReplyForm::Reading) {
            FGivenUpReadingReadyAt = o.SentAt + o.ServiceMs;
            FBoundMarker = 0;
        }
        FOwed.erase(FOwed.begin() + static_cast<std::ptrdiff_t>(i));
        LoseOrder(Now);
        i = 0;
    }
}

bool TReplyLedger::MarkerDue(std::uint64_t Now) const
{
    if (FIdentification.empty())
        return false;
    if (!FOrderKnown)
        return std::none_of(
            FOwed.begin(), FOwed.end(), [](const TOwed& o) { return o.Asker == TAsker::Marker && !o.TimedOut; });
    for (size_t i = 0; i < FOwed.size(); ++i) {
        const TOwed& o = FOwed[i];
        if (IsMarkerLike(o))
            return false; // an identification behind everything before it shows what was lost
        if (o.Wanted && !o.Probed && Now >= DueOf(i) + ProbeAfterMs)
            return true;
    }
    return false;
}

void TReplyLedger::MarkerAsked(std::uint64_t Now)
{
    // What was owed before the marker, with the order lost, can no longer be paired: it goes.
    if (!FOrderKnown)
        LoseOrder(Now);
    for (TOwed& o : FOwed)
        o.Probed = true;
    const std::uint64_t patience = std::min(MarkerPatienceMs << std::min(FMarkerStreak, 4), MarkerPatienceMaxMs);
    const TId id = Asked("*IDN?", ReplyFormOf("*IDN?", false), Now, 0, patience, TAsker::Marker);
    if (FGivenUpReadingReadyAt != 0 && FBoundMarker == 0)
        FBoundMarker = id;
}

void TReplyLedger::Learn(const TOwed& O, std::uint64_t Now)
{
    const std::uint64_t start = std::max(O.SentAt, FLastLineAt);
    const std::uint64_t ready = std::max(start, O.SentAt + O.ServiceMs);
    const std::uint64_t delay = Now > ready ? Now - ready : 0;
    std::uint64_t& d = FDelayMs[O.Form.Kind == TReplyForm::Reading ? 1 : 0];
    // A slower reply counts at once; a faster one brings the delay down step by step.
    d = delay >= d ? delay : (3 * d + delay) / 4;
}

void TReplyLedger::Deliver(const TOwed& O, const AnsiString& Line, AnsiString& Out)
{
    if (O.Asker == TAsker::Terminal)
        FTerminal += Line + "\n";
    else
        Out += Line + "\n";
    FAnswers.push_back({O.Id, O.Query, Line, false});
    if (FAnswers.size() > AnswersKept)
        FAnswers.pop_front();
}

void TReplyLedger::OnLine(const AnsiString& Line, std::uint64_t Now, AnsiString& Out)
{
    if (IsIdentification(Line)) {
        // What stands before it is a reply cut short, run into it.
        if (Line.size() > FIdentification.size() && !FIdentification.empty())
            FCutSize = Line.size() - FIdentification.size();
        if (FSpareAnswers > 0 && Now >= FSpareSince + MarkerAnswerKeptMs)
            FSpareAnswers = 0;
        // The late answer of a marker taken with a later one's: whatever was asked since comes
        // after it, and nothing asked is lost for it.
        if (FSpareAnswers > 0 && FOrderKnown && !FOwed.empty() && !IsMarkerLike(FOwed.front())) {
            --FSpareAnswers;
            FLastLineAt = FChainFrom = Now;
            return;
        }
        // It answers the oldest identification owed; replies owed before that one were lost.
        const auto it = std::find_if(FOwed.begin(), FOwed.end(), [&](const TOwed& o) { return IsMarkerLike(o); });
        if (it != FOwed.end()) {
            const TOwed o = *it;
            // Markers sent one after another with nothing asked between them have answers
            // alike and nothing between them: this answers them all, and those still to come
            // are spare. (Else one marker's answer lost would pair every later answer with the
            // marker before its own, for good.)
            auto last = it;
            while (!last->QueriesAfter && last + 1 != FOwed.end() && IsMarkerLike(*(last + 1))) {
                ++last;
                ++FSpareAnswers;
                FSpareSince = Now;
            }
            // A marker given up, and another still owed behind it: whose answer this is nobody
            // can tell yet. The later one's answer, or its time running out, will tell.
            const bool laterMarker =
                std::any_of(last + 1, FOwed.end(), [&](const TOwed& m) { return IsMarkerLike(m); });
            const bool known = !(o.TimedOut && laterMarker);
            // Its time tells the link's delay only when nothing owed before it was lost: else
            // it holds the wait for what never came.
            if (FOrderKnown && it == FOwed.begin())
                Learn(o, Now);
            // A reading given up came, if at all, before the first marker sent after it: the
            // readings take at most that long, and the next one is waited for so long. A later
            // marker's answer holds the earlier ones' waits as well, and tells nothing.
            if (FBoundMarker != 0 && o.Id >= FBoundMarker) {
                if (o.Id == FBoundMarker && !FOrderKnown && Now > FGivenUpReadingReadyAt)
                    FDelayMs[1] = std::max(FDelayMs[1], Now - FGivenUpReadingReadyAt);
                FGivenUpReadingReadyAt = 0;
                FBoundMarker = 0;
            }
            FOwed.erase(FOwed.begin(), last + 1);
            FOrderKnown = true;
            if (!known)
                LoseOrder(Now);
            FMarkerStreak = 0;
            FChainFrom = Now;
            if (o.Wanted)
                Deliver(o, Line, Out);
            else if (o.Asker == TAsker::Program)
                FLateIdentificationMs = Now - o.SentAt;
        } else {
            // The answer to a marker already given up, or a spare one: what was asked after
            // it comes next.
            FOrderKnown = true;
            if (FSpareAnswers > 0)
                --FSpareAnswers;
        }
        FLastLineAt = Now;
        return;
    }
    FCutSize = 0;
    if (!FOrderKnown || FOwed.empty()) {
        // Before a marker's answer nobody can tell whose it is; with nothing owed, nobody's. A
        // line that may come after a marker lost does not put that marker's time off.
        if (FOrderKnown)
            FLastLineAt = FChainFrom = Now;
        return;
    }
    const TOwed o = FOwed.front();
    if (!IsMarkerLike(o) && o.Form.Fits(Line)) {
        Learn(o, Now);
        FLastLineAt = FChainFrom = Now;
        FOwed.pop_front();
        if (o.Wanted)
            Deliver(o, Line, Out);
        return;
    }
    // A whole reply of a form nothing owed has (an unasked reply, one doubled) is nobody's,
    // and the order stands. One a later query could have (the oldest's reply lost?) or a
    // spoilt one (garbage, cut short into the next) is taken as the oldest reply's, spoilt,
    // and nothing after it until the order is known again.
    FLastLineAt = FChainFrom = Now;
    const bool laterFits =
        std::any_of(FOwed.begin() + 1, FOwed.end(), [&](const TOwed& l) { return !IsMarkerLike(l) && l.Form.Fits(Line); });
    if (!laterFits && IsWholeReply(Line))
        return;
    if (!IsMarkerLike(o)) {
        FOwed.pop_front();
        if (o.Wanted)
            Deliver(o, Line, Out);
    }
    LoseOrder(Now);
}

AnsiString TReplyLedger::Take(const AnsiString& Text, std::uint64_t Now)
{
    AnsiString out;
    if (!Text.empty())
        FLastByteAt = Now;
    size_t from = 0;
    while (from < Text.size()) {
        const size_t lf = Text.find('\n', from);
        const size_t end = lf == AnsiString::npos ? Text.size() : lf;
        FLine.append(Text, from, end - from);
        FLineSize += end - from;
        if (FLine.size() > MaxLineLooked)
            FLine.erase(0, FLine.size() - MaxLineLooked);
        from = end;
        if (lf == AnsiString::npos)
            break;
        ++from;
        AnsiString line;
        line.swap(FLine);
        FLineSize = 0;
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        OnLine(line, Now, out);
    }
    Tick(Now);
    return out;
}

bool TReplyLedger::ReadingDue(std::uint64_t Now) const
{
    for (size_t i = 0; i < FOwed.size(); ++i) {
        const TOwed& o = FOwed[i];
        if (o.Asker == TAsker::Program && o.Wanted && o.Form.Kind == TReplyForm::Reading &&
            Now < DueOf(i) + o.PatienceMs)
            return true;
    }
    return false;
}

bool TReplyLedger::ReadingOnItsWay(std::uint64_t Now) const
{
    return std::any_of(FOwed.begin(), FOwed.end(), [&](const TOwed& o) {
        return o.Asker == TAsker::Program && o.Wanted && o.Form.Kind == TReplyForm::Reading && OnItsWay(o.Id, Now);
    });
}

TReplyLedger::TId TReplyLedger::Newest(const AnsiString& Query) const
{
    TId id = 0;
    for (const TOwed& o : FOwed)
        if (o.Query == Query && o.Asker != TAsker::Marker)
            id = std::max(id, o.Id);
    for (const TAnswer& a : FAnswers)
        if (a.Query == Query)
            id = std::max(id, a.Id);
    return id;
}

bool TReplyLedger::Owed(TId Id) const
{
    return std::any_of(FOwed.begin(), FOwed.end(), [&](const TOwed& o) { return o.Id == Id; });
}

bool TReplyLedger::TakeAnswer(TId Id, AnsiString& Line)
{
    for (TAnswer& a : FAnswers)
        if (a.Id == Id && !a.Taken) {
            a.Taken = true;
            Line = a.Line;
            return true;
        }
    return false;
}

bool TReplyLedger::OnItsWay(TId Id, std::uint64_t Now) const
{
    for (size_t i = 0; i < FOwed.size(); ++i) {
        if (FOwed[i].Id != Id)
            continue;
        if (FLineSize > 0 && Now - FLastByteAt < LineOnItsWayMs)
            return true;
        return !Silent() && Now < DueOf(i);
    }
    return false;
}

std::uint64_t TReplyLedger::DueAt(TId Id) const
{
    for (size_t i = 0; i < FOwed.size(); ++i)
        if (FOwed[i].Id == Id)
            return DueOf(i);
    return 0;
}

AnsiString TReplyLedger::TakeTerminalReplies()
{
    AnsiString t;
    t.swap(FTerminal);
    return t;
}

void TReplyLedger::Clear()
{
    *this = TReplyLedger();
}
