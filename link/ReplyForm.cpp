/*
 * Normalises query text, derives from it the shape its reply should have, and tests received lines
 * against that shape. QueryName gives the spelling the comparisons rely on, ReplyFormOf turns it
 * into a TReplyForm, and Fits checks a line by splitting it at commas and parsing the number
 * fields. IsWholeReply asks the looser question of whether a line suits some known form, without
 * knowing its query. Nothing here keeps state between calls.
 */
#include "link/ReplyForm.h"

#include <algorithm>
#include <vector>

#include "platform/core/StringUtils.h"

namespace {

// Spelled as QueryName returns them. An entry added here needs its own case in ReplyFormOf, or its
// form stays Other.
const char* const kFetchQueries[] = {"FETC?", "FETC:IMP?", "FETC:MAIN?", "FETC:MON1?", "FETC:MON2?"};

// A number as the instrument writes one: a sign, digits with a point, an exponent. Two numbers
// run together (a reply cut short into the next) are none.
bool IsNumber(const AnsiString& Text)
{
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9')
            ++i;
        return i > from;
    };
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
        ++i;
    bool mantissa = digits();
    if (i < Text.size() && Text[i] == '.') {
        ++i;
        // digits() stands first so that it runs even when the mantissa already has digits: it
        // moves i past the fraction. Thus "5." and ".5" pass, and a lone "." does not.
        mantissa = digits() || mantissa;
    }
    if (!mantissa)
        return false;
    if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
        ++i;
        if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    // Anything left over fails the line: in "+1.5E+00+2.0" the parse stops at the third sign.
    return i == Text.size();
}

// Empty fields are kept: "1,,2" gives three parts, and an empty line gives one empty part.
std::vector<AnsiString> Parts(const AnsiString& Line)
{
    std::vector<AnsiString> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = Line.find(',', start);
        parts.push_back(Line.substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start));
        if (comma == AnsiString::npos)
            return parts;
        start = comma + 1;
    }
}

} // namespace

bool IsFetchQuery(const AnsiString& Query)
{
    // The match is exact, so ":fetch?" is found only after QueryName.
    return std::find(std::begin(kFetchQueries), std::end(kFetchQueries), Query) != std::end(kFetchQueries);
}

bool IsTriggerLine(const AnsiString& Line)
{
    return Line == "TRIG" || Line == TriggerLine;
}

AnsiString QueryName(const AnsiString& Query)
{
    AnsiString q = UpperCase(Trim(Query));
    if (!q.empty() && q[0] == ':')
        q = Trim(q.substr(1));
    // "FETCH:IMP?" becomes "FETC:IMP?"; a query shorter than five characters just compares
    // unequal.
    if (q.compare(0, 5, "FETCH") == 0)
        q = "FETC" + q.substr(5);
    return q;
}

TReplyForm ReplyFormOf(const AnsiString& Query, bool Dcr)
{
    const AnsiString q = QueryName(Query);
    TReplyForm form;
    if (q == "*IDN?") {
        form.Kind = TReplyForm::Identification;
    } else if (q == "FETC:MON1?" || q == "FETC:MON2?") {
        form.Kind = TReplyForm::Reading;
        form.Fields = 1;
    } else if (q == "FETC?" || q == "FETC:IMP?" || q == "FETC:MAIN?") {
        form.Kind = TReplyForm::Reading;
        form.Dcr = Dcr;
        form.Main = q != "FETC:MAIN?";
        form.Fields = Dcr ? 1 : q == "FETC:IMP?" ? 4 : 2;
    } else if (q.compare(0, 13, "COMP:TOL:BIN?") == 0 || q == "COMP:SLIM?") {
        form.Kind = TReplyForm::Numbers;
        form.Fields = 2;
    }
    return form;
}

bool TReplyForm::Fits(const AnsiString& Line) const
{
    switch (Kind) {
    case Other:
        // One word or number: numbers run together (a reply cut short into the next) are none;
        // the instrument signs every number it sends.
        return Line.find(',') == AnsiString::npos &&
            (Line.empty() || (Line[0] != '+' && Line[0] != '-') || IsNumber(Line));
    case Identification:
        return !Line.empty() && Line.find(',') != AnsiString::npos;
    case Numbers:
    case Reading: {
        const std::vector<AnsiString> parts = Parts(Line);
        const auto fields = static_cast<size_t>(Fields);
        // The count is checked first, as the range up to fields would otherwise run past the end
        // of parts.
        if (parts.size() < fields ||
            !std::all_of(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(fields), IsNumber))
            return false;
        if (parts.size() == fields)
            return true;
        // The comparator's field: its bin, (AUX result,) judgement; words, not numbers. The
        // instrument parts them with commas; one that parts them with blanks sends one field.
        const size_t comparator = Dcr ? 2 : 3;
        // For "FETC?" outside DCR, two numbers may be followed by three words or by one, so 5 or 3
        // parts fit and 4 do not. A Numbers reply may carry nothing extra.
        return Kind == Reading && (parts.size() == fields + comparator || parts.size() == fields + 1) &&
            std::none_of(parts.begin() + static_cast<std::ptrdiff_t>(fields), parts.end(),
                         [](const AnsiString& p) { return p.empty() || IsNumber(p); });
    }
    }
    return false;
}

bool IsWholeReply(const AnsiString& Line)
{
    if (Line.find(',') == AnsiString::npos) {
        const auto plain = [](char c) { return c > ' ' && c < 127; };
        // An empty line gets a first character that fails the word test, so it is no whole reply.
        const char first = Line.empty() ? '\0' : Line[0];
        const bool word = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') ||
            (first >= '0' && first <= '9') || first == '+' || first == '-';
        return word && std::all_of(Line.begin(), Line.end(), [&](char c) { return plain(c) || c == ' '; });
    }
    for (const char* query : kFetchQueries)
        for (bool dcr : {false, true})
            if (ReplyFormOf(query, dcr).Fits(Line))
                return true;
    return ReplyFormOf("COMP:SLIM?", false).Fits(Line);
}

int TReplyForm::Length(bool Comparator) const
{
    // The one added to each field is its comma, or the line feed after the last. "FETC?" outside
    // DCR gives 2 * 13 = 26, and 26 + 15 = 41 with the comparator.
    return Fields * (FieldLength + 1) + (Comparator ? ComparatorFieldLength() + 1 : 0);
}
