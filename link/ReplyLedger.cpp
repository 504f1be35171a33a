#include "link/ReplyLedger.h"

#include <algorithm>
#include <utility>

#include "link/ExchangeTimes.h"

namespace {

using namespace ExchangeTimes;

// The last characters of a line kept to look at its form; a longer line is no reply of the
// instrument's, and an identification after a reply cut short is found at its end.
constexpr size_t MaxLineLooked = 1024;
// Answers kept for their askers to take.
constexpr size_t AnswersKept = 32;
// Unasked lines kept for Receive: an instrument that keeps talking fills no memory.
constexpr size_t UnaskedKeptChars = 4096;

// Whether every query in Text (lines of commands parted by ';') is Query.
bool AsksOnly(const AnsiString& Text, const AnsiString& Query)
{
    size_t start = 0;
    for (;;) {
        const size_t end = Text.find_first_of(";\n", start);
        const AnsiString part = QueryName(Text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
        if (part.find('?') != AnsiString::npos && part != Query)
            return false;
        if (end == AnsiString::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

bool TReplyLedger::IsIdentification(const AnsiString& Line) const
{
    if (!FIdentification.empty())
        return Line.size() >= FIdentification.size() &&
            Line.compare(Line.size() - FIdentification.size(), FIdentification.size(), FIdentification) == 0;
    return !Line.empty() && GroupOwed();
}

bool TReplyLedger::Idle(std::uint64_t Now) const
{
    // Before the first query of a line nothing was known of the instrument to lose. A reply
    // still to come in its own time (a slow reading) keeps the line busy until it is due.
    if (FLastSentAt == 0)
        return false;
    std::uint64_t busy = std::max(FLastSentAt, FLastByteAt);
    if (!FOwed.empty())
        busy = std::max(busy, DueOf(FOwed.size() - 1));
    return Now >= busy + IdleMs;
}

bool TReplyLedger::GroupOwed() const
{
    return std::any_of(FOwed.begin(), FOwed.end(), IsMarkerLike);
}

TReplyLedger::TId TReplyLedger::Asked(const AnsiString& Query, const TReplyForm& Form, std::uint64_t Now,
                                      std::uint64_t ServiceMs, TAsker Asker)
{
    if (Idle(Now))
        ++FIdlesEnded;
    TOwed o;
    o.Id = FNextId++;
    o.Query = Query;
    o.Form = Form;
    o.Asker = Asker;
    o.Wanted = Asker != TAsker::Marker;
    o.Retry = Asker == TAsker::Program && Query == FRetrying;
    o.SentAt = Now;
    o.LatestAt = Now;
    o.ServiceMs = ServiceMs;
    if (FOwed.empty())
        FChainFrom = Now;
    FOwed.push_back(o);
    FLastSentAt = Now;
    return o.Id;
}

void TReplyLedger::ReadingsNoLongerWanted()
{
    for (TOwed& o : FOwed)
        if (o.Asker == TAsker::Program && o.Form.Kind == TReplyForm::Reading)
            o.Wanted = false;
}

void TReplyLedger::GiveUp(TId Id, std::uint64_t Now)
{
    for (TOwed& o : FOwed)
        if (o.Id == Id) {
            o.Wanted = false;
            o.GivenUp = true;
            FLastGiveUpAt = Now;
        }
}

void TReplyLedger::Probe(TId Id)
{
    for (TOwed& o : FOwed)
        if (o.Id == Id)
            o.Probed = true;
}

std::uint64_t TReplyLedger::DueOf(size_t Index) const
{
    // The instrument answers one query after another: each reply comes once the one before it
    // came, its measuring done, and the link's delay passed.
    // From when the oldest reply owed became the oldest: nothing behind a reply comes before it.
    std::uint64_t t = FChainFrom;
    std::uint64_t slack = 0;
    for (size_t i = 0; i <= Index && i < FOwed.size(); ++i) {
        const TOwed& o = FOwed[i];
        const bool reading = o.Form.Kind == TReplyForm::Reading;
        const std::uint64_t delay = std::max(FDelayMs[0], reading ? FDelayMs[1] : 0);
        t = std::max(std::max(t, o.SentAt), o.SentAt + o.ServiceMs) + delay;
        // A reply behind a slow one is as late as that one may be: a reading up to 2.5 times
        // as late as before, another reply half as late again.
        const std::uint64_t percent = reading ? ReadingSlackPercent : OtherReplySlackPercent;
        if (delay >= SlowLinkMs)
            slack = std::max(slack, std::max(SlowLinkSlackMs, delay * percent / 100));
    }
    return t + slack;
}

bool TReplyLedger::Overdue(size_t Index, std::uint64_t Now) const
{
    return Now >= DueOf(Index) + ProbeAfterMs;
}

std::uint64_t TReplyLedger::PaceGapMs() const
{
    const std::uint64_t delay = FDelayMs[0];
    const std::uint64_t slack = delay >= SlowLinkMs ? std::max(SlowLinkSlackMs, delay * OtherReplySlackPercent / 100) : 0;
    return delay + slack + StrayGapMs;
}

bool TReplyLedger::StraysComing(std::uint64_t Now) const
{
    return FStrays > 0 && Now < std::max(FLastByteAt, FLastIdentificationAt) + PaceGapMs();
}

bool TReplyLedger::LineUnderWay(std::uint64_t Now) const
{
    return FLineSize > 0 && FLineSize <= LongestReplyChars && Now < FLastByteAt + LineOnItsWayMs;
}

bool TReplyLedger::Holds(std::uint64_t Now, const AnsiString& Next) const
{
    if (AsksOnly(Next, "*IDN?"))
        return false;
    return GroupOwed() || StraysComing(Now);
}

bool TReplyLedger::Answering(std::uint64_t Now) const
{
    if (LineUnderWay(Now) || StraysComing(Now))
        return true;
    return !FOwed.empty() && Now < DueOf(FOwed.size() - 1) + ProbeAfterMs;
}

bool TReplyLedger::MarkerDue(std::uint64_t Now, const AnsiString& Next, TAsker Asker) const
{
    if (FIdentification.empty())
        return false;
    if (GroupOwed()) {
        // Sent again at once when an answer was taken for a stray; while the line is silent with
        // replies overdue, at a pace that slows as the silence lasts, and never before the last
        // one's answer could have come over the link.
        if (FStrayTaken)
            return true;
        // The silence: nothing came since the oldest reply owed was due.
        const std::uint64_t silentFrom = std::max(FLastByteAt, DueOf(0));
        const std::uint64_t silentFor = Now > silentFrom ? Now - silentFrom : 0;
        const std::uint64_t pace = std::clamp(silentFor / SilentMarkerShare, SilenceMs, SilentMarkerMs);
        const std::uint64_t gap = std::max(pace, PaceGapMs());
        return Overdue(0, Now) && Now >= std::max(FLastByteAt, FLastSentAt) + gap;
    }
    if (!FKnown)
        return true;
    bool probe = false;
    bool doubtful = false;
    for (size_t i = 0; i < FOwed.size(); ++i) {
        const TOwed& o = FOwed[i];
        // A reading the program waits for without end, or a reply waited for as one; a
        // read-back's asker has its own tries.
        const bool endless = o.Form.Kind == TReplyForm::Reading || o.Probed;
        probe = probe || (o.Wanted && o.Asker == TAsker::Program && endless && Overdue(i, Now));
        // A try given up, or answered by an earlier try: its reply may or may not still come,
        // so another query's reply could be taken for it. Only its own tries follow it.
        // The user's query may be one the instrument ignores: nothing follows it unmarked.
        const bool retry = Asker == TAsker::Program && o.Query == FRetrying && AsksOnly(Next, o.Query);
        doubtful = doubtful || ((o.GivenUp || o.Answered) && !Next.empty() && !retry) ||
            (o.Asker == TAsker::Terminal && !Next.empty() && !AsksOnly(Next, "*IDN?"));
    }
    return probe || doubtful;
}

void TReplyLedger::MarkerAsked(std::uint64_t Now)
{
    if (!GroupOwed())
        FGroupMarkers = FMarkersBeforeLine = 0;
    ++FGroupMarkers;
    const int forStray = FStrayTaken ? 1 : 0;
    FStrayTaken = false;
    // A group is one entry however many markers it holds.
    if (!FOwed.empty() && FOwed.back().Asker == TAsker::Marker) {
        TOwed& group = FOwed.back();
        ++group.Count;
        group.ForStrays += forStray;
        group.LatestAt = Now;
        FLastSentAt = Now;
        return;
    }
    Asked("*IDN?", ReplyFormOf("*IDN?", false), Now, 0, TAsker::Marker);
    FOwed.back().ForStrays = forStray;
}

void TReplyLedger::Learn(const TOwed& O, size_t Chars, std::uint64_t Now)
{
    const bool reading = O.Form.Kind == TReplyForm::Reading;
    std::uint64_t& learned = FDelayMs[reading ? 1 : 0];
    // The reply's own characters at the line's rate are no delay of the link.
    const std::uint64_t chars = (Chars + 1) * FCharUs / 1000;
    const auto readyFrom = [&](std::uint64_t SentAt) {
        return std::max(std::max(SentAt, FChainFrom), SentAt + O.ServiceMs) + chars;
    };
    // What the line certainly shows: a delay no longer than from the first of a group's markers
    // to now, and no shorter than from the latest (any may be the one answered) to the look
    // before (the reply may have waited at the port while the program slept since). Within
    // that the pace learned stands.
    const std::uint64_t early = readyFrom(O.SentAt), late = readyFrom(O.LatestAt);
    const std::uint64_t most = Now > early ? Now - early : 0;
    const std::uint64_t least = std::min(FCameAfter > late ? FCameAfter - late : 0, most);
    const std::uint64_t measured = std::clamp(learned, least, most);
    // A reply that waited at the instrument behind the one before comes right after it however
    // slow the link: it shows a slower link, never a quicker one.
    if (FChainFrom > O.SentAt && measured < learned)
        return;
    std::uint64_t delay = measured;
    if (!reading) {
        // A link is slow once two replies in a row show it (or the first reply on a line just
        // opened): one stall of the machine earns no slack.
        if (FOtherReplies++ > 0)
            delay = std::min(measured, FLastOtherDelayMs);
        FLastOtherDelayMs = measured;
    }
    // No longer than the program ever waits for: a later reply shows a stall, not a pace to
    // wait for each time after.
    learned = std::min(delay, reading ? SlowestReadingMs : SlowestLinkMs);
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

void TReplyLedger::OnIdentification(const AnsiString& Line, std::uint64_t Now, AnsiString& Out)
{
    // What stands before it is a reply cut short, run into it.
    if (!FIdentification.empty() && Line.size() > FIdentification.size())
        FCutSize = Line.size() - FIdentification.size();
    FLastIdentificationAt = Now;
    const auto first = std::find_if(FOwed.begin(), FOwed.end(), IsMarkerLike);
    // None owed: a stray, a doubled or an unasked answer: nobody's. A group may be answered
    // more often than its strays are counted: while answers keep coming at the link's pace,
    // one more is awaited, so that nothing goes out between them.
    if (first == FOwed.end()) {
        FStrays = std::max(1, FStrays - 1);
        return;
    }
    // With other queries owed before the group, it may be a stray as well as the group's
    // answer: taken for a stray while one may still come, so that no reply owed is lost for
    // it; should it have been the group's own, the next marker's answer settles it.
    if (FStrays > 0 && first != FOwed.begin()) {
        --FStrays;
        FStrayTaken = true;
        return;
    }
    if (first == FOwed.begin() && FKnown)
        Learn(*first, Line.size(), Now);
    bool wanted = false;
    // A marker sent for an answer taken for a stray stands for that answer: its own answer is
    // no stray of this group, so that strays counted are counted once.
    int markers = 0;
    for (auto it = first; it != FOwed.end(); ++it) {
        markers += it->Count - it->ForStrays;
        if (it->Wanted) {
            Deliver(*it, FIdentification.empty() ? Line : FIdentification, Out);
            wanted = true;
        }
    }
    // The connection's own tries, given up: the link is too slow to use.
    if (!wanted && first->Asker == TAsker::Program)
        FLateIdentificationMs = Now - first->SentAt;
    // Those that still come, come one after another at the link's pace, and what asks waits
    // while they come; counted only a few, so that one left over costs a marker at most.
    FStrays = std::min(FStrays + std::max(markers - 1, 0), QuickSilentMarkers);
    FSettledMarkers = FGroupMarkers;
    // A marker went unanswered: the line was silent for a marker's wait at least, as long as
    // no instrument takes to answer (switched off and on, say). Those sent before a later
    // line came waited behind a late reply: the instrument was there.
    if (FGroupMarkers - FMarkersBeforeLine > 1)
        ++FSilencesEnded;
    FMarkersBeforeLine = 0;
    FOwed.clear();
    FKnown = true;
    FStrayTaken = false;
}

void TReplyLedger::OnLine(const AnsiString& Line, std::uint64_t Now, AnsiString& Out)
{
    if (IsIdentification(Line)) {
        OnIdentification(Line, Now, Out);
        return;
    }
    FCutSize = 0;
    if (GroupOwed() && !Line.empty())
        FMarkersBeforeLine = FGroupMarkers;
    if (FKnown && FOwed.empty() && !Line.empty()) {
        // Nothing asked: the instrument's own line, for the user's Receive.
        FUnasked += Line + "\n";
        if (FUnasked.size() > UnaskedKeptChars)
            FUnasked.erase(0, FUnasked.size() - UnaskedKeptChars);
        return;
    }
    if (!FKnown || FOwed.empty() || IsMarkerLike(FOwed.front()))
        return; // nobody can tell whose it is, or it is nobody's
    const TOwed o = FOwed.front();
    const bool fits = o.Form.Fits(Line);
    // A whole reply of a form nothing owed has is nobody's: unasked, or doubled.
    if (!fits && IsWholeReply(Line) &&
        std::none_of(FOwed.begin(), FOwed.end(), [&](const TOwed& l) { return !IsMarkerLike(l) && l.Form.Fits(Line); }))
        return;
    // Spoilt, while a stray may still come: it may be the stray's, so nothing owed is taken.
    if (!fits && FStrays > 0) {
        FKnown = false;
        return;
    }
    FOwed.pop_front();
    // A try's reply may be an earlier try's, come late: it shows no delay of the link.
    if (fits && !o.Retry)
        Learn(o, Line.size(), Now);
    if (!fits) {
        // Spoilt, cut short into the next reply, or a later query's form (the oldest's lost, or
        // a query the instrument ignores): taken as the oldest's, spoilt; what comes after it is
        // nobody's until a marker's answer tells the order again. The user is shown no reply
        // rather than another query's.
        FKnown = false;
        if (o.Wanted && o.Asker == TAsker::Program)
            Deliver(o, Line, Out);
        return;
    }
    // Asked after the last group: none of its strays is left.
    FStrays = 0;
    if (o.Wanted) {
        Deliver(o, Line, Out);
        return;
    }
    // The tries of one query: an earlier try's reply is the answer the latest one waits for.
    if (o.GivenUp)
        for (TOwed& next : FOwed) {
            if (next.Query != o.Query || !next.Retry)
                break;
            if (next.Wanted && !next.Answered) {
                next.Answered = true;
                next.Wanted = false;
                Deliver(next, Line, Out);
                break;
            }
        }
}

AnsiString TReplyLedger::Take(const AnsiString& Text, std::uint64_t Now, TSeen Seen, TPortWaiting Waiting)
{
    // Found at a look, it came after the look before: the time it waited at the port while the
    // program slept is no delay of the link. Seen waiting by a look of those waits, it counts as
    // come then, as at a loop's look; its first line end no sooner than the characters still to
    // come before it took.
    FCameAfter = Now;
    if (Seen == TSeen::AtALook) {
        std::uint64_t seenEnd = Waiting.At;
        const size_t end = Text.find('\n');
        if (Waiting.At > 0 && end != AnsiString::npos && end + 1 > Waiting.Chars)
            seenEnd += (end + 1 - Waiting.Chars) * FCharUs / 1000;
        FCameAfter = std::min(std::max(FLookedAt, seenEnd), Now);
    }
    FLookedAt = Now;
    AnsiString out;
    if (Text.empty())
        return out;
    FLastByteAt = Now;
    // Seen waiting by the fixed waits' look, it came by then.
    const std::uint64_t cameAt = Seen == TSeen::AtALook && Waiting.At > 0 ? std::min(Waiting.At, Now) : Now;
    size_t from = 0;
    while (from < Text.size()) {
        const size_t lf = Text.find('\n', from);
        const size_t end = lf == AnsiString::npos ? Text.size() : lf;
        if (FLineFrom == 0 && std::any_of(Text.begin() + static_cast<long>(from), Text.begin() + static_cast<long>(end),
                                          [](char c) { return static_cast<unsigned char>(c) > ' '; }))
            FLineFrom = cameAt;
        // CRs before a line (the end of a reply that ends LF CR, a byte as a cable goes) are no
        // part of it: they would spoil the reply that follows.
        size_t begin = from;
        if (FLineSize == 0)
            while (begin < end && Text[begin] == '\r')
                ++begin;
        FLine.append(Text, begin, end - begin);
        FLineSize += end - begin;
        if (FLine.size() > MaxLineLooked)
            FLine.erase(0, FLine.size() - MaxLineLooked);
        from = end;
        if (lf == AnsiString::npos)
            break;
        ++from;
        AnsiString line;
        line.swap(FLine);
        FLineSize = 0;
        FAnswerFrom = std::max(FAnswerFrom, std::exchange(FLineFrom, 0));
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        OnLine(line, Now, out);
        // Whatever it was, the replies owed come behind it.
        FChainFrom = Now;
    }
    return out;
}

bool TReplyLedger::ReadingOwed() const
{
    return std::any_of(FOwed.begin(), FOwed.end(), [](const TOwed& o) {
        return o.Asker == TAsker::Program && o.Wanted && o.Form.Kind == TReplyForm::Reading;
    });
}

bool TReplyLedger::ReadingOnItsWay(std::uint64_t Now) const
{
    return std::any_of(FOwed.begin(), FOwed.end(), [&](const TOwed& o) {
        return o.Asker == TAsker::Program && o.Wanted && o.Form.Kind == TReplyForm::Reading && OnItsWay(o.Id, Now);
    });
}

bool TReplyLedger::ReadingSilentFor(std::uint64_t Now, std::uint64_t SilentMs) const
{
    for (size_t i = 0; i < FOwed.size(); ++i) {
        const TOwed& o = FOwed[i];
        if (o.Asker == TAsker::Program && o.Wanted && o.Form.Kind == TReplyForm::Reading)
            return Now >= std::max(FLastByteAt, DueOf(i)) + SilentMs;
    }
    return false;
}

bool TReplyLedger::ReadingOverdue(std::uint64_t Now) const
{
    for (size_t i = 0; i < FOwed.size(); ++i) {
        const TOwed& o = FOwed[i];
        if (o.Asker == TAsker::Program && o.Wanted && o.Form.Kind == TReplyForm::Reading)
            return Overdue(i, Now);
    }
    return false;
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
    return std::any_of(FOwed.begin(), FOwed.end(), [&](const TOwed& o) { return o.Id == Id && o.Wanted; });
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
        if (LineUnderWay(Now))
            return true;
        return !Silent() && Now < DueOf(i);
    }
    return false;
}

bool TReplyLedger::MarkerUnansweredFor(std::uint64_t Now, std::uint64_t SilentMs) const
{
    for (const TOwed& o : FOwed)
        if (o.Asker == TAsker::Marker)
            return FLastByteAt < o.SentAt && Now >= o.SentAt + SilentMs;
    return false;
}

bool TReplyLedger::SilentFor(TId Id, std::uint64_t Now, std::uint64_t SilentMs) const
{
    for (size_t i = 0; i < FOwed.size(); ++i)
        if (FOwed[i].Id == Id)
            return Now >= std::max(FLastByteAt, DueOf(i)) + SilentMs;
    return false;
}

std::uint64_t TReplyLedger::DueAt(TId Id) const
{
    for (size_t i = 0; i < FOwed.size(); ++i)
        if (FOwed[i].Id == Id)
            return DueOf(i);
    return 0;
}

AnsiString TReplyLedger::TakeUnasked()
{
    AnsiString t;
    t.swap(FUnasked);
    return t;
}

AnsiString TReplyLedger::TakeTerminalReplies()
{
    AnsiString t;
    t.swap(FTerminal);
    return t;
}

void TReplyLedger::Clear()
{
    const std::uint64_t charUs = FCharUs;
    *this = TReplyLedger();
    FCharUs = charUs;
}
