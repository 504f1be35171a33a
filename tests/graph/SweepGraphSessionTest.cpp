// The Sweep Graph tab against the simulated instrument, driven as a user drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "components/comm/Sercomm.h"
#include "components/controls/Owbuttons.h"
#include "components/controls/Voduriz.h"
#include "components/grid/Ravgrid.h"
#include "graph/GraphPublic.h"
#include "list/DataFile.h"
#include "list/ListUnits.h"
#include "main/Public.h"
#include "platform/core/Clock.h"
#include "platform/core/FloatConvert.h"
#include "platform/chart/Chart.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Panel.h"
#include "platform/forms/Render.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestScreen.h"
#include "platform/forms/TestInput.h"
#include "tests/support/OnScreen.h"
#include "platform/forms/Timer.h"
#include "platform/forms/VirtualKeys.h"
#include "platform/graphics/Bitmap.h"
#include "platform/report/Report.h"
#include "platform/win/Paths.h"
#include "tests/components/grid/GridViewCheck.h"
#include "tests/graph/GraphTestSupport.h"
#include "tests/support/Pixels.h"
#include "tests/support/SlowReadings.h"
#include "tests/support/SlowRepliesTerminate.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"
#include "tools/instrument-sim/DeviceUnderTest.h"
#include "platform/graphics/PngData.h"

namespace {

AnsiString ReadFile(const AnsiString& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SweepGraphSession : public SweepGraphPanel {
protected:
    void SetUp() override
    {
        PanelSession::SetUp();
        Connect();
        PowerOn();
        SoftKey(4);
        ASSERT_EQ(Form->PageId, 9);
        NewLines();
    }

    void RunSweep()
    {
        Click(Form->SweepGraphStartBtn);
        ASSERT_TRUE(Form->TestRunning);
        ASSERT_TRUE(RunUntil([&] { return Form->TestIdle; }));
        TestInput::ProcessEvents();
    }

    // Graph Parameter with the choices given, Ok.
    void GraphParameters(const std::function<void()>& choose)
    {
        Click(Form->GraphParaBtn);
        choose();
        Click(Form->SweepGraphOkBtn);
    }

    AnsiString Cell(int c, int r) { return Form->SweepResultGrid->GetCellEx(c, r); }

    TChartSeries* Screen(int s) { return Form->SweepGraphChart->Series(s); }
    TChartSeries* Report(int s) { return Form->ReportSweepGraphChart->Chart()->Series(s); }
    std::array<TCustomChart*, 2> Charts()
    {
        return {Form->SweepGraphChart, Form->ReportSweepGraphChart->Chart()};
    }

    // Another part on the test leads: the simulator's capacitor or inductor of this value.
    void PutOnLeads(TDutKind kind, double value)
    {
        Sim->Modify([&](TInstrumentModel& m) {
            m.Dut() = TDeviceUnderTest::Make(kind);
            (kind == TDutKind::Inductor ? m.Dut().Inductance : m.Dut().Capacitance) = value;
        });
    }

    // Every trace shown on both charts lies inside the automatic left axis, off its edges
    // (a trace may rest on a zero end), and changes over the sweep.
    void ExpectVaryingTracesInsideTheAxis(int series)
    {
        for (TCustomChart* c : Charts()) {
            const double lo = c->LeftAxis()->Minimum(), hi = c->LeftAxis()->Maximum();
            for (int s = 0; s < series; ++s) {
                const TChartSeries* t = c->Series(s);
                if (!t->Active())
                    continue;
                ASSERT_GT(t->Count(), 1) << s;
                EXPECT_LT(t->MaxYValue(), hi) << s;
                EXPECT_TRUE(t->MinYValue() > lo || (lo == 0 && t->MinYValue() == 0)) << s << " " << lo;
                EXPECT_GT(t->MaxYValue() - t->MinYValue(), 0.1 * std::fabs(t->MaxYValue())) << s; // not flat
            }
        }
    }
};

} // namespace

TEST_F(SweepGraphSession, ParameterFieldsRefuseOutOfRangeValuesWithTheirMessages)
{
    Click(Form->SweepParaBtn);
    for (TControl* c : std::initializer_list<TControl*>{Form->SweepGraphStartBtn, Form->SweepParaBtn,
             Form->SweepGraphChart, Form->SweepGraphMeasDispBtn})
        EXPECT_FALSE(c->Enabled()); // the rest of the tab waits for the panel
    Enter(Form->SweepGraphEndEdit, "200");
    const struct {
        TVodUriz* Field;
        const char* Typed;
        const char* Message; // nullptr: accepted
    } cases[] = {
        {Form->SweepGraphStartEdit, "0", " ''Start'' over  range! 0.01 kHz <= Start <= 300 kHz !"},
        {Form->SweepGraphStartEdit, "250", " '' Start '' over  range! Start <= End !"},
        {Form->SweepGraphStartEdit, "0.01", nullptr},
        {Form->SweepGraphEndEdit, "300.01", " ''End'' over  range! 0.01 kHz <= End <= 300 kHz !"},
        {Form->SweepGraphEndEdit, "300", nullptr},
        {Form->SweepGraphPointEdit, "0", " ''Point'' over  range!  1 <= Point <= 1000 !"},
        {Form->SweepGraphPointEdit, "1001", " ''Point'' over  range!  1 <= Point <= 1000 !"},
        {Form->SweepGraphPointEdit, "1000", nullptr},
        {Form->SweepGraphLevelEdit, "2.5", " ''Level_V''_v over  range! 0.01 V <= Level(V) <= 2 V !"},
        {Form->SweepGraphLevelEdit, "2", nullptr},
    };
    for (const auto& c : cases) {
        ModalScript::ClearLog();
        if (c.Message)
            ModalScript::AnswerButton(IDOK);
        Enter(c.Field, c.Typed);
        if (c.Message) {
            ASSERT_EQ(ModalScript::Log().size(), 1u) << c.Typed;
            EXPECT_EQ(ModalScript::Log()[0].Text, c.Message);
            EXPECT_EQ(ModalScript::Log()[0].Caption, "Warning");
            EXPECT_TRUE(Form->InputError) << c.Typed;
            EXPECT_TRUE(c.Field->Focused()) << c.Typed; // back in the field
        } else {
            EXPECT_TRUE(ModalScript::Log().empty()) << c.Typed;
            EXPECT_FALSE(Form->InputError) << c.Typed;
        }
    }
    // Enter refuses too, without setting InputError; an emptied Point becomes 10.
    ModalScript::AnswerButton(IDOK);
    Enter(Form->SweepGraphPointEdit, "0\r", false);
    EXPECT_FALSE(Form->InputError);
    ModalScript::ClearLog();
    Enter(Form->SweepGraphPointEdit, "");
    EXPECT_EQ(Form->SweepGraphPointEdit->GetText(), "10");
    EXPECT_TRUE(ModalScript::Log().empty()) << ModalScript::LastRequest().Text;
    EXPECT_FALSE(Form->InputError);

    // The fixed frequency of a level sweep is bounded by the model's 300 kHz.
    Pick(Form->SweepGraphTypeGroup, 1);
    EXPECT_EQ(Form->SweepGraphStartEdit->GetText(), "0.01");
    ModalScript::AnswerButton(IDOK);
    Enter(Form->SweepGraphFreqEdit, "300.5");
    EXPECT_EQ(ModalScript::LastRequest().Text, " ''Freq'' over  range! 0.01 kHz <= Freq <= 300 kHz !");
    Enter(Form->SweepGraphFreqEdit, "250");
    EXPECT_FALSE(Form->InputError);

    // Nominal: shown only for ABS and REL; letters are dropped with a beep.
    EXPECT_FALSE(Form->SweepGraphNomEdit->Visible());
    Choose(Form->SweepGraphMon1Box, 6);
    EXPECT_TRUE(Form->SweepGraphNomEdit->Visible());
    Enter(Form->SweepGraphNomEdit, "12.3x");
    EXPECT_EQ(Form->SweepGraphNomEdit->GetText(), "12.3000");

    // Ok runs the checks: a bad frequency typed and not yet left is refused, the panel stays.
    ModalScript::AnswerButton(IDOK);
    Enter(Form->SweepGraphEndEdit, "3"); // refused on leaving
    EXPECT_TRUE(Form->InputError);
    Click(Form->SweepGraphOkBtn); // InputError set: cleared, nothing else
    EXPECT_FALSE(Form->InputError);
    Enter(Form->SweepGraphEndEdit, "2");
    Enter(Form->SweepGraphFreqEdit, "400", false);
    ModalScript::ClearLog();
    ModalScript::AnswerButton(IDOK);
    Click(Form->SweepGraphOkBtn);
    ASSERT_EQ(ModalScript::Log().size(), 1u);
    EXPECT_EQ(ModalScript::Log()[0].Text, " ''Freq'' over  range! 0.01 kHz <= Freq <= 300 kHz !");
    EXPECT_TRUE(Form->SweepGraphParaPanel->Visible());
    EXPECT_FALSE(Form->InputError);
}

// Sweep Parameter opened, another function, ABS and a Start above End typed (End refused on
// leaving it, the warning answered): Cancel, or Esc in the field, leaves the panel without a
// warning, with the entry dropped. The fields read as before the panel opened, and a run
// measures what the table was set up for.
TEST_F(SweepGraphSession, CancelOrEscapeDropsTheSweepParameterEntry)
{
    SetUpSweep(0, "1", "300", "4");
    const struct {
        const char* Case;
        bool Escape;
    } cases[] = {{"Cancel", false}, {"Esc", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Click(Form->SweepParaBtn);
        ASSERT_TRUE(Form->SweepGraphParaPanel->Visible());
        Choose(Form->SweepGraphFunBox, 3);  // Cp-D
        Choose(Form->SweepGraphMon1Box, 6); // ABS: the nominal shows
        ASSERT_TRUE(Form->SweepGraphNomEdit->Visible());
        Enter(Form->SweepGraphPointEdit, "9");
        Enter(Form->SweepGraphStartEdit, "250");
        ModalScript::ClearLog();
        ModalScript::AnswerButton(IDOK);
        Enter(Form->SweepGraphEndEdit, "5");
        ASSERT_EQ(ModalScript::Log().size(), 1u);
        ASSERT_EQ(ModalScript::Log()[0].Text, " ''End'' over  range! End <= Start !");
        ASSERT_TRUE(Form->SweepGraphEndEdit->Focused());
        ASSERT_TRUE(Form->InputError);

        ModalScript::ClearLog();
        if (c.Escape)
            TestInput::PressKey(Form->SweepGraphEndEdit, VK_ESCAPE);
        else
            Click(Form->SweepGraphCancelBtn);
        TestInput::ProcessEvents();
        EXPECT_TRUE(ModalScript::Log().empty()) << ModalScript::LastRequest().Text;
        EXPECT_FALSE(Form->SweepGraphParaPanel->Visible());
        EXPECT_FALSE(Form->InputError);
        EXPECT_TRUE(Form->SweepGraphStartBtn->Enabled());
        EXPECT_TRUE(Form->SweepParaBtn->Enabled());

        // As before the panel opened.
        Click(Form->SweepParaBtn);
        EXPECT_EQ(Form->SweepGraphFunBox->Text(), "Cs-Rs");
        EXPECT_EQ(Form->SweepGraphMon1Box->Text(), "OFF");
        EXPECT_FALSE(Form->SweepGraphNomEdit->Visible());
        EXPECT_EQ(Form->SweepGraphStartEdit->GetText(), "1.00");
        EXPECT_EQ(Form->SweepGraphEndEdit->GetText(), "300.00");
        EXPECT_EQ(Form->SweepGraphPointEdit->GetText(), "4");
        EXPECT_EQ(Form->SweepGraphTypeGroup->ItemIndex(), 0);
        // Leaving each field asks nothing: they are in range.
        for (TVodUriz* field : {Form->SweepGraphStartEdit, Form->SweepGraphEndEdit, Form->SweepGraphPointEdit}) {
            field->SetFocus();
            TestInput::PressKey(field, VK_TAB);
        }
        EXPECT_TRUE(ModalScript::Log().empty()) << ModalScript::LastRequest().Text;
        Click(Form->SweepGraphCancelBtn);
        ASSERT_FALSE(Form->SweepGraphParaPanel->Visible());
    }

    // The run measures the function the table was set up for, at its four points.
    NewLines();
    RunSweep();
    const std::vector<AnsiString> sent = NewLines();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "FUNC Cs-Rs;:FUNC?"), sent.end());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "TRIG;:FUNC?"), 4);
    for (const AnsiString& l : sent)
        EXPECT_EQ(l.find("Cp-D"), AnsiString::npos) << l;
    EXPECT_EQ(Cell(1, 4), "Cs-Rs");
    EXPECT_NE(Cell(4, 4), "");
}

TEST_F(SweepGraphSession, PointTableRunsFromStartToEndExactly)
{
    SetUpSweep(0, "1", "300", "4");
    const char* freqs[] = {"1.000", "100.7", "200.3", "300.0"};
    ASSERT_EQ(Form->SweepResultGrid->GetRowCountEx(), 5);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(Cell(0, r), std::to_string(r));
        EXPECT_EQ(Cell(1, r), "Cs-Rs");
        EXPECT_EQ(Cell(2, r), freqs[r - 1]) << r;
        EXPECT_EQ(Cell(3, r), "1.00");
    }
    // 1.00 to 1.01 kHz in 20 points: never beyond End.
    SetUpSweep(0, "1", "1.01", "20");
    for (int r = 1; r <= 20; ++r)
        EXPECT_LE(std::stod(Cell(2, r)), 1.01) << r;
    EXPECT_EQ(Cell(2, 20), "1.010");

    // Level sweep in mA: the level column, the fixed frequency, the header.
    SetUpSweep(2, "0.1", "20", "4", 3, 6, 5); // Cp-D, ABS, Iac
    const char* levels[] = {"0.10", "6.73", "13.37", "20.00"};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(Cell(3, r), levels[r - 1]) << r;
        EXPECT_EQ(Cell(2, r), "1.000");
    }
    EXPECT_EQ(Cell(3, 0), "Level(mA)");
    EXPECT_EQ(Cell(6, 0), "Monitor(1)_ABS");
    EXPECT_EQ(Cell(7, 0), "Monitor(2)_Iac");
    EXPECT_EQ(Form->GraphUpperUnitLab1->Caption(), "pF");
    EXPECT_EQ(Form->GraphUpperLimitEdit2->GetText(), "9.999");
    EXPECT_EQ(Form->GraphUpperUnitLab7->Caption(), "pF");
    EXPECT_EQ(Form->GraphUpperUnitLab4->Caption(), "mA");
    EXPECT_EQ(Form->GraphUpperLimitEdit8->GetText(), "20.000");
}

TEST_F(SweepGraphSession, FrequencySweepSendsEachPointsChangesAndPlotsBothCharts)
{
    SetUpSweep(0, "1", "100", "3", 0, 1); // Cs-Rs, monitor 1 Z
    NewLines();
    RunSweep();
    const std::vector<AnsiString> expected = {"FUNC Cs-Rs;:FUNC?", "FUNC:MON1 Z;:FUNC:MON1?",
        "FUNC:MON2 OFF;:FUNC:MON2?", "FREQ 1.000k;:FREQ?", "LEV:VOLT 1.00;:VOLT?", "TRIG;:FUNC?",
        "FREQ 50.50k;:FREQ?", "TRIG;:FUNC?", "FREQ 100.0k;:FREQ?", "TRIG;:FUNC?"};
    EXPECT_EQ(NewLines(), expected);
    EXPECT_EQ(Form->SweepGraphTerminateBtn->Enabled(), false);
    EXPECT_TRUE(Form->SweepGraphStartBtn->Enabled());

    // Every trace holds its three points, x the frequencies, in one prefix each.
    for (int s = 0; s < 3; ++s) {
        ASSERT_EQ(Screen(s)->Count(), 3) << s;
        ASSERT_EQ(Report(s)->Count(), 3) << s;
    }
    EXPECT_EQ(Screen(3)->Count(), 3); // monitor 2 OFF: its empty cells plot at 0
    EXPECT_EQ(Screen(4)->Count(), 0);
    EXPECT_DOUBLE_EQ(Screen(0)->XValue(1), 50.5);
    const AnsiString prefix = Form->TracePrefix[0];
    for (int r = 1; r <= 3; ++r) {
        const TValueParts parts = ParseValueText(Cell(4, r));
        ASSERT_FALSE(parts.Empty || parts.Overload) << Cell(4, r);
        const double v = parts.Value;
        const AnsiString p = parts.Prefix;
        const int shift = PrefixExponent(p.empty() ? " " : p) - PrefixExponent(prefix);
        EXPECT_NEAR(Screen(0)->YValue(r - 1), v * std::pow(1000.0, shift), 1e-9) << Cell(4, r);
        EXPECT_EQ(Report(0)->YValue(r - 1), Screen(0)->YValue(r - 1));
    }
    // The limit fields show the extremes, the unit captions the units of row 1.
    EXPECT_EQ(Form->GraphUpperLimitEdit1->GetText(), FloatToStr(Screen(0)->MaxYValue()));
    EXPECT_EQ(Form->GraphUpperUnitLab1->Caption(), ParseValueText(Cell(4, 1)).Unit);
    EXPECT_EQ(Form->SweepGraphChart->LeftAxis()->Automatic(), true);
}

TEST_F(SweepGraphSession, CompareSweepMeasuresTwoPassesIntoTwoBlocksOfRows)
{
    SetUpSweep(1, "0.5", "2", "4", 1, 3, 0); // level sweep in V, Cs-D, monitor 1 Q
    GraphParameters([&] { Pick(Form->SetSweepGraphCompare, 0); });
    NewLines();
    RunSweep(); // pass 1
    const std::vector<AnsiString> pass1 = {"FUNC Cs-D;:FUNC?", "FUNC:MON1 Q;:FUNC:MON1?", "FUNC:MON2 OFF;:FUNC:MON2?",
        "FREQ 1.000k;:FREQ?", "LEV:VOLT 0.50;:VOLT?", "TRIG;:FUNC?", "LEV:VOLT 1.00;:VOLT?",
        "TRIG;:FUNC?", "LEV:VOLT 1.50;:VOLT?", "TRIG;:FUNC?", "LEV:VOLT 2.00;:VOLT?", "TRIG;:FUNC?"};
    EXPECT_EQ(NewLines(), pass1);
    EXPECT_EQ(Form->ComparePass, 1);
    EXPECT_EQ(Form->SweepResultGrid->GetRowCountEx(), 5);
    RunSweep(); // pass 2
    EXPECT_EQ(Form->ComparePass, 2);
    EXPECT_EQ(NewLines(), pass1); // the same points again
    ASSERT_EQ(Form->SweepResultGrid->GetRowCountEx(), 9);
    for (int r = 5; r <= 8; ++r) {
        EXPECT_EQ(Cell(0, r), std::to_string(r));
        EXPECT_EQ(Cell(3, r), Cell(3, r - 4));
        EXPECT_NE(Cell(4, r), "");
    }
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(Screen(s)->Count(), 4) << s;
    EXPECT_DOUBLE_EQ(Screen(4)->XValue(3), 2.0); // plotted against the level
    EXPECT_EQ(Form->SweepValueText[1][0][4], Cell(4, 8));

    // Replot: both passes in the prefix of pass 1, as they were plotted live.
    std::vector<double> before;
    for (int s : {0, 4})
        for (int i = 0; i < 4; ++i)
            before.push_back(Screen(s)->YValue(i));
    GraphParameters([] {});
    size_t k = 0;
    for (int s : {0, 4})
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(Screen(s)->YValue(i), before[k++]) << s << " " << i;
    EXPECT_TRUE(Screen(4)->Active());

    // "No Compare" drops the compare pass.
    GraphParameters([&] { Pick(Form->SetSweepGraphCompare, 1); });
    EXPECT_EQ(Form->SweepResultGrid->GetRowCountEx(), 5);
    EXPECT_EQ(Screen(4)->Count(), 0);
    EXPECT_EQ(Form->SweepValueText[1][0][1], "");
    EXPECT_EQ(Screen(0)->Count(), 4);
}

TEST_F(SweepGraphSession, CompareSweepSendsEachFrequencyOnceWhateverLateReadingsArrive)
{
    // A reading the polling asked for may land just in front of the frequency's read-back: on a
    // loaded machine now and then, here in front of every one of them.
    SetUpSweep(0, "1", "100", "5");
    GraphParameters([&] { Pick(Form->SetSweepGraphCompare, 0); });
    TSimFaultSettings settings;
    settings.OnlyFor = "FREQ";
    Sim->SetFaultSettings(settings);
    Sim->SetFault(TSimFault::UnaskedReply);
    NewLines();
    RunSweep();
    RunSweep();
    ASSERT_EQ(Form->ComparePass, 2);
    const std::vector<AnsiString> lines = NewLines();
    const auto count = [&](const char* head) {
        return std::count_if(lines.begin(), lines.end(), [&](const AnsiString& l) { return l.rfind(head, 0) == 0; });
    };
    EXPECT_EQ(count("FREQ "), 10);
    EXPECT_EQ(count("TRIG;:FUNC?"), 10);
    ASSERT_EQ(Form->SweepResultGrid->GetRowCountEx(), 11);
    for (int r = 1; r <= 10; ++r)
        EXPECT_NE(Cell(4, r), "") << r;
}

TEST_F(SweepGraphSession, BothPassesOfAQuantityArePlottedInOnePrefixLiveAndReplotted)
{
    // |Z| over 1-10 kHz of three capacitors, one part per pass: 1 uF reads 159 down to
    // 16 ohm, 100 nF 1.59 kohm and then hundreds of ohm, 10 nF 15.9 down to 1.59 kohm.
    SetUpSweep(0, "1", "10", "4", 13); // Z-D
    GraphParameters([&] { Pick(Form->SetSweepGraphCompare, 0); });
    const struct {
        double Farad;
        int Pass, PassesMeasured;
        const char* Prefix; // of the plot, both passes
    } runs[] = {
        {1e-6, 1, 1, " "},   // in ohm
        {100e-9, 2, 2, " "}, // starts in kohm: plotted in the ohm of pass 1
        {10e-9, 1, 2, "k"},  // pass 1 again, in kohm: the compare pass is redrawn in kohm
    };
    // Each plotted |Z| of both charts, times the plot's prefix, is the reading of its cell.
    auto expectOnePrefix = [&](const AnsiString& prefix, int passes, const char* when) {
        EXPECT_EQ(Form->TracePrefix[0], prefix) << when;
        EXPECT_EQ(Form->GraphUpperUnitLab1->Caption(), Trim(prefix) + "ohm") << when;
        const double scale = std::pow(1000.0, PrefixExponent(prefix));
        int otherPrefix = 0;
        for (int pass = 0; pass < passes; ++pass)
            for (int p = 1; p <= 4; ++p) {
                const TValueParts cell = ParseValueText(Cell(4, 4 * pass + p));
                if (cell.Empty || cell.Overload) {
                    ADD_FAILURE() << when << ": no reading in " << Cell(4, 4 * pass + p);
                    continue;
                }
                const AnsiString cellPrefix = cell.Prefix.empty() ? " " : cell.Prefix;
                otherPrefix += cellPrefix != prefix;
                const double ohm = cell.Value * std::pow(1000.0, PrefixExponent(cellPrefix));
                for (TCustomChart* c : Charts())
                    EXPECT_NEAR(c->Series(4 * pass)->YValue(p - 1) * scale, ohm, ohm * 1e-12)
                        << when << ": pass " << pass + 1 << ", point " << p << ", " << Cell(4, 4 * pass + p);
            }
        return otherPrefix;
    };
    for (const auto& r : runs) {
        PutOnLeads(TDutKind::Capacitor, r.Farad);
        RunSweep();
        ASSERT_EQ(Form->ComparePass, r.Pass);
        const int converted = expectOnePrefix(r.Prefix, r.PassesMeasured, "live");
        if (r.PassesMeasured == 2) {
            EXPECT_GT(converted, 0); // readings in another prefix were among them
        }
        GraphParameters([] {}); // the replot
        expectOnePrefix(r.Prefix, r.PassesMeasured, "replot");
    }
}

TEST_F(SweepGraphSession, TwoPartsComparedGiveVaryingTracesInsideTheAxisAndRemoveAllEmptiesThem)
{
    // Two inductors, 1 mH and 0.47 mH, over 1-100 kHz: |Z| and Q rise with frequency,
    // |Y| falls, the phase climbs towards 90 degrees.
    SetUpSweep(0, "1", "100", "25", 14, 14, 9); // Z-Q, monitors Y and Theta_d
    GraphParameters([&] { Pick(Form->SetSweepGraphCompare, 0); });
    PutOnLeads(TDutKind::Inductor, 1e-3);
    RunSweep();
    PutOnLeads(TDutKind::Inductor, 0.47e-3);
    RunSweep();
    for (TCustomChart* c : Charts())
        for (int s = 0; s < 8; ++s)
            ASSERT_EQ(c->Series(s)->Count(), 25) << s;
    EXPECT_EQ(Form->GraphUpperUnitLab1->Caption(), "ohm");
    EXPECT_EQ(Form->GraphUpperUnitLab3->Caption(), "mS");
    EXPECT_EQ(Form->GraphUpperUnitLab4->Caption(), "d");
    EXPECT_GT(Screen(0)->YValue(24), 2 * Screen(4)->YValue(24)); // 1 mH above 0.47 mH
    // Graph Parameter, Ok: the replot shows the compare pass's traces beside pass 1.
    GraphParameters([] {});
    for (int s = 0; s < 8; ++s)
        ASSERT_TRUE(Screen(s)->Active()) << s;
    ExpectVaryingTracesInsideTheAxis(8);
    SaveControlToPng(Form->SweepGraphTab, TestOutputPath("sweep_graph_two_passes.png"));

    // Remove All: the table, the stored passes and every series of both charts emptied.
    ModalScript::AnswerButton(IDOK);
    Click(Form->SweepGraphRemoveBtn);
    EXPECT_EQ(Form->SweepResultGrid->GetRowCountEx(), 2);
    EXPECT_EQ(Form->ComparePass, 1);
    EXPECT_EQ(Form->SweepValueText[0][0][1], "");
    EXPECT_EQ(Form->SweepValueText[1][3][25], "");
    for (TCustomChart* c : Charts())
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(c->Series(s)->Count(), 0) << s;
}

TEST_F(SweepGraphSession, LeftAxisAutoOrFixedToATracesLimitsAndTheLogAxis)
{
    // A 1 mH inductor over 1-100 kHz: |Z| and Q rise, |Y| falls, the phase (trace 3, in
    // radians) nears pi/2.
    PutOnLeads(TDutKind::Inductor, 1e-3);
    SetUpSweep(0, "1", "100", "34", 14, 8, 14); // Z-Q, monitors Theta_r and Y
    RunSweep();
    // A lower limit above the upper one is refused at the field, never an axis error.
    ModalScript::AnswerButton(IDOK);
    GraphParameters([&] {
        Pick(Form->SetYAxisLeftGraphRadio, 3);
        Enter(Form->GraphLowerLimitEdit3, "5");
        Enter(Form->GraphUpperLimitEdit3, "1");
    });
    EXPECT_EQ(ModalScript::LastRequest().Text, " ''Lower Limit'' over  range! Lower Limit <= Upper Limit !");
    EXPECT_TRUE(Form->SweepGraphParaPanel->Visible());
    Enter(Form->GraphUpperLimitEdit3, "3.142");
    Enter(Form->GraphLowerLimitEdit3, "0");
    Pick(Form->SetSweepGraphAxisScale, 1);
    Click(Form->SweepGraphOkBtn);
    ASSERT_FALSE(Form->SweepGraphParaPanel->Visible());
    for (TCustomChart* c : {static_cast<TCustomChart*>(Form->SweepGraphChart),
             static_cast<TCustomChart*>(Form->ReportSweepGraphChart->Chart())}) {
        EXPECT_FALSE(c->LeftAxis()->Automatic());
        EXPECT_EQ(c->LeftAxis()->Minimum(), 0);
        EXPECT_EQ(c->LeftAxis()->Maximum(), 3.142);
        EXPECT_TRUE(c->BottomAxis()->Logarithmic());
    }
    EXPECT_EQ(Form->GraphUpperLimitEdit3->GetText(), "3.142"); // kept
    SaveControlToPng(Form->SweepGraphChart, TestOutputPath("sweep_graph_log_axis_fixed.png"));

    // Back to Auto: the axis follows the data, the limit fields are refilled; traces 2 and
    // 3 hidden, leaving |Z| and |Y| to read.
    GraphParameters([&] {
        Pick(Form->SetYAxisLeftGraphRadio, 0);
        Click(Form->GraphCheck2);
        Click(Form->GraphCheck3);
    });
    EXPECT_TRUE(Form->SweepGraphChart->LeftAxis()->Automatic());
    EXPECT_EQ(Form->GraphUpperLimitEdit1->GetText(), FloatToStr(Screen(0)->MaxYValue()));
    for (int s : {1, 2}) {
        EXPECT_FALSE(Screen(s)->Active()) << s;
        EXPECT_FALSE(Report(s)->Active()) << s;
        EXPECT_EQ(Screen(s)->Count(), 0) << s;
        EXPECT_EQ(Report(s)->Count(), 34) << s;
    }
    ExpectVaryingTracesInsideTheAxis(4);
    SaveControlToPng(Form->SweepGraphChart, TestOutputPath("sweep_graph_log_axis.png"));
}

TEST_F(SweepGraphSession, ResultFileIsWrittenByteForByte)
{
    SetUpSweep(0, "1", "2", "2", 1); // Cs-D
    Form->SweepResultGrid->SetCellEx(4, 1, " 1.23456 pF");
    Form->SweepResultGrid->SetCellEx(5, 1, "-0.00120   ");
    Form->SweepResultGrid->SetCellEx(4, 2, "OVERLOAD  F");
    Form->SweepResultGrid->SetCellEx(5, 2, "0.00000   ");
    const AnsiString chosen = TestOutputPath("run1");
    const AnsiString saved = chosen + "_SweepGraphResult.txt";
    DeleteFile(saved);
    ModalScript::AnswerFile(chosen);
    Click(Form->SweepGraphSaveBtn);
    const AnsiString file = ReadFile(saved);
    // The running program's date: no installed program file is found.
    ASSERT_EQ(Form->ExeDateTimeText.size(), 19u);
    const AnsiString expectedTail = PadField("File_Name:" + saved, 20) +
        "\r\n"
        "Version:2.05\r\n"
        "Version_Date:2021/11/25\r\n"
        "Exe_DateTime:" + PadField(Form->ExeDateTimeText, 19) + "\r\n"
        "Serial_No:ZV24050117\r\n"
        "**********Sweep_Graph_Result**********\r\n"
        "  Step  Function    Freq(kHz)     Level(V)    Primary   Unit     Second   Unit   Monitor(1)_OFF   Unit   Monitor(2)_OFF   Unit\r\n"
        "     1      Cs-D        1.000         1.00    1.23456     pF   -0.00120 (null)           (null) (null)           (null) (null)\r\n"
        "     2      Cs-D        2.000         1.00   OVERLOAD      F    0.00000 (null)           (null) (null)           (null) (null)\r\n"
        "**********END**********\r\n";
    std::smatch m;
    ASSERT_TRUE(std::regex_search(file, m, std::regex("^Date:\\d{4}/\\d{2}/\\d{2}\r\nTime:\\d{2}:\\d{2}:\\d{2}\r\n")))
        << file;
    EXPECT_EQ(file.substr(m.length()), expectedTail);

    // Saving over it: asked first; Cancel keeps the old file as it was.
    ModalScript::AnswerFile(chosen + ".txt");
    ModalScript::AnswerButton(IDCANCEL);
    Click(Form->SweepGraphSaveBtn);
    EXPECT_EQ(ModalScript::LastRequest().Text, "Overwrite the exists file !");
    EXPECT_EQ(ReadFile(saved), file);

    // A file that cannot be written (the disk takes too little of it): no file, and a "Warning"
    // box names it and says why.
    const AnsiString blocked = TestOutputPath("blocked_SweepGraphResult.txt");
    DeleteFile(blocked);
    ModalScript::AnswerFile(blocked);
    ModalScript::AnswerButton(IDOK);
    {
        const TFileSizeLimit small(100);
        Click(Form->SweepGraphSaveBtn);
    }
    EXPECT_EQ(ModalScript::LastRequest().Caption, "Warning");
    EXPECT_EQ(ModalScript::LastRequest().Text, "Cannot write file " + blocked + ": file too large");
    EXPECT_FALSE(FileExists(blocked));

    // Remove All: one empty row, twelve "(null)" fields.
    ModalScript::AnswerButton(IDOK);
    Click(Form->SweepGraphRemoveBtn);
    EXPECT_EQ(Form->SweepResultGrid->GetRowCountEx(), 2);
    EXPECT_EQ(Cell(1, 1), "");
    const AnsiString text = SweepGraphResultText("x");
    EXPECT_NE(text.find("(null)    (null)       (null)       (null)     (null) (null)     (null) (null)"), AnsiString::npos)
        << text;
}

// Both save dialogs of the tab start in the result folder under the prefix, with no name yet;
// a name typed without a folder is saved there.
TEST_F(SweepGraphSession, SaveDialogsStartInTheResultFolder)
{
    const AnsiString folder = MapWindowsPath(Form->SweepGraphResultFolder);
    const struct { TOwShadowButton* Button; const char* Typed; const char* File; } cases[] = {
        {Form->SweepGraphSaveBtn, "run3", "run3_SweepGraphResult.txt"},
        {Form->SweepGraphSaveGraphBtn, "picture", "picture.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        ModalScript::ClearLog();
        ModalScript::AnswerCancel();
        Click(c.Button);
        EXPECT_EQ(ModalScript::LastRequest().Kind, TModalKind::SaveDialog);
        EXPECT_EQ(ModalScript::LastRequest().Folder, folder);
        EXPECT_TRUE(DirectoryExists(folder));
        EXPECT_EQ(ModalScript::LastRequest().Value, "");
        DeleteFile(folder + "/" + c.File);
        ModalScript::AnswerFile(c.Typed);
        Click(c.Button);
        EXPECT_TRUE(FileExists(folder + "/" + c.File));
    }
}

// A result file or picture with a second name (a hard link) is not replaced, as a new file in
// its place would take one name only: the "Warning" box says why, and both names keep the old bytes.
TEST_F(SweepGraphSession, AFileWithASecondNameIsRefusedSayingWhy)
{
    const struct { TOwShadowButton* Button; const char* File; } cases[] = {
        {Form->SweepGraphSaveBtn, "linked_SweepGraphResult.txt"},
        {Form->SweepGraphSaveGraphBtn, "linked.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const AnsiString file = TestOutputPath(c.File);
        const AnsiString other = TestOutputPath(std::string("other-") + c.File);
        DeleteFile(file);
        DeleteFile(other);
        WriteBytes(file.c_str(), "the old file\r\n");
        std::filesystem::create_hard_link(file.c_str(), other.c_str());
        ModalScript::ClearLog();
        ModalScript::AnswerFile(file);
        ModalScript::AnswerButton(IDOK); // overwrite
        ModalScript::AnswerButton(IDOK); // the warning
        Click(c.Button);
        ASSERT_EQ(ModalScript::Log().size(), 3u);
        EXPECT_EQ(ModalScript::Log()[2].Caption, "Warning");
        EXPECT_EQ(ModalScript::Log()[2].Text, "Cannot write file " + file + ": the file has 2 names (hard links), of "
                                              "which a save would change only this one: save into a copy of it that "
                                              "has a name of its own");
        EXPECT_EQ(ReadFile(file), "the old file\r\n");
        EXPECT_EQ(ReadFile(other), "the old file\r\n");
        EXPECT_EQ(std::filesystem::hard_link_count(file.c_str()), 2u);
    }
}

TEST_F(SweepGraphSession, SaveGraphPreviewAndTerminate)
{
    PutOnLeads(TDutKind::Inductor, 1e-3);
    SetUpSweep(0, "1", "100", "25", 14, 14, 9); // Z-Q, monitors Y and Theta_d
    RunSweep();
    const AnsiString bmp = TestOutputPath("sweep_graph.bmp");
    DeleteFile(bmp);
    ModalScript::AnswerFile(bmp);
    Click(Form->SweepGraphSaveGraphBtn);
    TBitmap back;
    back.LoadFromFile(bmp);
    EXPECT_EQ(back.Width(), Form->SweepGraphChart->Width());
    EXPECT_EQ(back.Height(), Form->SweepGraphChart->Height());
    // Onto the existing file with Cancel: kept.
    const AnsiString before = ReadFile(bmp);
    ModalScript::AnswerFile(bmp);
    ModalScript::AnswerButton(IDCANCEL);
    Click(Form->SweepGraphSaveGraphBtn);
    EXPECT_EQ(ReadFile(bmp), before);
    // Onto it with OK, but the picture cannot be written (the disk takes too little of it): a
    // "Warning" box names the file and says why, and the old picture stays.
    ModalScript::ClearLog();
    ModalScript::AnswerFile(bmp);
    ModalScript::AnswerButton(IDOK); // overwrite
    ModalScript::AnswerButton(IDOK); // the warning
    {
        const TFileSizeLimit small(100);
        Click(Form->SweepGraphSaveGraphBtn);
    }
    ASSERT_EQ(ModalScript::Log().size(), 3u);
    EXPECT_EQ(ModalScript::Log()[1].Text, "Overwrite the exists file !");
    EXPECT_EQ(ModalScript::Log()[2].Caption, "Warning");
    EXPECT_EQ(ModalScript::Log()[2].Text, "Cannot write file " + bmp + ": file too large");
    EXPECT_EQ(ReadFile(bmp), before);

    // The preview opens once; a second click while it shows opens nothing.
    ModalScript::ClearLog();
    TModalAnswer a;
    a.Action = [&](TCustomForm*) {
        EXPECT_TRUE(Form->SweepGraphReport->Previewing());
        Form->SweepGraphPreviewBtnClick(nullptr);
    };
    ModalScript::Answer(a);
    Click(Form->SweepGraphPreviewBtn);
    ASSERT_EQ(ModalScript::Log().size(), 1u);
    EXPECT_EQ(ModalScript::Log()[0].Kind, TModalKind::Preview);
    EXPECT_FALSE(Form->SweepGraphReport->Previewing());
    TBitmap page;
    Form->SweepGraphReport->RenderPage(&page, 96);
    const AnsiString pageBmp = TestOutputPath("sweep_graph_report.bmp");
    page.SaveToFile(pageBmp);
    {
        const std::vector<Byte> png = GraphicToPng(&page);
        std::ofstream(TestOutputPath("sweep_graph_report.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // Terminate during a run, once the first point is triggered: the pending reading still fills
    // its point, no further one starts.
    const auto clickOnceTriggered = [&](TControl* Button, std::function<void()> Triggered = {}) {
        Sim->ClearTranscript();
        Click(Form->SweepGraphStartBtn);
        ASSERT_TRUE(RunUntil([&] {
            const auto lines = Sim->Lines();
            return std::find(lines.begin(), lines.end(), "TRIG;:FUNC?") != lines.end();
        }));
        if (Triggered)
            Triggered();
        Click(Button);
    };
    clickOnceTriggered(Form->SweepGraphTerminateBtn);
    EXPECT_TRUE(Form->TestIdle);
    EXPECT_TRUE(Form->SweepGraphStartBtn->Enabled());
    RunUntil([&] { return !Form->LCRTimer->Enabled(); });
    EXPECT_NE(Cell(4, 1), "");
    EXPECT_EQ(Cell(4, 2), "");
    EXPECT_EQ(Form->SweepPoint, 2);

    // An instrument that stops answering once the point is triggered: after Terminate the
    // polling gives up. (Fallen silent before, it would have the point's settings owed and no
    // point triggered.)
    clickOnceTriggered(Form->SweepGraphTerminateBtn, [&] { Sim->SetFault(TSimFault::Silence); });
    EXPECT_TRUE(RunUntil([&] { return !Form->LCRTimer->Enabled(); }));
    Sim->ClearFault(TSimFault::Silence);
}

// Terminate while a point's reading is on its way, then Start at once: that reading's reply
// comes before the new sweep's first setting is read back, so each sweep sends its settings
// once and the table and charts hold the new sweep's own readings.
TEST_F(SweepGraphSession, StartAtOnceAfterTerminateDuringAReadingSendsEachSettingOnce)
{
    SetUpSweep(0, "1", "100", "3"); // Cs-Rs
    ASSERT_FALSE(Form->LCRTimer->Enabled());
    NewLines();
    // The first reading's reply comes late, after the first read-back of a sweep started at once.
    TSimFaultSettings slow;
    slow.OnlyFor = "FETC";
    slow.SlowMs = 300;
    Sim->SetFaultSettings(slow);
    Sim->SetFault(TSimFault::Slow, 1);
    // At real time until the reading is asked for; then time stands still until the program's
    // next wait, so the clicks come while its reply is still on its way.
    const double speed = ClockSpeed();
    SetClockSpeed(1);
    Click(Form->SweepGraphStartBtn);
    ASSERT_TRUE(WaitForFetch());
    HoldClock(true);
    SetClockSpeed(speed);
    ASSERT_EQ(Form->SweepPoint, 1);
    // Another part on the leads for the new sweep: its readings are told from the old one's.
    PutOnLeads(TDutKind::Capacitor, 47e-9);
    Click(Form->SweepGraphTerminateBtn);
    Click(Form->SweepGraphStartBtn);
    HoldClock(false);
    ASSERT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }));

    const std::vector<AnsiString> firstPoint = {"FUNC Cs-Rs;:FUNC?", "FUNC:MON1 OFF;:FUNC:MON1?",
        "FUNC:MON2 OFF;:FUNC:MON2?", "FREQ 1.000k;:FREQ?", "LEV:VOLT 1.00;:VOLT?", "TRIG;:FUNC?"};
    // Asked a moment before each Start, the instrument is not asked whether it still holds the setup.
    std::vector<AnsiString> expected;
    for (int start = 0; start < 2; ++start)
        expected.insert(expected.end(), firstPoint.begin(), firstPoint.end());
    for (const char* l : {"FREQ 50.50k;:FREQ?", "TRIG;:FUNC?", "FREQ 100.0k;:FREQ?", "TRIG;:FUNC?"})
        expected.push_back(l);
    EXPECT_EQ(NewLines(), expected);
    const AnsiString prefix = Form->TracePrefix[0];
    for (TCustomChart* c : Charts())
        ASSERT_EQ(c->Series(0)->Count(), 3);
    for (int r = 1; r <= 3; ++r) {
        const TValueParts parts = ParseValueText(Cell(4, r));
        EXPECT_EQ(parts.Prefix, "n") << Cell(4, r);
        EXPECT_NEAR(parts.Value, 47, 1) << Cell(4, r);
        const int shift = PrefixExponent(parts.Prefix) - PrefixExponent(prefix);
        for (TCustomChart* c : Charts())
            EXPECT_NEAR(c->Series(0)->YValue(r - 1), parts.Value * std::pow(1000.0, shift), 1e-9) << r;
    }
}

TEST_F(SweepGraphSession, ARunEndedEarlyIsReplottedSavedAndPrintedWithItsMeasuredPointsOnly)
{
    // A 100 nF capacitor over 1-100 kHz, ten points, ended after a few: by Terminate (its last
    // point read with the leads open: OVERLOAD), then by the line lost; both save the same
    // table, the points never measured marked so. Graph Parameter, Ok
    // draws what the run drew, on the screen, in the saved bitmap and on the printed page: the
    // points never measured stay off the chart instead of a Primary trace that drops to zero
    // and runs along it; the OVERLOAD reading stays at zero.
    const TColor primary = TColorOf(0xFF0000);
    SetUpSweep(0, "1", "100", "10"); // Cs-Rs
    const AnsiString bmp = TestOutputPath("sweep_graph_ended_early.bmp");
    // The Primary trace's ink on the screen, in the saved bitmap and on the printed page.
    auto traceInk = [&](const char* when) {
        std::array<TRect, 3> ink;
        TBitmap screen, saved, page;
        TestInput::ProcessEvents();
        ScreenPicture(Form->SweepGraphChart, &screen);
        EXPECT_GT(screen.Width(), 0) << when;
        ink[0] = InkOf(&screen, primary);
        DeleteFile(bmp);
        ModalScript::AnswerFile(bmp);
        Click(Form->SweepGraphSaveGraphBtn);
        saved.LoadFromFile(bmp);
        ink[1] = InkOf(&saved, primary);
        Form->SweepGraphReport->RenderPage(&page, 96);
        ink[2] = InkOf(&page, primary);
        const std::string name = std::string("sweep_graph_ended_early_") + when;
        SaveControlToPng(Form->SweepGraphChart, TestOutputPath(name + ".png"));
        const std::vector<Byte> png = GraphicToPng(&page);
        std::ofstream(TestOutputPath(name + "_report.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        for (const TRect& r : ink)
            EXPECT_GT(r.Right, r.Left) << when; // the trace is drawn
        return ink;
    };
    for (const bool lineLost : {false, true}) {
        SCOPED_TRACE(lineLost ? "line lost" : "Terminate");
        PutOnLeads(TDutKind::Capacitor, 100e-9);
        Click(Form->SweepGraphStartBtn);
        ASSERT_TRUE(Form->TestRunning);
        ASSERT_TRUE(RunUntil([&] { return !Cell(4, 2).empty(); }));
        if (lineLost) {
            ModalScript::AnswerButton(IDOK);
            Sim->HangUp();
            ASSERT_TRUE(RunUntil([&] { return !Form->Connected; }));
        } else {
            Sim->Modify([](TInstrumentModel& m) {
                m.Dut() = TDeviceUnderTest::Make(TDutKind::Open);
                m.Dut().Capacitance = 1e-15;
            });
            ASSERT_TRUE(RunUntil([&] { return !Cell(4, 3).empty(); }));
            Click(Form->SweepGraphTerminateBtn);
        }
        ASSERT_TRUE(RunUntil([&] { return !Form->LCRTimer->Enabled(); }));
        ASSERT_FALSE(Form->TestRunning);
        int measured = 0;
        while (measured < 10 && !Cell(4, measured + 1).empty())
            ++measured;
        ASSERT_GE(measured, 2);
        ASSERT_LT(measured, 10);
        EXPECT_EQ(Cell(4, measured + 1), "");
        // Saved as the table plans it, whichever way the run ended: every point at its own
        // frequency, those measured with their readings, the others "(null)".
        const AnsiString chosen = TestOutputPath(lineLost ? "sweep_ended_early_lost" : "sweep_ended_early_terminated");
        const AnsiString saved = chosen + "_SweepGraphResult.txt";
        DeleteFile(saved);
        ModalScript::AnswerFile(chosen);
        Click(Form->SweepGraphSaveBtn);
        const auto records = RecordsOf(ReadFile(saved), 12);
        ASSERT_EQ(records.size(), 11u) << "the column names and ten points";
        for (int k = 1; k <= 10; ++k) {
            EXPECT_EQ(records[k][2], Trim(Cell(2, k))) << k;
            EXPECT_EQ(records[k][4] == "(null)", k > measured) << k;
            EXPECT_EQ(records[k][6] == "(null)", k > measured) << k;
        }
        const std::array<TRect, 3> live = traceInk(lineLost ? "lost_live" : "terminated_live");

        GraphParameters([] {});
        ASSERT_FALSE(Form->SweepGraphParaPanel->Visible());
        const std::array<TRect, 3> replot = traceInk(lineLost ? "lost_replot" : "terminated_replot");
        const char* const where[3] = {"screen", "bitmap", "report"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(where[i]);
            EXPECT_EQ(replot[i].Left, live[i].Left);
            EXPECT_EQ(replot[i].Top, live[i].Top);
            EXPECT_EQ(replot[i].Right, live[i].Right);
            EXPECT_EQ(replot[i].Bottom, live[i].Bottom);
        }
        for (TCustomChart* c : Charts()) {
            ASSERT_EQ(c->Series(0)->Count(), measured);
            EXPECT_EQ(c->Series(0)->XValue(measured - 1), StrToFloat(Cell(2, measured)));
        }
        if (!lineLost) {
            ASSERT_EQ(Trim(Cell(4, measured)).rfind("OVERLOA", 0), 0u) << Cell(4, measured);
            EXPECT_EQ(Screen(0)->YValue(measured - 1), 0);
            EXPECT_GT(Screen(0)->YValue(0), 0);
        }
    }
}

// One reading's reply lost, cut short, garbled, doubled or behind an unasked one: every point is
// measured and plotted, at the cost of one ask more, not of a point given up.
TEST_F(SweepGraphSession, OneReplyLostCutGarbledDoubledOrUnaskedCostsOneAskNotAPoint)
{
    const int points = 6;
    SetUpSweep(0, "1", "300", std::to_string(points).c_str(), 13); // Z-D
    for (const TOneReplyFault& c : kOneReplyFaults) {
        SCOPED_TRACE(c.Name);
        // A sweep without a fault right before, timed under the same load as the faulty one.
        const std::uint64_t quick = ProgramMsOf([&] { RunSweep(); });
        // The first reading's reply of the sweep.
        TSimFaultSettings s;
        s.OnlyFor = "FETC";
        Sim->SetFaultSettings(s);
        Sim->SetFault(c.Fault, 1);
        const std::uint64_t took = ProgramMsOf([&] { RunSweep(); });
        Sim->ClearFaults();
        // Less than a point given up costs: that waits the patience from the reply's time, then
        // triggers and measures the point again.
        EXPECT_LT(took, OneReplySpoiltBound(quick, points)) << "quick sweep " << quick;
        EXPECT_EQ(Form->UnconfirmedNotice, "");
        EXPECT_EQ(ExpectSweepRecordsOfThePart(SweepGraphResultText("x")).Measured, points);
        EXPECT_EQ(Screen(0)->Count(), points);
    }
}

// A slow instrument: every reading's reply comes late, by less or more than the program waits
// for it. Each saved record holds the reading measured at its own point (|Z| of the part at
// that point's frequency) or none, no setting the instrument confirmed is reported unconfirmed,
// and the sweep takes about the instrument's time, not a multiple of it.
TEST_F(SweepGraphSession, ASlowInstrumentsReadingsLandInThePointsTheyWereMeasuredAt)
{
    const int points = 10;
    SetUpSweep(0, "1", "300", std::to_string(points).c_str(), 13); // Z-D
    for (const int lateMs : kLateReadingsMs) {
        SCOPED_TRACE("replies " + std::to_string(lateMs) + " ms late");
        // The sweep with its readings on time right before, timed under the same load.
        const std::uint64_t onTime = ProgramMsOf([&] { RunSweep(); });
        MakeReadingsLate(*Sim, lateMs);
        const std::uint64_t took = ProgramMsOf([&] { RunSweep(); });
        Sim->ClearFaults();
        EXPECT_EQ(Form->UnconfirmedNotice, "");
        // Each reading is waited for once: a point takes its reading's lateness longer.
        EXPECT_LT(took, LateReadingsBound(onTime, points, lateMs)) << "on time " << onTime;

        const auto [records, measured] = ExpectSweepRecordsOfThePart(SweepGraphResultText("x"));
        EXPECT_EQ(records, points);
        EXPECT_EQ(measured, points);
        EXPECT_EQ(Screen(0)->Count(), measured);
        ExpectUnmeasuredNamed(Form->StatusBar->SimpleText(), points - measured, "point");
    }
}

TEST_F(SweepGraphSession, AbsMonitorSendsTheNominalAndPlotsInTheNominalsUnit)
{
    Click(Form->SweepParaBtn);
    Choose(Form->SweepGraphFunBox, 2); // Cp-Rp
    Choose(Form->SweepGraphMon1Box, 6); // ABS
    Choose(Form->SweepGraphNomUnitBox, 1); // nF
    Enter(Form->SweepGraphNomEdit, "100");
    Enter(Form->SweepGraphStartEdit, "1");
    Enter(Form->SweepGraphEndEdit, "2");
    Enter(Form->SweepGraphPointEdit, "2");
    Click(Form->SweepGraphOkBtn);
    ASSERT_FALSE(Form->SweepGraphParaPanel->Visible());
    NewLines();
    RunSweep();
    const auto lines = NewLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], "FUNC:MON1 ABS;:FUNC:MON1?");
    EXPECT_EQ(lines[3], "COMP:TOL:NOM 100.000n;:COMP:TOL:NOM?");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "COMP:TOL:NOM 100.000n;:COMP:TOL:NOM?"), 1); // read back
    // The ABS deviation is plotted in nF, whatever prefix the instrument shows it with.
    for (int r = 1; r <= 2; ++r) {
        const TValueParts parts = ParseValueText(Cell(6, r));
        const double scale = parts.Prefix == "p" ? 1e-3 : parts.Prefix == "u" ? 1e3 : parts.Prefix == "n" ? 1 : 0;
        ASSERT_NE(scale, 0) << Cell(6, r);
        EXPECT_NEAR(Screen(2)->YValue(r - 1), parts.Value * scale, 1e-9) << Cell(6, r);
    }
}

// After the end and the right of a long sweep's table were looked at, a shorter sweep's table
// shows from its first point and its Step column: nothing is out of view without a scroll
// bar to reach it.
TEST_F(SweepGraphSession, AShorterSweepsTableShowsItsFirstPointAndItsStepColumn)
{
    TRavArodozIdad* g = Form->SweepResultGrid;
    Form->SweepGraphResultPage->SetActivePage(Form->SweepResultTab);
    SetUpSweep(0, "1", "300", "200");
    TestInput::ProcessEvents();
    ASSERT_TRUE(g->HScrollShown()); // beside the vertical bar the eight columns do not fit
    DragThumbToEnd(g, false);
    DragThumbToEnd(g, true);
    ASSERT_GT(g->LeftCol(), 0);
    ASSERT_GT(g->TopRow(), 150);

    SetUpSweep(0, "1", "300", "4");
    TestInput::ProcessEvents();
    TBitmap shot;
    RenderControl(g, &shot);
    ASSERT_TRUE(SaveControlToPng(g, TestOutputPath("sweep_table_after_long.png")));
    EXPECT_TRUE(TextShownIn(g, shot, 0, 0)) << "the Step column's title is out of view";
    EXPECT_TRUE(TextShownIn(g, shot, 0, 1)) << "point 1 is out of view";
    EXPECT_TRUE(TextShownIn(g, shot, 2, 1)) << "point 1's frequency is out of view";
    ExpectNothingOutOfReach(g, shot, "sweep table");
}

// On a display server, the window worked with the display server's own mouse.
class SweepGraphSessionOnScreen : public SweepGraphSession {
protected:
    void SetUp() override
    {
        if (!OnVirtualX())
            return;
        SweepGraphSession::SetUp();
        ASSERT_TRUE(TestScreen::WaitExposed(Form.get()));
        TestInput::RunFor(200);
    }
    void TearDown() override
    {
        if (!OnVirtualX())
            return;
        SetClockSettleHook(nullptr);
        SweepGraphSession::TearDown();
    }
};

// Terminate clicked once while a point's settings go out at real time: that point is not
// triggered, the points before it stay plotted, and the tab shows Start again.
TEST_F(SweepGraphSessionOnScreen, TerminateClickedOnceDuringAPointsWaitsEndsTheSweep)
{
    ON_VIRTUAL_X({"xdotool"});
    // A level sweep: every point's level is sent and read back before its measuring time.
    SetUpSweep(1, "0.1", "2", "10");
    TControl* start = Form->SweepGraphStartBtn;
    TControl* terminate = Form->SweepGraphTerminateBtn;
    TBitmap startIdle, startRunning, terminateRunning;
    ScreenPicture(start, &startIdle);
    ASSERT_FALSE(startIdle.Empty());
    const auto clickOn = [](TControl* c) {
        const TPoint p = TestInput::ShownScreenPoint(c, TPoint(c->Width() / 2, c->Height() / 2));
        return XdotoolClick(p.x, p.y);
    };
    const std::string out = TestOutputPath("xdotool.txt");
    const auto triggers = [&] {
        const auto lines = Sim->Lines();
        return std::count(lines.begin(), lines.end(), "TRIG;:FUNC?");
    };

    // The program's waits at real time, the instrument settled before each as usual; the user
    // clicks Terminate at the first wait of the third point, and that point's next wait comes
    // after the click.
    SetClockSpeed(1);
    pid_t user = -1;
    int userExit = -1;
    long triggeredBefore = -1;
    SetClockSettleHook([&](std::uint64_t Ms) {
        HoldClock(true);
        Sim->SettleForWait(Ms, [this] { return Form->LCRCom->WriteBufUsed(); });
        if (Form->SweepPoint == 3 && userExit < 0) {
            if (user < 0) {
                ScreenPicture(start, &startRunning);
                ScreenPicture(terminate, &terminateRunning);
                triggeredBefore = triggers();
                user = Spawn(clickOn(terminate), {}, out);
            } else {
                userExit = WaitExit(user);
            }
        }
        HoldClock(false);
    });
    NewLines();
    ASSERT_EQ(WaitExit(Spawn(clickOn(start), {}, out)), 0);
    ASSERT_TRUE(RunUntil([&] { return userExit >= 0; })) << "the third point never came";
    ASSERT_EQ(userExit, 0) << ReadBytes(out);
    EXPECT_EQ(triggeredBefore, 2);
    EXPECT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }))
        << "the sweep goes on after Terminate";
    TestInput::RunFor(300);
    SetClockSettleHook(nullptr);

    // The point under way was set up, not triggered; the one before it was plotted.
    EXPECT_EQ(triggers(), 2);
    EXPECT_NE(Cell(4, 2), "");
    EXPECT_EQ(Cell(4, 3), "");
    EXPECT_EQ(Screen(0)->Count(), 2);
    // Start is shown as before the sweep, Terminate no longer as while it ran.
    TBitmap startAfter, terminateAfter;
    ScreenPicture(start, &startAfter);
    ScreenPicture(terminate, &terminateAfter);
    EXPECT_FALSE(SamePixels(&startRunning, &startIdle)) << "Start looks the same while running";
    EXPECT_TRUE(SamePixels(&startAfter, &startIdle));
    EXPECT_FALSE(SamePixels(&terminateAfter, &terminateRunning));
    EXPECT_TRUE(Form->SweepGraphStartBtn->Enabled());
}

// Terminate pressed while a slow instrument's replies come, at moments of the third point's
// exchange: that point is measured and plotted when it was triggered before, and nothing more
// goes out.
TEST_F(SweepGraphSessionOnScreen, TerminateWhileASlowInstrumentsRepliesComeEndsTheSweepAtThatReading)
{
    ON_VIRTUAL_X({"xdotool"});
    SetUpSweep(0, "1", "5", "5"); // Cs-Rs at 1, 2, ... 5 kHz
    TSlowRepliesPage page;
    page.Sim = Sim.get();
    page.Start = Form->SweepGraphStartBtn;
    page.Terminate = Form->SweepGraphTerminateBtn;
    page.StartRun = [&] { Click(Form->SweepGraphStartBtn); };
    page.Ended = [&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); };
    page.ThirdReadingShown = [&] { return !Cell(4, 3).empty(); };
    page.AtEachProgramWait = [&](std::function<void()> AtWait) {
        SetClockSettleHook([this, AtWait](std::uint64_t Ms) {
            HoldClock(true);
            Sim->SettleForWait(Ms, [this] { return Form->LCRCom->WriteBufUsed(); });
            AtWait();
            HoldClock(false);
        });
    };
    page.RunUntil = [](const std::function<bool()>& Done) { return RunUntil(Done); };
    PressTerminateWhileSlowRepliesCome(page, [&](int Measured) {
        // The points measured are in the table and on the chart, and no other.
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(Cell(4, r).empty(), r > Measured) << r;
        EXPECT_EQ(Screen(0)->Count(), Measured);
    });
}

// Terminate clicked during a point's waits, then Start 0.2 s later while it is still grey: the
// sweep ends before the TRIG of the point under way and none starts again; the table and the
// chart keep the points measured.
TEST_F(SweepGraphSessionOnScreen, AClickOnTheGreyStartAfterTerminateStartsNothing)
{
    ON_VIRTUAL_X({"xdotool"});
    SetUpSweep(1, "0.1", "2", "10");
    TControl* start = Form->SweepGraphStartBtn;
    TControl* terminate = Form->SweepGraphTerminateBtn;
    const std::string user = XdotoolTwoClicks(terminate, "0.2", start);
    const std::string out = TestOutputPath("xdotool.txt");
    const auto triggers = [&] {
        const auto lines = Sim->Lines();
        return std::count(lines.begin(), lines.end(), "TRIG;:FUNC?");
    };

    // The program's waits at real time, the instrument settled before each as usual; the
    // user's clicks come during the third point, whose next wait lasts until the user is done.
    SetClockSpeed(1);
    pid_t clicks = -1;
    int userExit = -1;
    bool startGrey = false;
    SetClockSettleHook([&](std::uint64_t Ms) {
        HoldClock(true);
        Sim->SettleForWait(Ms, [this] { return Form->LCRCom->WriteBufUsed(); });
        if (Form->SweepPoint == 3 && userExit < 0) {
            if (clicks < 0) {
                clicks = Spawn({"sh", "-c", user}, {}, out);
            } else {
                userExit = WaitExit(clicks);
                startGrey = !start->Enabled();
            }
        }
        HoldClock(false);
    });
    NewLines();
    Click(Form->SweepGraphStartBtn);
    ASSERT_TRUE(RunUntil([&] { return userExit >= 0; })) << "the third point never came";
    ASSERT_EQ(userExit, 0) << ReadBytes(out);
    EXPECT_TRUE(startGrey) << "Start was live when the user clicked it";
    EXPECT_TRUE(RunUntil([&] { return Form->TestIdle && !Form->LCRTimer->Enabled(); }))
        << "a sweep goes on after Terminate";
    const std::vector<AnsiString> atEnd = Sim->Lines();
    // Time enough for a second sweep to send its first point.
    TestInput::RunFor(1500);
    SetClockSettleHook(nullptr);

    EXPECT_EQ(Sim->Lines(), atEnd) << "the instrument was sent more after the sweep";
    EXPECT_EQ(triggers(), 2);
    EXPECT_TRUE(Form->TestIdle);
    EXPECT_TRUE(start->Enabled());
    for (int r = 1; r <= 2; ++r)
        EXPECT_NE(Cell(4, r), "") << r;
    EXPECT_EQ(Cell(4, 3), "");
    EXPECT_EQ(Screen(0)->Count(), 2);
}
