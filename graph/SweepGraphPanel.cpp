// The sweep graph's parameter panel: opening and closing it, the sweep type, the nominal
// fields and the checks of every value field.
#include "components/controls/Owbuttons.h"
#include "components/controls/Voduriz.h"
#include "graph/GraphPublic.h"
#include "graph/GraphShared.h"
#include "list/ListPublic.h"
#include "list/ListUnits.h"
#include "main/Lcr.h"
#include "main/Public.h"
#include "main/RunTabs.h"
#include "platform/chart/Chart.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/IntConvert.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/Label.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Panel.h"
#include "platform/forms/VirtualKeys.h"
#include "platform/report/Report.h"
#include "platform/win/Beep.h"

namespace {

TLCRForm* F() { return LCRForm; }

// The controls the open panel disables.
std::vector<TControl*> PanelLockedControls()
{
    // OpenPanel and ClosePanel both walk this one list, so whatever opening disables, closing
    // enables again. A control added here needs no change in either of them.
    TLCRForm* f = F();
    return {f->SweepGraphChart, f->SweepParaBtn, f->SweepGraphStartBtn, f->GraphParaBtn, f->SweepGraphTerminateBtn,
        f->SweepGraphSaveBtn, f->SweepGraphSaveGraphBtn, f->SweepGraphPreviewBtn, f->SweepGraphRemoveBtn,
        f->SweepGraphResultPage, f->SweepGraphMeasDispBtn};
}

// The sweep tab's entry as it stood when the panel opened: Cancel puts it back.
struct TSweepTabEntry {
    int Type = 0, Function = 0, FreqType = 0, LevelType = 0, Mon1 = 0, Mon2 = 0, NomUnit = 0;
    AnsiString Freq, Level, Start, End, Point, Nominal;
};
// Filled only when the sweep tab is opened and read only by its Cancel; the graph tab has no such
// copy.
TSweepTabEntry EntryAtOpen;

TSweepTabEntry SweepTabEntry()
{
    TLCRForm* f = F();
    TSweepTabEntry e;
    e.Type = f->SweepGraphTypeGroup->ItemIndex();
    e.Function = f->SweepGraphFunBox->ItemIndex();
    e.FreqType = f->SweepGraphFreqTypeBox->ItemIndex();
    e.LevelType = f->SweepGraphLevelTypeBox->ItemIndex();
    e.Mon1 = f->SweepGraphMon1Box->ItemIndex();
    e.Mon2 = f->SweepGraphMon2Box->ItemIndex();
    e.NomUnit = f->SweepGraphNomUnitBox->ItemIndex();
    e.Freq = f->SweepGraphFreqEdit->GetText();
    e.Level = f->SweepGraphLevelEdit->GetText();
    e.Start = f->SweepGraphStartEdit->GetText();
    e.End = f->SweepGraphEndEdit->GetText();
    e.Point = f->SweepGraphPointEdit->GetText();
    e.Nominal = f->SweepGraphNomEdit->GetText();
    return e;
}

// Items 6 and 7 are the monitor choices that need a nominal value; one of them in either monitor
// box is enough to show the nominal fields.
bool AbsOrRel(const TComboBox* Box) { return Box->ItemIndex() == 6 || Box->ItemIndex() == 7; }

// Puts the entry back without a check: its values passed the last Ok, or are the start-up ones.
void RestoreSweepTab(const TSweepTabEntry& e)
{
    TLCRForm* f = F();
    // This has to come first: the click handler also writes default Start and End texts and a
    // frequency or level type, which the lines below then replace with the saved ones.
    f->SweepGraphTypeGroup->SetItemIndex(e.Type); // its click sets the enabling of the type
    f->SweepGraphFunBox->SetItemIndex(e.Function);
    f->SweepGraphFreqTypeBox->SetItemIndex(e.FreqType);
    f->SweepGraphLevelTypeBox->SetItemIndex(e.LevelType);
    f->SweepGraphMon1Box->SetItemIndex(e.Mon1);
    f->SweepGraphMon2Box->SetItemIndex(e.Mon2);
    const bool nominal = AbsOrRel(f->SweepGraphMon1Box) || AbsOrRel(f->SweepGraphMon2Box);
    f->SweepGraphNomEdit->SetVisible(nominal);
    f->SweepGraphNomUnitLap->SetVisible(nominal);
    f->SweepGraphNomUnitBox->SetVisible(nominal);
    // The unit list depends on the function, so the function box is restored before this call and
    // the unit's index is chosen only after the list is filled.
    FillNominalUnitBox(f->SweepGraphFunBox->Text(), "SweepGraph");
    f->SweepGraphNomUnitBox->SetItemIndex(e.NomUnit);
    f->SweepGraphFreqEdit->SetText(e.Freq);
    f->SweepGraphLevelEdit->SetText(e.Level);
    f->SweepGraphStartEdit->SetText(e.Start);
    f->SweepGraphEndEdit->SetText(e.End);
    f->SweepGraphPointEdit->SetText(e.Point);
    f->SweepGraphNomEdit->SetText(e.Nominal);
}

void OpenPanel(int Tab)
{
    TLCRForm* f = F();
    // The copy is taken before the panel shows, while the fields still hold the entry that Cancel
    // must bring back.
    if (Tab == 0)
        EntryAtOpen = SweepTabEntry();
    f->SweepGraphParaPanel->SetVisible(true);
    f->SweepParaTab->SetTabVisible(Tab == 0);
    f->GraphParaTab->SetTabVisible(Tab == 1);
    // SweepTabShown reads this page index later, so it also decides which tab's rules Ok and
    // Cancel follow.
    f->SweepGraphParaPage->SetActivePageIndex(Tab);
    for (TControl* c : PanelLockedControls())
        c->SetEnabled(false);
}

void ClosePanel()
{
    F()->SweepGraphParaPanel->SetVisible(false);
    for (TControl* c : PanelLockedControls())
        c->SetEnabled(true);
    // The loop has just enabled every listed control, Start included, so this must follow it to
    // hold Start back when a run may not start.
    F()->SweepGraphStartBtn->SetEnabled(RunMayStart());
}

bool SweepTabShown() { return F()->SweepGraphParaPage->ActivePageIndex() == 0; }

// Set while a refusal puts the focus back: the field the focus was leaving for is not
// checked then, so two fields that refuse each other cannot pass the focus to and fro.
bool Refusing = false;

// A refused value: the message, the focus back into the field, InputError by the exit check.
bool Refuse(TVodUriz* Field, const AnsiString& Message, bool OnExit)
{
    // The flag covers the message box as well as SetFocus, since both can move the focus and so
    // set off another field's exit check.
    Refusing = true;
    ShowMessageBox(Message, "Warning", MB_OK | MB_ICONWARNING);
    if (Field->CanFocus())
        Field->SetFocus();
    Refusing = false;
    // Only an exit refusal is remembered: Ok looks at InputError to learn that the focus left a
    // bad field on the way to the button. After Enter the user is still in the field, so nothing
    // is pending.
    if (OnExit)
        F()->InputError = true;
    return false;
}

bool Accept(TVodUriz* Field, bool OnExit)
{
    // A check made by Enter leaves the text as typed and InputError as it was; only leaving the
    // field ends the error and rewrites the text.
    if (OnExit) {
        EndInputError();
        Field->SetText(Trim(NormalizeDecimalText(Field->TypedText()))); // shown with its display decimals
    }
    return true;
}

// As typed: the edit's own reformatting on leaving it reads a decimal comma as a thousands separator.
double FieldValue(TVodUriz* Field) { return StrToFloat(NormalizeDecimalText(Field->TypedText())); }

bool CheckStartEnd(bool CheckStart, bool OnExit)
{
    TLCRForm* f = F();
    TVodUriz* field = CheckStart ? f->SweepGraphStartEdit : f->SweepGraphEndEdit;
    // Both ends are read whichever is checked, because the order of the two is tested before the
    // limits. Equal values pass; with Start 5 and End 2 the field being checked is the one
    // refused.
    const double start = FieldValue(f->SweepGraphStartEdit), end = FieldValue(f->SweepGraphEndEdit);
    if (CheckStart && start > end)
        return Refuse(field, " '' Start '' over  range! Start <= End !", OnExit);
    if (!CheckStart && end < start)
        return Refuse(field, " ''End'' over  range! End <= Start !", OnExit);
    const double v = CheckStart ? start : end;
    const AnsiString name = CheckStart ? "Start" : "End";
    // The lower limit of 0.01 serves both the voltage and the frequency sweep, and only the
    // current sweep raises it; every case sets its own upper limit.
    double lo = 0.01, hi = 0;
    AnsiString message;
    switch (f->SweepGraphTypeGroup->ItemIndex()) {
    case 1:
        hi = 2;
        message = " ''" + name + "'' over  range! 0.01 V <= " + name + " <= 2 V !";
        break;
    case 2:
        lo = 0.1;
        hi = 20;
        message = " ''" + AnsiString(!CheckStart && !OnExit ? "End " : name) + "'' over  range! 0.1 mA <= " + name +
            " <= 20 mA !";
        break;
    // A frequency sweep has no fixed upper limit: the model's highest frequency supplies both the
    // number and the text of the message.
    default:
        hi = ModelHighestKHz(F()->ModelName);
        message = " ''" + name + "'' over  range! 0.01 kHz <= " + name + " <=" + ModelHighestText(F()->ModelName);
        break;
    }
    // Both limits are inclusive: in a voltage sweep 0.01 and 2 pass while 2.1 is refused. Only the
    // checked field is held to them, so the other end waits for its own check.
    if (v < lo || v > hi)
        return Refuse(field, message, OnExit);
    return Accept(field, OnExit);
}

bool CheckPoint(bool OnExit)
{
    TVodUriz* field = F()->SweepGraphPointEdit;
    const AnsiString text = Trim(field->TypedText());
    // An empty field is no error: it becomes 10 points and is accepted at once, by Enter as well
    // as on leaving.
    if (text.empty()) {
        field->SetText("10");
        return true;
    }
    // The count is read as a whole number, and both 1 and 1000 are allowed.
    const int n = StrToInt(text);
    if (n < 1 || n > 1000)
        return Refuse(field, " ''Point'' over  range!  1 <= Point <= 1000 !", OnExit);
    if (OnExit)
        EndInputError();
    return true;
}

bool CheckFreq(bool OnExit)
{
    TVodUriz* field = F()->SweepGraphFreqEdit;
    const double v = FieldValue(field);
    // The fixed frequency of a level sweep is bounded by the instrument's highest frequency.
    if (v < 0.01 || v > ModelHighestKHz(F()->ModelName))
        return Refuse(field, " ''Freq'' over  range! 0.01 kHz <= Freq <=" + ModelHighestText(F()->ModelName), OnExit);
    return Accept(field, OnExit);
}

bool CheckLevel(bool OnExit)
{
    TVodUriz* field = F()->SweepGraphLevelEdit;
    const double v = FieldValue(field);
    // Item 1 of the level type is current in mA, with limits 0.1 to 20; otherwise the level is a
    // voltage from 0.01 to 2.
    if (F()->SweepGraphLevelTypeBox->ItemIndex() == 1) {
        if (v < 0.1 || v > 20)
            return Refuse(field, " ''Level(mA)'' over  range! 0.1 mA <= Level(mA) <= 20 mA !", OnExit);
    } else if (v < 0.01 || v > 2) {
        return Refuse(field, " ''Level_V''_v over  range! 0.01 V <= Level(V) <= 2 V !", OnExit);
    }
    return Accept(field, OnExit);
}

bool CheckNominal(bool OnExit)
{
    TLCRForm* f = F();
    TVodUriz* field = f->SweepGraphNomEdit;
    const double x = FieldValue(field);
    const AnsiString u = f->SweepGraphNomUnitBox->Text();
    const TFunctionKind kind = NominalKind(f->SweepGraphFunBox->Text());
    // The range depends on the unit's place in the list as well as on the function's kind, so the
    // same number may pass under one unit and fail under another.
    const int position = f->SweepGraphNomUnitBox->ItemIndex();
    if (!NominalInRange(x, position, kind))
        return Refuse(field, NominalRangeMessage(u, position, kind), OnExit);
    // The text is rewritten on Enter too, unlike the fields that go through Accept.
    field->SetText(NominalFieldText(x));
    if (OnExit)
        EndInputError();
    return true;
}

// The exit checks of the sweep tab in their fixed order; false at the first refusal.
bool CheckSweepTab()
{
    // Every field is checked, even one the sweep type disables or the monitors hide, so an unused
    // value must be in range too; Refuse tests CanFocus before it moves the focus there. Passing
    // true makes a refusal set InputError, which SweepTabMayClose then clears.
    return CheckFreq(true) && CheckLevel(true) && CheckNominal(true) && CheckStartEnd(true, true) &&
        CheckStartEnd(false, true) && CheckPoint(true);
}

} // namespace

void TLCRForm::SweepParaBtnClick(TObject*) { OpenPanel(0); }
void TLCRForm::GraphParaBtnClick(TObject*) { OpenPanel(1); }

void TLCRForm::SweepGraphTypeGroupClick(TObject*)
{
    // Choosing a type replaces Start and End with that type's defaults, since the old numbers were
    // in another unit: 0.01 to 2 for voltage, 0.1 to 20 for current, and from 1.00 to the model's
    // highest for frequency.
    const int item = SweepGraphTypeGroup->ItemIndex();
    const bool freq = item == 0;
    if (freq) {
        SweepGraphStartEdit->SetText("1.00");
        const AnsiString m = ModelName;
        // While the model is not known End keeps its text, as there is no highest frequency to put
        // there.
        if (!m.empty())
            SweepGraphEndEdit->SetText(std::to_string(ModelHighestKHz(ModelName)));
        SweepGraphFreqTypeBox->SetItemIndex(0);
    } else {
        SweepGraphStartEdit->SetText(item == 1 ? "0.01" : "0.1");
        SweepGraphEndEdit->SetText(item == 1 ? "2" : "20");
        // The level type follows the swept quantity: item 0 for a voltage sweep, item 1 for a
        // current sweep.
        SweepGraphLevelTypeBox->SetItemIndex(item == 1 ? 0 : 1);
    }
    // The quantity not being swept is the one entered as a fixed value: a frequency sweep opens
    // the level fields and greys the frequency ones, and a level sweep does the reverse.
    SweepGraphLevelTypeBox->SetEnabled(freq);
    SweepGraphLevelEdit->SetEnabledEx(freq);
    SweepGraphLevelTypeLab->Font()->SetColor(TColorOf(freq ? 0x00FF00 : 0x808080));
    SweepGraphFreqTypeBox->SetEnabled(!freq);
    SweepGraphFreqEdit->SetEnabledEx(!freq);
    SweepGraphFreqTypeLab->Font()->SetColor(TColorOf(freq ? 0x808080 : 0x00FF00));
}

void TLCRForm::SweepGraphMon1BoxChange(TObject*)
{
    // Both boxes are looked at, so changing one monitor keeps the nominal fields visible while the
    // other still needs them.
    const bool nominal = AbsOrRel(SweepGraphMon1Box) || AbsOrRel(SweepGraphMon2Box);
    SweepGraphNomEdit->SetVisible(nominal);
    SweepGraphNomUnitLap->SetVisible(nominal);
    SweepGraphNomUnitBox->SetVisible(nominal);
    if (nominal)
        FillNominalUnitBox(SweepGraphFunBox->Text(), "SweepGraph");
    if (SweepGraphParaPanel->CanFocus())
        SweepGraphParaPanel->SetFocus();
}

void TLCRForm::SweepGraphFunBoxChange(TObject*)
{
    // With no monitor needing a nominal value the unit list may stay as it is:
    // SweepGraphMon1BoxChange fills it for the current function when one does.
    if (AbsOrRel(SweepGraphMon1Box) || AbsOrRel(SweepGraphMon2Box))
        FillNominalUnitBox(SweepGraphFunBox->Text(), "SweepGraph");
}

void TLCRForm::SweepGraphStartEditExit(TObject*)
{
    // The result is not needed here, because a refusal reaches Ok through InputError.
    if (!Refusing)
        CheckStartEnd(true, true);
}

void TLCRForm::SweepGraphEndEditExit(TObject*)
{
    if (!Refusing)
        CheckStartEnd(false, true);
}

void TLCRForm::SweepGraphPointEditExit(TObject*)
{
    if (!Refusing)
        CheckPoint(true);
}

void TLCRForm::SweepGraphFreqEditExit(TObject*)
{
    if (!Refusing)
        CheckFreq(true);
}

void TLCRForm::SweepGraphLevelEditExit(TObject*)
{
    if (!Refusing)
        CheckLevel(true);
}

void TLCRForm::SweepGraphNomEditExit(TObject*)
{
    if (!Refusing)
        CheckNominal(true);
}


void TLCRForm::SweepGraphStartEditKeyDown(TObject*, Word& Key, TShiftState)
{
    // Enter checks with OnExit false: a bad value brings the message, but InputError is not set
    // and a good value is not reformatted.
    if (Key == VK_RETURN)
        CheckStartEnd(true, false);
}

void TLCRForm::SweepGraphEndEditKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_RETURN)
        CheckStartEnd(false, false);
}

void TLCRForm::SweepGraphPointEditKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_RETURN)
        CheckPoint(false);
}

void TLCRForm::SweepGraphFreqEditKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_RETURN)
        CheckFreq(false);
}

void TLCRForm::SweepGraphLevelEditKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_RETURN)
        CheckLevel(false);
}

void TLCRForm::SweepGraphNomEditKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_RETURN)
        CheckNominal(false);
}

void TLCRForm::SweepGraphNomEditKeyPress(TObject*, char& Key)
{
    if ((Key >= '0' && Key <= '9') || Key == '-' || Key == '.')
        return;
    // A zero Key drops the character before the edit takes it.
    Key = 0;
    MessageBeep(MB_ICONEXCLAMATION);
}

// Ok closes the sweep tab only once a pending refusal is dealt with and every field is in
// range.
static bool SweepTabMayClose()
{
    TLCRForm* f = F();
    // Clicking Ok can first run the exit check of the field being left. If that refused, its
    // message has already been shown, so the checks are not run again; clearing the flag lets the
    // next Ok start afresh.
    if (f->InputError || !CheckSweepTab()) {
        f->InputError = false;
        return false;
    }
    return true;
}

void TLCRForm::SweepGraphOkBtnClick(TObject*)
{
    if (SweepTabShown()) {
        if (!SweepTabMayClose())
            return;
        // Reached only with every field in range, so the graph is never set up from a refused
        // entry.
        ClosePanel();
        SetupSweepGraph();
        return;
    }
    // A fixed left axis needs its lower limit at or below its upper one.
    const int yLeft = SetYAxisLeftGraphRadio->ItemIndex();
    // Choices 1 to 8 have limit fields of their own; for others there is nothing to compare. Equal
    // limits pass, and a refusal returns before ClosePanel, so the panel stays open for
    // correction.
    if (yLeft >= 1 && yLeft <= 8) {
        TVodUriz* low = GraphLimitEdit(yLeft, false);
        const double lower = StrToFloat(NormalizeDecimalText(low->GetText()));
        const double upper = StrToFloat(NormalizeDecimalText(GraphLimitEdit(yLeft, true)->GetText()));
        if (lower > upper) {
            ShowMessageBox(" ''Lower Limit'' over  range! Lower Limit <= Upper Limit !", "Warning",
                MB_OK | MB_ICONWARNING);
            if (low->CanFocus())
                low->SetFocus();
            return;
        }
    }
    ClosePanel();
    // Item 1 is comparison off, as Cancel's choice below also has it, so compare rows still
    // present are dropped before row 1 is examined.
    if (SetSweepGraphCompare->ItemIndex() == 1 && CompareRowsAdded)
        DropComparePass();
    const bool log = SetSweepGraphAxisScale->ItemIndex() == 1;
    SweepGraphChart->BottomAxis()->SetLogarithmic(log);
    // The report's chart gets the same scale, so that the preview agrees with the screen.
    ReportSweepGraphChart->Chart()->BottomAxis()->SetLogarithmic(log);
    bool empty = true, filled = true;
    // Row 1 stands for the whole table. Columns 6 and 7 may be blank in a filled row: with 0 to 5
    // present the graph is scaled, with only 0 to 2 present it is just repainted, and with all
    // eight blank the user is warned.
    for (int c = 0; c <= 7; ++c) {
        const bool has = !GridCell(c, 1).empty();
        empty = empty && !has;
        if (c <= 5)
            filled = filled && has;
    }
    if (empty) {
        ShowMessageBox(" ''Sweep Result'' has not been measure value !", "Warning", MB_OK | MB_ICONWARNING);
        return;
    }
    if (filled)
        ScaleSweepGraph();
    SweepGraphChart->Repaint();
}

void TLCRForm::SweepGraphCancelBtnClick(TObject*)
{
    // The entry is dropped: the fields as the panel found them, in range, so no check is
    // due; the table set up at the last Ok and the fields a run reads agree again.
    if (SweepTabShown()) {
        RestoreSweepTab(EntryAtOpen);
        // Moving the focus to Cancel may have set this through an exit check; left set, it would
        // make the next Ok refuse the restored values.
        InputError = false;
        ClosePanel();
        return;
    }
    // On the graph tab the compare choice is matched to the table again: item 0 while compare rows
    // are there, item 1 otherwise.
    if (CompareRowsAdded) {
        SetSweepGraphCompare->SetItemIndex(0); // its click handler clears the flag
        // Must follow SetItemIndex, or the flag would deny rows that are still in the table.
        CompareRowsAdded = true;
    } else {
        SetSweepGraphCompare->SetItemIndex(1);
    }
    ClosePanel();
}
