// The program's exchange with an instrument that answers late, not at all, or not as one of
// the family, run in the program's own window with the simulated instrument on an in-memory
// line and the program's waits on a clock 20 times faster than real time, as the window tests
// run them: the instrument settles before each wait, so what it answers within a wait is
// there however busy the machine is. Every time is program time (the platform's clock), in ms
// unless named s; 5 program minutes take 15 s.
// - late readings on the display: every reading 6 or 12 s late from the first, the live log
//   running; the readings shown on the measurement display (each counted by the live log),
//   the records the log file holds, the fetch queries asked, in 5 program minutes, and
//   whether the status bar ever called a reading missing;
// - late readings in a list run: 10 steps Z-D at 1..300 kHz with every reading 25 s late;
//   the steps the saved result holds a measured value for, and the run's program time from
//   Start to its end;
// - a reading after silence: the measurement display polling, the instrument silent for 20 or
//   60 s (every reply lost), then answering again; the "*IDN?" sent in the silence, and program
//   ms from then to the next "*IDN?", the next reading asked and the next reading shown;
// - an identification of no known model: the instrument answers "*IDN?" with "ZVC"; the
//   connection through Setting, port and Ok at 9600 or 115200 Bd (the argument: the baud
//   button), the boxes and the status bar the user gets (in the label), the "*IDN?" sent,
//   and program ms from the Ok to the end;
// - a read-back never answered at 1200 Bd: connected at 1200 Bd, the instrument silent, then
//   "BIAS ON" sent and verified with "BIAS?"; program ms the window is held, and the lines the
//   instrument received (in the label).
// - the first reading 25 s late: every reading late from the connection on, the display
//   polling from POWER; the "*IDN?" sent and program ms from POWER until the first is shown;
// - a list started in a silence: 5 steps Z-D at 1..100 kHz started while the instrument
//   answers nothing, which answers again 30 or 33 s after Start; how often each step's frequency
//   went out (and all settings against the distinct ones), whether the status bar named a
//   setting that did not confirm, program ms from the instrument answering to step 1 measured,
//   and the "*IDN?" sent;
// - a list started on a cut line: the user types "FREQ 50k" and "LEV:VOLT 0.5" at the terminal
//   strip, pulls the cable (nothing crosses either way) and, at once or 30 s later, starts 5
//   steps Z-D at 1..100 kHz, 1 V; the cable goes back 35 s (or 150 s) after Start. The lines lost in the cut and those
//   the instrument took, the saved records whose reading is the part's at their own step's
//   frequency (of those measured), the steps left unmeasured, whether the bar named a setting
//   not confirmed, TRIGs the instrument took before the steps' level, the level it ends at,
//   and program ms from the cable back to step 1 measured;
// - the connection over a link 1.5 s a reply: every reply late; each connection setting and
//   "*IDN?" the instrument received during Setting and Ok, and program ms from the Ok to the
//   end;
// - a doubled marker answer: a reading garbled, so a marker goes out; the user's typed
//   "FREQ 100.0k" sent behind it; the marker answered 0.5 s late and twice (the answers sent
//   are counted); the live-log records after the frequency went out that hold a reading at
//   1 kHz (0 is right).
// Each is one run (Iterations(1)); its figures are the counters. Where the program's timers
// and the replies meet in a different order from run to run, a figure may vary: run it with
// --benchmark_repetitions. settle_misses counts waits before which the simulator did not
// settle in time (then the figure is not exact).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "bench/BenchWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/comm/Sercomm.h"
#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "components/grid/Ravgrid.h"
#include "list/ListButtons.h"
#include "list/ListPublic.h"
#include "list/ListUnits.h"
#include "main/Lcr.h"
#include "main/Public.h"
#include "platform/core/Clock.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/IntConvert.h"
#include "platform/core/StringUtils.h"
#include "platform/core/Synchronize.h"
#include "platform/forms/Button.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/Menus.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Panel.h"
#include "platform/forms/Render.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/Timer.h"
#include "platform/forms/VirtualKeys.h"
#include "platform/graphics/Bitmap.h"
#include "platform/win/Paths.h"
#include "tools/instrument-sim/DeviceUnderTest.h"
#include "tools/instrument-sim/InstrumentSim.h"

namespace {

void BM_FaultsLateReadingsOnDisplay(benchmark::State& state)
{
    const int lateMs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TBenchWindow w;
        if (!w.OnDisplay(state))
            return;
        w.MakeReadingsLate(lateMs);
        w.Sim->ClearTranscript();
        w.StartLog();
        w.Form->LCRTimer->SetEnabled(true);
        bool missingNotice = false;
        const std::uint64_t until = ClockMilliseconds() + 5 * 60 * 1000;
        const bool ran = RunUntil([&] {
            missingNotice = missingNotice || w.Form->StatusBar->SimpleText().find("none received") != AnsiString::npos;
            return ClockMilliseconds() >= until;
        });
        const int shown = w.Form->LiveLogRecordCount;
        const int asked = w.Count("FETC");
        state.SetLabel(AnsiString(ran ? "" : "not run to its end; ") + w.BoxesAndStatus());
        state.counters["readings_shown"] = shown;
        state.counters["records_in_log"] = static_cast<double>(w.EndLog().size());
        state.counters["fetch_asked"] = asked;
        state.counters["missing_notice_seen"] = missingNotice;
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_FaultsLateReadingsOnDisplay)->Arg(6000)->Arg(12000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FaultsLateReadingsInListRun(benchmark::State& state)
{
    const int lateMs = static_cast<int>(state.range(0));
    const int steps = 10;
    for (auto _ : state) {
        TBenchWindow w;
        if (!w.OnListMeasTab(state))
            return;
        TLCRForm* f = w.Form.get();
        std::vector<double> kHz;
        for (int k = 1; k <= steps; ++k)
            kHz.push_back(1 + (300.0 - 1) * (k - 1) / (steps - 1));
        w.FillListSteps(kHz);
        w.MakeReadingsLate(lateMs);
        w.Sim->ClearTranscript();
        const std::uint64_t started = ClockMilliseconds();
        w.StartList();
        const bool ended = RunUntil([&] { return f->TestIdle && !f->LCRTimer->Enabled(); });
        const std::uint64_t took = ClockMilliseconds() - started;
        const TSavedSteps saved = SavedListSteps();
        state.SetLabel(AnsiString(ended ? "" : "not ended; ") + w.BoxesAndStatus());
        state.counters["steps_measured"] = saved.Measured;
        state.counters["records"] = saved.Records;
        state.counters["run_program_s"] = static_cast<double>(took) / 1000.0;
        state.counters["trig_sent"] = w.Count("TRIG");
        state.counters["fetch_asked"] = w.Count("FETC");
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_FaultsLateReadingsInListRun)->Arg(25000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FaultsReadingAfterSilence(benchmark::State& state)
{
    const int silentMs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TBenchWindow w;
        if (!w.OnDisplay(state))
            return;
        w.Form->LCRTimer->SetEnabled(true);
        if (!RunUntil([&] { return !w.Form->PrimaryEdit->GetText().empty(); }, 20000)) {
            state.SkipWithError("no first reading");
            return;
        }
        w.StartLog();
        // The polling's timer ticks at real time: at the usual speed a tick is 2 program s,
        // coarser than the pace of the markers and of the answer that ends the silence.
        SetClockSpeed(2);
        w.Sim->SetFault(TSimFault::Silence);
        w.Sim->ClearTranscript();
        RunProgramMs(static_cast<std::uint64_t>(silentMs));
        const int idnInSilence = w.Count("*IDN?");
        const int before = w.Form->LiveLogRecordCount;
        w.Sim->ClearFaults();
        const std::uint64_t back = ClockMilliseconds();
        const bool came = RunUntil([&] { return w.Form->LiveLogRecordCount > before; });
        const std::uint64_t took = ClockMilliseconds() - back;
        // Where the time went: the first marker and the first reading asked once it answers.
        const auto sinceBack = [&](const AnsiString& Prefix) {
            for (std::uint64_t at : w.TimesOf(Prefix))
                if (at >= back)
                    return static_cast<double>(at - back);
            return -1.0;
        };
        state.SetLabel(AnsiString(came ? "" : "no reading came; ") + w.BoxesAndStatus());
        state.counters["idn_in_silence"] = idnInSilence;
        state.counters["ms_to_next_idn"] = sinceBack("*IDN?");
        state.counters["ms_to_next_fetch"] = sinceBack("FETC");
        state.counters["ms_to_first_reading"] = static_cast<double>(took);
        state.counters["settle_misses"] = w.Sim->SettleMisses();
        w.EndLog();
    }
}
BENCHMARK(BM_FaultsReadingAfterSilence)->Arg(20000)->Arg(60000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Argument: the baud button (1: 9600 Bd, 4: 115200 Bd).
void BM_FaultsUnknownIdentification(benchmark::State& state)
{
    const int baudItem = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TBenchWindow w([](TSimOptions& o) { o.Identification = "ZVC"; });
        ModalScript::AnswerButton(IDOK);
        const bool clicked = w.ConnectThroughPanel(baudItem);
        const std::uint64_t took = ClockMilliseconds() - w.OkPressedAt;
        const int unused = ModalScript::PendingAnswers();
        state.SetLabel(AnsiString(clicked ? "" : "Ok not reached; ") + w.BoxesAndStatus());
        state.counters["idn_sent"] = w.Count("*IDN?");
        state.counters["lines_received"] = static_cast<double>(w.Sim->LineCount());
        state.counters["program_ms"] = static_cast<double>(took);
        state.counters["boxes"] = static_cast<double>(ModalScript::Log().size());
        state.counters["connected"] = w.Form->Connected;
        state.counters["unused_answers"] = unused;
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_FaultsUnknownIdentification)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FaultsReadBackNeverAnsweredAt1200Bd(benchmark::State& state)
{
    for (auto _ : state) {
        TBenchWindow w;
        if (!w.ConnectThroughPanel(0) || !w.Form->Connected) {
            state.SkipWithError("not connected");
            return;
        }
        w.Sim->SetFault(TSimFault::Silence);
        w.Sim->ClearTranscript();
        const std::uint64_t from = ClockMilliseconds();
        const bool confirmed = SendAndVerify("BIAS ON", "BIAS?", "ON", "bias");
        const std::uint64_t held = ClockMilliseconds() - from;
        state.SetLabel(w.LinesReceived());
        state.counters["held_ms"] = static_cast<double>(held);
        state.counters["lines_received"] = static_cast<double>(w.Sim->LineCount());
        state.counters["confirmed"] = confirmed;
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_FaultsReadBackNeverAnsweredAt1200Bd)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Argument: how late every reading comes (ms).
void BM_FaultsFirstReadingLate(benchmark::State& state)
{
    const int lateMs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TBenchWindow w;
        w.MakeReadingsLate(lateMs);
        if (!w.Connect(state))
            return;
        w.Sim->ClearTranscript();
        // The polling's ticks finer than the markers' pace (see BM_FaultsReadingAfterSilence).
        SetClockSpeed(2);
        const std::uint64_t power = ClockMilliseconds();
        TestInput::Click(w.Form->PowerBtn);
        if (!w.Form->PowerOn) {
            state.SkipWithError("POWER left it off");
            return;
        }
        const bool came = RunUntil([&] { return !w.Form->PrimaryEdit->GetText().empty(); });
        const std::uint64_t took = ClockMilliseconds() - power;
        state.SetLabel(AnsiString(came ? "" : "no reading came; ") + w.BoxesAndStatus());
        state.counters["idn_before_first_reading"] = w.Count("*IDN?");
        state.counters["fetch_asked"] = w.Count("FETC");
        state.counters["ms_power_to_first_reading"] = static_cast<double>(took);
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_FaultsFirstReadingLate)->Arg(25000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Argument: program ms from Start until the instrument answers again.
void BM_FaultsListStartedInSilence(benchmark::State& state)
{
    const std::uint64_t silentMs = static_cast<std::uint64_t>(state.range(0));
    const std::vector<double> kHz{1.0, 10.0, 34.0, 67.44, 100.0};
    for (auto _ : state) {
        TBenchWindow w;
        if (!w.OnListMeasTab(state))
            return;
        TLCRForm* f = w.Form.get();
        w.FillListSteps(kHz);
        w.Sim->ClearTranscript();
        w.Sim->SetFault(TSimFault::Silence);
        const std::uint64_t started = ClockMilliseconds();
        std::uint64_t back = 0, stepOneAt = 0;
        // Looked at inside the Start click too, where the program may wait out the silence.
        const auto look = [&] {
            const std::uint64_t now = ClockMilliseconds();
            if (back == 0 && now >= started + silentMs) {
                w.Sim->ClearFaults();
                back = now;
            }
            const AnsiString value = f->ListMeasGrid->GetCellEx(7, 1);
            if (back != 0 && stepOneAt == 0 && value.find_first_not_of(' ') != AnsiString::npos)
                stepOneAt = now;
        };
        w.AtEachProgramWait(look);
        w.StartList();
        const bool ended = RunUntil([&] {
            look();
            return back != 0 && f->TestIdle && !f->LCRTimer->Enabled();
        });
        const TSavedSteps saved = SavedListSteps();
        const auto markers = w.TimesOf("*IDN?");
        const auto idnInSilence = std::count_if(markers.begin(), markers.end(), [&](std::uint64_t At) { return At <= back; });
        // A setting goes out with its read-back: "FREQ 1.000k;:FREQ?". Each with its count, in
        // the order they first went out.
        std::vector<std::pair<AnsiString, int>> settings;
        int settingsSent = 0;
        for (const AnsiString& l : w.Sim->Lines()) {
            if (l.find(";:") == AnsiString::npos)
                continue;
            ++settingsSent;
            const auto known = std::find_if(settings.begin(), settings.end(), [&](const auto& s) { return s.first == l; });
            if (known != settings.end())
                ++known->second;
            else
                settings.push_back({l, 1});
        }
        AnsiString sentText;
        for (const auto& [line, n] : settings)
            sentText += std::to_string(n) + "x \"" + line + "\"; ";
        for (size_t k = 0; k < kHz.size(); ++k) {
            const auto step = ListStep(static_cast<int>(k + 1), kHz[k]);
            state.counters["step" + std::to_string(k + 1) + "_freq_sent"] = w.Count("FREQ " + step[3] + "k;");
        }
        state.SetLabel(AnsiString(ended ? "" : "not ended; ") + sentText + w.BoxesAndStatus());
        state.counters["settings_sent"] = settingsSent;
        state.counters["settings_distinct"] = static_cast<double>(settings.size());
        state.counters["did_not_confirm_named"] = f->StatusBar->SimpleText().find("did not confirm") != AnsiString::npos;
        state.counters["ms_back_to_step1_measured"] = stepOneAt != 0 ? static_cast<double>(stepOneAt - back) : -1;
        state.counters["steps_measured"] = saved.Measured;
        state.counters["trig_sent"] = w.Count("TRIG");
        state.counters["idn_sent"] = w.Count("*IDN?");
        state.counters["idn_in_silence"] = static_cast<double>(idnInSilence);
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_FaultsListStartedInSilence)->Arg(30000)->Arg(33000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Arguments: program ms the cable is out before Start, and from Start until it is back.
void BM_FaultsListOnCutLine(benchmark::State& state)
{
    const std::uint64_t beforeMs = static_cast<std::uint64_t>(state.range(0));
    const std::uint64_t cutMs = static_cast<std::uint64_t>(state.range(1));
    const std::vector<double> kHz{1.0, 10.0, 34.0, 67.44, 100.0};
    for (auto _ : state) {
        TBenchWindow w;
        if (!w.OnListMeasTab(state))
            return;
        TLCRForm* f = w.Form.get();
        w.FillListSteps(kHz);
        for (const char* typed : {"FREQ 50k", "LEV:VOLT 0.5"}) {
            w.TypeIntoStrip(typed);
            TestInput::Click(f->btnSend);
            RunProgramMs(500);
        }
        w.Sim->ClearTranscript();
        w.Sim->SetCut(true);
        RunProgramMs(beforeMs);
        const std::uint64_t started = ClockMilliseconds();
        std::uint64_t back = 0, stepOneAt = 0;
        const auto look = [&] {
            const std::uint64_t now = ClockMilliseconds();
            if (back == 0 && now >= started + cutMs) {
                w.Sim->SetCut(false);
                back = now;
            }
            const AnsiString value = f->ListMeasGrid->GetCellEx(7, 1);
            if (back != 0 && stepOneAt == 0 && value.find_first_not_of(' ') != AnsiString::npos)
                stepOneAt = now;
        };
        w.AtEachProgramWait(look);
        w.StartList();
        const bool ended = RunUntil([&] {
            look();
            return back != 0 && f->TestIdle && !f->LCRTimer->Enabled();
        });
        const TSavedSteps saved = SavedListSteps();
        // A measured record at its own setting holds the part's |Z| at its step's frequency.
        int atOwnSetting = 0;
        const TDeviceUnderTest part;
        for (int r = 1; r < f->ListMeasGrid->GetRowCountEx(); ++r) {
            const AnsiString value = Trim(f->ListMeasGrid->GetCellEx(7, r));
            const int step = StrToIntDef(f->ListMeasGrid->GetCellEx(1, r), 0);
            if (value.empty() || step < 1 || step > static_cast<int>(kHz.size()))
                continue;
            const double z = std::abs(part.Impedance(kHz[static_cast<size_t>(step - 1)] * 1000));
            const size_t blank = value.find(' ');
            double shown = StrToFloatDef(value.substr(0, blank), -1);
            const AnsiString unit = blank == AnsiString::npos ? AnsiString() : Trim(value.substr(blank));
            shown *= !unit.empty() && unit[0] == 'k' ? 1000 : !unit.empty() && unit[0] == 'M' ? 1e6 : 1;
            atOwnSetting += std::fabs(shown - z) <= 0.02 * z ? 1 : 0;
        }
        int triggersBeforeLevel = 0;
        bool levelSet = false;
        for (const AnsiString& l : w.Sim->Lines()) {
            levelSet = levelSet || l == "LEV:VOLT 1.00;:VOLT?";
            triggersBeforeLevel += IsTrigger(l) && !levelSet ? 1 : 0;
        }
        state.SetLabel(AnsiString(ended ? "" : "not ended; ") + w.LinesReceived() + "; " + w.BoxesAndStatus());
        state.counters["lines_lost_in_cut"] = static_cast<double>(w.Sim->LinesLostInCut().size());
        state.counters["lines_received"] = static_cast<double>(w.Sim->LineCount());
        state.counters["steps_measured"] = saved.Measured;
        state.counters["records_at_own_setting"] = atOwnSetting;
        state.counters["steps_unmeasured"] = saved.Records - saved.Measured;
        state.counters["did_not_confirm_named"] = f->StatusBar->SimpleText().find("did not confirm") != AnsiString::npos;
        state.counters["trig_before_level"] = triggersBeforeLevel;
        state.counters["level_at_end_mv"] = std::lround(w.Sim->State().LevelVolt * 1000);
        state.counters["ms_back_to_step1_measured"] = stepOneAt != 0 ? static_cast<double>(stepOneAt - back) : -1;
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_FaultsListOnCutLine)->Args({0, 35000})->Args({30000, 35000})->Args({0, 150000})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Argument: how late every reply comes (ms).
void BM_FaultsConnectOverLateLink(benchmark::State& state)
{
    for (auto _ : state) {
        TBenchWindow w;
        TSimFaultSettings slow;
        slow.SlowMs = static_cast<int>(state.range(0));
        w.Sim->SetFaultSettings(slow);
        w.Sim->SetFault(TSimFault::Slow);
        const bool clicked = w.ConnectThroughPanel();
        const std::uint64_t took = ClockMilliseconds() - w.OkPressedAt;
        state.SetLabel(AnsiString(clicked ? "" : "Ok not reached; ") + w.LinesReceived() + "; " + w.BoxesAndStatus());
        state.counters["shak_sent"] = w.Count("SYST:SHAK OFF");
        state.counters["code_sent"] = w.Count("SYST:CODE OFF");
        state.counters["res_sent"] = w.Count("SYST:RES fetch");
        state.counters["idn_sent"] = w.Count("*IDN?");
        state.counters["lines_received"] = static_cast<double>(w.Sim->LineCount());
        state.counters["program_ms"] = static_cast<double>(took);
        state.counters["connected"] = w.Form->Connected;
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_FaultsConnectOverLateLink)->Arg(1500)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FaultsDoubledMarkerAnswer(benchmark::State& state)
{
    const AnsiString typed = "FREQ 100.0k";
    for (auto _ : state) {
        // Armed: the garbled reading's reply, as it goes out, makes the next answer to the
        // marker come 0.5 s late and twice. The identifications sent from then on are counted.
        std::atomic<int> armed{0}, answers{0};
        TBenchWindow w({}, [&armed, &answers](TInstrumentSim& Sim, const AnsiString& Bytes) {
            if (armed == 2)
                for (size_t at = Bytes.find("ZVE,"); at != AnsiString::npos; at = Bytes.find("ZVE,", at + 1))
                    ++answers;
            if (armed != 1 || Bytes.rfind("#?", 0) != 0)
                return;
            TSimFaultSettings late;
            late.OnlyFor = "*IDN";
            late.SlowMs = 500;
            Sim.SetFaultSettings(late);
            Sim.SetFault(TSimFault::Slow, 1);
            Sim.SetFault(TSimFault::Doubled, 1);
            armed = 2;
        });
        if (!w.OnDisplay(state))
            return;
        TLCRForm* f = w.Form.get();
        if (!SendAndVerify("FUNC Cp-D", "FUNC?", "Cp-D")) {
            state.SkipWithError("Cp-D not set");
            return;
        }
        f->LCRTimer->SetEnabled(true);
        w.StartLog();
        if (!RunUntil([&] { return f->LiveLogRecordCount >= 3; })) {
            state.SkipWithError("no readings");
            return;
        }
        w.TypeIntoStrip(typed);
        const size_t from = w.Sim->LineCount();
        const auto sentSince = [&](const AnsiString& Line) {
            const auto l = w.Sim->Lines();
            return std::count(l.begin() + static_cast<std::ptrdiff_t>(std::min(from, l.size())), l.end(), Line);
        };
        // The records logged when the typed line reached the instrument: those after are at 100 kHz.
        int mark = -1;
        const auto look = [&] {
            if (mark < 0 && sentSince(typed) > 0)
                mark = f->LiveLogRecordCount;
        };
        w.AtEachProgramWait(look);
        TSimFaultSettings garbled;
        garbled.OnlyFor = "FETC";
        w.Sim->SetFaultSettings(garbled);
        armed = 1;
        w.Sim->SetFault(TSimFault::Garbage, 1);
        if (!RunUntil([&] { return armed == 2 && sentSince("*IDN?") > 0; })) {
            state.SkipWithError("no marker after the garbled reading");
            return;
        }
        const std::uint64_t clicked = ClockMilliseconds();
        TestInput::Click(f->btnSend);
        const std::uint64_t until = ClockMilliseconds() + 11000;
        RunUntil([&] {
            look();
            return mark >= 0 || ClockMilliseconds() >= until;
        });
        const int after = mark >= 0 ? mark : f->LiveLogRecordCount;
        const std::uint64_t readingsUntil = ClockMilliseconds() + 60000;
        const bool readings = RunUntil([&] { return f->LiveLogRecordCount >= after + 5 || ClockMilliseconds() >= readingsUntil; })
            && f->LiveLogRecordCount >= after + 5;
        // D of the part (100 nF in series with 2 ohm) at 1 kHz; at 100 kHz it is 100 times more.
        const TDeviceUnderTest part;
        const double dAt1k = 2 * M_PI * 1e3 * part.Resistance * part.Capacitance;
        int at100k = 0, holding1k = 0;
        for (const auto& record : w.EndLog()) {
            if (mark < 0 || record.size() < 4 || std::stol(record[0]) <= mark)
                continue;
            ++at100k;
            holding1k += std::abs(std::atof(record[3].c_str()) - dAt1k) < dAt1k * 0.05 ? 1 : 0;
        }
        state.SetLabel(AnsiString(mark >= 0 ? "" : "typed line not sent; ") + (readings ? "" : "readings stopped; ")
            + w.BoxesAndStatus());
        state.counters["records_at_100k"] = at100k;
        state.counters["records_at_100k_holding_1k"] = holding1k;
        state.counters["typed_sent"] = static_cast<double>(sentSince(typed));
        const auto typedAt = w.TimesOf(typed);
        state.counters["ms_send_to_typed_out"] = typedAt.empty() ? -1 : static_cast<double>(typedAt.front() - clicked);
        state.counters["marker_answers_sent"] = answers.load();
        state.counters["idn_sent"] = static_cast<double>(sentSince("*IDN?"));
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_FaultsDoubledMarkerAnswer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
