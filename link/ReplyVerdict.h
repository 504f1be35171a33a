#pragma once
// What becomes of a line that came in reply to the program's last fetch: taken whole, its first
// reading taken, or dropped (unasked, or unusable with what the status bar says of it). Decided
// without the window, which shows what is taken and keeps the fetch's stage.
#include <cstddef>

#include "platform/core/Types.h"

// A reading's characters, line feed included, as the instrument sends it for Query; 0 when Query
// asks for no reading. Dcr: in the DCR function's form; Comparator: the program has it on.
int ReadingLength(const AnsiString& Query, bool Dcr, bool Comparator);

struct TReplyFacts {
    AnsiString Query;                 // the program's last query
    bool Dcr = false;                 // its reading comes in the DCR function's form
    bool Comparator = false;          // the program has the comparator on
    bool RunPage = false;             // a run's page: a run takes exactly one reading per trigger
    bool Triggered = false;           // a run's step awaits its triggered reading
    bool ComparatorSentAgain = false; // the comparator was sent again for readings without it
};

enum class TReplyTake : unsigned char {
    NoReading, // the last query asked for no reading: nothing is taken or dropped
    Whole,     // the line is the reading
    First,     // the reading is its first Length characters, the rest left of another
    Unasked,   // no run's reading: dropped without a word
    Unusable,  // dropped, and named on the bar
};

struct TReplyVerdict {
    TReplyTake Take = TReplyTake::NoReading;
    std::size_t Length = 0;
    // Unusable: what the bar says after "Replies to FETC:IMP? ".
    AnsiString Unusable;
    // A reading of the form the other comparator state gives: the instrument may have been
    // switched off and on, or its comparator switched at its keys.
    bool OtherComparatorForm = false;

    bool Taken() const { return Take == TReplyTake::Whole || Take == TReplyTake::First; }
    bool Dropped() const { return Take == TReplyTake::Unasked || Take == TReplyTake::Unusable; }
    // A taken reading whose number fields are not numbers is dropped as unusable after all.
    void FieldsSpoilt();
};

// Buffer: what came, line ends as LF, ending in a line end; ReplyLength: the characters of it
// that came since the fetch, named when it is dropped.
TReplyVerdict JudgeReply(const AnsiString& Buffer, std::size_t ReplyLength, const TReplyFacts& Facts);
