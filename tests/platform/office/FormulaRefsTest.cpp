// The cells a stored formula may read, as the sheet save decides which stored results may have
// gone stale: every reference is found, and what cannot be told counts as reading anything.
#include <gtest/gtest.h>

#include "platform/office/FormulaRefs_p.h"

namespace {

// The scan as one line: each reference ("Sheet!A1:B2", "$" for fixed parts, "name N"), then
// "indirect" when the formula reads cells no reference names.
std::string Shown(const FormulaRefs::TScan& Scan)
{
    std::string s;
    auto col = [](int C) {
        std::string l;
        for (; C > 0; C = (C - 1) / 26)
            l.insert(l.begin(), char('A' + (C - 1) % 26));
        return l;
    };
    for (const auto& r : Scan.Refs) {
        if (!s.empty())
            s += " ";
        if (!r.FirstSheet.empty())
            s += r.FirstSheet + (r.LastSheet != r.FirstSheet ? ":" + r.LastSheet : "") + "!";
        if (r.IsName) {
            s += "name " + r.Name;
            continue;
        }
        auto part = [&](int C, bool AC, int R, bool AR) {
            return (AC ? "$" : "") + col(C) + (AR ? "$" : "") + std::to_string(R);
        };
        s += part(r.Left, r.AbsLeft, r.Top, r.AbsTop) + ":" + part(r.Right, r.AbsRight, r.Bottom, r.AbsBottom);
    }
    if (Scan.Indirect)
        s += s.empty() ? "indirect" : " indirect";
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
        {"SUM(OFFSET(A1,1,1))", "A1:A1 indirect"},
        {"RAND()", "indirect"},
        {"_xlfn.RANDARRAY(3)", "indirect"},
        {"NOW()-TODAY()", "indirect"},
        {"CELL(\"width\",A1)&INFO(\"osversion\")", "A1:A1 indirect"},
        {"_xll.MyAddIn(1)", "indirect"},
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
    EXPECT_EQ(Shown({{FormulaRefs::Shifted(FormulaRefs::Scan("A2").Refs[0], -5, -5)}, false}), "A1:A1");
}
