// The list setup table: editors, locks, combo choices, new and deleted rows, keys, the
// "New", "Add Step" and "Copy Step" buttons and the step nominal panel.
#include <algorithm>
#include <cmath>

#include "list/ListButtons.h"
#include "components/controls/Voduriz.h"
#include "components/grid/Ravgrid.h"
#include "list/ListPublic.h"
#include "list/ListUnits.h"
#include "main/Lcr.h"
#include "main/Public.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/IntConvert.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "platform/forms/VirtualKeys.h"

namespace {

// Highest step number. Row numbers index StepNominal and StepNominalUnit directly, so code that
// adds rows must check against this limit.
constexpr int MaxSteps = 1000;

// Choices for column 1. Other code compares these texts literally, for example "DCR" and
// "Z_theta_r" in RunListStep, so a spelling cannot be changed here alone.
const char* const FunctionNames[] = {"Cs-Rs", "Cs-D", "Cp-Rp", "Cp-D", "Lp-Rp", "Lp-Q", "Ls-Rs", "Ls-Q", "Rs-Q",
    "Rp-Q", "R-X", "DCR", "Z_theta_r", "Z_theta_d", "Z-D", "Z-Q"};
// Choices for the monitor columns 16 and 17. MonitorCommand translates some of them by their exact
// spelling, and "ABS" and "REL" open the nominal panel.
const char* const MonitorNames[] = {"OFF", "Z", "D", "Q", "Vac", "Iac", "ABS", "REL", "Theta_r", "Theta_d", "R",
    "X", "G", "B", "Y"};

TRavArodozIdad* Grid()
{
    return LCRForm->ListSetupGrid;
}

// Leaves Format set on the grid as a whole, not just on this cell; that is why several callers set
// "%.5f" again when they are done.
void WriteNumber(int Col, int Row, double Value, const char* Format)
{
    Grid()->SetFloatFormat(Format);
    Grid()->SetFloats(Col, Row, Value);
}

// Fills a row with the defaults of a Cs-Rs step. It does not touch columns 8 and 12 to 15, so the
// row must be blank or cleared beforehand.
void WriteDefaultStep(int Row)
{
    TRavArodozIdad* g = Grid();
    g->SetCellEx(1, Row, "Cs-Rs");
    g->SetCellEx(2, Row, "Freq(kHz)");
    WriteNumber(3, Row, 1, "%.3f");
    g->SetCellEx(4, Row, "Level(V)");
    WriteNumber(5, Row, 1, "%.2f");
    g->SetCellEx(6, Row, "Primary");
    g->SetCellEx(7, Row, "SEQ");
    g->SetCellEx(9, Row, "pF");
    WriteNumber(10, Row, 0, "%.5f");
    WriteNumber(11, Row, 0, "%.5f");
    g->SetCellEx(16, Row, "OFF");
    g->SetCellEx(17, Row, "OFF");
    // The nominal lives in arrays beside the grid, indexed by row, and has to be reset together
    // with the cells.
    LCRForm->StepNominal[Row] = LCRForm->StepNominalUnit[Row] = 0;
}

// Copies a step's cells and its nominal. The source stays as it is, so CopyListSteps uses this
// both to shift steps and to duplicate them. Column 0 is left out because AutoNumberCol numbers
// the rows.
void MoveStep(int From, int To)
{
    TLCRForm* f = LCRForm;
    for (int c = 1; c <= 17; ++c)
        Grid()->SetCellEx(c, To, Grid()->GetCellEx(c, From));
    f->StepNominal[To] = f->StepNominal[From];
    f->StepNominalUnit[To] = f->StepNominalUnit[From];
}

// Locks the setup while the copy or the nominal panel is open, so the rows cannot change under it.
// Whatever closes such a panel has to call this again with true.
void EnableListSetupControls(bool On)
{
    TLCRForm* f = LCRForm;
    f->ListSetupGroup->SetEnabled(On);
    for (TOwShadowButton* b : {f->ListSetupOpenBtn, f->ListSetupSaveBtn, f->ListSetupNewBtn, f->SetSweepBtn,
             f->ListSetupInsertBtn, f->ListSetupCopyBtn, f->ListSetupMeasDispBtn})
        ButtonControl(b)->SetEnabled(On);
}

void Warn(const AnsiString& Text)
{
    ShowMessageBox(Text, "Warning", MB_OK | MB_ICONWARNING);
}

void FocusControl(TWinControl* C)
{
    if (C->CanFocus())
        C->SetFocus();
}

// Limit formats by magnitude: five decimals below 10, one fewer per decade.
const char* LimitFormat(double v, bool NegativeWhole)
{
    // Chosen by magnitude, so the sign does not matter: 12.5 and -12.5 both get "%.4f".
    const double a = std::fabs(v);
    if (a < 10)
        return "%.5f";
    if (a < 100)
        return "%.4f";
    if (a < 1000)
        return "%.3f";
    if (a < 10000)
        return "%.2f";
    if (a < 100000)
        return "%.1f";
    // From 100000 up a negative value may be shown without decimals, if the caller asks for it;
    // otherwise the format returns to five decimals.
    return NegativeWhole ? "%.0f" : "%.5f";
}

// The input box of F2 and "Add Step": adds default steps at the end.
void AddSteps()
{
    TLCRForm* f = LCRForm;
    TRavArodozIdad* g = Grid();
    // The row count includes the header.
    f->ListStepCount = g->GetRowCountEx() - 1;
    if (f->ListStepCount >= MaxSteps) {
        Warn(" 1 <= Step Count <= 1000 ");
        return;
    }
    int n = 0;
    for (;;) {
        const AnsiString answer = InputBox("Add Step", "Please key in Step", "");
        if (answer.empty())
            return;
        // Text that is not a number becomes 0 and is refused like any other count outside 1 to
        // 100. The box then comes back until the answer fits or is empty.
        n = StrToIntDef(Trim(answer), 0);
        if (n >= 1 && n <= 100)
            break;
        Warn("Wrong 1 <= key in step <=100 !");
        Warn(" 1 <= Step Count <= 1000 ");
    }
    // Has to be read before the rows are added and numbered, as it depends on the contents of row
    // 1.
    const bool empty = ListIsEmpty();
    // On an empty list the blank row 1 becomes the first new step. Otherwise steps are appended:
    // with 5 steps and an answer of 3, rows 6 to 8 are filled.
    const int first = empty ? 1 : f->ListStepCount + 1;
    // Cut at the limit without a further message: 995 steps and an answer of 10 end at 1000.
    const int last = empty ? n : std::min(f->ListStepCount + n, MaxSteps);
    f->ListStepCount = last;
    g->SetRowCountEx(last + 1);
    g->AutoNumberCol(0);
    // Needed because WriteDefaultStep leaves some columns unwritten.
    g->ClearRect(1, first, 17, last);
    for (int r = first; r <= last; ++r)
        WriteDefaultStep(r);
    g->SetFloatFormat("%.5f");
    g->SelectRange(0, 0, first, first);
    FocusControl(g);
}

} // namespace

// ---- Editors and locks ----

void TLCRForm::ListSetupGridGetEditorType(TObject*, int ACol, int ARow, TEditorType& AEditor)
{
    // An empty list leaves AEditor as the grid passed it; ListSetupGridCanEditCell refuses the
    // edit there anyway.
    if (ListIsEmpty())
        return;
    TRavArodozIdad* g = ListSetupGrid;
    const AnsiString function = g->GetCellEx(1, ARow);
    switch (ACol) {
    case 0: AEditor = edNumeric; return;
    case 1: case 4: case 6: case 9: case 13: case 16: case 17: {
        AEditor = edComboList;
        // The columns share one choice list, so the entries of the column edited before must go
        // first.
        g->ClearComboString();
        if (ACol == 1)
            for (const char* n : FunctionNames)
                g->AddComboString(n);
        else if (ACol == 4) {
            g->AddComboString("Level(V)");
            g->AddComboString("Level(mA)");
        } else if (ACol == 6) {
            g->AddComboString("Primary");
            // A DCR step offers no second value to judge.
            if (function != "DCR") {
                g->AddComboString("Second");
                g->AddComboString("Both");
            }
            g->AddComboString("OFF");
        } else if (ACol == 9) {
            // The units follow the function of this row, so the list can differ from row to row.
            for (const AnsiString& u : LimitUnits(GridFunctionKind(function)))
                g->AddComboString(u);
        } else if (ACol == 13) {
            // A resistance as second value has a range of units to choose from; other second
            // values have a single one.
            if (SecondIsResistance(function))
                for (const AnsiString& u : LimitUnits(TFunctionKind::Resistance))
                    g->AddComboString(u);
            else
                g->AddComboString(SecondLimitUnit(function));
        } else {
            for (const char* n : MonitorNames)
                g->AddComboString(n);
        }
        g->AutoNumberCol(0);
        return;
    }
    case 3: case 5: case 8: case 10: case 11: case 12: case 14: case 15: {
        AEditor = edFloat;
        if (ARow < 1)
            return;
        // The display format follows the value now in the cell, so it is set again each time an
        // editor opens.
        const double v = g->GetFloats(ACol, ARow);
        if (ACol == 5)
            g->SetFloatFormat("%.2f");
        else if (ACol == 3) {
            // Three decimals below 10, two below 100, one below 1000: 15 is shown as 15.00.
            // Outside 0 to 1000 the format in force stays.
            if (v >= 0 && v < 1000)
                g->SetFloatFormat(v < 10 ? "%.3f" : v < 100 ? "%.2f" : "%.1f");
        } else if (v >= 0 || (ACol != 8 && ACol != 12)) {
            // Reached for limits of either sign, but for columns 8 and 12 only when the value is
            // not negative. A limit of -150000 is shown without decimals, while 150000 gets five.
            g->SetFloatFormat(LimitFormat(v, v < 0));
        }
        return;
    }
    default: return;
    }
}

// The grid passes the row before the column here, the other way round than in
// ListSetupGridGetEditorType. A column not named in the switch keeps the CanEdit it came with.
void TLCRForm::ListSetupGridCanEditCell(TObject*, int ARow, int ACol, bool& CanEdit)
{
    if (ARow <= 0)
        return;
    if (ListIsEmpty()) {
        // On an empty list no cell can be edited; a step has to be added first.
        CanEdit = false;
        return;
    }
    const AnsiString function = ListSetupGrid->GetCellEx(1, ARow);
    const AnsiString limit = ListSetupGrid->GetCellEx(6, ARow);
    switch (ACol) {
    // These columns are filled by code and stay closed whatever the step is.
    case 0: case 2: case 7: case 8: case 12: CanEdit = false; break;
    // A DCR step sends no frequency, level or monitor, so there is nothing to enter.
    case 3: case 4: case 5: case 16: case 17: CanEdit = function != "DCR"; break;
    case 9: case 10: case 11: CanEdit = limit != "OFF"; break;
    // The second limits stay closed while the limit type is "OFF" or "Primary".
    case 13: case 14: case 15: CanEdit = limit != "OFF" && limit != "Primary"; break;
    default: break;
    }
}

// Keeps a row consistent after a choice: cells that depend on the changed one are cleared and
// given new defaults, so no unit or limit of the previous choice remains.
void TLCRForm::ListSetupGridComboChange(TObject*, int ACol, int ARow, int, const AnsiString& S)
{
    TRavArodozIdad* g = ListSetupGrid;
    const int r = ARow;
    if (ACol == 1) {
        // A new function gives the limits other units and meaning, so everything after column 1 is
        // rebuilt, the limits entered included.
        g->ClearRect(2, r, 17, r);
        // For DCR columns 2 to 5 stay blank, which RunListStep and ListSetupGridCanEditCell both
        // allow for.
        if (S != "DCR") {
            g->SetCellEx(2, r, "Freq(kHz)");
            WriteNumber(3, r, 1, "%.3f");
            g->SetCellEx(4, r, "Level(V)");
            WriteNumber(5, r, 1, "%.2f");
        }
        g->SetCellEx(6, r, "Primary");
        g->SetCellEx(7, r, "SEQ");
        // The first unit of the new function's kind, so the cell holds an entry of its own choice
        // list.
        g->SetCellEx(9, r, LimitUnits(GridFunctionKind(S))[0]);
        WriteNumber(10, r, 0, "%.5f");
        WriteNumber(11, r, 0, "%.5f");
        g->SetCellEx(16, r, "OFF");
        g->SetCellEx(17, r, "OFF");
        StepNominal[r] = StepNominalUnit[r] = 0;
    } else if (ACol == 4) {
        g->ClearRect(5, r, 5, r);
        // A level in volts means nothing in mA, so the number restarts at 0.01 V or 0.1 mA.
        WriteNumber(5, r, S == "Level(V)" ? 0.01 : 0.1, "%.2f");
        g->SetFloatFormat("%.5f");
    } else if (ACol == 6) {
        // Clears both limit groups, and the code below refills those the new type uses. "Both"
        // passes through both blocks; "OFF" through neither, and its columns stay blank.
        g->ClearRect(7, r, 15, r);
        if (S != "OFF")
            g->SetCellEx(7, r, "SEQ");
        const AnsiString function = g->GetCellEx(1, r);
        if (S == "Primary" || S == "Both") {
            g->SetCellEx(9, r, LimitUnits(GridFunctionKind(function))[0]);
            WriteNumber(10, r, 0, "%.5f");
            WriteNumber(11, r, 0, "%.5f");
        }
        if (S == "Second" || S == "Both") {
            g->SetCellEx(13, r, SecondLimitUnit(function));
            WriteNumber(14, r, 0, "%.5f");
            WriteNumber(15, r, 0, "%.5f");
        }
    } else if (ACol == 16 || ACol == 17) {
        // Both choices measure against a nominal value, which is asked for at once.
        if (S == "ABS" || S == "REL") {
            SetNominalPan->SetVisible(true);
            EditListStepNominal(r, "Get");
            // Leaves before the focus is sent back to the table at the end, as the nominal panel
            // is now open.
            return;
        }
        SetNominalPan->SetVisible(false);
        // The panel is hidden and the step's nominal and its unit go back to 0.
        StepNominal[r] = StepNominalUnit[r] = 0;
    }
    g->Refresh();
    // Leaving the table runs its row check; the focus then comes back, so the next keys go
    // on in the table instead of reaching whatever control follows the panel.
    FocusControl(LCRPanel);
    FocusControl(g);
}

// ---- Rows ----

void TLCRForm::ListSetupGridAutoInsertRow(TObject*, int ARow)
{
    TRavArodozIdad* g = ListSetupGrid;
    // The grid has already inserted its row, so n counts it too.
    const int n = g->GetRowCountEx() - 1;
    // Whether the list was empty is decided before the insertion moved its blank row.
    const bool wasEmpty = n == 2 && ARow == 1 && g->GetCellEx(0, 2).empty();
    if (n > MaxSteps) {
        Warn(" 1 <= Step <= 1000 !");
        // One step too many: the row just inserted is taken out again, before the nominals below
        // it were shifted.
        g->RemoveRows(ARow, 1);
        ListStepCount = g->GetRowCountEx() - 1;
        g->AutoNumberCol(0);
        g->Refresh();
        return;
    }
    if (wasEmpty) {
        // Cuts off the old blank row, which the insertion had moved to row 2, leaving the new step
        // as the only one.
        g->SetRowCountEx(2);
        ListStepCount = 1;
    } else {
        ListStepCount = n;
        // The nominals follow their steps down one row. Going from the bottom up reads each entry
        // before it is overwritten: inserting at row 3 with n = 6 copies 5 to 6, 4 to 5 and 3 to
        // 4. WriteDefaultStep then zeroes row 3.
        for (int i = n - 1; i >= ARow; --i) {
            StepNominal[i + 1] = StepNominal[i];
            StepNominalUnit[i + 1] = StepNominalUnit[i];
        }
    }
    g->AutoNumberCol(0);
    WriteDefaultStep(ARow);
    g->SetFloatFormat("%.5f");
    g->Refresh();
}

void TLCRForm::ListSetupGridAutoAddRow(TObject*, int ARow)
{
    TRavArodozIdad* g = ListSetupGrid;
    const int n = g->GetRowCountEx() - 1;
    if (n > MaxSteps) {
        Warn(" 1 <= Step <= 1000 !");
        // Appended rows are at the end, so setting the row count back is enough to drop the extra
        // one.
        g->SetRowCountEx(MaxSteps + 1);
        ListStepCount = MaxSteps;
        return;
    }
    // An append keeps every step before it, also a single one.
    ListStepCount = n;
    g->AutoNumberCol(0);
    WriteDefaultStep(ARow);
    g->SetFloatFormat("%.5f");
    g->Refresh();
}

// Does more than answer the grid's question: the current row is emptied here, whether or not the
// row itself may then be removed.
void TLCRForm::ListSetupGridCanDeleteRow(TObject*, int, bool& CanDelete)
{
    TRavArodozIdad* g = ListSetupGrid;
    const int row = g->GetRealRow();
    g->ClearRect(0, row, 17, row);
    StepNominal[row] = StepNominalUnit[row] = 0;
    // Header and one row: the row must stay, so deleting the last step just blanks it. With column
    // 0 empty, ListIsEmpty then reports an empty list.
    if (g->GetRowCountEx() == 2) {
        CanDelete = false;
        g->SelectRange(0, 0, 1, 1);
    }
}

void TLCRForm::ListSetupGridAutoDeleteRow(TObject*, int ARow)
{
    TRavArodozIdad* g = ListSetupGrid;
    const int r = g->GetRowCountEx() - 1;
    // The row is already gone from the grid, so the nominals below it move up one, from the top
    // down. Deleting row 2 of five leaves r = 4: entries 3 to 5 move to 2 to 4, and entry 5 is
    // zeroed.
    for (int i = ARow; i <= r; ++i) {
        StepNominal[i] = StepNominal[i + 1];
        StepNominalUnit[i] = StepNominalUnit[i + 1];
    }
    StepNominal[r + 1] = StepNominalUnit[r + 1] = 0;
    ListStepCount = r;
    g->AutoNumberCol(0);
    g->Refresh();
}

// ---- Edit tracking and keys ----

namespace {

// Gives each typed number column its index in EditedColumn, 1 to 8. Zero means the column is not
// tracked, which the callers test before using the index.
int TrackedMark(int Col)
{
    switch (Col) {
    case 3: return 1;
    case 5: return 2;
    case 8: return 3;
    case 10: return 4;
    case 11: return 5;
    case 12: return 6;
    case 14: return 7;
    case 15: return 8;
    default: return 0;
    }
}

} // namespace

void TLCRForm::ListSetupGridSetEditText(TObject*, int ACol, int ARow, const AnsiString&)
{
    const int mark = TrackedMark(ACol);
    // The first change of a column sets the mark and the row; later keystrokes in a marked column
    // change nothing.
    if (mark && !EditedColumn[mark]) {
        EditedColumn[mark] = true;
        EditedRow = ARow;
    }
}

void TLCRForm::ListSetupGridKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_RETURN) {
        const int mark = TrackedMark(ListSetupGrid->GetRealCol());
        if (mark) {
            // Enter counts as an edit even if nothing was typed.
            EditedColumn[mark] = true;
            EditedRow = ListSetupGrid->GetRealRow();
        }
    } else if (Key == VK_F2) {
        // Setting the key to 0 marks it as handled, so the grid does not act on F2 itself.
        Key = 0;
        AddSteps();
    } else if (Key == VK_F3) {
        // The same guards as the "Copy Step" button.
        Key = 0;
        ListSetupCopyBtnClick(nullptr);
    }
}

void TLCRForm::ListSetupGridClick(TObject*)
{
    ValidateListSetupRow();
}

void TLCRForm::ListSetupGridExit(TObject*)
{
    // An edited cell that is still current when the focus leaves has its row recorded again, so
    // that the check below looks at the right one.
    const int mark = TrackedMark(ListSetupGrid->GetRealCol());
    if (mark && EditedColumn[mark])
        EditedRow = ListSetupGrid->GetRealRow();
    ValidateListSetupRow();
}

void TLCRForm::ListSetupGridGetCellColor(TObject*, int, int ACol, unsigned, TBrush*, TFont* AFont)
{
    if (ACol >= 8 && ACol <= 15)
        AFont->SetColor(clRed);
}

void TLCRForm::ListSetupGridGetAlignment(TObject*, int, int ACol, TAlignment& HAlign, TVAlignment&)
{
    if (ACol >= 0)
        HAlign = taCenter;
}

void TLCRForm::ListMeasGridGetCellColor(TObject*, int ARow, int ACol, unsigned, TBrush* ABrush, TFont* AFont)
{
    if (ARow < 1 || ACol != 11)
        return;
    const AnsiString v = ListMeasGrid->GetCellEx(11, ARow);
    // A cell without a verdict is filled black. A pass, single or for both values, gets one colour
    // and everything else the other, so "PASS,S-L" counts as not passed.
    ABrush->SetColor(v.empty() ? clBlack : v == "PASS" || v == "PASS,PASS" ? TColorOf(0x00FF00) : TColorOf(0x0000FF));
    AFont->SetColor(clBlack);
}

void TLCRForm::ListSetupNewBtnClick(TObject*)
{
    if (InputError)
        return;
    TRavArodozIdad* g = ListSetupGrid;
    const int last = g->GetRowCountEx() - 1;
    // Cleared before the shrinking, because row 1 stays in the grid and would keep the old step.
    g->ClearRect(0, 1, 17, last);
    // The nominals are not part of the grid, so clearing its cells does not reset them.
    for (int r = 1; r <= last && r <= MaxSteps; ++r)
        StepNominal[r] = StepNominalUnit[r] = 0;
    g->SetRowCountEx(2);
    ListStepCount = 1;
    InputError = false;
    g->Refresh();
    FocusControl(LCRPanel);
}

// ---- Add Step and Copy Step ----

void TLCRForm::ListSetupInsertBtnClick(TObject*)
{
    // RefusedForInputError tells the operator the reason itself, so nothing more is said here.
    if (!RefusedForInputError())
        AddSteps();
}

void TLCRForm::ListSetupCopyBtnClick(TObject*)
{
    if (InputError || ListSetupGrid->GetCellEx(0, 1).empty())
        return;
    // Stays locked until CopyOkBtnClick has copied or CopyCancelBtnClick is pressed.
    EnableListSetupControls(false);
    CopyStepPanel->SetVisible(true);
}

// Checks the three numbers in turn and sends the focus to the first field that does not fit. The
// panel stays open after a refusal, so the entry can be corrected.
void TLCRForm::CopyOkBtnClick(TObject*)
{
    const int s = StrToInt(Trim(CopyStart->GetText()));
    const int e = StrToInt(Trim(CopyEnd->GetText()));
    const int d = StrToInt(Trim(CopyDes->GetText()));
    const int n = ListSetupGrid->GetRowCountEx() - 1;
    // The first entry puts the copies before the destination step, the other after it. The
    // destination must lie behind the copied range: for steps 2 to 4, "before" needs at least 5
    // and "after" at least 4.
    const bool front = CopyDesType->ItemIndex() == 0;
    if (s > n || s > e || s <= 0) {
        Warn("Illegal start step number !");
        FocusControl(CopyStart);
    } else if (e > n || e <= 0) {
        Warn("Illegal end step number !");
        FocusControl(CopyEnd);
    } else if (d > n || d <= 0 || d < e || (front && d == e)) {
        Warn("Illegal destination step number!");
        FocusControl(CopyDes);
    } else if (n + (e - s + 1) > MaxSteps) {
        Warn("1 < Step <= 1000 !");
    } else {
        CopyListSteps();
        CopyStepPanel->SetVisible(false);
        EnableListSetupControls(true);
        FocusControl(ListSetupPan);
    }
}

void TLCRForm::CopyCancelBtnClick(TObject*)
{
    CopyStepPanel->SetVisible(false);
    EnableListSetupControls(true);
    FocusControl(ListSetupPan);
}

void CopyListSteps()
{
    TLCRForm* f = LCRForm;
    TRavArodozIdad* g = Grid();
    const int s = StrToInt(Trim(f->CopyStart->GetText()));
    const int e = StrToInt(Trim(f->CopyEnd->GetText()));
    const int d = StrToInt(Trim(f->CopyDes->GetText()));
    // The first row the copies will take: the destination itself, or the one after it.
    const int r = f->CopyDesType->ItemIndex() == 0 ? d : d + 1;
    const int k = e - s + 1;
    const int c = g->GetRowCountEx() - 1;
    // Checks the numbers again, since this function can be called without the button's checks. The
    // insertion point must lie behind the source, or the shift below would move the steps still to
    // be copied.
    if (s < 1 || k < 1 || c + k > MaxSteps || r < 1 || r > c + 1 || e >= r)
        return;
    f->ListStepCount = c + k;
    g->SetRowCountEx(f->ListStepCount + 1);
    g->AutoNumberCol(0);
    // Opens a gap of k rows, from the bottom up so no step is overwritten before it has moved.
    // With 6 steps and steps 2 to 3 copied after 4, r is 5 and k is 2: 6 goes to 8 and 5 to 7.
    for (int i = c; i >= r; --i)
        MoveStep(i, i + k);
    // Fills the gap; in the same example steps 2 and 3 are copied to rows 5 and 6.
    for (int i = 0; i < k; ++i)
        MoveStep(s + i, r + i);
    g->Refresh();
}

// ---- Step nominal panel ----

void FillNominalUnitBox(const AnsiString& FunctionName, const AnsiString& Selector)
{
    TLCRForm* f = LCRForm;
    TComboBox* box = Selector == "ListSweep" ? f->SweepNomUnitBox
        : Selector == "SweepGraph"           ? f->SweepGraphNomUnitBox
                                             : nullptr;
    // A selector other than the two known ones leaves both boxes alone.
    if (!box)
        return;
    box->Items()->Clear();
    for (const AnsiString& u : NominalUnits(NominalKind(FunctionName)))
        box->Items()->Add(u);
    box->SetItemIndex(0);
}

void EditListStepNominal(int Row, const AnsiString& Mode)
{
    TLCRForm* f = LCRForm;
    // Row indexes the nominal arrays, so one outside 1 to MaxSteps is ignored.
    if (Row < 1 || Row > MaxSteps)
        return;
    // Fills the panel from the stored nominal and locks the setup around it; making the panel
    // visible is left to the caller.
    if (Mode == "Get") {
        const TFunctionKind kind = NominalKind(Grid()->GetCellEx(1, Row));
        f->ListSetupNomSetpLab->SetCaption(IntToStr(Row) + " :");
        f->ListSetupStepNomUnitBox->Items()->Clear();
        for (const AnsiString& u : NominalUnits(kind))
            f->ListSetupStepNomUnitBox->Items()->Add(u);
        f->ListSetupStepNomUnitBox->SetItemIndex(0);
        EnableListSetupControls(false);
        const int unit = f->StepNominalUnit[Row];
        // The stored unit is a position in the list, and the list depends on the function. A
        // position the present list does not have falls back to the first unit.
        f->ListSetupStepNomUnitBox->SetItemIndex(
            unit >= 0 && unit < f->ListSetupStepNomUnitBox->Items()->Count() ? unit : 0);
        // The nominal is stored in ten-thousandths: 125000 is shown as 12.5.
        f->ListSetupStepNomEdit->SetText(Trim(FormatSignificant(f->StepNominal[Row] / 10000.0, 7)));
    } else if (Mode == "Set") {
        EnableListSetupControls(true);
        f->SetNominalPan->SetVisible(false);
        // The text is converted without a check of its own, so CheckStepNominal must have accepted
        // the field before.
        const double x = StrToFloat(Trim(f->ListSetupStepNomEdit->GetText()));
        f->StepNominal[Row] = StoreNominal(x);
        // A box with nothing selected reports -1, which is stored as the first unit.
        f->StepNominalUnit[Row] = std::max(0, f->ListSetupStepNomUnitBox->ItemIndex());
    }
}

namespace {

// The nominal field's check; true when the value was accepted.
bool CheckStepNominal()
{
    TLCRForm* f = LCRForm;
    AnsiString t = NormalizeDecimalText(f->ListSetupStepNomEdit->GetText());
    // An empty field is not refused but taken as 10, and the field then shows it.
    if (t.empty())
        t = "10.0000";
    const double x = StrToFloat(Trim(t));
    const int p = f->ListSetupStepNomUnitBox->ItemIndex();
    // The range depends on the function of the current row, the same row the OK button stores to.
    const TFunctionKind kind = NominalKind(Grid()->GetCellEx(1, Grid()->GetRealRow()));
    if (!NominalInRange(x, p, kind)) {
        Warn(NominalRangeMessage(f->ListSetupStepNomUnitBox->Text(), p, kind));
        FocusControl(f->ListSetupStepNomEdit);
        return false;
    }
    // Writes the accepted value back in the field's own form, so "Set" later parses a tidy number.
    f->ListSetupStepNomEdit->SetText(NominalFieldText(x));
    return true;
}

} // namespace

// Records the outcome in InputError, which the OK and Cancel buttons read to learn whether the
// field was refused.
void TLCRForm::ListSetupStepNomEditExit(TObject*)
{
    InputError = !CheckStepNominal();
}

void TLCRForm::ListSetupStepNomEditKeyDown(TObject*, Word& Key, TShiftState)
{
    // Enter checks and tidies the value but leaves InputError as it is; the flag changes when the
    // field is left.
    if (Key == VK_RETURN)
        CheckStepNominal();
}

void TLCRForm::ListSetupStepNomOkBtnClick(TObject*)
{
    // Runs the check here if no refusal stands already, so the same value is not refused twice in
    // one press.
    if (!InputError)
        ListSetupStepNomEditExit(nullptr);
    if (InputError) {
        // The refusal has been shown and the panel stays open. Clearing the flag lets the next
        // press check the field anew.
        InputError = false;
        return;
    }
    EditListStepNominal(ListSetupGrid->GetRealRow(), "Set");
    FocusControl(ListSetupGrid);
}

void TLCRForm::ListSetupStepNomCancelBtnClick(TObject*)
{
    if (!InputError)
        ListSetupStepNomEditExit(nullptr);
    if (InputError) {
        InputError = false;
        return;
    }
    // Closes the panel without calling "Set", so the stored nominal and unit stay as they were;
    // the monitor choice that opened the panel is not taken back here.
    EnableListSetupControls(true);
    SetNominalPan->SetVisible(false);
    FocusControl(ListSetupGrid);
}
