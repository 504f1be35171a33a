// The list run: Start and Terminate, one step's commands, the page states, the judgement
// of a reading and the result table's own events.
#include <algorithm>
#include <utility>

#include "list/ListButtons.h"
#include "components/controls/Voduriz.h"
#include "components/grid/Ravgrid.h"
#include "graph/GraphPublic.h"
#include "list/ListPublic.h"
#include "list/ListStepSends.h"
#include "list/ListUnits.h"
#include "main/Lcr.h"
#include "link/ExchangeTimes.h"
#include "main/Public.h"
#include "main/RunTabs.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/IntConvert.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/Panel.h"
#include "platform/forms/Timer.h"

namespace {

// Selection colour of the result grid from Start until Terminate puts IdleColor back.
constexpr TColor RunColor = TColorOf(0x0000FF);
constexpr TColor IdleColor = TColorOf(0xFFFF00);

// Turns a monitor name of the table into the instrument's word and uses that word twice, in the
// command and as the answer expected from the query: "Theta_r" for monitor 1 goes out as
// "FUNC:MON1 THR" and must read back "THR".
void MonitorCommand(const AnsiString& Command, const AnsiString& Query, const AnsiString& Monitor)
{
    // A name not listed below, such as "OFF", "Z" or "ABS", goes out as the table spells it.
    AnsiString word = Monitor;
    if (Monitor == "Theta_r")
        word = "THR";
    else if (Monitor == "Theta_d")
        word = "THD";
    else if (Monitor == "REL")
        word = "PER";
    else if (Monitor == "Vac")
        word = "VAC";
    else if (Monitor == "Iac")
        word = "IAC";
    SendAndVerify(Command + " " + word, Query, word);
}

// The read-back form of a frequency or voltage: below 1 it is read in the next smaller unit.
AnsiString ReadBackText(const AnsiString& Cell, bool Frequency)
{
    double x = StrToFloatDef(Trim(Cell), 0);
    // Scaled before the decimals are chosen, since they depend on the scaled number: a frequency
    // cell "0.500" becomes 500 and reads "500.0", while "5.000" stays "5.000".
    if (x < 1)
        x *= 1000;
    if (Frequency)
        return FixedText(x, x < 10 ? 3 : x < 100 ? 2 : 1);
    // A voltage has no three-decimal range: "0.50" gives "500.0", "0.05" gives "50.00" and "1.00"
    // stays "1.00".
    return FixedText(x, x < 100 ? 2 : 1);
}

// Sets the whole page in one go, so each state of SetListMeasState names all four groups and
// nothing is left over from the state before.
void SetPageState(bool Setup, bool Start, bool Terminate, bool Files)
{
    TLCRForm* f = LCRForm;
    f->TestModeGroup->SetEnabled(Setup);
    f->MeasLoopGroup->SetEnabled(Setup);
    ButtonControl(f->MeasDispBtn)->SetEnabled(Setup);
    // Start needs more than the page state: RunMayStart must agree too, at the moment the state is
    // set.
    ButtonControl(f->ListMeasStartBtn)->SetEnabled(Start && RunMayStart());
    ButtonControl(f->ListMeasTerminateBtn)->SetEnabled(Terminate);
    ButtonControl(f->ListMeasResultSaveBtn)->SetEnabled(Files);
    ButtonControl(f->ListMeasResultRemoveBtn)->SetEnabled(Files);
    f->ListSetupPan->SetEnabled(Setup);
    f->SweepGraphPan->SetEnabled(Setup);
}

// "PASS", the low or the high verdict, or "FAIL" for an overloaded reading.
AnsiString JudgeValue(const AnsiString& Reading, const AnsiString& LimitUnit, const AnsiString& LowerCell,
    const AnsiString& UpperCell, TFunctionKind Kind, bool Convert, const char* Low, const char* High)
{
    // An overloaded reading has no value to compare, so it fails before the limit cells are even
    // parsed.
    const TValueParts m = ParseValueText(Reading);
    if (m.Overload)
        return "FAIL";
    double lo = StrToFloat(NormalizeDecimalText(Trim(LowerCell)));
    double hi = StrToFloat(NormalizeDecimalText(Trim(UpperCell)));
    // Brings the limits to the prefix of the reading, a factor of 1000 per position. With the
    // limit unit at position 2 and the reading at 1, the first loop runs once and a limit of 1.5
    // becomes 1500; the other way round the second loop divides. At equal positions neither runs.
    if (Convert) {
        const int iL = LimitUnitPosition(Kind, LimitUnit);
        const int iM = PrefixPosition(Kind, m.Prefix);
        for (int i = iM; i < iL; ++i) {
            lo *= 1000;
            hi *= 1000;
        }
        for (int i = iL; i < iM; ++i) {
            lo /= 1000;
            hi /= 1000;
        }
    }
    // The limits themselves pass, since both comparisons are strict. With both limits at 0, the
    // default of a new step, a reading of exactly 0 is the one that passes.
    if (m.Value < lo)
        return Low;
    if (m.Value > hi)
        return High;
    return "PASS";
}

// The row of the step set up and not triggered holds no reading: it goes, and the rows
// measured before it stay.
void DropUntriggeredRow()
{
    TLCRForm* f = LCRForm;
    // Row 0 is the header, so a row count equal to the record number cuts off just the current
    // row: at record 3, rows 1 and 2 stay. Record 1 is blanked instead, because the grid keeps one
    // row below its header.
    if (f->ListRecordNo > 1)
        f->ListMeasGrid->SetRowCountEx(f->ListRecordNo);
    else
        f->ListMeasGrid->ClearRect(0, 1, 11, 1);
}

} // namespace

bool ListIsEmpty()
{
    TRavArodozIdad* g = LCRForm->ListSetupGrid;
    // A row number alone does not make a step: without a function and a frequency type the row
    // still counts as empty. A DCR step has no frequency type but is recognised by its function.
    return g->GetCellEx(0, 1).empty() || (g->GetCellEx(1, 1).empty() && g->GetCellEx(2, 1).empty());
}

// Opens the result row at ListRecordNo, fills in what the step is, sends its settings with a
// read-back for each command, and finally has the trigger scheduled. The reading comes later;
// CompareListStep then writes the verdict into the same row, so ListRecordNo must not move in
// between.
void RunListStep(int Step)
{
    TLCRForm* f = LCRForm;
    TRavArodozIdad* g = f->ListMeasGrid;
    f->FetchStage = 1;
    const int rec = f->ListRecordNo;
    // One more than the record number, because row 0 is the header.
    g->SetRowCountEx(rec + 1);
    g->SelectRange(0, 10, rec, rec);

    // Measured anew after the instrument was set up again: every setting goes out.
    const bool anew = std::exchange(f->StepSendsAll, false);
    const TStepSettings s = StepSettings(Step);
    const bool dcr = s.Function == "DCR";
    g->SetCellEx(0, rec, IntToStr(f->ListLoop));
    g->SetCellEx(1, rec, f->ListSetupGrid->GetCellEx(0, Step));
    g->SetCellEx(2, rec, s.Function);
    g->SetCellEx(3, rec, s.Mon1);
    g->SetCellEx(4, rec, s.Mon2);
    // A DCR step has neither frequency nor level, so those two cells are left unwritten.
    if (!dcr) {
        g->SetCellEx(5, rec, s.FreqValue + (s.FreqType == "Freq(Hz)" ? " Hz" : " kHz"));
        g->SetCellEx(6, rec, s.LevelValue + (s.LevelType == "Level(V)" ? " V" : " mA"));
    }

    // A step whose setting up the line's going cuts short (the off-line reaction ends the run,
    // or a failed write aborts the exchange) is never triggered: its row goes.
    struct TSetUp {
        // Stays false until the trigger is about to be scheduled; the destructor reads it on every
        // way out, an exception included.
        bool Owed = false;
        ~TSetUp()
        {
            if (!Owed)
                DropUntriggeredRow();
        }
    } setUp;
    // Sending can take the line down or end the run, so both are looked at again after the last
    // command. Returning early here leaves Owed false, and the row goes.
    const auto owed = [&](long long Ms) {
        if (!f->Connected || !f->TestRunning)
            return;
        // From here the guard keeps the row. If the operator terminates before the trigger,
        // ListMeasTerminateBtnClick removes it by way of ReadingWait.TriggerOwed.
        setUp.Owed = true;
        TriggerStepAfter(Ms);
    };
    // DCR needs the function command alone and is triggered with no waiting time; the other
    // functions wait MeasureTimeMs.
    if (dcr) {
        SendAndVerify("FUNC DCR", "FUNC?", "DCR");
        owed(0);
    } else {
        // Decides which settings have to go out for this step; anew tells it that the instrument
        // was set up again.
        const TStepSends w = WhatStepSends(Step, anew);
        if (w.Function) {
            AnsiString word = s.Function;
            if (word == "Z_theta_r")
                word = "Z-thr";
            else if (word == "Z_theta_d")
                word = "Z-thd";
            SendAndVerify("FUNC " + word, "FUNC?", word);
        }
        if (w.Mon1)
            MonitorCommand("FUNC:MON1", "FUNC:MON1?", s.Mon1);
        if (w.Mon2)
            MonitorCommand("FUNC:MON2", "FUNC:MON2?", s.Mon2);
        if (w.Nominal) {
            // The same text serves as command argument and expected answer.
            const AnsiString n = NominalCommandText(s.Nominal, s.NominalUnit, s.Function);
            SendAndVerify("COMP:TOL:NOM " + n, "COMP:TOL:NOM?", n);
        }
        // The unit goes into the command but not into the expected answer: "0.500" in kHz is sent
        // as "FREQ 0.500k" and must read back "500.0".
        if (w.Freq)
            SendAndVerify("FREQ " + s.FreqValue + (s.FreqType == "Freq(kHz)" ? "k" : ""), "FREQ?",
                ReadBackText(s.FreqValue, true));
        if (w.Level) {
            if (s.LevelType == "Level(V)") {
                const double v = StrToFloatDef(Trim(s.LevelValue), 0);
                // From 0.01 V down the command is spelled out as "10.00m"; for a cell of 0.01
                // ReadBackText expects the matching "10.00".
                SendAndVerify(v > 0.01 ? "LEV:VOLT " + s.LevelValue : AnsiString("LEV:VOLT 10.00m"), "VOLT?",
                    ReadBackText(s.LevelValue, false));
            } else {
                // The cell is in mA and the "m" says so; unlike a voltage, a current is compared
                // with the cell text unscaled.
                SendAndVerify("LEV:CURR " + s.LevelValue + "m", "LEV:CURR?", s.LevelValue);
            }
        }
        owed(MeasureTimeMs());
    }
}

// An unknown state changes nothing. "Default" is the one state that also resets the run's flags
// and counters; the others touch the page's controls alone.
void SetListMeasState(const AnsiString& State)
{
    TLCRForm* f = LCRForm;
    if (State == "Default") {
        SetPageState(true, true, false, true);
        f->TestRunning = false;
        f->TestIdle = true;
        f->ListRecordNo = f->ListLoop = f->ListStep = 1;
        SetSweepGraphState("Default");
    } else if (State == "Start") {
        SetPageState(false, false, true, false);
    } else if (State == "Terminate" || State == "OK") {
        SetPageState(true, true, false, true);
    } else if (State == "Step") {
        // Between single steps both buttons work, so the run can go on or be ended, while the
        // setup stays locked because the run still depends on it.
        SetPageState(false, true, true, false);
    }
}

// Judges the readings in MeasValueText against the limits in row Step of the setup table and
// writes the verdict to the current result row. With the limit type "OFF" neither part is judged
// and the verdict cell becomes empty.
void CompareListStep(int Step)
{
    TLCRForm* f = LCRForm;
    TRavArodozIdad* s = f->ListSetupGrid;
    const AnsiString function = s->GetCellEx(1, Step);
    const AnsiString type = s->GetCellEx(6, Step);
    const TFunctionKind kind = NominalKind(function);
    AnsiString primary, second;
    if (type == "Primary" || type == "Both")
        primary = JudgeValue(f->MeasValueText[0], s->GetCellEx(9, Step), s->GetCellEx(10, Step),
            s->GetCellEx(11, Step), kind, true, "P-L", "P-H");
    // Prefixes are converted just for a second value that is a resistance; for one such as D or Q
    // the limits are compared as they stand.
    if (type == "Second" || type == "Both")
        second = JudgeValue(f->MeasValueText[1], s->GetCellEx(13, Step), s->GetCellEx(14, Step),
            s->GetCellEx(15, Step), TFunctionKind::Resistance, SecondIsResistance(function), "S-L", "S-H");
    // For "Both" the parts are joined as in "P-L,PASS", the form ListMeasGridGridHint and
    // ListMeasGridGetCellColor compare with.
    AnsiString verdict = type == "Both" ? primary + "," + second : type == "Primary" ? primary : second;
    f->ListMeasGrid->SetCellEx(11, f->ListRecordNo, verdict);
}

void DropUnreadListStep()
{
    TLCRForm* f = LCRForm;
    TRavArodozIdad* g = f->ListMeasGrid;
    const int rec = f->ListRecordNo;
    // The row must still exist, hold a step and have no reading in column 7. This keeps a finished
    // row, and makes a second call harmless after the row was cut off or blanked.
    if (rec < g->GetRowCountEx() && !g->GetCellEx(1, rec).empty() && Trim(g->GetCellEx(7, rec)).empty())
        DropUntriggeredRow();
}

void TLCRForm::ListMeasStartBtnClick(TObject*)
{
    // Start does nothing while a step is running, so a second press cannot open another row.
    if (TestRunning || !RunMayStart() || ListSetupGrid->GetCellEx(0, 1).empty())
        return;
    // Refused before anything is sent: a step would be measured on what the last one left.
    const AnsiString refusal = ListStepsRefusal();
    if (!refusal.empty()) {
        ShowMessageBox(refusal, "Warning", MB_OK | MB_ICONWARNING);
        return;
    }
    EndPreviousRun();
    // Must be set before RunListStep, which schedules no trigger while TestRunning is false.
    TestRunning = true;
    // An idle page starts a fresh run. Otherwise this press continues a run under way, and its
    // rows, counters and captured setup are kept.
    if (TestIdle) {
        TestIdle = false;
        ClearUnconfirmedNotice();
        ClearUnmeasuredNotice();
        // Cleared before the grid shrinks, as row 1 survives the shrinking with its contents.
        ListMeasGrid->ClearRect(0, 1, 11, ListMeasGrid->GetRowCountEx() - 1);
        ListMeasGrid->SetRowCountEx(2);
        ListRecordNo = ListLoop = ListStep = 1;
        // The setup is captured as text at the start, so later edits of the table do not change
        // what belongs to these results.
        MeasuredSetupSection = ListSetupSectionText();
        SetListMeasState("Start");
    }
    AlcSettle.RunStarts(AlcOn == 1);
    ListMeasRunning = true;
    SweepRunning = false;
    SweepIsActiveTest = false;
    ListMeasGrid->SetSelectionColor(RunColor);
    RunListStep(ListStep);
    if (ListMeasGrid->CanFocus())
        ListMeasGrid->SetFocus();
}

void TLCRForm::ListMeasTerminateBtnClick(TObject*)
{
    TestRunning = false;
    // Makes the next Start a fresh run instead of a continuation.
    TestIdle = true;
    ListMeasRunning = false;
    SweepRunning = false;
    ListMeasGrid->SetSelectionColor(IdleColor);
    SetListMeasState("Terminate");
    // A step due after a reading already in is not taken.
    StepTimer->SetEnabled(false);
    // Nor the TRIG of one set up: it was not measured, and its row goes.
    if (ReadingWait.TriggerOwed) {
        ReadingWait.TriggerOwed = false;
        DropUntriggeredRow();
    }
    // A step already triggered may still be read; one that never answers is given up.
    ListReplyTimer->SetInterval(std::max(1, static_cast<int>(LCRTimer->Interval())) * ExchangeTimes::LostReplyTicks);
    // Runs only if a triggered reading is still outstanding; ListReplyTimerTimer gives it up when
    // the time is over.
    ListReplyTimer->SetEnabled(ReadingWait.Triggered);
}

// Fires once per Terminate, since it stops its own timer first. If a new run has begun or the
// reading has come in meanwhile, there is nothing to give up.
void ListReplyTimerTimer()
{
    TLCRForm* f = LCRForm;
    f->ListReplyTimer->SetEnabled(false);
    if (!f->TestIdle || !f->ReadingWait.Triggered)
        return;
    f->StopAwaitingReadings();
}

void TLCRForm::ListMeasGridGridHint(TObject*, int ARow, int ACol, AnsiString& HintStr)
{
    if (ARow < 1 || ACol != 11 || ListMeasGrid->GetCellEx(1, ARow).empty())
        return;
    // The result row holds the step number, and the limit type is looked up in the setup table as
    // it stands now. A number that cannot be read leaves the type empty, and the single verdicts
    // below apply.
    const int step = StrToIntDef(Trim(ListMeasGrid->GetCellEx(1, ARow)), 0);
    const AnsiString type = step >= 1 ? ListSetupGrid->GetCellEx(6, step) : AnsiString();
    const AnsiString v = ListMeasGrid->GetCellEx(11, ARow);
    if (type == "Both") {
        static const struct { const char* Verdict; const char* Hint; } both[] = {
            {"PASS,PASS", "Primary PASS and Second PASS !"}, {"FAIL,FAIL", "Primary FAIL and Second FAIL !"},
            {"P-L,PASS", "Primary Lower Over and Second PASS !"}, {"P-H,PASS", "Primary Upper Over and Second PASS !"},
            {"PASS,FAIL", "Primary PASS and Second FAIL !"}, {"PASS,S-L", "Primary PASS and Second Lower Over !"},
            {"PASS,S-H", "Primary PASS and Second Upper Over !"}};
        // Only an exact match sets the hint; otherwise HintStr keeps what the grid passed in.
        for (const auto& b : both)
            if (v == b.Verdict)
                HintStr = b.Hint;
        return;
    }
    if (v == "PASS")
        HintStr = (type == "Primary" || type == "Second" ? type : AnsiString()) + " PASS !";
    else if (v == "P-L")
        HintStr = "Primary Lower Over !";
    else if (v == "P-H")
        HintStr = "Primary Upper Over !";
    else if (v == "S-L")
        HintStr = "Second Lower Over !";
    else if (v == "S-H")
        HintStr = "Second Upper Over !";
}

void TLCRForm::ListMeasGridMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbRight) {
        // Held until the button is released; ListMeasGridKeyDown takes its keys only meanwhile.
        RightButtonDown = true;
    } else if (Button == mbLeft && ListMeasGrid->GetRealCol() < 12) {
        const int row = ListMeasGrid->GetRealRow();
        // The selection ends at column 10, which leaves the verdict in column 11 outside it.
        ListMeasGrid->SelectRange(0, 10, row, row);
    }
}

void TLCRForm::ListMeasGridMouseUp(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbRight)
        RightButtonDown = false;
}

void TLCRForm::ListMeasGridKeyDown(TObject*, Word& Key, TShiftState)
{
    if (!RightButtonDown)
        return;
    // The letter keys O and C, with or without Shift: their key code is the capital's. The
    // codes of the small letters are the keypad's "/" and "3", which must not resize.
    if (Key == 'O') {
        // Auto-sizing goes off before the size is set, so that it does not undo it; the other key
        // turns it on again last.
        SetAutoSize(false);
        SetHeight(818);
        SetWidth(1101);
    } else if (Key == 'C') {
        SetHeight(621);
        SetWidth(1101);
        SetAutoSize(true);
    }
}

void TLCRForm::ListMeasResultRemoveBtnClick(TObject*)
{
    if (ShowMessageBox("Sure you remove all ''List Meas Result'' ?", "Warning", MB_OKCANCEL) != IDOK)
        return;
    ListMeasGrid->ClearRect(0, 1, 11, ListMeasGrid->GetRowCountEx() - 1);
    ListMeasGrid->SetRowCountEx(2);
    // The captured setup describes the removed results, so it goes with them.
    MeasuredSetupSection.clear();
}
