// The row check of the list setup table and the loop count field.
#include <cmath>

#include "components/controls/Voduriz.h"
#include "components/grid/Ravgrid.h"
#include "list/ListPublic.h"
#include "list/ListUnits.h"
#include "main/Lcr.h"
#include "main/Public.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/IntConvert.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/VirtualKeys.h"

namespace {

// Takes one edited cell of the list setup grid at a time, finds the range that its row's function,
// unit and mode call for, and either writes the value back rounded or warns and blanks the cell.
// ValidateListSetupRow picks the cell from the edit marks, CheckCell judges it and ReportCell
// refuses it. A refused cell is kept in InvalidCellRow, InvalidCellCol and InvalidCellPending, so
// that later calls can report it again. InputError is shared with the loop count field: when it is
// set with no cell pending, the loop count is what waits to be corrected.
const int MarkColumns[9] = {0, 3, 5, 8, 10, 11, 12, 14, 15};

// Applies stays false when no range fits the row's function and unit; CheckCell then takes any
// number.
struct TRowRule {
    bool Applies = false;
    bool Accepted = true;
};

bool Open(double v, double a)
{
    return v > -a && v < a;
}

bool Closed(double v, double a)
{
    return v >= -a && v <= a;
}

// The unit decides before Per does: the 1000 % range is reached only when the unit matches none of
// the kind's own. Units are compared exactly, the leading space of " H" and " ohm" included.
TRowRule PrimaryRule(const AnsiString& Function, const AnsiString& Unit, bool Per, double v)
{
    const TFunctionKind kind = GridFunctionKind(Function);
    if (kind == TFunctionKind::Capacitance) {
        if (Unit == "pF" || Unit == "nF" || Unit == "uF")
            return {true, Open(v, 1000)};
        if (Unit == "mF")
            return {true, Closed(v, 10000)};
    } else if (kind == TFunctionKind::Inductance) {
        if (Unit == "uH" || Unit == "mH" || Unit == " H")
            return {true, Open(v, 1000)};
        if (Unit == "KH")
            return {true, Closed(v, 10)};
    } else {
        if (Unit == " ohm" || Unit == "Kohm")
            return {true, Open(v, 1000)};
        if (Unit == "Mohm")
            return {true, v > -100 && v <= 100};
    }
    if (Per)
        return {true, Closed(v, 1000)};
    return {};
}

// D and Q values are judged without a unit, so Per alone picks their range: 12 is refused for Cs-D
// but accepted under PER, while 5000 is accepted for Ls-Q but refused under PER.
TRowRule SecondRule(const AnsiString& Function, const AnsiString& Unit, bool Per, double v)
{
    if (Function == "Cs-Rs" || Function == "Cp-Rp" || Function == "Lp-Rp" || Function == "Ls-Rs") {
        if (Unit == " ohm" || Unit == "Kohm")
            return {true, Open(v, 1000)};
        if (Unit == "Mohm")
            return {true, v > -100 && v <= 100};
        if (Per)
            return {true, Closed(v, 1000)};
        return {};
    }
    if (Function == "Cs-D" || Function == "Cp-D" || Function == "Z-D")
        return {true, Per ? Closed(v, 1000) : Closed(v, 10)};
    if (Function == "Lp-Q" || Function == "Ls-Q" || Function == "Rs-Q" || Function == "Rp-Q" || Function == "Z-Q")
        return {true, Per ? Closed(v, 1000) : Closed(v, 100000)};
    return {};
}

// Most texts are written for the lower limit and turned into the upper one by the replacement at
// the end, so a new text must say Lower wherever it names the limit. Branches that return early
// choose their wording themselves.
AnsiString LimitMessage(int Col, int Row)
{
    TRavArodozIdad* g = LCRForm->ListSetupGrid;
    const AnsiString function = g->GetCellEx(1, Row);
    const bool per = g->GetCellEx(7, Row) == "PER";
    const bool upper = Col == 11 || Col == 15;
    AnsiString text;
    if (Col == 10 || Col == 11) {
        const AnsiString unit = g->GetCellEx(9, Row);
        const TFunctionKind kind = GridFunctionKind(function);
        if (per && kind == TFunctionKind::Inductance)
            return upper ? " ''Primary Upper'' over  range! -1000 % <= Primary Upper <= 1000 % !"
                         : " ''Primary Lower'' over  range! -1000% <= Primary Lower <= 1000 % !";
        if (per)
            text = " ''Primary Lower'' over  range! -1000 % <= Primary Lower <= 1000 % !";
        else if (unit == "mF")
            text = " ''Primary Lower'' over  range! -10000 mF <= Primary Lower <= 10000 mF !";
        else if (unit == "KH")
            text = " ''Primary Lower'' over  range! -10 KH <= Primary Lower <= 10 KH !";
        else if (unit == "Mohm")
            text = " ''Primary Lower'' over  range! -100 Mohm <= Primary Lower <= 100 Mohm !";
        else
            text = " ''Primary Lower'' over  range! -1000 " + unit + " < Primary Lower < 1000 " + unit + " !";
    } else {
        const AnsiString unit = g->GetCellEx(13, Row);
        const bool lq = function == "Lp-Q" || function == "Ls-Q";
        if (per && lq)
            text = " ''Second Lower'' over  range! -100 % <= Second Lower <= 100 % !";
        else if (per)
            text = " ''Second Lower'' over  range! -1000 % <= Second Lower <= 1000 % !";
        else if (function == "Cs-D" || function == "Cp-D")
            text = " ''Second Lower'' over  range! -10 <= Second Lower < 10 !";
        else if (function == "Z-D")
            text = " ''Second Lower'' over  range! -10 < Second Lower < 10 !";
        else if (lq || function == "Rs-Q" || function == "Rp-Q" || function == "Z-Q") {
            if (upper && !lq)
                return " ''Second Upper'' over  range! -1000000 < Second Upper < 100000 !";
            text = " ''Second Lower'' over  range! -100000 < Second Lower < 100000 !";
        } else if (unit == "Mohm")
            text = " ''Second Lower'' over  range! -100 Mohm <= Second Lower <= 100 Mohm !";
        else
            text = " ''Second Lower'' over  range! -1000 " + Trim(unit) + " < Second Lower < 1000 " + Trim(unit) + " !";
    }
    return upper ? StringReplace(text, "Lower", "Upper", rfReplaceAll) : text;
}

AnsiString CellMessage(int Col, int Row)
{
    TLCRForm* f = LCRForm;
    TRavArodozIdad* g = f->ListSetupGrid;
    if (Col == 3)
        return g->GetCellEx(2, Row) == "Freq(Hz)"
            ? AnsiString(" ''Freq_level'' over  range! 10 Hz < Freq_Value < 1000 Hz !")
            : " ''Freq_Level'' over  range! 0.01 kHz <= Freq_Value <=" + ModelHighestText(f->ModelName);
    if (Col == 5)
        return g->GetCellEx(4, Row) == "Level(mA)"
            ? AnsiString(" ''Level(mA)_Value'' over  range! 0.1 mA <= Level(mA)_Value <= 20 mA !")
            : AnsiString(" ''Level(V)_Value'' over  range! 0.01 V <= Level(V)_Value <= 2 V !");
    return LimitMessage(Col, Row);
}

// Also called for a cell refused earlier, to say so again: it works from the position alone, and
// the message reads the units afresh from the row.
void ReportCell(int Col, int Row)
{
    TLCRForm* f = LCRForm;
    TRavArodozIdad* g = f->ListSetupGrid;
    // A click on another cell has opened its editor by now (the combo of a Function cell):
    // it is closed where it stands, or it would write its text into the refused cell.
    g->HideInplaceEdit();
    // Selected before the box opens, so that the cell is marked while the user reads. Row 0 holds
    // the headings, which makes the row number the step number.
    g->SelectRange(Col, Col, Row, Row);
    ShowMessageBox("Step" + IntToStr(Row) + CellMessage(Col, Row), "Warning", MB_OK | MB_ICONWARNING);
    g->SetCellEx(Col, Row, "");
    g->SelectRange(Col, Col, Row, Row);
    if (g->CanFocus())
        g->SetFocus();
    f->InputError = true;
}

// Keeps six significant digits from 1 up to 1000000: 47.123456 gets 4 decimals and becomes
// 47.1235, 12345.67 gets 1 and becomes 12345.7.
int LimitDecimals(double v)
{
    const double a = std::fabs(v);
    return a < 10 ? 5 : a < 100 ? 4 : a < 1000 ? 3 : a < 10000 ? 2 : a < 100000 ? 1 : 0;
}

void CheckCell(int Col, int Row)
{
    TLCRForm* f = LCRForm;
    TRavArodozIdad* g = f->ListSetupGrid;
    // The old refusal is dropped before the conversion, so a text that throws there leaves no cell
    // pending.
    f->InvalidCellRow = f->InvalidCellCol = 0;
    f->InvalidCellPending = false;
    double v = StrToFloat(Trim(NormalizeDecimalText(g->GetCellEx(Col, Row))));
    int decimals = 2;
    bool accepted = true;
    if (Col == 3) {
        decimals = FrequencyDecimals(v);
        // Rounded before the range test, so that the value judged is the value stored; the level
        // below is treated the same way, 2.004 counting as 2.00.
        v = RoundDecimals(v, decimals);
        if (g->GetCellEx(2, Row) == "Freq(Hz)")
            accepted = v >= 10 && v < 1000;
        else
            accepted = v >= 0.01 && v <= ModelHighestKHz(f->ModelName);
    } else if (Col == 5) {
        v = RoundDecimals(v, 2);
        const TLevelRange range = LevelRange(g->GetCellEx(4, Row) == "Level(mA)");
        accepted = v >= range.Low && v <= range.High;
    } else {
        decimals = LimitDecimals(v);
        const bool per = g->GetCellEx(7, Row) == "PER";
        const AnsiString function = g->GetCellEx(1, Row);
        // Only columns 10, 11, 14 and 15 arrive here, so 11 divides the primary limits, with their
        // unit in column 9, from the second ones, with theirs in column 13.
        const TRowRule rule = Col <= 11 ? PrimaryRule(function, g->GetCellEx(9, Row), per, v)
                                        : SecondRule(function, g->GetCellEx(13, Row), per, v);
        accepted = !rule.Applies || rule.Accepted;
    }
    if (!accepted) {
        // Recorded before ReportCell, whose message box lets other handlers run: they must already
        // find the cell pending.
        f->InvalidCellRow = Row;
        f->InvalidCellCol = Col;
        f->InvalidCellPending = true;
        ReportCell(Col, Row);
        return;
    }
    // The format has to be set before the value is written: 47.1235 goes in under "%.4f".
    g->SetFloatFormat("%." + IntToStr(decimals) + "f");
    g->SetFloats(Col, Row, RoundDecimals(v, decimals));
    f->InputError = false;
}

} // namespace

void ValidateListSetupRow()
{
    // Reporting a cell moves the current cell and the focus, which ask for a check again.
    static bool reporting = false;
    if (reporting)
        return;
    // Released on every way out, the rethrow below included; otherwise one failed conversion would
    // switch the check off for good.
    struct TGuard {
        TGuard() { reporting = true; }
        ~TGuard() { reporting = false; }
    } guard;
    TLCRForm* f = LCRForm;
    // 0 means no mark, so entry 0 of MarkColumns is unused; the lowest mark set wins and one cell
    // is checked per call.
    int mark = 0;
    for (int m = 1; m <= 8 && !mark; ++m)
        if (f->EditedColumn[m])
            mark = m;
    if (!mark) {
        // Nothing new was edited, so a cell refused before is still waiting and is reported again.
        if (f->InvalidCellPending)
            ReportCell(f->InvalidCellCol, f->InvalidCellRow);
        return;
    }
    const int row = f->EditedRow;
    // Cleared first: the refusal moves the current cell, which runs the check again.
    f->EditedColumn[mark] = false;
    f->EditedRow = 0;
    // Marks 3 and 6 stand for columns 8 and 12, which have no range here; a row outside the table
    // is dropped likewise.
    if (mark == 3 || mark == 6 || row < 1 || row >= f->ListSetupGrid->GetRowCountEx())
        return;
    f->InvalidCellPending = false;
    try {
        CheckCell(MarkColumns[mark], row);
    } catch (EConvertError&) {
        // A text that is no number keeps its mark, to be met again by the next check.
        f->EditedColumn[mark] = true;
        f->EditedRow = row;
        throw;
    }
}

// The flag is not simply cleared: accepting the loop count must not release a grid cell that is
// still refused.
void EndInputError()
{
    LCRForm->InputError = LCRForm->InvalidCellPending;
}

namespace {

// The loop count field; true when accepted.
bool CheckLoopCount()
{
    TLCRForm* f = LCRForm;
    TVodUriz* e = f->MeasListSetupLoopEdit;
    const AnsiString typed = Trim(e->TypedText());
    if (typed.empty()) {
        e->SetText("1");
        return true;
    }
    const int n = StrToInt(typed);
    if (n <= 0 || n > 1000) {
        ShowMessageBox(" ''Loop'' over  range!  1 <= Loop  <= 1000 !", "Warning", MB_OK | MB_ICONWARNING);
        if (e->CanFocus())
            e->SetFocus();
        // The typed text stays for correction, unlike a refused grid cell, which is blanked.
        return false;
    }
    return true;
}

} // namespace

// True means the caller must not go on; MeasDispBtnClick returns on it before it changes the page.
bool RefusedForInputError()
{
    TLCRForm* f = LCRForm;
    if (!f->InputError)
        return false;
    if (f->InvalidCellPending) {
        ReportCell(f->InvalidCellCol, f->InvalidCellRow);
        return true;
    }
    // The other value a refusal leaves waiting is the loop count: its own check tells. Out of
    // range it says so itself; mended (Enter takes it with the cursor still in it) nothing
    // is left to refuse.
    if (!CheckLoopCount())
        return true;
    EndInputError();
    return false;
}

void TLCRForm::MeasListSetupLoopEditExit(TObject*)
{
    if (Trim(MeasListSetupLoopEdit->TypedText()).empty()) {
        MeasListSetupLoopEdit->SetText("1");
        return;
    }
    if (CheckLoopCount())
        EndInputError();
    else
        InputError = true;
}

void TLCRForm::MeasListSetupLoopEditKeyDown(TObject*, Word& Key, TShiftState)
{
    // Enter leaves InputError as it was; leaving the field or RefusedForInputError brings it up to
    // date.
    if (Key == VK_RETURN)
        CheckLoopCount();
}
