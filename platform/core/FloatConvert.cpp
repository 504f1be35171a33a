/*
 * Converts doubles to and from text by way of decimal digits. For output, a value becomes a
 * TFloatRec rounded to the places wanted, and the layout functions then only place digits, signs
 * and separators. FloatToStrF chooses among fixed layouts, while FormatFloat splits a format
 * string into sections, scans the one that applies and walks it a second time to fill its places.
 * Input is checked by hand and rebuilt with a point for from_chars, so neither direction follows
 * the C locale. The helpers at the end pin the C library's own number functions to the "C" locale.
 */
#include "platform/core/FloatConvert.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/Exceptions.h"

namespace {

// Upper bound for Precision and for the decimals of the fixed formats; larger requests are clamped
// to it, not refused.
constexpr int MaxDigits = 18;
// Significant digits a double holds for certain.
constexpr int MaxSignificant = 15;

// Value = 0.Digits x 10^Exponent; Digits has no trailing zeros and is empty for zero.
struct TFloatRec {
    // Place of the point counted from the front of Digits: 12.5 is "125" with 2, 0.05 is "5" with
    // -1.
    int Exponent = 0;
    // Stays set for -0.0 and for a negative value rounded away to nothing, so check Digits too
    // before writing a minus.
    bool Negative = false;
    AnsiString Digits;
};

// Rounds |Value| to at most Precision significant digits and at most Decimals
// digits after the point.
TFloatRec FloatToDecimal(double Value, int Precision, int Decimals)
{
    TFloatRec r;
    r.Negative = std::signbit(Value);
    if (Value == 0)
        return r;
    // The shortest digits that read back as this double: the decimal number
    // the value was written as, so "2.675" rounds as 2.675 and not as the
    // binary 2.67499999999999982.
    char buf[64];
    // The shortest form has at most 17 digits, so the buffer is large enough and the error code
    // needs no test.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific);
    AnsiString digits;
    int exponent = 0;
    // "2.675e+00" becomes digits 2675 and exponent 1: one is added because TFloatRec puts the
    // point before the first digit. A one-digit mantissa such as "5e+00" has no point, so e is 1
    // and nothing more is taken.
    auto parse = [&](const char* end) {
        AnsiString text(static_cast<const char*>(buf), end);
        size_t e = text.find('e');
        digits = text.substr(0, 1) + (e > 2 ? text.substr(2, e - 2) : AnsiString());
        exponent = std::stoi(text.substr(e + 1)) + 1;
    };
    parse(res.ptr);

    // How many leading digits survive, by the tighter of the two limits. 2.675 to 2 decimals has
    // exponent 1 and keeps 3 digits; 0.006 has exponent -2 and keeps none, yet its first digit
    // still decides between 0.00 and 0.01.
    long keep = std::min<long>(Precision, static_cast<long>(exponent) + Decimals);
    // More than 15 digits are the noise of binary arithmetic (1.00165 x 10 is
    // 10.016499999999999): when fewer are kept, round as the 15-digit decimal,
    // so that 10.0165 rounds to 10.017 like the value it stands for.
    if (digits.size() > static_cast<size_t>(MaxSignificant) && keep < MaxSignificant) {
        res = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific, MaxSignificant - 1);
        parse(res.ptr);
        // Rounding to 15 digits can carry into the next power of ten, so the count is taken again
        // from the new exponent.
        keep = std::min<long>(Precision, static_cast<long>(exponent) + Decimals);
    }
    // The first digit lies too far right to round up into a kept place, as with 0.0006 to 2
    // decimals, so the result is zero.
    if (keep < 0)
        return TFloatRec{0, r.Negative, {}};
    if (keep < static_cast<long>(digits.size())) {
        bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = static_cast<int>(digits.size()) - 1;
            // The carry runs left through nines. 9.996 to 2 decimals keeps 999, which turns to
            // 000, gets a 1 in front and exponent 2, and is trimmed below to "1", that is 10. With
            // no digits kept, the inserted 1 is the whole result: 0.006 ends as "1" with exponent
            // -1, which is 0.01.
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
                digits[static_cast<size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    // The layouts rely on this trimming: FormatGeneral takes the digit count as what to print, and
    // an empty Digits is the test for zero.
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty())
        exponent = 0;
    r.Exponent = exponent;
    r.Digits = digits;
    return r;
}

// An index outside Digits reads as '0'. That supplies the trimmed trailing zeros and, for a
// negative index, the zeros between the point and the first digit.
char DigitAt(const TFloatRec& r, long i) { return i >= 0 && i < static_cast<long>(r.Digits.size()) ? r.Digits[static_cast<size_t>(i)] : '0'; }

// minDigits only pads: 5 with 3 gives 005, while 120 with 2 stays 120.
AnsiString ExponentText(int exp, bool alwaysSign, int minDigits)
{
    AnsiString d = std::to_string(std::abs(exp));
    if (static_cast<int>(d.size()) < minDigits)
        d.insert(0, static_cast<size_t>(minDigits) - d.size(), '0');
    if (exp < 0)
        return "-" + d;
    return alwaysSign ? "+" + d : d;
}

AnsiString GroupThousands(const AnsiString& intDigits, char sep)
{
    AnsiString r;
    for (size_t i = 0; i < intDigits.size(); ++i) {
        r += intDigits[i];
        // Counting the digits still to come groups from the right: 1234567 gets a separator after
        // the 1 and after the 4.
        size_t left = intDigits.size() - 1 - i;
        if (left > 0 && left % 3 == 0)
            r += sep;
    }
    return r;
}

// With Precision 15 and Digits 0, 0.0001 (exponent -3) stays fixed and 0.00001 (exponent -4)
// becomes 1E-5. The exponent written is one below the stored one because one digit stands before
// the point.
AnsiString FormatGeneral(const TFloatRec& r, int Precision, int Digits, const TFormatSettings& fs)
{
    if (r.Digits.empty())
        return "0";
    AnsiString s = r.Negative ? "-" : "";
    const long n = static_cast<long>(r.Digits.size());
    if (r.Exponent > Precision || r.Exponent < -3) {
        s += r.Digits[0];
        if (n > 1) {
            s += fs.DecimalSeparator;
            s += r.Digits.substr(1);
        }
        s += 'E';
        s += ExponentText(r.Exponent - 1, false, std::clamp(Digits, 0, 4));
        return s;
    }
    if (r.Exponent <= 0) {
        s += '0';
        s += fs.DecimalSeparator;
        s.append(static_cast<size_t>(-r.Exponent), '0');
        s += r.Digits;
        return s;
    }
    for (long i = 0; i < r.Exponent; ++i)
        s += DigitAt(r, i);
    if (n > r.Exponent) {
        s += fs.DecimalSeparator;
        s += r.Digits.substr(static_cast<size_t>(r.Exponent));
    }
    return s;
}

// Writes exactly Precision digits, filled up with zeros: 1234.5 with Precision 6 and Digits 2
// gives 1.23450E+03. Zero needs its own exponent, as the stored 0 less one would print as -1.
AnsiString FormatExponent(const TFloatRec& r, int Precision, int Digits, const TFormatSettings& fs)
{
    AnsiString s = (r.Negative && !r.Digits.empty()) ? "-" : "";
    s += DigitAt(r, 0);
    if (Precision > 1) {
        s += fs.DecimalSeparator;
        for (long i = 1; i < Precision; ++i)
            s += DigitAt(r, i);
    }
    s += 'E';
    s += ExponentText(r.Digits.empty() ? 0 : r.Exponent - 1, true, std::clamp(Digits, 0, 4));
    return s;
}

// The unsigned fixed-point text, with or without thousand separators.
AnsiString FixedDigits(const TFloatRec& r, int Digits, bool thousands, const TFormatSettings& fs)
{
    AnsiString intPart;
    for (long i = 0; i < r.Exponent; ++i)
        intPart += DigitAt(r, i);
    // A value below 1 has an exponent of 0 or less and so yields no integer digits.
    if (intPart.empty())
        intPart = "0";
    AnsiString s = thousands ? GroupThousands(intPart, fs.ThousandSeparator) : intPart;
    if (Digits > 0) {
        s += fs.DecimalSeparator;
        // The index may start below zero: 0.05 has exponent -1, so two decimals read places -1 and
        // 0 and give 05.
        for (long i = 0; i < Digits; ++i)
            s += DigitAt(r, r.Exponent + i);
    }
    return s;
}

// num comes without a sign, since each negative pattern sets its own minus or parentheses. A
// format number not listed falls to the default, which serves as pattern 0.
AnsiString CurrencyText(const AnsiString& num, bool negative, const TFormatSettings& fs)
{
    const AnsiString& c = fs.CurrencyString;
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 1: return num + c;
        case 2: return c + " " + num;
        case 3: return num + " " + c;
        default: return c + num;
        }
    }
    switch (fs.NegCurrFormat) {
    case 1: return "-" + c + num;
    case 2: return c + "-" + num;
    case 3: return c + num + "-";
    case 4: return "(" + num + c + ")";
    case 5: return "-" + num + c;
    case 6: return num + "-" + c;
    case 7: return num + c + "-";
    case 8: return "-" + num + " " + c;
    case 9: return "-" + c + " " + num;
    case 10: return num + " " + c + "-";
    case 11: return c + " " + num + "-";
    case 12: return c + " -" + num;
    case 13: return num + "- " + c;
    case 14: return "(" + c + " " + num + ")";
    case 15: return "(" + num + " " + c + ")";
    default: return "(" + c + num + ")";
    }
}

AnsiString SpecialText(double Value)
{
    if (std::isnan(Value))
        return "NAN";
    return Value < 0 ? "-INF" : "INF";
}

// ---- FormatFloat ----

struct TFormatSection {
    // The section as written, quotes included; the counts below describe it. "#,##0.0#" has
    // IntPlaces 4, MinIntDigits 1, FracPlaces 2 and LastFracZero 1.
    AnsiString Text;
    int IntPlaces = 0;     // digit places before the point
    int MinIntDigits = 0;  // places from the first '0' up to the point
    int FracPlaces = 0;    // digit places after the point
    int LastFracZero = 0;  // 1-based index of the last '0' after the point
    bool HasPoint = false;
    bool Thousands = false;
    bool Scientific = false;
};

// The sign is required: an E without + or - after it is ordinary text.
bool IsExponentAt(const AnsiString& f, size_t i)
{
    return (f[i] == 'E' || f[i] == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-');
}

// Counts the places ahead of ApplySection, which needs the totals to align digits to the right.
// Both must step over quotes and exponents in the same way, or the counts no longer match the
// places filled.
TFormatSection ScanSection(const AnsiString& text)
{
    TFormatSection s;
    s.Text = text;
    int firstZero = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            // An unclosed quote takes in the rest of the section.
            size_t close = text.find(c, i + 1);
            i = close == AnsiString::npos ? text.size() : close;
        } else if (IsExponentAt(text, i)) {
            s.Scientific = true;
            // Steps onto the sign and over the zeros after it, which would otherwise count as
            // digit places.
            i += 1;
            while (i + 1 < text.size() && text[i + 1] == '0')
                ++i;
        } else if (c == '0' || c == '#') {
            if (s.HasPoint) {
                ++s.FracPlaces;
                if (c == '0')
                    s.LastFracZero = s.FracPlaces;
            } else {
                if (c == '0' && firstZero < 0)
                    firstZero = s.IntPlaces;
                ++s.IntPlaces;
            }
        } else if (c == '.' && !s.HasPoint && !s.Scientific) {
            s.HasPoint = true;
        } else if (c == ',') {
            s.Thousands = true;
        }
    }
    // A '#' after the first '0' is mandatory too: "#0#" gives 3 - 1 = 2.
    s.MinIntDigits = firstZero < 0 ? 0 : s.IntPlaces - firstZero;
    return s;
}

// Returns at least one part, possibly empty, so parts[0] can be read unchecked. Quoted text keeps
// its quotes, so that a ';' inside does not split and the later scans still see it as quoted.
std::vector<AnsiString> SplitSections(const AnsiString& f)
{
    std::vector<AnsiString> parts(1);
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '"' || c == '\'') {
            size_t close = f.find(c, i + 1);
            size_t end = close == AnsiString::npos ? f.size() : close + 1;
            parts.back() += f.substr(i, end - i);
            i = end - 1;
        } else if (c == ';') {
            // A third ';' ends the split, and the text after it is dropped.
            if (parts.size() == 3)
                break;
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// A scientific section limits the significant digits, one for each place and at least one; its
// 9999 decimals lie far beyond the range of a double and never cut. Other sections are limited by
// their places after the point.
TFloatRec RoundForSection(double Value, const TFormatSection& s)
{
    if (s.Scientific)
        return FloatToDecimal(Value, std::clamp(s.IntPlaces + s.FracPlaces, 1, MaxDigits), 9999);
    return FloatToDecimal(Value, MaxDigits, s.FracPlaces);
}

// r must be zero or already rounded to this section's places, because digits beyond them are
// dropped here, not rounded.
AnsiString ApplySection(const TFormatSection& s, const TFloatRec& r, bool withSign, const TFormatSettings& fs)
{
    // Digits of the integer part, the fraction places and the exponent.
    AnsiString intDigits, fracDigits;
    int sciExponent = 0;
    if (s.Scientific) {
        int intCount = s.IntPlaces;
        if (r.Digits.empty()) {
            intDigits = intCount > 0 ? "0" : "";
        } else {
            // The digits put before the point lower the exponent: 12345 in "0.00E+00" is rounded
            // to 123 with exponent 5, and one integer place leaves 4, giving 1.23E+04.
            sciExponent = r.Exponent - intCount;
            for (long i = 0; i < intCount; ++i)
                intDigits += DigitAt(r, i);
            for (long i = 0; i < s.FracPlaces; ++i)
                fracDigits += DigitAt(r, intCount + i);
        }
        if (fracDigits.empty())
            fracDigits.assign(static_cast<size_t>(s.FracPlaces), '0');
    } else {
        for (long i = 0; i < r.Exponent; ++i)
            intDigits += DigitAt(r, i);
        for (long i = 0; i < s.FracPlaces; ++i)
            fracDigits += DigitAt(r, r.Exponent + i);
    }
    while (intDigits.size() > 1 && intDigits[0] == '0' && static_cast<int>(intDigits.size()) > s.MinIntDigits)
        intDigits.erase(0, 1);
    if (intDigits == "0" && s.MinIntDigits == 0 && !s.Scientific)
        intDigits.clear();
    // Fills up to the mandatory places: 5 in "000" becomes 005.
    if (static_cast<int>(intDigits.size()) < s.MinIntDigits)
        intDigits.insert(0, static_cast<size_t>(s.MinIntDigits) - intDigits.size(), '0');

    // Fraction places beyond the last '0' show only up to the last non-zero digit.
    int fracShown = s.LastFracZero;
    // In "0.0##", 1.5 has the places 500 and shows one of them, while 1.25 has 250 and shows two.
    for (int i = static_cast<int>(fracDigits.size()); i > fracShown; --i)
        if (fracDigits[static_cast<size_t>(i - 1)] != '0') {
            fracShown = i;
            break;
        }

    // The minus goes before any literal text of the section: -1.5 in "$0.00" gives -$1.50.
    AnsiString out = withSign ? "-" : "";
    const AnsiString& f = s.Text;
    const long intLen = static_cast<long>(intDigits.size());
    int intPlace = 0, fracPlace = 0;
    bool afterPoint = false;
    // Padding zeros count in intLen as well, so 5 in "0,000" gives 0,005.
    auto emitIntDigit = [&](long index) {
        out += intDigits[static_cast<size_t>(index)];
        long left = intLen - 1 - index;
        if (s.Thousands && left > 0 && left % 3 == 0)
            out += fs.ThousandSeparator;
    };
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '"' || c == '\'') {
            size_t close = f.find(c, i + 1);
            size_t end = close == AnsiString::npos ? f.size() : close;
            out += f.substr(i + 1, end - i - 1);
            i = end;
        } else if (IsExponentAt(f, i)) {
            out += c;
            bool alwaysSign = f[i + 1] == '+';
            ++i;
            int minDigits = 0;
            while (i + 1 < f.size() && f[i + 1] == '0') {
                ++i;
                ++minDigits;
            }
            out += ExponentText(sciExponent, alwaysSign, std::min(minDigits, 4));
        } else if ((c == '0' || c == '#') && !afterPoint) {
            // For 5 in "#,##0" the index runs from -3 to 0, so the first three places write
            // nothing. For 12345 it starts at 1, and digit 0 is written ahead of the first place.
            long index = intLen - s.IntPlaces + intPlace; // right-aligned digits
            if (intPlace == 0)
                for (long k = 0; k < index; ++k)
                    emitIntDigit(k); // digits beyond the places go in front
            if (index >= 0)
                emitIntDigit(index);
            ++intPlace;
        } else if ((c == '0' || c == '#') && afterPoint) {
            if (fracPlace < fracShown)
                out += fracDigits[static_cast<size_t>(fracPlace)];
            ++fracPlace;
        } else if (c == '.' && !afterPoint && s.HasPoint) {
            // Without places before the point, the integer digits have not been written yet: 12.5
            // in ".00" gives 12.50.
            if (intPlace == 0)
                for (long k = 0; k < intLen; ++k)
                    emitIntDigit(k);
            afterPoint = true;
            if (fracShown > 0)
                out += fs.DecimalSeparator;
        } else if (c == ',') {
            // only switches thousand separators on
        } else {
            out += c;
        }
    }
    return out;
}

// Accepts spaces around the number, an optional sign, digits with an optional separator, and an
// exponent; anything left over fails. Value is written only on success. A leading '+' is not
// copied, because from_chars refuses it.
bool ParseFloat(const AnsiString& S, double& Value, char decimalSep)
{
    size_t i = 0, n = S.size();
    while (i < n && S[i] == ' ')
        ++i;
    while (n > i && S[n - 1] == ' ')
        --n;
    AnsiString t;
    if (i < n && (S[i] == '+' || S[i] == '-')) {
        if (S[i] == '-')
            t += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && S[i] >= '0' && S[i] <= '9') {
        t += S[i++];
        ++mantissaDigits;
    }
    if (i < n && S[i] == decimalSep) {
        t += '.';
        ++i;
        while (i < n && S[i] >= '0' && S[i] <= '9') {
            t += S[i++];
            ++mantissaDigits;
        }
    }
    // At least one digit is needed on either side of the separator, so "5." and ".5" pass but a
    // lone separator or "INF" does not.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (S[i] == 'e' || S[i] == 'E')) {
        t += 'e';
        ++i;
        if (i < n && (S[i] == '+' || S[i] == '-'))
            t += S[i++];
        int expDigits = 0;
        while (i < n && S[i] >= '0' && S[i] <= '9') {
            t += S[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    double v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // A number too large for a double, such as 1e999, fails here although its form is right.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size())
        return false;
    Value = v;
    return true;
}

} // namespace

AnsiString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits, const TFormatSettings& Settings)
{
    // Must come before any rounding: to_chars writes infinities and NaN as words, which the digit
    // parser cannot take apart.
    if (!std::isfinite(Value))
        return SpecialText(Value);
    Precision = std::clamp(Precision, 1, MaxDigits);
    switch (Format) {
    case ffGeneral:
        return FormatGeneral(FloatToDecimal(Value, Precision, 9999), Precision, Digits, Settings);
    case ffExponent:
        return FormatExponent(FloatToDecimal(Value, Precision, 9999), Precision, Digits, Settings);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        Digits = std::clamp(Digits, 0, MaxDigits);
        TFloatRec r = FloatToDecimal(Value, Precision, Digits);
        // Such a value has more integer digits than Precision allows, and zeros would stand in for
        // the rest. 1e20 with Precision 18 has exponent 21 and is written as 1E20.
        if (r.Exponent > Precision)
            return FormatGeneral(r, Precision, Digits, Settings);
        // The sign is judged after rounding, so -0.001 with 2 decimals gives 0.00 without a minus.
        bool negative = r.Negative && !r.Digits.empty();
        AnsiString num = FixedDigits(r, Digits, Format != ffFixed, Settings);
        if (Format == ffCurrency)
            return CurrencyText(num, negative, Settings);
        return negative ? "-" + num : num;
    }
    }
    return AnsiString();
}

AnsiString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits)
{
    return FloatToStrF(Value, Format, Precision, Digits, FormatSettings);
}

AnsiString FloatToStr(double Value, const TFormatSettings& Settings) { return FloatToStrF(Value, ffGeneral, 15, 0, Settings); }
AnsiString FloatToStr(double Value) { return FloatToStr(Value, FormatSettings); }

AnsiString FormatFloat(const AnsiString& Format, double Value, const TFormatSettings& Settings)
{
    if (!std::isfinite(Value))
        return SpecialText(Value);
    std::vector<AnsiString> parts = SplitSections(Format);
    // The value rounded as the positive section asks picks the section; an
    // empty section falls back to the positive one, an empty positive one to
    // the general format.
    TFormatSection first = ScanSection(parts[0]);
    // In "0.0;(0.0);none", -0.04 rounds to zero here and takes the third section, not the negative
    // one.
    TFloatRec r = RoundForSection(Value, first);
    bool negative = r.Negative && !r.Digits.empty();
    if (r.Digits.empty() && parts.size() >= 3 && !parts[2].empty())
        return ApplySection(ScanSection(parts[2]), r, false, Settings);
    if (negative && parts.size() >= 2 && !parts[1].empty()) {
        // The negative section has its own places, so the original value is rounded again: -1.256
        // in "0.0;(0.00)" gives (1.26). It also brings its own sign marks, hence no minus is
        // added.
        TFormatSection neg = ScanSection(parts[1]);
        return ApplySection(neg, RoundForSection(Value, neg), false, Settings);
    }
    if (parts[0].empty())
        return FloatToStr(Value, Settings);
    return ApplySection(first, r, negative, Settings);
}

AnsiString FormatFloat(const AnsiString& Format, double Value) { return FormatFloat(Format, Value, FormatSettings); }

bool TryStrToFloat(const AnsiString& S, double& Value, const TFormatSettings& Settings)
{
    return ParseFloat(S, Value, Settings.DecimalSeparator);
}

bool TryStrToFloat(const AnsiString& S, double& Value) { return TryStrToFloat(S, Value, FormatSettings); }

double StrToFloat(const AnsiString& S, const TFormatSettings& Settings)
{
    double v = 0;
    if (!TryStrToFloat(S, v, Settings))
        throw EConvertError("'" + S + "' is not a valid floating point value");
    return v;
}

double StrToFloat(const AnsiString& S) { return StrToFloat(S, FormatSettings); }

double StrToFloatDef(const AnsiString& S, double Default)
{
    double v = 0;
    return TryStrToFloat(S, v) ? v : Default;
}

namespace {

// Made once, on the first call, and never freed, since every later conversion and scope uses the
// same object.
locale_t PointLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

} // namespace

// The locale is passed with the call, so the thread's current locale stays as it is.
double PointTextToFloat(const char* Text, const char** End)
{
    char* end = nullptr;
    const double v = strtod_l(Text, &end, PointLocale());
    if (End)
        *End = end;
    return v;
}

// uselocale changes the calling thread alone and returns the previous setting, which is kept for
// the destructor.
TPointNumbersScope::TPointNumbersScope() : FOld(uselocale(PointLocale())) {}

// Must run on the thread that created the scope, and nested scopes must end in reverse order, or
// the wrong locale is put back.
TPointNumbersScope::~TPointNumbersScope() { uselocale(FOld); }
