// The Set List Sweep panel: its fields, their checks, and the steps it generates.
#include <algorithm>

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
#include "platform/win/Beep.h"

namespace {

void Warn(const AnsiString& Text)
{
    ShowMessageBox(Text, "Warning", MB_OK | MB_ICONWARNING);
}

// Several checks run on fields that may be hidden at the time, such as SweepNomEdit while neither
// monitor needs a nominal, so the focus moves only when the field can take it.
void Refocus(TVodUriz* E)
{
    if (E->CanFocus())
        E->SetFocus();
}

// A field's number as the user typed it: the edit's own reformatting on leaving it reads a
// decimal comma as a thousands separator.
double FieldNumber(TVodUriz* E)
{
    return StrToFloat(Trim(NormalizeDecimalText(E->TypedText())));
}

// An accepted number is shown with the field's decimals.
bool ShowAccepted(TVodUriz* E)
{
    E->SetText(Trim(NormalizeDecimalText(E->TypedText())));
    return true;
}

// SetSweepBtnClick turns these off while the panel is open, and both OK and Cancel turn them on
// again. A new way of closing the panel has to do the same, or the setup buttons stay disabled.
void EnableSetupButtons(bool On)
{
    TLCRForm* f = LCRForm;
    f->ListSetupGroup->SetEnabled(On);
    for (TOwShadowButton* b : {f->ListSetupOpenBtn, f->ListSetupSaveBtn, f->ListSetupNewBtn, f->SetSweepBtn,
             f->ListSetupInsertBtn, f->ListSetupCopyBtn, f->ListSetupMeasDispBtn})
        ButtonControl(b)->SetEnabled(On);
}

void MoveButton(TOwShadowButton* B, int Left, int Top)
{
    TControl* c = ButtonControl(B);
    c->SetBounds(Left, Top, c->Width(), c->Height());
}

// BuildListSteps makes the same ABS or REL test on the two monitors to decide whether a nominal is
// stored, so the two conditions have to change together.
bool NominalShown()
{
    TLCRForm* f = LCRForm;
    for (TComboBox* b : {f->SweepMon1Box, f->SweepMon2Box})
        if (b->Text() == "ABS" || b->Text() == "REL")
            return true;
    return false;
}

// The field checks; each returns true when it accepts.
using TCheck = bool (*)(bool Enter);

// The fixed frequency of a level sweep: bounded by the model like Start and End, since a
// step above the model's highest frequency could not be measured.
bool CheckFreq(bool)
{
    TLCRForm* f = LCRForm;
    const double v = FieldNumber(f->SweepFreqEdit);
    if (v >= 0.01 && v <= ModelHighestKHz(f->ModelName))
        return ShowAccepted(f->SweepFreqEdit);
    Warn(" ''Start'' over  range! 0.01 kHz <= Start <=" + ModelHighestText(f->ModelName));
    Refocus(f->SweepFreqEdit);
    return false;
}

// The unit chosen in SweepLevelTypeBox picks the range: 5 is accepted as a current in mA but
// refused as a voltage. The check also runs for a level sweep, because BuildListSteps reads the
// fixed level whatever the sweep type.
bool CheckLevel(bool)
{
    TLCRForm* f = LCRForm;
    const double v = FieldNumber(f->SweepLevelEdit);
    const bool current = f->SweepLevelTypeBox->Text() == "Level(mA)";
    const TLevelRange r = LevelRange(current);
    if (v >= r.Low && v <= r.High)
        return ShowAccepted(f->SweepLevelEdit);
    Warn(current ? " ''Level(mA)'' over  range! 0.1 mA <= Level(mA) <= 20 mA !"
                 : " ''Level_V''_v over  range! 0.01 V <= Level(V) <= 2 V !");
    Refocus(f->SweepLevelEdit);
    return false;
}

bool CheckNominal(bool)
{
    TLCRForm* f = LCRForm;
    const double v = FieldNumber(f->SweepNomEdit);
    const TFunctionKind kind = NominalKind(f->SweepFunBox->Text());
    const int p = f->SweepNomUnitBox->ItemIndex();
    if (!NominalInRange(v, p, kind)) {
        Warn(NominalRangeMessage(f->SweepNomUnitBox->Text(), p, kind));
        Refocus(f->SweepNomEdit);
        return false;
    }
    // The accepted value is rewritten with decimals that follow its size, so 12.5 is shown as
    // 12.5000.
    f->SweepNomEdit->SetText(NominalFieldText(v));
    return true;
}

// Both ends are read whichever one is checked, because their order is tested before the limits:
// Start 5 with End 2 is refused even though each lies within range. Enter only alters the wording
// of one message, not what is accepted.
bool CheckRange(TVodUriz* E, bool IsStart, bool Enter)
{
    TLCRForm* f = LCRForm;
    const double start = FieldNumber(f->SweepStartEdit), end = FieldNumber(f->SweepEndEdit);
    const double v = IsStart ? start : end;
    const AnsiString name = IsStart ? "Start" : "End";
    if (IsStart ? start > end : end < start) {
        Warn(IsStart ? " '' Start '' over  range! Start <= End !" : " ''End'' over  range! End <= Start !");
        Refocus(E);
        return false;
    }
    const int type = f->SweepTypeGroup->ItemIndex();
    // The frequency limits are the default, and types 1 and 2 replace them with the voltage and
    // current limits. A model name ending in C gives 0.01 to 100 kHz here.
    double lo = 0.01, hi = ModelHighestKHz(f->ModelName);
    AnsiString text = " ''" + name + "'' over  range! 0.01 kHz <= " + name + " <=" + ModelHighestText(f->ModelName);
    if (type == 1) {
        lo = LevelRange(false).Low;
        hi = LevelRange(false).High;
        text = " ''" + name + "'' over  range! 0.01 V <= " + name + " <= 2 V !";
    } else if (type == 2) {
        lo = LevelRange(true).Low;
        hi = LevelRange(true).High;
        text = (!IsStart && Enter ? AnsiString(" ''End '' over  range!") : " ''" + name + "'' over  range!") +
            " 0.1 mA <= " + name + " <= 20 mA !";
    }
    if (v >= lo && v <= hi)
        return ShowAccepted(E);
    Warn(text);
    Refocus(E);
    return false;
}

bool CheckStart(bool Enter)
{
    return CheckRange(LCRForm->SweepStartEdit, true, Enter);
}

bool CheckEnd(bool Enter)
{
    return CheckRange(LCRForm->SweepEndEdit, false, Enter);
}

bool CheckPoint(bool Enter)
{
    TLCRForm* f = LCRForm;
    const AnsiString typed = Trim(f->SweepPointEdit->TypedText());
    if (typed.empty()) {
        f->SweepPointEdit->SetText("10");
        return true;
    }
    const int n = StrToInt(typed);
    // The empty list's blank row is replaced by the new steps, so it takes no place of its own.
    const int steps = ListIsEmpty() ? 0 : f->ListSetupGrid->GetRowCountEx() - 1;
    // At least one point: no point would generate nothing and shift the rows for nothing.
    if (n >= 1 && steps + n <= 1000)
        return true;
    Warn(Enter ? "1 <= Step Count <= 1000 !" : "1 <= ''ListSstup'' Step Count <= 1000 !");
    Refocus(f->SweepPointEdit);
    return false;
}

// A blank destination becomes 1. Otherwise the number has to name a step already in the table, as
// the new steps are placed relative to it.
bool CheckDes(bool)
{
    TLCRForm* f = LCRForm;
    const AnsiString typed = Trim(f->SweepDesEdit->TypedText());
    if (typed.empty()) {
        f->SweepDesEdit->SetText("1");
        return true;
    }
    const int d = StrToInt(typed);
    // Row 0 is the heading, so the row count less one is the last step: with 12 steps, 12 is
    // accepted and 13 refused.
    if (d > f->ListSetupGrid->GetRowCountEx() - 1) {
        Warn(" Illegal destination step number !  Destination Step <= Setp Count !");
        Refocus(f->SweepDesEdit);
        return false;
    }
    if (d < 1 || d > 1000) {
        Warn(" ''Destination  '' over  range!  1 <= Destination  <= 1000 !");
        Refocus(f->SweepDesEdit);
        return false;
    }
    return true;
}

// CheckOf pairs these by index with its edits array, so both lists must keep the same order and
// length. The order also decides which bad field is reported first when OK is pressed.
const TCheck AllChecks[] = {CheckFreq, CheckLevel, CheckNominal, CheckStart, CheckEnd, CheckPoint, CheckDes};

// The result is null for a sender that is not one of the seven edits, so callers test it before
// calling.
TCheck CheckOf(TObject* Sender)
{
    TLCRForm* f = LCRForm;
    const TObject* edits[] = {f->SweepFreqEdit, f->SweepLevelEdit, f->SweepNomEdit, f->SweepStartEdit,
        f->SweepEndEdit, f->SweepPointEdit, f->SweepDesEdit};
    for (size_t i = 0; i < 7; ++i)
        if (Sender == edits[i])
            return AllChecks[i];
    return nullptr;
}

// Stops at the first refusal, so the user gets one message and the focus lands on the field it
// names.
bool CheckAllFields()
{
    for (TCheck c : AllChecks)
        if (!c(false))
            return false;
    return true;
}

// Set while Cancel closes the panel: the field the focus leaves then is dropped, not checked.
bool Dropping = false;

void ClosePanel()
{
    TLCRForm* f = LCRForm;
    f->ListSweepPan->SetVisible(false);
    EnableSetupButtons(true);
    if (f->ListSetupPan->CanFocus())
        f->ListSetupPan->SetFocus();
}

} // namespace

void TLCRForm::SetSweepBtnClick(TObject*)
{
    if (RefusedForInputError())
        return;
    ListSweepPan->SetVisible(true);
    EnableSetupButtons(false);
    // An empty list has only its blank row to fill, so the destination is fixed at 1 and locked.
    // The other branch unlocks it, which also covers a panel that was cancelled while locked.
    if (ListIsEmpty()) {
        SweepDesEdit->SetReadOnly(true);
        SweepDesEdit->SetText("1");
    } else {
        SweepDesEdit->SetReadOnly(false);
    }
}

void TLCRForm::SweepOkBtnClick(TObject*)
{
    // A refusal recorded by an exit handler has already been shown, so the checks are not run on
    // top of it. Clearing the flag lets the next press of OK check all the fields afresh.
    if (InputError || !CheckAllFields()) {
        InputError = false;
        return;
    }
    SweepDesEdit->SetReadOnly(false);
    ListSweepPan->SetVisible(false);
    EnableSetupButtons(true);
    BuildListSteps();
    if (ListSetupPan->CanFocus())
        ListSetupPan->SetFocus();
}

void TLCRForm::SweepCancelBtnClick(TObject*)
{
    // Cancel takes none of the fields, so it checks none, not even the one the focus leaves
    // as the panel goes: on a full list no Point passes, and a check would leave no way out.
    struct TDrop {
        // The destructor resets the flag however the handler is left. If it stayed set, the exit
        // handlers would go on skipping their checks the next time the panel is open.
        TDrop() { Dropping = true; }
        ~TDrop() { Dropping = false; }
    } drop;
    // A refusal pending from an earlier exit is dropped with the fields; left set, it would make a
    // later OK return without checking anything.
    InputError = false;
    ClosePanel();
}

// Start and End are reset to the full range of the new type, since the old numbers are in another
// unit. The swept quantity's own fixed field is disabled and the other one enabled, with the label
// colours following.
void TLCRForm::SweepTypeGroupClick(TObject*)
{
    const int type = SweepTypeGroup->ItemIndex();
    const bool freq = type == 0;
    if (freq) {
        SweepStartEdit->SetText("1.00");
        SweepEndEdit->SetText(IntToStr(ModelHighestKHz(ModelName)));
        SweepFreqTypeBox->SetItemIndex(0);
    } else {
        SweepStartEdit->SetText(type == 1 ? "0.01" : "0.1");
        SweepEndEdit->SetText(type == 1 ? "2" : "20");
        SweepLevelTypeBox->SetItemIndex(type == 1 ? 0 : 1);
    }
    SweepFreqTypeBox->SetEnabled(!freq);
    SweepFreqEdit->SetEnabledEx(!freq);
    SweepLevelTypeBox->SetEnabled(freq);
    SweepLevelEdit->SetEnabledEx(freq);
    SweepFreqTypeLab->Font()->SetColor(freq ? TColorOf(0x808080) : clBlack);
    SweepLevelTypeLab->Font()->SetColor(freq ? clBlack : TColorOf(0x808080));
}

// The old number may not fit the new unit, as 0.05 is allowed in V but lies below the lowest
// current. The field therefore restarts at the lowest level of the chosen unit.
void TLCRForm::SweepLevelTypeBoxChange(TObject*)
{
    SweepLevelEdit->SetText(SweepLevelTypeBox->ItemIndex() == 0 ? "0.01" : "0.1");
}

void TLCRForm::SweepFreqTypeBoxChange(TObject*) {}

// The nominal units depend on the function, but the box is refilled only while it is in use;
// SweepMon1BoxChange refills it when it appears.
void TLCRForm::SweepFunBoxChange(TObject*)
{
    if (NominalShown())
        FillNominalUnitBox(SweepFunBox->Text(), "ListSweep");
}

void TLCRForm::SweepMon1BoxChange(TObject*)
{
    const bool show = NominalShown();
    SweepNomEdit->SetVisible(show);
    SweepNomUnitLap->SetVisible(show);
    SweepNomUnitBox->SetVisible(show);
    if (show) {
        MoveButton(SweepOkBtn, 348, 328);
        MoveButton(SweepCancelBtn, 348, 384);
        FillNominalUnitBox(SweepFunBox->Text(), "ListSweep");
    } else {
        MoveButton(SweepOkBtn, 204, 376);
        MoveButton(SweepCancelBtn, 348, 376);
    }
    if (ListSweepPan->CanFocus())
        ListSweepPan->SetFocus();
}

// The exit handlers differ only in name, as CheckOf finds the check from the sender. While
// Dropping is set the check is null and InputError stays as it was; otherwise the result replaces
// it, so an accepted field also clears an earlier refusal.
#define LIST_SWEEP_EXIT(Name)                                \
    void TLCRForm::Name(TObject* Sender)                     \
    {                                                        \
        if (TCheck c = Dropping ? nullptr : CheckOf(Sender)) \
            InputError = !c(false);                          \
    }
LIST_SWEEP_EXIT(SweepFreqEditExit)
LIST_SWEEP_EXIT(SweepLevelEditExit)
LIST_SWEEP_EXIT(SweepNomEditExit)
LIST_SWEEP_EXIT(SweepStartEditExit)
LIST_SWEEP_EXIT(SweepEndEditExit)
LIST_SWEEP_EXIT(SweepPointEditExit)
LIST_SWEEP_EXIT(SweepDesEditExit)
#undef LIST_SWEEP_EXIT

void TLCRForm::SweepEditKeyDown(TObject* Sender, Word& Key, TShiftState)
{
    if (Key != VK_RETURN)
        return;
    // Enter checks the field on the spot, and the result is not kept: InputError is set by the
    // exit handlers, and OK checks the field again.
    if (TCheck c = CheckOf(Sender))
        c(true);
}

void TLCRForm::SweepNomEditKeyPress(TObject*, char& Key)
{
    if ((Key >= '0' && Key <= '9') || Key == '-' || Key == '.')
        return;
    Key = 0;
    MessageBeep(48);
}

// Turns the checked fields into n rows: it works out where they go, moves the later steps down,
// then fills the gap. It reads the fields again without reporting errors, so CheckAllFields has to
// pass first.
void BuildListSteps()
{
    TLCRForm* f = LCRForm;
    TRavArodozIdad* g = f->ListSetupGrid;
    // Every value is worked out before the table changes.
    const int d = StrToInt(Trim(f->SweepDesEdit->GetText()));
    const int n = StrToInt(Trim(f->SweepPointEdit->GetText()));
    const double start = FieldNumber(f->SweepStartEdit), end = FieldNumber(f->SweepEndEdit);
    const double fixedFreq = FieldNumber(f->SweepFreqEdit), fixedLevel = FieldNumber(f->SweepLevelEdit);
    const bool freqSweep = f->SweepTypeGroup->ItemIndex() == 0;
    const bool levelCurrent = f->SweepTypeGroup->ItemIndex() == 2;
    const AnsiString function = f->SweepFunBox->Text(), limit = f->SweepLimitTypeBox->Text();
    const AnsiString mon1 = f->SweepMon1Box->Text(), mon2 = f->SweepMon2Box->Text();
    const bool nominal = mon1 == "ABS" || mon1 == "REL" || mon2 == "ABS" || mon2 == "REL";
    // Kept as the value times 10000, so 12.5 becomes 125000.
    const int storedNominal = nominal ? StoreNominal(FieldNumber(f->SweepNomEdit)) : 0;
    // No selection gives a negative index, which is stored as the first unit.
    const int nominalUnit = f->SweepNomUnitBox->ItemIndex() < 0 ? 0 : f->SweepNomUnitBox->ItemIndex();
    const int old = g->GetRowCountEx() - 1;
    const bool empty = ListIsEmpty();
    if (n < 1)
        return;
    // DesType 0 places the new steps before step d, any other choice after it. With 10 steps, d =
    // 4 and n = 3, they become steps 4 to 6 or 5 to 7. In an empty list the blank row is reused,
    // so 5 points make 5 steps, not 6.
    const int first = empty ? d : f->DesType->ItemIndex() == 0 ? d : d + 1;
    const int count = empty ? old + n - 1 : old + n;
    // Tested while the table is still untouched, so a refusal leaves it as it was. A first of old
    // + 1 is allowed and appends at the end.
    if (count > 1000 || first < 1 || first > old + 1)
        return;
    const int last = first + n - 1;
    const int shift = count - old;
    const double highest = freqSweep ? ModelHighestKHz(f->ModelName) : end;
    // A frequency sweep is capped at the model's highest frequency; for a level sweep highest
    // equals end, so nothing changes.
    const double top = std::min(end, highest);

    f->ListStepCount = count;
    // One row more than the steps, for the heading. The table has to grow before the shift, which
    // writes to rows beyond the old end.
    g->SetRowCountEx(count + 1);
    g->AutoNumberCol(0);
    // Rows move from the bottom up so that none is overwritten before it has moved: with 10 steps,
    // first 4 and shift 3, row 10 goes to 13 first and row 4 to 7 last. Going down, row 4 would
    // land on row 7 while that still held its own step.
    if (shift > 0)
        for (int r = old; r >= first; --r) {
            for (int c = 1; c <= 17; ++c)
                g->SetCellEx(c, r + shift, g->GetCellEx(c, r));
            // The nominals live outside the grid cells, so they have to move with their row.
            f->StepNominal[r + shift] = f->StepNominal[r];
            f->StepNominalUnit[r + shift] = f->StepNominalUnit[r];
            // Cells the new step does not write, such as the limits when they are OFF, must not
            // keep the moved step's contents.
            g->ClearRect(1, r, 17, r);
            f->StepNominal[r] = f->StepNominalUnit[r] = 0;
        }
    // The format belongs to the grid, not to the cell being written, so it is set anew before each
    // value.
    auto write = [&](int Col, int Row, double Value, int Decimals) {
        g->SetFloatFormat("%." + IntToStr(Decimals) + "f");
        g->SetFloats(Col, Row, Value);
    };
    for (int r = first, k = 1; r <= last; ++r, ++k) {
        g->SetCellEx(1, r, function);
        g->SetCellEx(2, r, f->SweepFreqTypeBox->Text());
        // In a level sweep the type comes from the sweep itself, and the box counts only for the
        // fixed level of a frequency sweep.
        g->SetCellEx(4, r, freqSweep ? f->SweepLevelTypeBox->Text() : levelCurrent ? "Level(mA)" : "Level(V)");
        if (freqSweep) {
            // The decimals follow the point before rounding, so 9.9996 takes three and is written
            // as 10.000.
            const int decimals = FrequencyDecimals(SweepPointValue(start, top, n, k));
            write(3, r, DisplayedSweepPoint(start, top, n, k, decimals), decimals);
            write(5, r, fixedLevel, 2);
        } else {
            write(5, r, DisplayedSweepPoint(start, end, n, k, 2), 2);
            // Below 1 kHz a fixed frequency takes two decimals instead of the three
            // FrequencyDecimals would give: 0.05 is written as 0.05, not 0.050.
            const int decimals = fixedFreq < 1 ? 2 : FrequencyDecimals(fixedFreq);
            write(3, r, RoundDecimals(fixedFreq, decimals), decimals);
        }
        g->SetCellEx(6, r, limit);
        if (limit != "OFF")
            g->SetCellEx(7, r, f->SweepLimitModeBox->Text());
        if (limit == "Primary" || limit == "Both") {
            // The limits start at zero in the first unit of the function's kind, which is pF for
            // Cs-D.
            g->SetCellEx(9, r, LimitUnits(GridFunctionKind(function))[0]);
            write(10, r, 0, 5);
            write(11, r, 0, 5);
        }
        if (limit == "Second" || limit == "Both") {
            const AnsiString unit = SecondLimitUnit(function);
            // Functions such as Cs-D or Ls-Q have no secondary unit, and their cell is left alone.
            if (!unit.empty())
                g->SetCellEx(13, r, unit);
            write(14, r, 0, 5);
            write(15, r, 0, 5);
        }
        g->SetCellEx(16, r, mon1);
        g->SetCellEx(17, r, mon2);
        if (nominal) {
            f->StepNominal[r] = storedNominal;
            f->StepNominalUnit[r] = nominalUnit;
        }
    }
    g->Refresh();
}
