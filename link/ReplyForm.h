#pragma once
// What the instrument's reply to a query looks like. One description, used to pair replies with
// their queries (TReplyLedger), to check a reading's length and to read its fields.
#include "platform/core/Types.h"

struct TReplyForm {
    enum TKind : unsigned char {
        Other,          // one word or number, no comma
        Reading,        // a fetch: its numbers, then the comparator's field when that is on
        Numbers,        // a pair of limits: numbers only
        Identification, // *IDN?: the model, firmware and serial number, comma-separated
    };
    TKind Kind = Other;
    int Fields = 0;   // the numbers of a reading or of a numbers reply
    bool Dcr = false; // a DCR reading, whose comparator field carries no AUX result
    bool Main = false; // a reading of the main values ("FETC?", "FETC:IMP?"): the comparator's
                       // field follows them while the comparator is on

    // Characters of each number field, and of the comparator's field as the instrument sends it
    // after a comma: "BIN1,AUX-OK,PA", or "BIN1,PA" for DCR.
    static constexpr int FieldLength = 12;
    static constexpr int ComparatorLength = 14;
    static constexpr int DcrComparatorLength = 7;

    // Whether Line (without its line end) has this form. A reading fits with or without the
    // comparator's field, whichever the instrument's state is.
    bool Fits(const AnsiString& Line) const;
    // A whole reading's characters, line feed included, with the comparator's field or without.
    int Length(bool Comparator) const;
    // Where (1-based) number field Index (from 0) starts in a reading, and the comparator's field.
    static constexpr int FieldColumn(int Index) { return Index * (FieldLength + 1) + 1; }
    int ComparatorColumn() const { return FieldColumn(Fields); }
    int ComparatorFieldLength() const { return Dcr ? DcrComparatorLength : ComparatorLength; }
};

// Whether Line is a whole reply of some query's form: a reading, a pair of numbers, or one
// plain word or number. A spoilt reply (garbage, a cut one run into the next) is none.
bool IsWholeReply(const AnsiString& Line);
// The form of the reply to Query ("FETC:IMP?", ":fetch?" and "FREQ?" alike: any case, a leading
// colon, the long "FETCH" form). Dcr: a reading of the DCR function, one number.
TReplyForm ReplyFormOf(const AnsiString& Query, bool Dcr);
// Whether Query (as QueryName gives it) asks for a reading: one of the fetch queries.
bool IsFetchQuery(const AnsiString& Query);
// The line that triggers a reading. A trigger has no reply: the query riding on its own line
// shows, by its answer, that the line reached the instrument (TriggerProofQuery).
constexpr const char* TriggerLine = "TRIG;:FUNC?";
constexpr const char* TriggerProofQuery = "FUNC?";
// Whether Line triggers a reading: the trigger's line, or a bare TRIG.
bool IsTriggerLine(const AnsiString& Line);
// The query as the ledger names it: upper case, without a leading colon or blanks, "FETCH" as "FETC".
AnsiString QueryName(const AnsiString& Query);
