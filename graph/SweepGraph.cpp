// The sweep graph: the point table, the run and its page states, plotting and scaling.
#include <algorithm>
#include <cmath>
#include <utility>

#include "components/controls/Owbuttons.h"
#include "components/controls/Owleds.h"
#include "components/controls/Voduriz.h"
#include "components/grid/Ravgrid.h"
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
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/Label.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Panel.h"
#include "platform/forms/Timer.h"
#include "platform/report/Report.h"
#include "platform/win/Beep.h"

namespace {

// Fills the point table from the sweep settings, steps the instrument through its rows and draws
// the readings on the screen and report charts. SetupSweepGraph must have filled the table before
// a run starts; the start handler then picks the pass, and RunSweepGraphPoint sends a point's
// settings and has it triggered. Once a reading is in the table, PlotSweepGraphPoint draws it,
// StoreSweepGraphData keeps a pass's texts, and ScaleSweepGraph rebuilds the curves from table and
// store. All of it shares state on the main form: with n points, pass 1 uses rows 1 to n and
// series 0-3, the compare pass rows n+1 to 2n and series 4-7.
TLCRForm* F() { return LCRForm; }
TRavArodozIdad* Grid() { return LCRForm->SweepResultGrid; }

// A reading's number and prefix; false for an empty or overloaded text.
bool ReadValue(const AnsiString& Text, double& Value, AnsiString& Prefix)
{
    // Value and Prefix are written even when the result is false, so callers must test the result
    // before using them.
    const TValueParts v = ParseValueText(Text);
    Value = v.Value;
    Prefix = v.Prefix;
    // The rfind with position 0 matches at the start of the number alone, so a cut-off overload
    // word is caught as well as a full one.
    return !v.Empty && !v.Overload && v.Number.rfind("OVERLOA", 0) != 0;
}

constexpr int DefaultTraceColor[8] = {0xFF0000, 0x008000, 0x0000FF, 0x800080, 0xFF00FF, 0x000080, 0x00FFFF, 0x4080FF};

// Both charts, screen first.
std::array<TCustomChart*, 2> Charts() { return {F()->SweepGraphChart, F()->ReportSweepGraphChart->Chart()}; }

// Item 0 means compare is on; InitGraphParameters selects item 1, so the form starts with it off.
bool CompareSelected() { return F()->SetSweepGraphCompare->ItemIndex() == 0; }
// Decides which table column is the swept one: level (column 3) for items 1 and 2, otherwise
// frequency (column 2).
bool LevelSweep() { return F()->SweepGraphTypeGroup->ItemIndex() == 1 || F()->SweepGraphTypeGroup->ItemIndex() == 2; }
// The pass whose rows the table's current rows are: 1, or 2 during a compare pass.
bool CurrentPassIsTwo() { return CompareSelected() && F()->ComparePass != 1; }

AnsiString KHzText(double v)
{
    // The decimals shrink as the value grows: 0.5 gives "0.50", 1.5 gives "1.500", 15 gives
    // "15.00" and 150 gives "150.0". RunSweepGraphPoint later parses this text again, so the
    // rounding here also decides what is sent.
    const int decimals = v < 1 ? 2 : v < 10 ? 3 : v < 100 ? 2 : 1;
    return FloatToStrF(v, ffFixed, 5, decimals);
}

// Turns a monitor box's text into the word that is both sent to the instrument and expected back
// from it. Function DCR forces "OFF" whatever the box says, and a text without a mapping, such as
// "Z", goes through unchanged.
AnsiString MonitorWord(const AnsiString& Box, const AnsiString& Function)
{
    if (Box == "OFF" || Function == "DCR")
        return "OFF";
    if (Box == "Theta_r")
        return "THR";
    if (Box == "Theta_d")
        return "THD";
    if (Box == "REL")
        return "PER";
    if (Box == "Vac")
        return "VAC";
    if (Box == "Iac")
        return "IAC";
    return Box;
}

// The number to plot of a value text: empty and overload texts plot at 0.
double PlotValue(int Trace, int Row, const AnsiString& Mode, const AnsiString& Text)
{
    const TLCRForm* f = F();
    // Traces count from 0 here, so the two monitors are 2 and 3. An ABS monitor is scaled to the
    // nominal unit box, everything else to the trace's latched prefix.
    const bool abs = (Trace == 2 && f->SweepGraphMon1Box->Text() == "ABS") ||
        (Trace == 3 && f->SweepGraphMon2Box->Text() == "ABS");
    const AnsiString t = Trim(Text);
    if (t.empty() || t.rfind("OVERLOA", 0) == 0)
        return 0;
    return StrToFloat(abs ? ConvertPrimaryToGraphUnit(Text) : ConvertToGraphUnit(Trace, Row, Mode, Text));
}

// Every reading puts its primary value into the point's row; a point without one was never
// reached (a run ended early), and is not a zero reading.
bool PointMeasured(const AnsiString& PrimaryText) { return !Trim(PrimaryText).empty(); }

// Series counts from 0 and Trace from 1, so callers pass s and s + 1. The point takes the trace's
// colour of this moment.
void AddPoint(int Series, double X, double Y, int Trace)
{
    for (TCustomChart* c : Charts())
        c->Series(Series)->AddXY(X, Y, "", F()->TraceColorOf(Trace));
}

// X comes from the table's text, so a curve sits at the rounded value the user sees. The row's
// setting columns must already be filled.
double RowX(int Row) { return StrToFloat(GridCell(LevelSweep() ? 3 : 2, Row)); }

// The first measured value text of quantity Trace in a pass (from the table or the
// stored texts), "" when it has none.
AnsiString FirstValueOfPass(int Pass, int Trace)
{
    const TLCRForm* f = F();
    const int n = f->SweepPointCount;
    // The pass now in progress is read live from the table, the other one from the stored texts.
    const bool inTable = (Pass == 1) ? !CurrentPassIsTwo() : CurrentPassIsTwo();
    for (int p = 1; p <= n && p <= 1000; ++p) {
        // Quantities 0-3 sit in columns 4-7. With 10 points, point 3 of pass 2 is table row 13 but
        // index 3 in the stored texts.
        const AnsiString text = inTable ? GridCell(4 + Trace, Pass == 1 ? p : n + p) : f->SweepValueText[Pass - 1][Trace][p];
        double v;
        AnsiString prefix;
        if (ReadValue(text, v, prefix))
            return text;
    }
    return "";
}

AnsiString PrefixOf(const AnsiString& Text) { return ParseValueText(Text).Prefix; }

// The graph's prefix of each quantity is that of the first measured value of pass 1, or
// of pass 2 when pass 1 has none: both passes, live and replotted, in one prefix.
void LatchTracePrefixes()
{
    // The latches are worked out afresh on every call, so one can fall back to "" when neither
    // pass has a readable value; ConvertToGraphUnit then latches the first readable value it is
    // given.
    for (int t = 0; t < 4; ++t) {
        AnsiString first = FirstValueOfPass(1, t);
        if (first.empty())
            first = FirstValueOfPass(2, t);
        // " " stands for a latched "no prefix"; "" for nothing latched yet.
        const AnsiString prefix = PrefixOf(first);
        F()->TracePrefix[t] = first.empty() ? AnsiString() : prefix.empty() ? AnsiString(" ") : prefix;
    }
}

// Shows each trace's plotted range, so it has to run after the points are added. Without compare
// the edits of traces 5-8 keep their text.
void FillLimitEdits(bool Compare)
{
    TCustomChart* c = F()->SweepGraphChart;
    for (int n = 1; n <= (Compare ? 8 : 4); ++n) {
        GraphLimitEdit(n, true)->SetText(FloatToStr(c->Series(n - 1)->MaxYValue()));
        GraphLimitEdit(n, false)->SetText(FloatToStr(c->Series(n - 1)->MinYValue()));
    }
}

// Puts back the series of pass Pass from the stored texts (in the current prefixes).
void ReplotStoredPass(int Pass)
{
    TLCRForm* f = F();
    for (int t = 0; t < 4; ++t) {
        // The stored texts keep their own prefixes and are converted again here, so
        // LatchTracePrefixes has to run first for the curves to come out in the new scale.
        const int s = Pass == 1 ? t : t + 4;
        for (TCustomChart* c : Charts())
            c->Series(s)->Clear();
        // X is taken from rows 1 to n for either pass, since the compare rows are copies of their
        // settings. A point without a primary value is left out of all four traces.
        for (int p = 1; p <= f->SweepPointCount && p <= 1000; ++p)
            if (PointMeasured(f->SweepValueText[Pass - 1][0][p]))
                AddPoint(s, RowX(p), PlotValue(t, p, "Grph", f->SweepValueText[Pass - 1][t][p]), s + 1);
    }
}

void RepaintCharts()
{
    F()->SweepGraphChart->Repaint();
    F()->ReportSweepGraphChart->Chart()->Repaint();
}

} // namespace

AnsiString GridCell(int Col, int Row) { return Grid()->GetCellEx(Col, Row); }

// N counts from 1 and is not checked, so it must lie between 1 and 8. The same holds for the four
// lookups after this one.
TVodUriz* GraphLimitEdit(int N, bool Upper)
{
    TLCRForm* f = F();
    TVodUriz* lows[8] = {f->GraphLowerLimitEdit1, f->GraphLowerLimitEdit2, f->GraphLowerLimitEdit3,
        f->GraphLowerLimitEdit4, f->GraphLowerLimitEdit5, f->GraphLowerLimitEdit6, f->GraphLowerLimitEdit7,
        f->GraphLowerLimitEdit8};
    TVodUriz* ups[8] = {f->GraphUpperLimitEdit1, f->GraphUpperLimitEdit2, f->GraphUpperLimitEdit3,
        f->GraphUpperLimitEdit4, f->GraphUpperLimitEdit5, f->GraphUpperLimitEdit6, f->GraphUpperLimitEdit7,
        f->GraphUpperLimitEdit8};
    return (Upper ? ups : lows)[N - 1];
}

TLabel* GraphUnitLab(int N, bool Upper)
{
    TLCRForm* f = F();
    TLabel* lows[8] = {f->GraphLowerUnitLab1, f->GraphLowerUnitLab2, f->GraphLowerUnitLab3, f->GraphLowerUnitLab4,
        f->GraphLowerUnitLab5, f->GraphLowerUnitLab6, f->GraphLowerUnitLab7, f->GraphLowerUnitLab8};
    TLabel* ups[8] = {f->GraphUpperUnitLab1, f->GraphUpperUnitLab2, f->GraphUpperUnitLab3, f->GraphUpperUnitLab4,
        f->GraphUpperUnitLab5, f->GraphUpperUnitLab6, f->GraphUpperUnitLab7, f->GraphUpperUnitLab8};
    return (Upper ? ups : lows)[N - 1];
}

TCheckBox* GraphCheckOf(int N)
{
    TLCRForm* f = F();
    TCheckBox* c[8] = {f->GraphCheck1, f->GraphCheck2, f->GraphCheck3, f->GraphCheck4, f->GraphCheck5, f->GraphCheck6,
        f->GraphCheck7, f->GraphCheck8};
    return c[N - 1];
}

TOwUserLed* SweepGraphSwatch(int N)
{
    TLCRForm* f = F();
    TOwUserLed* c[8] = {f->SetGraphColor1, f->SetGraphColor2, f->SetGraphColor3, f->SetGraphColor4,
        f->SetGraphColor5, f->SetGraphColor6, f->SetGraphColor7, f->SetGraphColor8};
    return c[N - 1];
}

TPanel* GraphTypeStatusOf(int N)
{
    TLCRForm* f = F();
    TPanel* c[8] = {f->GraphTypeStatus1, f->GraphTypeStatus2, f->GraphTypeStatus3, f->GraphTypeStatus4,
        f->GraphTypeStatus5, f->GraphTypeStatus6, f->GraphTypeStatus7, f->GraphTypeStatus8};
    return c[N - 1];
}

// ---------------------------------------------------------------- point table

namespace {

struct TLimitDefault {
    const char* Unit; // nullptr: the primary's captions
    const char* Lower;
    const char* Upper;
};

// Trace is 1 to 4, and its compare twin gets the same unit and limits: trace 2 also sets trace 6.
void SetLimits(int Trace, const AnsiString& Unit, const AnsiString& Lower, const AnsiString& Upper)
{
    for (int n : {Trace, Trace + 4}) {
        GraphUnitLab(n, false)->SetCaption(Unit);
        GraphUnitLab(n, true)->SetCaption(Unit);
        GraphLimitEdit(n, false)->SetText(Lower);
        GraphLimitEdit(n, true)->SetText(Upper);
    }
}

// ABS borrows the unit caption of trace 1, so the primary's limits must be set before this is
// called. Monitors that name no upper limit of their own get 999.999, and D and Q have an empty
// unit.
void SetMonitorLimits(int Trace, const AnsiString& Monitor)
{
    AnsiString unit, upper = "999.999";
    if (Monitor == "Z" || Monitor == "R" || Monitor == "X")
        unit = "ohm";
    else if (Monitor == "ABS")
        unit = GraphUnitLab(1, false)->Caption();
    else if (Monitor == "REL")
        unit = "%";
    else if (Monitor == "Theta_r")
        unit = "r", upper = "3.14159";
    else if (Monitor == "Theta_d")
        unit = "d", upper = "179.999";
    else if (Monitor == "G" || Monitor == "B" || Monitor == "Y")
        unit = "nS";
    else if (Monitor == "Vac")
        unit = "V", upper = "2.000";
    else if (Monitor == "Iac")
        unit = "mA", upper = "20.000";
    else if (Monitor == "D")
        upper = "9.999";
    else if (Monitor == "Q")
        upper = "99999.9";
    else
        return; // "OFF": left as it was
    SetLimits(Trace, unit, "0.000", upper);
}

} // namespace

void SetupSweepGraph()
{
    TLCRForm* f = F();
    TRavArodozIdad* g = Grid();
    // Texts of an earlier sweep must go: FirstValueOfPass and ScaleSweepGraph would otherwise take
    // them for readings of the new one.
    for (auto& pass : f->SweepValueText)
        for (auto& trace : pass)
            for (auto& text : trace)
                text.clear();
    // Cleared while the old rows are still there, so compare rows of an earlier sweep are emptied
    // too before the table is cut down.
    g->ClearRect(0, 1, 7, g->GetRowCountEx() - 1);
    g->SetRowCountEx(2);
    ResetSweepGraphSeries();

    const int n = StrToInt(f->SweepGraphPointEdit->GetText());
    f->SweepPointCount = n;
    // One row more than the points, for the titles. This also removes the compare rows, which is
    // why CompareRowsAdded is reset at the end.
    g->SetRowCountEx(n + 1);
    g->AutoNumberCol(0);
    const double start = StrToFloat(NormalizeDecimalText(f->SweepGraphStartEdit->GetText()));
    const double end = StrToFloat(NormalizeDecimalText(f->SweepGraphEndEdit->GetText()));
    g->SetCellEx(3, 0, f->SweepGraphLevelTypeBox->ItemIndex() == 0 ? "Level(V)" : "Level(mA)");
    g->SetCellEx(6, 0, "Monitor(1)_" + f->SweepGraphMon1Box->Text());
    g->SetCellEx(7, 0, "Monitor(2)_" + f->SweepGraphMon2Box->Text());
    const AnsiString function = f->SweepGraphFunBox->Text();
    const bool level = LevelSweep();
    const AnsiString fixedFreq = KHzText(StrToFloat(NormalizeDecimalText(f->SweepGraphFreqEdit->GetText())));
    const AnsiString fixedLevel = f->SweepGraphLevelEdit->GetText();
    for (int k = 1; k <= n; ++k) {
        // Evenly spaced from Start to End exactly.
        const double x = SweepPointValue(start, end, n, k);
        g->SetCellEx(1, k, function);
        if (level) {
            g->SetCellEx(3, k, FloatToStrF(x, ffFixed, 5, 2));
            g->SetCellEx(2, k, fixedFreq);
        } else {
            g->SetCellEx(2, k, KHzText(x));
            g->SetCellEx(3, k, fixedLevel);
        }
    }

    // Starting values only: plotting overwrites the limits with the real range, and
    // ShowSweepGraphUnits replaces the captions with the units actually read.
    if (function == "Cs-Rs" || function == "Cs-D" || function == "Cp-Rp" || function == "Cp-D")
        SetLimits(1, "pF", "0.000", "999.999");
    else if (function == "Lp-Rp" || function == "Lp-Q" || function == "Ls-Rs" || function == "Ls-Q")
        SetLimits(1, "uH", "0.000", "999.999");
    else
        SetLimits(1, "ohm", "0.000", "999.999");
    if (function == "Cs-Rs" || function == "Cp-Rp" || function == "Lp-Rp" || function == "Ls-Rs" || function == "R-X")
        SetLimits(2, "ohm", "0.000", "999.999");
    else if (function == "Z_theta_r")
        SetLimits(2, "r", "0.000", "3.14159");
    else if (function == "Z_theta_d")
        SetLimits(2, "d", "0.000", "179.999");
    else if (function == "Cs-D" || function == "Cp-D" || function == "Z-D")
        SetLimits(2, "", "0.000", "9.999");
    else
        SetLimits(2, "", "0.000", "99999.9");
    // Has to follow the primary's SetLimits call, because an ABS monitor copies the caption set
    // there.
    SetMonitorLimits(3, f->SweepGraphMon1Box->Text());
    SetMonitorLimits(4, f->SweepGraphMon2Box->Text());
    f->CompareRowsAdded = false;
    g->Repaint();
}

// ---------------------------------------------------------------- run and states

void SetSweepGraphState(const AnsiString& State)
{
    TLCRForm* f = F();
    const bool start = State == "Start";
    // An unknown state name changes nothing at all.
    if (State != "Default" && !start && State != "Terminate" && State != "OK")
        return;
    for (TControl* c : std::initializer_list<TControl*>{f->SweepParaBtn, f->GraphParaBtn, f->SweepGraphStartBtn,
             f->SweepGraphSaveBtn, f->SweepGraphSaveGraphBtn, f->SweepGraphPreviewBtn, f->SweepGraphRemoveBtn,
             f->SweepGraphMeasDispBtn, f->ListMeasPan, f->ListSetupPan})
        c->SetEnabled(!start);
    // Set again after the loop because the start button also depends on RunMayStart(), not just on
    // the run being over.
    f->SweepGraphStartBtn->SetEnabled(!start && RunMayStart());
    f->SweepGraphTerminateBtn->SetEnabled(start);
    // "Default" alone resets the run flags and the point counter. For the other states the caller
    // has to set the flags itself, as the start and terminate handlers do.
    if (State == "Default") {
        f->TestRunning = false;
        f->TestIdle = true;
        f->SweepPoint = 1;
    } else if (!start) {
        ShowSweepGraphUnits();
    }
}

void TLCRForm::SweepGraphStartBtnClick(TObject*)
{
    if (TestRunning || !TestIdle || !RunMayStart())
        return;
    TRavArodozIdad* g = Grid();
    // Column 1 holds the function, which SetupSweepGraph writes into every point row, so an empty
    // first row means no parameters were applied.
    if (g->GetCellEx(1, 1).empty()) {
        ShowMessageBox(" ''Sweep Parameter'' has not been Set !", "Warning", MB_OK | MB_ICONWARNING);
        return;
    }
    EndPreviousRun();
    const int n = SweepPointCount;
    if (!CompareSelected()) {
        ComparePass = 1;
    } else {
        bool measured = false;
        for (int c = 4; c <= 7; ++c)
            measured = measured || !g->GetCellEx(c, 1).empty();
        // With compare on, runs alternate: if row 1 has no reading the run is pass 1, the next is
        // pass 2, and the one after is pass 1 again.
        ComparePass = !measured ? 1 : (ComparePass == 1 ? 2 : 1);
        // The compare rows are added once per setup and then reused. With 10 points the table
        // grows to 21 rows, and rows 11-20 receive the function, frequency and level of rows 1-10.
        if (ComparePass == 2 && !CompareRowsAdded) {
            CompareRowsAdded = true;
            g->SetRowCountEx(2 * n + 1);
            g->AutoNumberCol(0);
            for (int i = 1; i <= n; ++i)
                for (int c = 1; c <= 3; ++c)
                    g->SetCellEx(c, n + i, g->GetCellEx(c, i));
        }
    }
    // Just the readings of the pass about to run are cleared. The other pass stays for comparison,
    // and columns 1-3 stay because the run reads its settings from them.
    if (ComparePass == 1)
        g->ClearRect(4, 1, 7, n);
    else
        g->ClearRect(4, n + 1, 7, g->GetRowCountEx() - 1);
    AlcSettle.RunStarts(AlcOn == 1);
    SetSweepGraphState("Start");
    TestRunning = true;
    TestIdle = false;
    ClearUnconfirmedNotice();
    ClearUnmeasuredNotice();
    SweepPoint = 1;
    ListMeasRunning = false;
    SweepRunning = true;
    SweepIsActiveTest = true;
    g->SetSelectionColor(clRed);
    // ResetSweepGraphSeries picks its series by ComparePass, so it must come after the pass is
    // chosen; the other pass's curves then survive.
    ResetSweepGraphSeries();
    // Comes after the flags and the point counter are set, so the run is already marked as active
    // when the first commands go out.
    RunSweepGraphPoint(1);
    if (SweepGraphResultPage->CanFocus())
        SweepGraphResultPage->SetFocus();
}

void RunSweepGraphPoint(int Point)
{
    TLCRForm* f = F();
    TRavArodozIdad* g = Grid();
    f->FetchStage = 1;
    // In pass 2 the highlighted row lies n further down, but the settings below are still read
    // from row Point, which holds the same values.
    const int row = f->ComparePass == 2 ? f->SweepPointCount + Point : Point;
    g->SetRow(row);
    g->SelectRows(row, 1);
    const AnsiString function = f->SweepGraphFunBox->Text();
    const AnsiString freq = g->GetCellEx(2, Point), level = g->GetCellEx(3, Point);
    // The first point, or one measured anew, sends every setting.
    const bool first = std::exchange(f->StepSendsAll, false) || Point == 1;
    // A setting is sent only when its text differs from the previous row's. For a first point the
    // previous text is empty, so a filled cell counts as changed.
    const AnsiString prevFreq = !first ? g->GetCellEx(2, Point - 1) : AnsiString();
    const AnsiString prevLevel = !first ? g->GetCellEx(3, Point - 1) : AnsiString();
    if (first) {
        // The instrument's words for the two theta functions differ from the box texts, and the
        // read-back is compared with the word that was sent.
        const AnsiString word = function == "Z_theta_r" ? "Z-thr" : function == "Z_theta_d" ? "Z-thd" : function;
        SendAndVerify("FUNC " + word, "FUNC?", word);
        const AnsiString m1 = MonitorWord(f->SweepGraphMon1Box->Text(), function);
        SendAndVerify("FUNC:MON1 " + m1, "FUNC:MON1?", m1);
        const AnsiString m2 = MonitorWord(f->SweepGraphMon2Box->Text(), function);
        SendAndVerify("FUNC:MON2 " + m2, "FUNC:MON2?", m2);
        const AnsiString mon1 = f->SweepGraphMon1Box->Text(), mon2 = f->SweepGraphMon2Box->Text();
        // The nominal value matters just to the ABS and REL monitors, so it is sent only when one
        // of them is chosen.
        if (mon1 == "ABS" || mon1 == "REL" || mon2 == "ABS" || mon2 == "REL") {
            // Built as the list run builds it, so that the read-back can match.
            const AnsiString nominal = NominalCommandText(
                StoreNominal(StrToFloat(NormalizeDecimalText(f->SweepGraphNomEdit->GetText()))),
                f->SweepGraphNomUnitBox->ItemIndex(), function);
            SendAndVerify("COMP:TOL:NOM " + nominal, "COMP:TOL:NOM?", nominal);
        }
    }
    if (freq != prevFreq) {
        // Builds the read-back to expect. Below 1 the value is scaled by 1000 first and the
        // decimals follow from the result: "0.50" is expected as "500.0", "1.500" as "1.500".
        // Changing this formatting would break the comparison.
        double v = StrToFloat(freq);
        if (v < 1)
            v *= 1000;
        const AnsiString expected = FloatToStrF(v, ffFixed, 5, v < 10 ? 3 : v < 100 ? 2 : 1);
        const bool kHz = f->SweepGraphFreqTypeBox->Text() == "Freq(kHz)";
        SendAndVerify("FREQ " + freq + (kHz ? "k" : ""), "FREQ?", expected);
    }
    if (level != prevLevel) {
        if (f->SweepGraphLevelTypeBox->Text() == "Level(mA)") {
            SendAndVerify("LEV:CURR " + level + "m", "LEV:CURR?", level);
        } else {
            // Levels under 1 V are expected back in thousandths: "0.50" as "500.0", "1.00" as
            // "1.00". A level of 0.01 is sent as "10.00m" and expected as "10.00".
            const double v0 = StrToFloat(level);
            const double v = v0 < 1 ? v0 * 1000 : v0;
            const AnsiString expected = FloatToStrF(v, ffFixed, 5, v < 100 ? 2 : 1);
            SendAndVerify(v0 > 0.01 ? "LEV:VOLT " + level : AnsiString("LEV:VOLT 10.00m"), "VOLT?", expected);
        }
    }
    // Comes last, so the trigger follows the settings it is meant to measure with.
    TriggerStepAfter(MeasureTimeMs());
}

void TLCRForm::SweepGraphTerminateBtnClick(TObject*)
{
    // SetSweepGraphState("Terminate") changes only the controls and captions, so the run flags
    // have to be cleared here.
    TestRunning = false;
    TestIdle = true;
    ListMeasRunning = false;
    SweepRunning = false;
    Grid()->SetSelectionColor(TColorOf(0xFFFF00));
    SetSweepGraphState("Terminate");
    // A point due after a reading already in is not taken, nor the TRIG of one set up.
    StepTimer->SetEnabled(false);
    ReadingWait.TriggerOwed = false;
}

void TLCRForm::SetSweepGraphCompareClick(TObject*)
{
    // Traces 5-8 belong to the compare pass, so their controls follow the compare choice as a
    // group.
    const bool compare = CompareSelected();
    for (int n = 5; n <= 8; ++n) {
        GraphCheckOf(n)->SetChecked(compare);
        GraphCheckOf(n)->SetEnabled(compare);
        SweepGraphSwatch(n)->SetEnabled(compare);
        GraphLimitEdit(n, false)->SetEnabledEx(compare);
        GraphLimitEdit(n, true)->SetEnabledEx(compare);
        GraphUnitLab(n, false)->SetEnabled(compare);
        GraphUnitLab(n, true)->SetEnabled(compare);
    }
    for (TLabel* l : {SweepGraphPrimary2Lab, SweepGraphSecond2Lab, SweepGraphMon1Lab2, SweepGraphMon2Lab2})
        l->SetEnabled(compare);
    // Makes the next pass 2 build its rows again from the current settings.
    if (compare)
        CompareRowsAdded = false;
}

void StoreSweepGraphData()
{
    TLCRForm* f = F();
    TRavArodozIdad* g = Grid();
    const int n = f->SweepPointCount;
    // The table rows are cleared when their pass runs again, and redrawing needs the pass that is
    // not current, so each pass is copied into its own store. Call this once the readings are in
    // the table.
    if (!CompareSelected() || f->ComparePass == 1) {
        for (int t = 0; t < 4; ++t)
            for (int j = 1; j <= n; ++j)
                f->SweepValueText[0][t][j] = g->GetCellEx(4 + t, j);
    } else {
        // The table may be shorter than two full passes, so the copy stops at its last row. Row 13
        // of a 10-point sweep is stored as point 3.
        const int last = std::min(g->GetRowCountEx() - 1, 2 * n);
        for (int t = 0; t < 4; ++t)
            for (int j = n + 1; j <= last; ++j)
                f->SweepValueText[1][t][j - n] = g->GetCellEx(4 + t, j);
    }
}

void DropComparePass()
{
    TLCRForm* f = F();
    TRavArodozIdad* g = Grid();
    const int n = f->SweepPointCount;
    f->CompareRowsAdded = false;
    g->ClearRect(1, n + 1, 7, g->GetRowCountEx() - 1);
    g->SetRowCountEx(n + 1);
    for (auto& trace : f->SweepValueText[1])
        for (auto& text : trace)
            text.clear();
    // ResetSweepGraphSeries clears the series of the pass in ComparePass, so it is switched to 2
    // for that call and then set to 1, which makes the next compare run pass 2 if row 1 has a
    // reading.
    f->ComparePass = 2;
    ResetSweepGraphSeries();
    f->ComparePass = 1;
}

// ---------------------------------------------------------------- plotting

void TLCRForm::InitGraphParameters()
{
    SetSweepGraphAxisScale->SetItemIndex(0);
    SetSweepGraphCompare->SetItemIndex(1);
    SetYAxisLeftGraphRadio->SetItemIndex(0);
    for (int n = 1; n <= 8; ++n) {
        TraceColorOf(n) = DefaultTraceColor[n - 1];
        GraphTypeStatusOf(n)->SetColor(TColorOf(DefaultTraceColor[n - 1]));
        GraphCheckOf(n)->SetChecked(n <= 4);
    }
    for (TCustomChart* c : Charts())
        for (int s = 0; s < 8; ++s) {
            c->Series(s)->SetVertAxis(aLeftAxis);
            c->Series(s)->Clear();
            c->Series(s)->SetActive(s < 4);
        }
    for (int n = 1; n <= 8; ++n) {
        TOwPaletteEx* p = SweepGraphSwatch(n)->PaletteEx();
        const TColor c = TColorOf(DefaultTraceColor[n - 1]);
        // All four palette entries get one colour, so the swatch looks the same whichever of them
        // it draws with.
        p->SetHigh1(c);
        p->SetHigh2(c);
        p->SetLow1(c);
        p->SetLow2(c);
        GraphLimitEdit(n, false)->SetText("0.000");
        GraphLimitEdit(n, true)->SetText(n == 1 || n == 2 || n == 5 || n == 6 ? "999.999" : "0.000");
    }
    // Uses the compare choice made above to switch off the controls of traces 5-8.
    SetSweepGraphCompareClick(this);
}

void TLCRForm::SetGraphColor1MouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    for (int n = 1; n <= 8; ++n) {
        // All eight swatches share this handler, so the trace is found by comparing the sender.
        // Cancelling the dialog changes nothing.
        if (SweepGraphSwatch(n) != Sender)
            continue;
        if (!ColorDialog->Execute())
            return;
        const TColor c = ColorDialog->Color();
        TOwPaletteEx* p = SweepGraphSwatch(n)->PaletteEx();
        p->SetHigh1(c);
        p->SetHigh2(c);
        p->SetLow1(c);
        p->SetLow2(c);
        // Nothing is redrawn here: points already on the charts get the new colour when
        // ScaleSweepGraph rebuilds them.
        TraceColorOf(n) = c;
        return;
    }
}

void TLCRForm::GraphLowerLimitEdit1KeyPress(TObject*, char& Key)
{
    if ((Key >= '0' && Key <= '9') || Key == '+' || Key == '-' || Key == '.')
        return;
    // A zero key drops the character before the edit takes it.
    Key = 0;
    MessageBeep(MB_ICONEXCLAMATION);
}

void ResetSweepGraphSeries()
{
    TLCRForm* f = F();
    for (int k = 1; k <= 4; ++k) {
        // Pass 1 resets series 0-3 and any other pass 4-7, so one pass can be restarted without
        // losing the other's curves.
        const int s = f->ComparePass == 1 ? k - 1 : k + 3;
        const int trace = s + 1;
        for (TCustomChart* c : Charts()) {
            c->Series(s)->SetVertAxis(aLeftAxis);
            c->Series(s)->Clear();
            c->Series(s)->SetColorSource(std::to_string(f->TraceColorOf(trace)));
        }
    }
    // Read before the range is overwritten below. The cast cuts off the fraction, so a maximum of
    // 0.8 counts as 0 and selects 999.999, while 1 or more selects 9999.999.
    const bool wide = static_cast<long long>(f->SweepGraphChart->LeftAxis()->Maximum()) > 0;
    for (TCustomChart* c : Charts())
        c->LeftAxis()->SetMinMax(0, wide ? 9999.999 : 999.999);
    for (TCustomChart* c : Charts()) {
        c->LeftAxis()->SetAutomatic(true);
        c->RightAxis()->SetAutomatic(true);
        c->BottomAxis()->SetAutomatic(true);
    }
}

AnsiString ConvertToGraphUnit(int Trace, int, const AnsiString&, const AnsiString& Text)
{
    TLCRForm* f = F();
    double v;
    AnsiString prefix;
    if (!ReadValue(Text, v, prefix))
        return "0";
    // Catches the case where no prefix is latched yet: the first readable value decides it, and
    // later values are scaled to that.
    if (f->TracePrefix[Trace].empty())
        f->TracePrefix[Trace] = prefix.empty() ? AnsiString(" ") : prefix;
    const int e0 = PrefixExponent(f->TracePrefix[Trace]);
    const int e = PrefixExponent(prefix.empty() ? AnsiString(" ") : prefix);
    // The exponents count steps of a thousand. If the trace is latched one step below the
    // reading's prefix, 2.5 becomes 2500; one step above, it becomes 0.0025.
    return FloatToStr(v * std::pow(1000.0, e - e0));
}

AnsiString ConvertPrimaryToGraphUnit(const AnsiString& Text)
{
    const TLCRForm* f = F();
    double v;
    AnsiString prefix;
    if (!ReadValue(Text, v, prefix))
        return "0";
    const AnsiString U = f->SweepGraphNomUnitBox->Text();
    const int K = FunctionIndex(f->SweepGraphFunBox->Text());
    // A reading already in the nominal unit needs no scaling. The box text is trimmed only for
    // this test; below, its untrimmed first character serves as the prefix.
    if (ParseValueText(Text).Unit == Trim(U))
        return FloatToStr(v);
    const int i0 = UnitPrefixIndex(K, U.substr(0, 1), "Primary");
    const int i = UnitPrefixIndex(K, prefix.empty() ? AnsiString(" ") : prefix, "Primary");
    // Both indexes come from the same function's prefix list, so their difference is the number of
    // thousand steps between reading and nominal unit.
    return FloatToStr(v * std::pow(1000.0, i - i0));
}

void PlotSweepGraphPoint(int Point)
{
    TLCRForm* f = F();
    const bool two = CurrentPassIsTwo();
    const int row = two ? f->SweepPointCount + Point : Point;
    if (Point == 1) {
        // The old prefixes are kept so that a change can be noticed. If a repeated pass 1 now
        // starts in another prefix, the stored compare curves are drawn again; otherwise the two
        // passes would share an axis in different scales.
        const AnsiString before[4] = {f->TracePrefix[0], f->TracePrefix[1], f->TracePrefix[2], f->TracePrefix[3]};
        LatchTracePrefixes();
        // Pass 1 decides the prefixes: a compare pass already drawn follows them.
        bool changed = false;
        for (int t = 0; t < 4; ++t)
            changed = changed || before[t] != f->TracePrefix[t];
        if (!two && changed && CompareSelected())
            ReplotStoredPass(2);
    }
    // The reading must already be in its table row, since both X and the four values are taken
    // from there.
    const double x = RowX(row);
    for (int t = 0; t < 4; ++t) {
        const double y = PlotValue(t, row, "Step", GridCell(4 + t, row));
        const int s = f->ComparePass == 1 ? t : t + 4;
        AddPoint(s, x, y, s + 1);
    }
    FillLimitEdits(CompareSelected());
    RepaintCharts();
}

void ShowSweepGraphUnits()
{
    const TLCRForm* f = F();
    // A row counts when primary and secondary are filled and at least one monitor column agrees
    // with its box: blank for "OFF", filled otherwise. If row 1 fails this, row 2 is used without
    // a test.
    auto measured = [&](int row) {
        if (GridCell(4, row).empty() || GridCell(5, row).empty())
            return false;
        const bool m1 = GridCell(6, row).empty() == (f->SweepGraphMon1Box->Text() == "OFF");
        const bool m2 = GridCell(7, row).empty() == (f->SweepGraphMon2Box->Text() == "OFF");
        return m1 || m2;
    };
    const int row = measured(1) ? 1 : 2;
    for (int t = 0; t < 4; ++t) {
        const AnsiString caption = ParseValueText(GridCell(4 + t, row)).Unit;
        for (int n : {t + 1, t + 5}) {
            GraphUnitLab(n, false)->SetCaption(caption);
            GraphUnitLab(n, true)->SetCaption(caption);
        }
    }
}

// ---------------------------------------------------------------- scaling

void ScaleSweepGraph()
{
    TLCRForm* f = F();
    const bool compare = CompareSelected();
    const bool two = CurrentPassIsTwo();
    const bool wide = static_cast<long long>(f->SweepGraphChart->LeftAxis()->Maximum()) > 0;
    for (TCustomChart* c : Charts()) {
        c->LeftAxis()->SetMinMax(0, wide ? 9999.999 : 999.999);
        c->LeftAxis()->SetAutomatic(true);
        c->RightAxis()->SetAutomatic(true);
        c->BottomAxis()->SetAutomatic(true);
        for (int s = 0; s < (compare ? 8 : 4); ++s)
            c->Series(s)->Clear();
    }
    // Must precede the conversions below, so that both passes are drawn in the same prefixes.
    LatchTracePrefixes();
    const int n = f->SweepPointCount;
    // The loop follows the current pass's rows and draws the other pass alongside from its stored
    // texts. In pass 2 of a 10-point sweep, row 13 is point 3: its own values go to series 4-7 and
    // stored point 3 of pass 1 goes to series 0-3.
    const int first = two ? n + 1 : 1;
    const int last = two ? Grid()->GetRowCountEx() - 1 : n;
    for (int j = first; j <= last; ++j) {
        const double x = RowX(j);
        const int point = two ? j - n : j;
        const auto& stored = f->SweepValueText[two ? 0 : 1];
        // Each pass is tested separately, so a run that ended early leaves a shorter curve without
        // adding zeros or cutting the other one.
        const bool ownMeasured = PointMeasured(GridCell(4, j));
        const bool otherMeasured = compare && point >= 1 && point <= 1000 && PointMeasured(stored[0][point]);
        for (int t = 0; t < 4; ++t) {
            const int own = two ? t + 4 : t, other = two ? t : t + 4;
            if (ownMeasured)
                AddPoint(own, x, PlotValue(t, j, "Grph", GridCell(4 + t, j)), own + 1);
            if (otherMeasured)
                AddPoint(other, x, PlotValue(t, j, "Grph", stored[t][point]), other + 1);
        }
    }
    const int yLeft = f->SetYAxisLeftGraphRadio->ItemIndex();
    for (TCustomChart* c : Charts())
        for (int s = 0; s < (compare ? 8 : 4); ++s)
            c->Series(s)->SetVertAxis(aLeftAxis);
    // Without a chosen trace the axis stays automatic and the edits show the plotted ranges. With
    // one, its two edits are the input for the axis and must not be overwritten.
    if (yLeft <= 0) {
        FillLimitEdits(compare);
    } else {
        const double U = StrToFloat(NormalizeDecimalText(GraphLimitEdit(yLeft, true)->GetText()));
        const double L = StrToFloat(NormalizeDecimalText(GraphLimitEdit(yLeft, false)->GetText()));
        for (TCustomChart* c : Charts()) {
            c->LeftAxis()->SetAutomatic(false);
            // Sorting the two limits lets them be entered in either order.
            c->LeftAxis()->SetMinMax(std::min(L, U), std::max(L, U));
        }
    }
    for (int k = 1; k <= 4; ++k) {
        for (int n2 : {k, k + 4}) {
            if (n2 > 4 && !compare)
                continue;
            const int s = n2 - 1;
            const bool on = GraphCheckOf(n2)->Checked();
            for (TCustomChart* c : Charts()) {
                c->Series(s)->SetColorSource(std::to_string(f->TraceColorOf(n2)));
                c->Series(s)->SetActive(on);
            }
            // Happens after the limit edits are filled, so a hidden trace still shows its range.
            // As its screen points are gone, ticking it again takes another call of this function
            // to bring the curve back.
            if (!on)
                f->SweepGraphChart->Series(s)->Clear();
            GraphTypeStatusOf(n2)->SetColor(f->TraceColorOf(n2));
        }
    }
    RepaintCharts();
}
