#pragma once
// The replies the instrument still owes, in the order it answers them. The instrument answers
// one query after another: each line that comes answers the oldest query still owed. A reading
// asked for before a setting went out (or before its step was given up) answers nothing that is
// asked now: its line is dropped when it comes, however late, so that it is never taken as a
// read-back or as another step's reading.
#include <cstdint>
#include <deque>

#include "platform/core/Types.h"

class TReplyLedger {
public:
    static constexpr std::uint64_t LateReadingMs = 10000;

    // A query went out at Now (program ms). Fields: the number of comma-separated numbers its
    // reply holds, for a reading (0 for any other query). Its reply is due within WithinMs once
    // the replies owed before it are due; gives that time. Past it the reply is still taken when
    // it comes, and still counted on for a while (a reading for LateReadingMs, any other reply
    // as long again), so that it never stands in for a later one.
    std::uint64_t Asked(const AnsiString& Query, int Fields, std::uint64_t Now, std::uint64_t WithinMs);
    // A setting or a trigger went out, or a run gave its reading up: the readings still owed
    // answer nothing asked from now on.
    void ReadingsNoLongerWanted();
    // Takes what came from the port; gives it back without the replies nobody wants. A reply
    // nobody wants is held until its line end, so that no piece of it is taken.
    AnsiString Take(const AnsiString& Text, std::uint64_t Now);
    // A wanted reading is owed and still within its time.
    bool ReadingDue(std::uint64_t Now) const;
    // Replies nobody wants are still counted on: what is asked now is answered after them.
    bool UnwantedOwed(std::uint64_t Now) const;
    // Nothing is owed any more (a line opened anew, or gone).
    void Clear();

    // Whether Line (without its line end) has the form of a reply to Query: a reading, the
    // numbers its Fields say; any other reply, no comma (an identification holds commas).
    static bool FitsQuery(const AnsiString& Query, int Fields, const AnsiString& Line);

private:
    struct TOwed {
        AnsiString Query;
        int Fields = 0;
        std::uint64_t DueBy = 0;
        std::uint64_t ForgetAt = 0;
        bool Wanted = true;
    };
    void Forget(std::uint64_t Now);
    // The line answers the first owed query whose form it has; those before it were lost. A line
    // of no owed query's form stands in for the oldest one's reply. True when it is wanted.
    bool Answer(const AnsiString& Line);

    std::deque<TOwed> FOwed;
    AnsiString FLine;      // the line under way, up to its line end
    bool FHolding = false; // the line under way is held back, not given on
};
