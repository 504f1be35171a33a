#pragma once
// The program's own window against the simulated instrument on a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "components/comm/Sercomm.h"
#include "components/controls/Voduriz.h"
#include "main/Lcr.h"
#include "main/Public.h"
#include "platform/core/Clock.h"
#include "platform/core/Synchronize.h"
#include "platform/forms/Application.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Panel.h"
#include "platform/forms/Timer.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/Menus.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/VirtualKeys.h"
#include "platform/win/Paths.h"
#include "tests/support/ProgramTime.h"
#include "tools/instrument-sim/InstrumentSim.h"

using TestInput::RunUntil;

inline void RunFor(int Ms)
{
    RunUntil([] { return false; }, Ms);
}

// A memo's lines, without the empty one after its last line end.
std::vector<AnsiString> MemoLines(const AnsiString& Text);

// A user who reads every box for Ms real ms before answering it, as a real box keeps the
// window's loop running meanwhile: timers tick and serial events arrive under it. A box that
// comes up under another is read until the first one's time is up. Look, when given, sees
// each box first. Undone when it goes.
class TReadingUser {
public:
    explicit TReadingUser(int Ms, std::function<void(const TModalRequest&)> Look = {})
    {
        FPrevious = ModalScript::SetWhileShown([this, Ms, Look](const TModalRequest& R) {
            if (Look)
                Look(R);
            if (FDepth++ == 0)
                FDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
            RunUntil([this] { return std::chrono::steady_clock::now() >= FDeadline; }, Ms + 1000);
            --FDepth;
        });
    }
    ~TReadingUser() { ModalScript::SetWhileShown(std::move(FPrevious)); }
    TReadingUser(const TReadingUser&) = delete;
    TReadingUser& operator=(const TReadingUser&) = delete;

private:
    std::function<void(const TModalRequest&)> FPrevious;
    std::chrono::steady_clock::time_point FDeadline{};
    int FDepth = 0;
};

// Each new text a field shows, in order, as a user watching it reads them; the field emptied
// between readings is no text of its own.
class TShownTexts {
public:
    explicit TShownTexts(TVodUriz* Field) : FField(Field) {}
    void Look()
    {
        const AnsiString text = FField->GetText();
        if (!text.empty() && (FShown.empty() || FShown.back() != text))
            FShown.push_back(text);
    }
    const std::vector<AnsiString>& Shown() const { return FShown; }

private:
    TVodUriz* FField;
    std::vector<AnsiString> FShown;
};

// The bench port of the tests.
constexpr int kTestPort = 7;
// How much faster than real time the program's waits run.
constexpr double kTestClockSpeed = 20;

class MainWindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();

    void SetUp() override
    {
        // The exchange's fixed waits run fast; the instrument settles before each one (see
        // StartSim), so transcripts stay exact however busy the machine is. Program time keeps
        // to the window's pace, so that how long the program takes is the same at any load.
        SetClockSpeed(kTestClockSpeed);
        SetClockPacedByMainThread(true);
        NewForm();
    }

    void NewForm()
    {
        Form.reset();
        Form = std::make_unique<TLCRForm>(nullptr);
        Form->SetVisible(true);
    }

    void TearDown() override
    {
        SetClockSettleHook(nullptr);
        if (Form)
            Form->LCRTimer->SetEnabled(false);
        if (Sim) {
            EXPECT_EQ(Sim->SettleMisses(), 0) << "the simulated instrument was not done before a wait of the program";
        }
        Form.reset();
        if (Sim)
            Sim->Stop();
        SetClockPacedByMainThread(false);
        SetClockSpeed(1);
    }

    // The instrument on an in-memory line, where every byte arrives as it is written, so the
    // program's waits can run on the fast clock; or on a pseudo-terminal at real time, as a
    // bench instrument behind a real serial device. Either way it has answered what it was
    // sent before each of the program's waits begins.
    enum class TLine { Memory, Pty };
    TInstrumentSim& StartSim(const AnsiString& Model = "ZVE", std::function<void(TSimOptions&)> Tune = {},
        TLine Line = TLine::Memory)
    {
        TSimOptions options;
        options.Model = Model;
        options.Firmware = "V2.03";
        options.SerialNumber = "ZV25110042";
        if (Tune)
            Tune(options);
        Sim = std::make_unique<TInstrumentSim>(options);
        Sim->OnLog = SimLog;
        if (Line == TLine::Pty) {
            SetClockSpeed(1);
            Sim->StartAsPort(kTestPort);
        } else {
            SetClockSpeed(kTestClockSpeed);
            Sim->StartOnMemoryLine(kTestPort);
        }
        // Behind a real device too: the program's fixed waits are the instrument's time to
        // answer, and a loaded machine may not run the simulator within them.
        Sim->SettleBeforeProgramWaits([this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
        return *Sim;
    }

    // Given before StartSim: called from the instrument's thread with every line it takes
    // ("<< line") and every piece it sends (">> bytes"), in its order.
    std::function<void(const AnsiString&)> SimLog;
    // Declared after what SimLog or the instrument's OnSend hold by reference: going out of
    // scope, it stops the instrument, so that its thread never calls them once that is gone
    // (the test's end comes before TearDown's), also where an assertion ends the test early.
    struct TStopsInstrument {
        std::unique_ptr<TInstrumentSim>& Sim;
        ~TStopsInstrument()
        {
            if (Sim)
                Sim->Stop();
        }
    };

    // From now on every timed wait of the program's main thread is recorded in ProgramWaits
    // (its length in program ms), and the instrument is settled before it as StartSim does.
    // AtEachWait, when given, then looks at the program as it stands at the wait.
    void RecordProgramWaits(std::function<void()> AtEachWait = {});
    std::vector<std::uint64_t> ProgramWaits;

    // The status bar holds Text and the screen shows it painted so. One look, the loop not run
    // (as at a wait of the program); where the program may change the text after its paint,
    // the caller waits for this with RunUntil.
    bool StatusBarShows(const AnsiString& Text) const;

    // The user's way in: menu Setting, port, baud rate, Ok.
    void ConnectThroughPanel(int Port = kTestPort, int BaudItem = 4);
    // Moves from the baud rate buttons to the port list and picks the port with the keys.
    void SelectPort(int Port);
    // From now on every reply of the instrument comes LateMs late.
    void MakeEveryReplyLate(int LateMs);
    // A new window and instrument, every reply LateMs late, connected through Setting.
    void ConnectOverALateLink(int LateMs, int BaudItem = 4);

    // A new instrument, connected through Setting, POWER pressed and its first reading shown.
    void StartPoweredOn();
    // The display's function chosen with its field's soft key (1: Cs-Rs).
    void ChooseFunction(int Key);
    // The instrument switched off behind the open port (the line silent) for OffMs of program
    // time, and on again at its own defaults; KeepsResultMode: a model that keeps its result
    // mode through it.
    void SwitchOffAndOn(std::uint64_t OffMs, bool KeepsResultMode = false);

    // A key of the front panel clicked as the user clicks it, the window's loop run after it.
    void ClickKey(TControl* Key);
    // Soft key N (1 to 5) beside the screen.
    void SoftKey(int N);
    // Digits typed on the keypad, without a unit key.
    void KeypadDigits(const char* Digits);

    // What the user types into the terminal strip's field, over what it held.
    void TypeIntoStrip(const AnsiString& Text);

    // Measurement display with the internal trigger, as the POWER key leaves it.
    void ShowMeasurementDisplay(int Function = 4)
    {
        Form->PowerOn = true;
        Form->MeasFunction = Function;
        Form->TrigSource = 1;
        Form->Speed = 3;
        Form->AverageCount = 1;
        Form->PageId = 1;
        ShowPage("Send");
    }

    std::unique_ptr<TLCRForm> Form;
    std::unique_ptr<TInstrumentSim> Sim;
};
