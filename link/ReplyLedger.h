#pragma once
// The replies the instrument still owes, in the order it answers them. The instrument answers
// one query after another; a reply may be lost, cut short, spoilt, doubled or late, and nothing
// of that is told by a clock: an owed reply leaves the ledger only when it comes, or when the
// answer to a query sent after it comes first. That query is a marker: "*IDN?", whose answer
// (the identification) cannot be mistaken for anything else, but one identification cannot be
// told from another.
//
// So there is one group of markers at a time, at the end of what is owed: while it is owed
// nothing else that asks goes out (Holds), and any identification that comes then is the
// group's. Markers sent one after another are answered alike; any one answer settles the whole
// group, and everything owed before it was lost.
//
//   state    line that comes                   what happens
//   Known    the oldest's form                 the oldest's reply (*)
//   Known    a whole reply of a form nothing   nobody's (unasked or doubled): dropped
//            owed has, or nothing but a group
//            owed
//   Known    anything else (spoilt, cut short  the oldest's reply, spoilt (never the user's);
//            into the next, a later query's)   -> Unknown
//   Unknown  anything but an identification    nobody's: dropped
//   any      an identification, group owed     settles the group: what was owed before it was
//                                              lost; -> Known
//   any      an identification, none owed      a stray or doubled answer: dropped
//
//   (*) Given to its asker; one that no longer waits gives it to the try asked again right
//   behind it (the tries of a read-back ask the same thing; a new setting's do not).
//
// Strays: a group of N settled by one answer may still send N-1, and an answer may come twice.
// They come before the reply of anything asked after the group, so a paired reply shows none
// is left. What asks waits while they come at the link's pace, so that a read-back is not sent
// again for the time they take. Should one come later still, an identification with other
// queries owed before the group is taken for a stray, and the group gets a marker more (whose
// answer settles it, were that its own). At most QuickSilentMarkers of them are counted, and
// none for a marker sent for a stray taken: strays counted once, so that strays that never
// come (the markers of a silence were lost) cost each query the instrument ignores no more
// than once. One stays counted after a stray came, until a paired reply: a group answered more
// often than counted holds what asks while its answers keep coming.
//
// A marker goes out (MarkerDue); as nothing else goes out while a group is owed, the group
// always stands last:
//   - in Unknown, when no group is owed;
//   - joining the group, when an answer was taken for a stray;
//   - when a wanted reading is overdue at the learned pace;
//   - before the next query, when a reply was given up (or answered by an earlier try) and the
//     query is not its own next try, or when the user's typed query is owed;
//   - joining the group, when the line has been silent with replies overdue: a quarter of the
//     silence so far apart, between SilenceMs and SilentMarkerMs, and never before the last
//     one's answer could have come (an instrument that comes back is read at its next marker).
//     A group is one entry however many markers it holds.
#include <cstdint>
#include <deque>

#include "link/ReplyForm.h"
#include "platform/core/Types.h"

// When the program, sleeping its fixed waits, first saw characters waiting at the port (0: it
// did not), and how many.
struct TPortWaiting {
    std::uint64_t At = 0;
    size_t Chars = 0;
};

class TReplyLedger {
public:
    using TId = std::uint64_t;
    // Who waits for the reply: the program, the user at the terminal strip (whose replies are
    // kept for it whatever is sent meanwhile), or nobody: a marker, sent to make the order known.
    enum class TAsker : unsigned char { Program, Terminal, Marker };

    // A query went out at Now. Its reply is due once those owed ahead of it came, after
    // ServiceMs (a reading's measuring) and the link's delay.
    TId Asked(const AnsiString& Query, const TReplyForm& Form, std::uint64_t Now, std::uint64_t ServiceMs,
              TAsker Asker = TAsker::Program);
    // A setting or a trigger went out, or a run gave its reading up: the program's readings
    // still owed answer nothing asked from now on. They stay in the order, and are dropped as
    // they come.
    void ReadingsNoLongerWanted();
    // The caller waits no longer for Id. It stays owed: should its reply still come, it is
    // dropped, or given to a later try of the same query.
    void GiveUp(TId Id, std::uint64_t Now);
    // The caller waits for Id beyond its due time, as for a reading: a marker behind it shows
    // whether it was lost.
    void Probe(TId Id);
    // The program's next asks of Query are tries of the one given up before them, so the reply
    // of one answers the next; empty: the tries are over.
    void Retrying(const AnsiString& Query) { FRetrying = Query; }
    // How the program came to read what it takes: at the port's own event, as it came; or at a
    // look of its own (a wait's end), when it may have waited at the port since the look before
    // while the program slept its fixed waits.
    enum class TSeen : unsigned char { AsItCame, AtALook };
    // Takes what came from the port (Text may be empty: a look that found nothing); gives back
    // the whole lines that answer the program's wanted queries, each with a line feed. Nothing
    // of a line is given before its line end. Waiting: what the program's fixed waits saw of it
    // at the port.
    AnsiString Take(const AnsiString& Text, std::uint64_t Now, TSeen Seen = TSeen::AsItCame,
                    TPortWaiting Waiting = {});

    // A marker must go out now, before Next (the text about to be written by Asker; empty:
    // nothing).
    bool MarkerDue(std::uint64_t Now, const AnsiString& Next = {}, TAsker Asker = TAsker::Program) const;
    void MarkerAsked(std::uint64_t Now);
    bool OrderKnown() const { return FKnown; }
    // Next asks something and must wait: a group of markers is owed, or its strays are coming.
    bool Holds(std::uint64_t Now, const AnsiString& Next) const;
    // Something owed may still come: a reply due at the learned pace, a stray, or the
    // characters of a line under way.
    bool Answering(std::uint64_t Now) const;

    // A wanted reading of the program is owed.
    bool ReadingOwed() const;
    // A wanted reading of the program is owed and on its way (OnItsWay).
    bool ReadingOnItsWay(std::uint64_t Now) const;
    // A wanted reading of the program is owed and nothing at all came for SilentMs past its due
    // time: the instrument is not answering.
    bool ReadingSilentFor(std::uint64_t Now, std::uint64_t SilentMs) const;
    // A wanted reading of the program is owed past its due time at the learned pace.
    bool ReadingOverdue(std::uint64_t Now) const;
    // The newest query Query (as QueryName gives it) asked, owed or answered; 0 for none.
    TId Newest(const AnsiString& Query) const;
    bool Owed(TId Id) const;
    // The answer that came for Id (a spoilt one too); taken once.
    bool TakeAnswer(TId Id, AnsiString& Line);
    // The reply to Id may still come soon: it is not due yet, or its characters are coming.
    bool OnItsWay(TId Id, std::uint64_t Now) const;
    // The reply to Id is owed and nothing at all came for SilentMs past its due time at the
    // learned pace: the instrument does not answer (or measures far slower than it has).
    bool SilentFor(TId Id, std::uint64_t Now, std::uint64_t SilentMs) const;
    // A marker went out SilentMs ago or more and nothing at all came since: the instrument does
    // not answer (a reply merely missing has the marker answered).
    bool MarkerUnansweredFor(std::uint64_t Now, std::uint64_t SilentMs) const;
    // When the reply to Id is due; 0 when it is not owed.
    std::uint64_t DueAt(TId Id) const;
    // Characters of a line that has not reached its line end.
    size_t LineUnderWaySize() const { return FLineSize; }
    // Characters of the last reply cut short: the line under way, or one run into the next
    // reply; 0 when the last reply came whole or not at all.
    size_t CutShortSize() const { return FLineSize > 0 ? FLineSize : FCutSize; }
    // The replies the terminal strip's queries got since the last call, each with a line feed.
    AnsiString TakeTerminalReplies();
    // The lines the instrument sent while nothing was owed (unasked), since the last call, each
    // with a line feed: kept for the user's Receive, the latest UnaskedKeptChars of them.
    AnsiString TakeUnasked();
    // How late the last identification answered, when it came after its asker gave it up; 0 else.
    std::uint64_t LateIdentificationMs() const { return FLateIdentificationMs; }
    // Entries owed (a group of markers is one), for those who watch that it stays small.
    size_t OwedEntries() const { return FOwed.size(); }

    // The instrument's identification, as it answers *IDN?: from now on its markers can be sent.
    void SetIdentification(const AnsiString& Line) { FIdentification = Line; }
    const AnsiString& Identification() const { return FIdentification; }
    // The line's rate: a reply's own characters take their time, which is no delay of the link.
    void SetBaud(int Baud) { FCharUs = Baud > 0 ? 10000000ULL / static_cast<unsigned>(Baud) : 0; }
    // The link's delay per reply as last measured (readings, other replies).
    std::uint64_t ReplyDelayMs(bool Reading) const { return FDelayMs[Reading ? 1 : 0]; }
    // When the last character came from the instrument.
    std::uint64_t LastByteAt() const { return FLastByteAt; }
    // A whole line that holds more than line ends came, its first character after At: the
    // instrument answered something. A stray byte, a lone CR or LF, or the rest of a line whose
    // start came before is no answer.
    bool AnsweredAfter(std::uint64_t At) const { return FAnswerFrom > At; }
    // How many markers the group settled last had: one when its first marker was answered
    // without a silence before it.
    int SettledGroupMarkers() const { return FSettledMarkers; }
    // How often the instrument answered again after a silence (a marker went unanswered): it
    // may have been switched off and on meanwhile.
    int SilencesEnded() const { return FSilencesEnded; }
    // How often it may have been switched off and on unseen up to Now: it answered again after
    // a silence, or nothing was asked of it for IdleMs (no query out, no reply coming), which
    // nothing on the line would show. A time in which nothing is asked counts from its start.
    int MayHaveRestarted(std::uint64_t Now) const { return FSilencesEnded + FIdlesEnded + (Idle(Now) ? 1 : 0); }
    // Of them, the times without a query that a query ended.
    int IdlesEnded() const { return FIdlesEnded; }
    // Nothing came since a reply was last given up.
    bool Silent() const { return FLastGiveUpAt != 0 && FLastByteAt < FLastGiveUpAt; }
    // Nothing is owed any more (a line opened anew, or gone). The line's rate stays.
    void Clear();

    // Whether Line answers *IDN?: it ends in the known identification (a reply cut short before
    // it is no part of it); before one is known, any line that comes while *IDN? is owed.
    bool IsIdentification(const AnsiString& Line) const;

private:
    struct TOwed {
        TId Id = 0;
        AnsiString Query;
        TReplyForm Form;
        TAsker Asker = TAsker::Program;
        bool Wanted = true;
        bool GivenUp = false;  // its asker stopped waiting
        bool Answered = false; // a try before it brought its answer
        bool Probed = false;   // waited for beyond its due time
        bool Retry = false;    // a try of the same query given up right before it
        int Count = 1;         // markers: how many went out as this entry
        int ForStrays = 0;     // markers: of them, sent for answers taken for strays
        std::uint64_t SentAt = 0;
        std::uint64_t LatestAt = 0; // markers: when the latest went out
        std::uint64_t ServiceMs = 0;
    };
    struct TAnswer {
        TId Id;
        AnsiString Query;
        AnsiString Line;
        bool Taken;
    };
    bool Idle(std::uint64_t Now) const;
    static bool IsMarkerLike(const TOwed& O) { return O.Form.Kind == TReplyForm::Identification; }
    bool GroupOwed() const;
    // When each owed reply is due, from the last line's arrival on, at the link's delay.
    std::uint64_t DueOf(size_t Index) const;
    bool Overdue(size_t Index, std::uint64_t Now) const;
    // How long after a reply the next may still come at the link's pace.
    std::uint64_t PaceGapMs() const;
    bool StraysComing(std::uint64_t Now) const;
    bool LineUnderWay(std::uint64_t Now) const;
    void OnLine(const AnsiString& Line, std::uint64_t Now, AnsiString& Out);
    void OnIdentification(const AnsiString& Line, std::uint64_t Now, AnsiString& Out);
    void Deliver(const TOwed& O, const AnsiString& Line, AnsiString& Out);
    void Learn(const TOwed& O, size_t Chars, std::uint64_t Now);

    std::deque<TOwed> FOwed;
    std::deque<TAnswer> FAnswers;
    TId FNextId = 1;
    bool FKnown = true;
    int FStrays = 0;                // answers a settled group may still send
    bool FStrayTaken = false;       // an answer was taken for a stray while a group is owed
    int FGroupMarkers = 0;          // markers the group owed has had
    int FMarkersBeforeLine = 0;     // of them, sent before a line other than their answer came
    AnsiString FLine;               // the line under way: its last characters
    size_t FLineSize = 0;
    std::uint64_t FLineFrom = 0;     // the line under way's first character other than a line end came
    std::uint64_t FAnswerFrom = 0;   // so did the latest whole line's
    int FSettledMarkers = 0;
    int FSilencesEnded = 0;
    int FIdlesEnded = 0;
    size_t FCutSize = 0;
    std::uint64_t FLastByteAt = 0;
    std::uint64_t FLookedAt = 0;     // the port was last read
    std::uint64_t FCameAfter = 0;    // what is being taken came after this
    std::uint64_t FLastSentAt = 0;
    std::uint64_t FLastIdentificationAt = 0;
    std::uint64_t FChainFrom = 0;   // the oldest reply owed is due from here on
    std::uint64_t FLastGiveUpAt = 0;
    std::uint64_t FDelayMs[2] = {0, 0};
    std::uint64_t FLastOtherDelayMs = 0; // the last reply's other than a reading, as measured
    int FOtherReplies = 0;               // replies other than readings measured since the line opened
    std::uint64_t FCharUs = 0;
    std::uint64_t FLateIdentificationMs = 0;
    AnsiString FIdentification;
    AnsiString FTerminal;
    AnsiString FUnasked;
    AnsiString FRetrying;
};
