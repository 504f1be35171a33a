#pragma once
// The replies the instrument still owes, in the order it answers them: each line that comes
// answers the oldest query still owed, when it has that query's form. Where the order can no
// longer be known (a line of another form, a reply given up that may still come), no line is
// taken as anyone's until the answer to a query that cannot be mistaken (the identification,
// whose text is known) has come: what came before it is dropped. A reply is thus never taken
// for another query's, however late it comes or whatever was lost.
#include <cstdint>
#include <deque>

#include "main/ReplyForm.h"
#include "platform/core/Types.h"

class TReplyLedger {
public:
    using TId = std::uint64_t;
    // Who waits for the reply: the program, the user at the terminal strip (whose replies are
    // kept for it whatever is sent meanwhile), or nobody: a marker, sent to make the order known.
    enum class TAsker : unsigned char { Program, Terminal, Marker };

    // A query went out at Now. Its reply is due once those owed ahead of it came, after
    // ServiceMs (a reading's measuring) and the link's delay; it is given up PatienceMs later.
    TId Asked(const AnsiString& Query, const TReplyForm& Form, std::uint64_t Now, std::uint64_t ServiceMs,
              std::uint64_t PatienceMs, TAsker Asker = TAsker::Program);
    // A setting or a trigger went out, or a run gave its reading up: the program's readings
    // still owed answer nothing asked from now on. They stay in the order, and are dropped as
    // they come.
    void ReadingsNoLongerWanted();
    // The caller waits no longer for Id. Should its reply still come, it is not taken for
    // anything else: the order is made known again first.
    void GiveUp(TId Id, std::uint64_t Now);
    // Takes what came from the port; gives back the whole lines that answer the program's
    // wanted queries, each with a line feed. Nothing of a line is given before its line end.
    AnsiString Take(const AnsiString& Text, std::uint64_t Now);
    // Gives up what is past its time.
    void Tick(std::uint64_t Now);

    // A marker must go out now: the order is lost and no marker is still within its time, or a
    // wanted reply is overdue with none behind it to show whether it was lost.
    bool MarkerDue(std::uint64_t Now) const;
    void MarkerAsked(std::uint64_t Now);
    bool OrderKnown() const { return FOrderKnown; }

    // A wanted reading of the program is owed, within its time.
    bool ReadingDue(std::uint64_t Now) const;
    // A wanted reading of the program is owed and on its way (OnItsWay).
    bool ReadingOnItsWay(std::uint64_t Now) const;
    // The newest query Query (as QueryName gives it) asked, owed or answered; 0 for none.
    TId Newest(const AnsiString& Query) const;
    bool Owed(TId Id) const;
    // The answer that came for Id (a spoilt one too); taken once.
    bool TakeAnswer(TId Id, AnsiString& Line);
    // The reply to Id may still come soon: it is not due yet, or its characters are coming.
    bool OnItsWay(TId Id, std::uint64_t Now) const;
    // When the reply to Id is due; 0 when it is not owed.
    std::uint64_t DueAt(TId Id) const;
    // Characters of a line that has not reached its line end.
    size_t LineUnderWaySize() const { return FLineSize; }
    // Characters of the last reply cut short: the line under way, or one given up or run into
    // the next reply; 0 when the last reply came whole or not at all.
    size_t CutShortSize() const { return FLineSize > 0 ? FLineSize : FCutSize; }
    // The replies the terminal strip's queries got since the last call, each with a line feed.
    AnsiString TakeTerminalReplies();
    // How late the last identification answered, when it came after its asker gave it up; 0 else.
    std::uint64_t LateIdentificationMs() const { return FLateIdentificationMs; }

    // The instrument's identification, as it answers *IDN?: from now on its markers can be sent.
    void SetIdentification(const AnsiString& Line) { FIdentification = Line; }
    const AnsiString& Identification() const { return FIdentification; }
    // The link's delay per reply as last measured (readings, other replies).
    std::uint64_t ReplyDelayMs(bool Reading) const { return FDelayMs[Reading ? 1 : 0]; }
    // Nothing came since a reply was last given up.
    bool Silent() const { return FLastGiveUpAt != 0 && FLastByteAt <= FLastGiveUpAt; }
    // Nothing is owed any more (a line opened anew, or gone).
    void Clear();

    // Whether Line has the form of the instrument's identification: it ends in the known one
    // (a reply cut short before it is no part of it), or, before one is known, it holds commas
    // and begins with a letter.
    bool IsIdentification(const AnsiString& Line) const;

private:
    struct TOwed {
        TId Id = 0;
        AnsiString Query;
        TReplyForm Form;
        TAsker Asker = TAsker::Program;
        bool Wanted = true;
        bool Probed = false;
        bool TimedOut = false; // a marker given up, whose answer may still come
        bool QueriesAfter = false; // a marker: something else was asked after it
        std::uint64_t SentAt = 0;
        std::uint64_t ServiceMs = 0;
        std::uint64_t PatienceMs = 0;
    };
    struct TAnswer {
        TId Id;
        AnsiString Query;
        AnsiString Line;
        bool Taken;
    };
    bool IsMarkerLike(const TOwed& O) const { return O.Form.Kind == TReplyForm::Identification; }
    // When each owed reply is due, from the last line's arrival on, at the link's delay.
    std::uint64_t DueOf(size_t Index) const;
    void OnLine(const AnsiString& Line, std::uint64_t Now, AnsiString& Out);
    void Deliver(const TOwed& O, const AnsiString& Line, AnsiString& Out);
    void Learn(const TOwed& O, std::uint64_t Now);
    // The order is lost: nothing owed but identifications can still be paired with a line.
    void LoseOrder(std::uint64_t Now);

    std::deque<TOwed> FOwed;
    std::deque<TAnswer> FAnswers;
    TId FNextId = 1;
    bool FOrderKnown = true;
    int FMarkerStreak = 0;          // markers in a row given up without an answer
    AnsiString FLine;               // the line under way: its last characters
    size_t FLineSize = 0;
    size_t FCutSize = 0;
    std::uint64_t FLastByteAt = 0;
    std::uint64_t FLastLineAt = 0;
    std::uint64_t FChainFrom = 0;   // the oldest reply owed is due from here on
    std::uint64_t FLastGiveUpAt = 0;
    std::uint64_t FDelayMs[2] = {0, 0};
    std::uint64_t FLateIdentificationMs = 0;
    std::uint64_t FGivenUpReadingReadyAt = 0; // a reading given up was ready then
    TId FBoundMarker = 0;           // the first marker sent after it
    int FSpareAnswers = 0;          // answers still to come of markers already taken as answered
    std::uint64_t FSpareSince = 0;
    AnsiString FIdentification;
    AnsiString FTerminal;
};
