#pragma once
// What the lines written ask of the instrument, told to the ledger and the reading wait: each
// query owes a reply, in order; a setting or a trigger makes the program's readings still owed
// answer nothing asked after it. The program tells them so of every line it writes, and so
// does the exhaustive check of the exchange.
#include <cstdint>
#include <vector>

#include "link/ReadingWait.h"
#include "link/ReplyLedger.h"

// What the window knows of the instrument as the lines go out.
struct TAskedFacts {
    bool RunPolled = false;        // a run polls: its reading is measured from its trigger on
    std::uint64_t MeasuringMs = 0; // how long the instrument takes to measure a reading
    bool Dcr = false;              // readings come in the DCR function's form
};

// What the lines asked: the ledger's entries of their queries, in order, and whether a setting
// or a trigger among them made the readings still owed unwanted.
struct TAskedLines {
    std::vector<TReplyLedger::TId> Ids;
    bool ReadingsUnwanted = false;
};

// Text (lines of commands parted by ';') was written at Now by Asker.
TAskedLines NoteAskedLines(TReplyLedger& Replies, TReadingWait& Wait, const AnsiString& Text,
                           TReplyLedger::TAsker Asker, std::uint64_t Now, const TAskedFacts& Facts);
