#pragma once
// The program's window and the simulated instrument on an in-memory line, for the benchmarks
// that drive the window through the instrument's faults on a fast program clock.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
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
#include "tools/instrument-sim/InstrumentSim.h"

// The port the simulated instrument takes, and the program clock's speed while a window is up.
inline constexpr int kBenchSimPort = 7;
inline constexpr double kBenchClockSpeed = 20;
// Real ms a figure may take at most: a run that never ends is reported, not waited for.
inline constexpr int kRealBoundMs = 170000;

// Runs the window's loop (timers, serial deliveries, posted calls) until Done() or TimeoutMs
// real ms.
inline bool RunUntil(const std::function<bool()>& Done, int TimeoutMs = kRealBoundMs)
{
    return TestInput::RunUntil(Done, TimeoutMs);
}

inline void RunFor(int RealMs) { RunUntil([] { return false; }, RealMs); }

// Runs the loop for Ms of program time.
inline bool RunProgramMs(std::uint64_t Ms)
{
    const std::uint64_t until = ClockMilliseconds() + Ms;
    return RunUntil([until] { return ClockMilliseconds() >= until; });
}

// A list step of 18 cells: Z-D at KHz kHz and 1 V, no limits.
inline std::vector<AnsiString> ListStep(int N, double KHz)
{
    return {std::to_string(N), "Z-D", "Freq(kHz)", FixedText(KHz, KHz < 10 ? 3 : KHz < 100 ? 2 : 1), "Level(V)",
        "1.00", "OFF", "SEQ", "", "", "", "", "", "", "", "", "OFF", "OFF"};
}

// One saved list record: its step, the step's frequency, and its primary value in ohm (NaN
// when the record holds "(null)" or a unit other than ohm's).
struct TSavedRecord {
    int Step = 0;
    double KHz = 0;
    double Ohms = std::numeric_limits<double>::quiet_NaN();
};

// The saved list result's records, and those with a measured value.
struct TSavedSteps {
    int Records = 0;
    int Measured = 0;
    std::vector<TSavedRecord> Steps;
};
inline TSavedSteps SavedListSteps()
{
    const std::string file = BenchFolder() + "/list_result.txt";
    WriteListMeasResultFile(file);
    // Records of 18 words: the step is the third, its frequency (kHz) the seventh, the primary
    // value the tenth ("(null)" when unmeasured) with its unit after it.
    TSavedSteps saved;
    std::istringstream in(FileBytes(file));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> cells;
        for (std::string word; words >> word;)
            cells.push_back(word);
        if (cells.size() != 18 || cells[0] == "Record_No")
            continue;
        ++saved.Records;
        const bool measured = cells[9] != "(null)";
        saved.Measured += measured ? 1 : 0;
        TSavedRecord record;
        record.Step = StrToIntDef(cells[2], 0);
        record.KHz = StrToFloatDef(cells[6], 0);
        const std::string& unit = cells[10];
        const double scale = unit == "ohm" ? 1 : unit == "kohm" ? 1e3 : unit == "Mohm" ? 1e6 : unit == "mohm" ? 1e-3 : 0;
        if (measured && scale != 0)
            record.Ohms = StrToFloatDef(cells[9], std::numeric_limits<double>::quiet_NaN()) * scale;
        saved.Steps.push_back(record);
    }
    return saved;
}

// The program's window and the simulated instrument, set up and taken down as the window
// tests do it: the clock fast, the instrument settled before every wait of the program, every
// box answered from the queue or else recorded and cancelled.
class TBenchWindow {
public:
    // OnSend sees each piece the instrument sends, just before it goes onto the line, and
    // OnReceived each line the instrument takes, all of them however many (the transcript
    // keeps only the latest): both on the simulator's thread.
    explicit TBenchWindow(std::function<void(TSimOptions&)> Tune = {},
        std::function<void(TInstrumentSim&, const AnsiString&)> OnSend = {},
        std::function<void(const AnsiString&)> OnReceived = {})
    {
        EnsureBenchProgram();
        ModalScript::ClearAnswers();
        ModalScript::ClearLog();
        FPreviousHandler = ModalScript::SetUnscriptedHandler([](const TModalRequest&) {});
        SetClockSpeed(kBenchClockSpeed);
        Form = std::make_unique<TLCRForm>(nullptr);
        Form->SetVisible(true);
        TSimOptions options;
        options.Model = "ZVE";
        options.Firmware = "V2.03";
        options.SerialNumber = "ZV25110042";
        if (Tune)
            Tune(options);
        Sim = std::make_unique<TInstrumentSim>(options);
        if (OnSend)
            Sim->OnSend = [sim = Sim.get(), OnSend](const AnsiString& Bytes) { OnSend(*sim, Bytes); };
        if (OnReceived)
            Sim->OnLog = [OnReceived](const AnsiString& Line) {
                // "<< " leads a line taken, "<< (" one lost in a cut or dropped.
                if (Line.rfind("<< ", 0) == 0 && Line.rfind("<< (", 0) != 0)
                    OnReceived(Line.substr(3));
            };
        Sim->StartOnMemoryLine(kBenchSimPort);
        Sim->SettleBeforeProgramWaits([this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
    }

    // From now on AtWait also runs at every timed wait of the program, after the instrument
    // settled, with the clock held: it sees the program as it stands inside a click.
    void AtEachProgramWait(std::function<void()> AtWait)
    {
        SetClockSettleHook([this, AtWait](std::uint64_t Ms) {
            HoldClock(true);
            Sim->SettleForWait(Ms, [this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
            AtWait();
            HoldClock(false);
        });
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
        for (int i = 1; i < kBenchSimPort; ++i)
            TestInput::PressKey(Form->SetComPort, VK_DOWN);
        if (Form->SetComPort->ItemIndex() != kBenchSimPort - 1)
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
    // holds, each as its words (number, primary value, unit, secondary value, ...).
    std::vector<std::vector<std::string>> EndLog()
    {
        Form->LCRTimer->SetEnabled(false);
        const AnsiString path = MapWindowsPath(Form->LiveLogPath);
        Form->LogRunning = 0;
        EndLiveLog();
        // The records follow the column header, each led by its number.
        std::ifstream in(path);
        std::vector<std::vector<std::string>> records;
        bool inResults = false;
        for (std::string line; std::getline(in, line);) {
            if (line.find("Live_Meas_Display_Result") != std::string::npos) {
                inResults = true;
                continue;
            }
            std::istringstream words(line);
            std::vector<std::string> record;
            for (std::string word; words >> word;)
                record.push_back(word);
            long number = 0;
            if (inResults && !record.empty() && std::istringstream(record[0]) >> number)
                records.push_back(record);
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

    // When (program ms) each line starting with Prefix was received.
    std::vector<std::uint64_t> TimesOf(const AnsiString& Prefix) const
    {
        std::vector<std::uint64_t> times;
        for (const TSimLineRecord& r : Sim->Transcript())
            if (r.Text.rfind(Prefix, 0) == 0)
                times.push_back(static_cast<std::uint64_t>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(r.Time.time_since_epoch()).count()));
        return times;
    }

    // The lines received, a run of equal ones as one with its count.
    AnsiString LinesReceived() const
    {
        AnsiString lines;
        const auto received = Sim->Lines();
        for (size_t i = 0; i < received.size();) {
            size_t j = i;
            while (j < received.size() && received[j] == received[i])
                ++j;
            lines += (lines.empty() ? "" : " | ") + std::to_string(j - i) + "x \"" + received[i] + "\"";
            i = j;
        }
        return lines;
    }

    // What the user types into the terminal strip's field, over what it held.
    void TypeIntoStrip(const AnsiString& Text)
    {
        TestInput::Click(Form->mSend);
        TestInput::PressKey(Form->mSend, VK_HOME);
        TestInput::PressKey(Form->mSend, VK_END, ssShift);
        TestInput::TypeText(Form->mSend, Text);
    }

    // The list measurement tab as its title soft key leaves it, the polling stopped.
    void ShowListMeasTab()
    {
        Form->SetPagesEnabled(true);
        Form->MainViewTab->SetTabVisible(false);
        Form->ListMeasTab->SetTabVisible(true);
        Form->ListSetupTab->SetTabVisible(true);
        Form->LCRPag->SetActivePage(Form->ListMeasTab);
        Form->PageId = 7;
        SetListMeasState("Default");
        TestInput::ProcessEvents();
        Form->LCRTimer->SetEnabled(false);
        RunFor(100);
    }

    // The list's steps, one a frequency (kHz).
    void FillListSteps(const std::vector<double>& KHz)
    {
        const int steps = static_cast<int>(KHz.size());
        Form->ListSetupGrid->SetRowCountEx(steps + 1);
        for (int k = 1; k <= steps; ++k) {
            const auto row = ListStep(k, KHz[static_cast<size_t>(k - 1)]);
            for (size_t c = 0; c < row.size(); ++c)
                Form->ListSetupGrid->SetCellEx(static_cast<int>(c), k, row[c]);
        }
        Form->ListStepCount = steps;
    }

    // Start pressed as the user does: a shadow button takes a press on the face it has drawn.
    void StartList()
    {
        TBitmap drawn;
        RenderControl(ButtonControl(Form->ListMeasStartBtn), &drawn);
        TestInput::Click(ButtonControl(Form->ListMeasStartBtn));
    }

    // The boxes shown since the start, and the status bar now.
    AnsiString BoxesAndStatus() const
    {
        AnsiString text;
        for (const TModalRequest& r : ModalScript::Log())
            text += "box \"" + r.Text + "\"; ";
        return text + "status \"" + Form->StatusBar->SimpleText() + "\"";
    }

    // Connected through the panel; else the run is skipped.
    bool Connect(benchmark::State& State)
    {
        if (!ConnectThroughPanel() || !Form->Connected) {
            State.SkipWithError("not connected");
            return false;
        }
        return true;
    }

    // Connected through the panel with the measurement display in front; else the run is
    // skipped.
    bool OnDisplay(benchmark::State& State)
    {
        if (!Connect(State))
            return false;
        ShowMeasurementDisplay();
        return true;
    }

    // Connected through the panel with the list measurement tab in front; else the run is
    // skipped.
    bool OnListMeasTab(benchmark::State& State)
    {
        if (!Connect(State))
            return false;
        ShowListMeasTab();
        return true;
    }

    std::unique_ptr<TLCRForm> Form;
    std::unique_ptr<TInstrumentSim> Sim;
    std::uint64_t OkPressedAt = 0; // program ms

private:
    std::function<void(const TModalRequest&)> FPreviousHandler;
};
