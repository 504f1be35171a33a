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
// - a reading after silence: the measurement display polling, the instrument silent for 20 s
//   (every reply lost), then answering again; program ms from then to the next reading shown;
// - an identification of no known model: the instrument answers "*IDN?" with "ZVC"; the
//   connection through Setting, port and Ok at 9600 or 115200 Bd (the argument: the baud
//   button), the boxes and the status bar the user gets (in the label), the "*IDN?" sent,
//   and program ms from the Ok to the end;
// - a read-back never answered at 1200 Bd: connected at 1200 Bd, the instrument silent, then
//   "BIAS ON" sent and verified with "BIAS?"; program ms the window is held, and the lines the
//   instrument received (in the label).
// Each is one run (Iterations(1)); its figures are the counters. Where the program's timers
// and the replies meet in a different order from run to run, a figure may vary: run it with
// --benchmark_repetitions. settle_misses counts waits before which the simulator did not
// settle in time (then the figure is not exact).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/comm/Sercomm.h"
#include "components/controls/Voduriz.h"
#include "components/grid/Ravgrid.h"
#include "list/ListButtons.h"
#include "list/ListPublic.h"
#include "list/ListUnits.h"
#include "main/Lcr.h"
#include "main/Public.h"
#include "platform/core/Clock.h"
#include "platform/core/Synchronize.h"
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
#include "tools/instrument-sim/InstrumentSim.h"

namespace {

constexpr int kPort = 7;
constexpr double kClockSpeed = 20;
// Real ms a figure may take at most: a run that never ends is reported, not waited for.
constexpr int kRealBoundMs = 170000;

// Runs the window's loop (timers, serial deliveries, posted calls) until Done() or TimeoutMs
// real ms.
bool RunUntil(const std::function<bool()>& Done, int TimeoutMs = kRealBoundMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        CheckSynchronize(1);
        TestInput::ProcessEvents();
    }
    return true;
}

void RunFor(int RealMs) { RunUntil([] { return false; }, RealMs); }

// Runs the loop for Ms of program time.
bool RunProgramMs(std::uint64_t Ms)
{
    const std::uint64_t until = ClockMilliseconds() + Ms;
    return RunUntil([until] { return ClockMilliseconds() >= until; });
}

// The program's window and the simulated instrument, set up and taken down as the window
// tests do it: the clock fast, the instrument settled before every wait of the program, every
// box answered from the queue or else recorded and cancelled.
class TBenchWindow {
public:
    explicit TBenchWindow(std::function<void(TSimOptions&)> Tune = {})
    {
        EnsureBenchProgram();
        ModalScript::ClearAnswers();
        ModalScript::ClearLog();
        FPreviousHandler = ModalScript::SetUnscriptedHandler([](const TModalRequest&) {});
        SetClockSpeed(kClockSpeed);
        Form = std::make_unique<TLCRForm>(nullptr);
        Form->SetVisible(true);
        TSimOptions options;
        options.Model = "ZVE";
        options.Firmware = "V2.03";
        options.SerialNumber = "ZV25110042";
        if (Tune)
            Tune(options);
        Sim = std::make_unique<TInstrumentSim>(options);
        Sim->StartOnMemoryLine(kPort);
        Sim->SettleBeforeProgramWaits([this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
    }

    ~TBenchWindow()
    {
        SetClockSettleHook(nullptr);
        Form->LCRTimer->SetEnabled(false);
        Form.reset();
        Sim->Stop();
        SetClockSpeed(1);
        ModalScript::ClearAnswers();
        ModalScript::SetUnscriptedHandler(FPreviousHandler);
    }
    TBenchWindow(const TBenchWindow&) = delete;
    TBenchWindow& operator=(const TBenchWindow&) = delete;

    // The user's way in: menu Setting, the baud rate button, the port picked with the keys, Ok.
    bool ConnectThroughPanel(int BaudItem = 4)
    {
        Form->Setting1->Click();
        if (!Form->ComPortPanel->Visible())
            return false;
        TestInput::ProcessEvents();
        TestInput::Click(Form->BaudRate->Buttons(BaudItem));
        for (int i = 0; i < 8 && Form->ActiveControl() != Form->SetComPort; ++i)
            TestInput::PressKeyOnForm(Form.get(), VK_TAB, ssShift);
        if (Form->ActiveControl() != Form->SetComPort)
            return false;
        TestInput::PressKey(Form->SetComPort, VK_HOME);
        for (int i = 1; i < kPort; ++i)
            TestInput::PressKey(Form->SetComPort, VK_DOWN);
        if (Form->SetComPort->ItemIndex() != kPort - 1)
            return false;
        OkPressedAt = ClockMilliseconds();
        TestInput::Click(ButtonControl(Form->ComtOkBtn));
        return true;
    }

    // The measurement display with the internal trigger, as the POWER key leaves it.
    void ShowMeasurementDisplay()
    {
        Form->PowerOn = true;
        Form->MeasFunction = 4; // Cp-D
        Form->TrigSource = 1;
        Form->Speed = 3;
        Form->AverageCount = 1;
        Form->PageId = 1;
        ShowPage("Send");
    }

    void StartLog()
    {
        Form->LogRunning = 1;
        Form->LiveLogRecordCount = 0;
        Form->LiveLogPath = "";
        StartLiveLog();
    }

    // Ends the log at once (a reading still on its way is not counted); the records its file
    // holds.
    int EndLog()
    {
        Form->LCRTimer->SetEnabled(false);
        const AnsiString path = MapWindowsPath(Form->LiveLogPath);
        Form->LogRunning = 0;
        EndLiveLog();
        // The records follow the column header, each led by its number.
        std::ifstream in(path);
        int records = 0;
        bool inResults = false;
        for (std::string line; std::getline(in, line);) {
            if (line.find("Live_Meas_Display_Result") != std::string::npos) {
                inResults = true;
                continue;
            }
            std::istringstream words(line);
            long number = 0;
            if (inResults && words >> number)
                ++records;
        }
        return records;
    }

    // From now on every reading's reply comes LateMs late.
    void MakeReadingsLate(int LateMs)
    {
        TSimFaultSettings slow;
        slow.OnlyFor = "FETC";
        slow.SlowMs = LateMs;
        Sim->SetFaultSettings(slow);
        Sim->SetFault(TSimFault::Slow);
    }

    int Count(const AnsiString& Prefix) const
    {
        int n = 0;
        for (const AnsiString& l : Sim->Lines())
            n += l.rfind(Prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // The boxes shown since the start, and the status bar now.
    AnsiString BoxesAndStatus() const
    {
        AnsiString text;
        for (const TModalRequest& r : ModalScript::Log())
            text += "box \"" + r.Text + "\"; ";
        return text + "status \"" + Form->StatusBar->SimpleText() + "\"";
    }

    // Connected through the panel with the measurement display in front; else the run is
    // skipped.
    bool OnDisplay(benchmark::State& State)
    {
        if (!ConnectThroughPanel() || !Form->Connected) {
            State.SkipWithError("not connected");
            return false;
        }
        ShowMeasurementDisplay();
        return true;
    }

    std::unique_ptr<TLCRForm> Form;
    std::unique_ptr<TInstrumentSim> Sim;
    std::uint64_t OkPressedAt = 0; // program ms

private:
    std::function<void(const TModalRequest&)> FPreviousHandler;
};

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
        state.counters["records_in_log"] = w.EndLog();
        state.counters["fetch_asked"] = asked;
        state.counters["missing_notice_seen"] = missingNotice;
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_FaultsLateReadingsOnDisplay)->Arg(6000)->Arg(12000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A list step of 18 cells: Z-D at KHz kHz and 1 V, no limits.
std::vector<AnsiString> ListStep(int N, double KHz)
{
    return {std::to_string(N), "Z-D", "Freq(kHz)", FixedText(KHz, KHz < 10 ? 3 : KHz < 100 ? 2 : 1), "Level(V)",
        "1.00", "OFF", "SEQ", "", "", "", "", "", "", "", "", "OFF", "OFF"};
}

void BM_FaultsLateReadingsInListRun(benchmark::State& state)
{
    const int lateMs = static_cast<int>(state.range(0));
    const int steps = 10;
    for (auto _ : state) {
        TBenchWindow w;
        if (!w.ConnectThroughPanel() || !w.Form->Connected) {
            state.SkipWithError("not connected");
            return;
        }
        TLCRForm* f = w.Form.get();
        // The list measurement tab as its title soft key leaves it.
        f->SetPagesEnabled(true);
        f->MainViewTab->SetTabVisible(false);
        f->ListMeasTab->SetTabVisible(true);
        f->ListSetupTab->SetTabVisible(true);
        f->LCRPag->SetActivePage(f->ListMeasTab);
        f->PageId = 7;
        SetListMeasState("Default");
        TestInput::ProcessEvents();
        f->LCRTimer->SetEnabled(false);
        RunFor(100);
        f->ListSetupGrid->SetRowCountEx(steps + 1);
        for (int k = 1; k <= steps; ++k) {
            const auto row = ListStep(k, 1 + (300.0 - 1) * (k - 1) / (steps - 1));
            for (size_t c = 0; c < row.size(); ++c)
                f->ListSetupGrid->SetCellEx(static_cast<int>(c), k, row[c]);
        }
        f->ListStepCount = steps;
        w.MakeReadingsLate(lateMs);
        w.Sim->ClearTranscript();
        // A shadow button takes a press on the face it has drawn.
        TBitmap drawn;
        RenderControl(ButtonControl(f->ListMeasStartBtn), &drawn);
        const std::uint64_t started = ClockMilliseconds();
        TestInput::Click(ButtonControl(f->ListMeasStartBtn));
        const bool ended = RunUntil([&] { return f->TestIdle && !f->LCRTimer->Enabled(); });
        const std::uint64_t took = ClockMilliseconds() - started;
        const std::string file = BenchFolder() + "/list_result.txt";
        WriteListMeasResultFile(file);
        // Records of 18 words; the step's primary value is the tenth, "(null)" when unmeasured.
        int records = 0, measured = 0;
        std::istringstream in(FileBytes(file));
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::vector<std::string> cells;
            for (std::string word; words >> word;)
                cells.push_back(word);
            if (cells.size() != 18 || cells[0] == "Record_No")
                continue;
            ++records;
            measured += cells[9] != "(null)" ? 1 : 0;
        }
        state.SetLabel(AnsiString(ended ? "" : "not ended; ") + w.BoxesAndStatus());
        state.counters["steps_measured"] = measured;
        state.counters["records"] = records;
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
        w.Sim->SetFault(TSimFault::Silence);
        RunProgramMs(static_cast<std::uint64_t>(silentMs));
        const int before = w.Form->LiveLogRecordCount;
        w.Sim->ClearFaults();
        const std::uint64_t back = ClockMilliseconds();
        const bool came = RunUntil([&] { return w.Form->LiveLogRecordCount > before; });
        const std::uint64_t took = ClockMilliseconds() - back;
        state.SetLabel(AnsiString(came ? "" : "no reading came; ") + w.BoxesAndStatus());
        state.counters["ms_to_first_reading"] = static_cast<double>(took);
        state.counters["settle_misses"] = w.Sim->SettleMisses();
        w.EndLog();
    }
}
BENCHMARK(BM_FaultsReadingAfterSilence)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
        // The lines received, a run of equal ones as one with its count.
        AnsiString lines;
        const auto received = w.Sim->Lines();
        for (size_t i = 0; i < received.size();) {
            size_t j = i;
            while (j < received.size() && received[j] == received[i])
                ++j;
            lines += (lines.empty() ? "" : " | ") + std::to_string(j - i) + "x \"" + received[i] + "\"";
            i = j;
        }
        state.SetLabel(lines);
        state.counters["held_ms"] = static_cast<double>(held);
        state.counters["lines_received"] = static_cast<double>(received.size());
        state.counters["confirmed"] = confirmed;
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_FaultsReadBackNeverAnsweredAt1200Bd)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
