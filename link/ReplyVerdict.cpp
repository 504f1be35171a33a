/*
 * Judges what came for a reading by its length and line end alone, without parsing the numbers.
 * JudgeReply works out the expected length through ReadingLength, then tries the outcomes in
 * order: unasked, whole, first of several, unusable. FieldsSpoilt turns a verdict into unusable
 * afterwards, when the fields prove not to be numbers.
 */
#include "link/ReplyVerdict.h"

#include <string>

#include "link/ReplyForm.h"

namespace {

TReplyVerdict Verdict(TReplyTake Take, std::size_t Length = 0)
{
    TReplyVerdict v;
    v.Take = Take;
    v.Length = Length;
    return v;
}

} // namespace

int ReadingLength(const AnsiString& Query, bool Dcr, bool Comparator)
{
    // The first look only tells whether Query is a main reading, as Dcr and Comparator change the
    // length of no other.
    const bool main = ReplyFormOf(Query, false).Main;
    const TReplyForm form = ReplyFormOf(Query, main && Dcr);
    if (form.Kind != TReplyForm::Reading)
        return 0;
    return form.Length(main && Comparator);
}

void TReplyVerdict::FieldsSpoilt()
{
    // A reason already given is kept, since it says more than the general one.
    Take = TReplyTake::Unusable;
    if (Unusable.empty())
        Unusable = "dropped: numbers expected, other characters received";
}

TReplyVerdict JudgeReply(const AnsiString& Buffer, std::size_t ReplyLength, const TReplyFacts& Facts)
{
    const int expected = ReadingLength(Facts.Query, Facts.Dcr, Facts.Comparator);
    if (expected == 0)
        return {};
    // A run takes exactly one reading per trigger; other readings are not its own.
    if (Facts.RunPage && !Facts.Triggered)
        return Verdict(TReplyTake::Unasked);
    const TReplyForm full = ReplyFormOf(Facts.Query, false);
    const int length = static_cast<int>(Buffer.size());
    // A main reading with the comparator's field is taken whatever the program's state; one
    // without it only while the program has the comparator off.
    if (length == expected ||
        (full.Main && (length == full.Length(true) || (length == full.Length(false) && !Facts.Comparator))))
        return Verdict(TReplyTake::Whole, Buffer.size());
    const auto reading = static_cast<std::size_t>(expected);
    // With 12 expected and 24 come, a line feed at index 11 gives Length 12; without it there the
    // whole buffer is unusable.
    if (length > expected && Buffer[reading - 1] == '\n')
        return Verdict(TReplyTake::First, reading);
    TReplyVerdict v = Verdict(TReplyTake::Unusable);
    v.Unusable = "dropped: " + std::to_string(expected) + " characters expected, " + std::to_string(ReplyLength) +
        " received";
    // Holds when the comparator's field is missing though the program has the comparator on; with
    // it off, that length was taken above.
    v.OtherComparatorForm = full.Main && (length == full.Length(false) || length == full.Length(true));
    if (v.OtherComparatorForm && Facts.ComparatorSentAgain)
        v.Unusable = "come without the comparator's result though it was sent again: switch the comparator on at "
                     "the instrument, or off in BIN SETUP";
    return v;
}
