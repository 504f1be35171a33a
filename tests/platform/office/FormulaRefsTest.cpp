// The cells a stored formula may read, as the sheet save decides which stored results may have
// gone stale: every reference is found, and what cannot be told counts as reading anything.
#include <gtest/gtest.h>

#include "platform/office/FormulaRefs_p.h"

namespace {

// The scan as one line: each reference ("Sheet!A1:B2", "$" for fixed parts, "name N"), with the
// references whose size it takes ("(size of A1:A3)", "(size of ?)" for one not told) and whose
// length ("(length of A1:A10)", "(length of ?)"), then
// "indirect" when the formula reads cells no reference names and "volatile" when it calls a
// function that changes by itself.
std::string Shown(const FormulaRefs::TScan& Scan)
{
    auto col = [](int C) {
        std::string l;
        for (; C > 0; C = (C - 1) / 26)
            l.insert(l.begin(), char('A' + (C - 1) % 26));
        return l;
    };
    auto ref = [&](const FormulaRefs::TRef& r) {
        std::string s;
        if (!r.FirstSheet.empty())
            s += r.FirstSheet + (r.LastSheet != r.FirstSheet ? ":" + r.LastSheet : "") + "!";
        if (r.IsName)
            return s + "name " + r.Name;
        auto part = [&](int C, bool AC, int R, bool AR) {
            return (AC ? "$" : "") + col(C) + (AR ? "$" : "") + std::to_string(R);
        };
        return s + part(r.Left, r.AbsLeft, r.Top, r.AbsTop) + ":" + part(r.Right, r.AbsRight, r.Bottom, r.AbsBottom);
    };
    std::string s;
    for (const auto& r : Scan.Refs) {
        s += (s.empty() ? "" : " ") + ref(r);
        for (const int by : r.SizedBy)
            s += " (size of " + (by < 0 ? std::string("?") : ref(Scan.Refs.at(size_t(by)))) + ")";
        for (const int by : r.LengthBy)
            s += " (length of " + (by < 0 ? std::string("?") : ref(Scan.Refs.at(size_t(by)))) + ")";
    }
    if (Scan.Indirect)
        s += s.empty() ? "indirect" : " indirect";
    if (Scan.Volatile)
        s += s.empty() ? "volatile" : " volatile";
    return s;
}

} // namespace

TEST(FormulaRefs, FindsEveryReferenceAFormulaMayRead)
{
    const struct {
        const char* formula;
        const char* refs;
    } cases[] = {
        // Cells and ranges, fixed and relative.
        {"A1&\"!\"", "A1:A1"},
        {"=$B$2*2", "$B$2:$B$2"},
        {"SUM(A1:B3,$C$1:D$4)", "A1:B3 $C$1:D$4"},
        {"SUM(B3:A1)", "A1:B3"},
        {"xfd1048576+XFE1", "XFD1048576:XFD1048576 name XFE1"},
        // Whole columns and rows.
        {"SUM(A:B)", "A$1:B$1048576"},
        {"SUM($C:$C)", "$C$1:$C$1048576"},
        {"SUM(2:3)+SUM($5:$5)", "$A2:$XFD3 $A$5:$XFD$5"},
        // Other sheets, quoted, 3-D.
        {"Other!A1+'My sheet'!B2:C3", "Other!A1:A1 My sheet!B2:C3"},
        {"'It''s'!A1", "It's!A1:A1"},
        {"SUM(Sheet1:Sheet3!A1)", "Sheet1:Sheet3!A1:A1"},
        {"SUM('Sheet 1:Sheet 3'!A1:B2)", "Sheet 1:Sheet 3!A1:B2"},
        {"Sheet1!A1:Sheet1!B2", "Sheet1!A1:B2"},
        // Names, workbook and sheet-local; parameters of LET are none.
        {"Rate*2+Other!Local", "name Rate Other!name Local"},
        {"_xlfn.LET(_xlpm.x,A1,_xlpm.x*2)", "A1:A1"},
        // Constants: strings, errors, arrays, numbers, Booleans.
        {"\"A1 \"\"B2\"\"\"&C3", "C3:C3"},
        {"IFERROR(#REF!,#N/A)+#DIV/0!", ""},
        {"SUM({1,2;3,\"A1\"})*1.5E+3+TRUE", ""},
        {"Other!#REF!+1", ""},
        // Functions that read what their arguments do not name, or change by themselves.
        {"INDIRECT(\"A\"&B1)", "B1:B1 indirect"},
        {"INDIRECT(\"R1C1\",FALSE)+INDIRECT(\"C1\",)", "indirect"},
        {"INDIRECT(\"[1]Sheet1!A1\")", "indirect"},
        {"INDIRECT(\"A1\"", "indirect"},
        {"OFFSET(A1,B1,0)", "A1:A1 B1:B1 indirect"},
        {"OFFSET(A2,-2,0)+OFFSET(Head,1,1)", "A2:A2 name Head indirect"},
        {"OFFSET(A$1:A3,1,0)", "A$1:A3 indirect"},
        {"CELL(\"width\",A1)&INFO(\"osversion\")", "A1:A1 indirect"},
        {"_xll.MyAddIn(1)", "indirect"},
        // ... but for INDIRECT of one text naming cells, and OFFSET by numbers: the cells named.
        {"INDIRECT(\"C1\")+INDIRECT(\"Other!B2:C3\",TRUE)", "$C$1:$C$1 Other!$B$2:$C$3"},
        {"INDIRECT(\"'It''s'!A1\")&INDIRECT(\"Head\")", "It's!$A$1:$A$1 name Head"},
        {"SUM(OFFSET(A1,1,1))", "B2:B2"},
        {"SUM(OFFSET($A$1:$B$2,-0,2,3))+OFFSET(A2,-1,0,,2)", "$C$1:$D$3 A1:B1"},
        // Functions that change by themselves read no cell.
        {"RAND()", "volatile"},
        {"_xlfn.RANDARRAY(3)+RANDBETWEEN(1,A1)", "A1:A1 volatile"},
        {"NOW()-TODAY()", "volatile"},
        // Ranges read at the size of another: SUMIF's sum range at its criteria range's, and the
        // ...IFS functions' ranges at each other's.
        {"SUMIF(A1:A3,\">0\",B1)", "A1:A3 B1:B1 (size of A1:A3)"},
        {"AVERAGEIF(Crit,1,Sum)+SUMIF(A1:A3+0,1,B1)", "name Crit name Sum (size of name Crit) A1:A3 B1:B1 (size of ?)"},
        {"SUMIFS(B1,A1:A3,\">0\")", "B1:B1 (size of A1:A3) A1:A3 (size of B1:B1)"},
        {"COUNTIFS(A1:A3,C1,B1,1)", "A1:A3 (size of B1:B1) C1:C1 B1:B1 (size of A1:A3)"},
        {"_xlfn.MAXIFS(B1,A1:A3,1)", "B1:B1 (size of A1:A3) A1:A3 (size of B1:B1)"},
        // ... and LOOKUP's result vector at its lookup vector's length; its array form as written.
        {"LOOKUP(5,A1:A10,B1:B3)", "A1:A10 B1:B3 (length of A1:A10)"},
        {"lookup(5,Keys,Other!B1)", "name Keys Other!B1:B1 (length of name Keys)"},
        {"LOOKUP(2,1/(A1:A4<>\"\"),IF(C1,B1:C1,D1))",
         "A1:A4 C1:C1 (length of ?) B1:C1 (length of ?) D1:D1 (length of ?)"},
        {"LOOKUP(5,A1:B4)+VLOOKUP(5,A1:B4,2)", "A1:B4 A1:B4"},
        // Functions whose result lies among the cells they name.
        {"INDEX(A1:B5,2,1)+CHOOSE(1,C1,D1)", "A1:B5 C1:C1 D1:D1"},
        // A range whose end a function gives.
        {"SUM(A1:INDEX(C:C,10))", "A1:A1 C$1:C$1048576 indirect"},
        // Structured references.
        {"SUM(Table1[Amount])", "indirect"},
        {"[@Amount]*2", "indirect"},
        // Another workbook's cells are not this one's.
        {"[1]Sheet1!A1+'[2]Other sheet'!B2+[1]!Name", ""},
        {"[1]Sheet1!A1+C1", "C1:C1"},
        // ... but "[0]", which is this one.
        {"[0]Run!A1+'[0]Other sheet'!B2+[0]!Head", "Run!A1:A1 Other sheet!B2:B2 name Head"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Shown(FormulaRefs::Scan(k.formula)), k.refs) << k.formula;
}

TEST(FormulaRefs, ASharedFormulasCellMovesItsRelativeParts)
{
    const auto scan = FormulaRefs::Scan("A1+$B1+C$1+$D$1+SUM(E:E)+SUM(2:2)");
    FormulaRefs::TScan moved;
    for (const auto& r : scan.Refs)
        moved.Refs.push_back(FormulaRefs::Shifted(r, 3, 1));
    EXPECT_EQ(Shown(moved), "B4:B4 $B4:$B4 D$1:D$1 $D$1:$D$1 F$1:F$1048576 $A5:$XFD5");
    // Kept within the sheet.
    FormulaRefs::TScan kept;
    kept.Refs.push_back(FormulaRefs::Shifted(FormulaRefs::Scan("A2").Refs[0], -5, -5));
    EXPECT_EQ(Shown(kept), "A1:A1");
}

// A formula calls names as functions: a name of the workbook holding a LAMBDA is called so, and
// is told from a built-in function only by the workbook's names. Names with a prefix of the file
// format's are its functions.
TEST(FormulaRefs, NamesCalledAsFunctionsAreKept)
{
    const auto scan = FormulaRefs::Scan("Twice(A1)+SUM(B1,_xlfn.XLOOKUP(1,C1,D1),_xll.Add(1),Other!Pick())");
    EXPECT_EQ(scan.Calls, (std::vector<AnsiString>{"Twice", "SUM"}));
    EXPECT_EQ(Shown(scan), "A1:A1 B1:B1 C1:C1 D1:D1 Other!name Pick indirect");
}

// A call of a function that is not the file format's own, a user's (a macro's) or a name's, is
// told from the format's functions, written with a prefix or without.
TEST(FormulaRefs, CallsOfFunctionsNotTheFormatsOwnAreTold)
{
    const struct {
        const char* formula;
        bool other;
    } cases[] = {
        {"NOW()+MyUdf()", true},
        {"SUM(A1,Twice(B1))", true},
        {"my_func(1)&ERROR.TYPE(A1)", true},
        {"NOW()+ABS(C1)", false},
        {"sum(A1)+Vlookup(1,B1:C2,2,FALSE)+ERROR.TYPE(D1)+ZTEST(A1:A3,1)", false},
        {"_xlfn.XLOOKUP(1,A1:A2,B1:B2)+_xlfn._xlws.SORT(C1:C2)", false},
        {"_xll.Add(1)", false},
        {"Other!Pick()", false},
        {"\"MyUdf()\"&A1", false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(FormulaRefs::Scan(k.formula).CallsOther, k.other) << k.formula;
}
