// POWER and Setting Ok hold the window through seconds of exchanges: meanwhile the window stays
// painted, says what it does, shows the hour-glass, and what the user does is not carried out.
#include <algorithm>
#include <chrono>
#include <fstream>

#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Image.h"
#include "platform/forms/Render.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestScreen.h"
#include "platform/graphics/PngData.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestOutput.h"
#include "tests/support/VirtualX.h"
#include "tools/instrument-sim/SimFaults.h"

namespace {

using Lines = std::vector<AnsiString>;

const AnsiString ConnectedStatus = " Serial No: ZV25110042  /  FW Version: V2.03  /  Com Port: 7  /  Baud Rate: 115200";

// The lines up to the first reading asked for.
Lines BeforeFirstFetch(Lines L)
{
    L.erase(std::find_if(L.begin(), L.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; }), L.end());
    return L;
}

void SavePng(TBitmap* Picture, const std::string& Name)
{
    const std::vector<Byte> png = GraphicToPng(Picture);
    std::ofstream(TestOutputPath(Name), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

} // namespace

class BusySequence : public MainWindowFixture {
public:
    // The two sequences: each starts from what comes before it at the bench.
    struct TSequence {
        const char* Name;
        bool ConnectFirst;
        void (BusySequence::*Run)();
    };
    void Power() { TestInput::Click(Form->PowerBtn); }
    void SettingOk() { ConnectThroughPanel(); }

protected:

    void Prepare(const TSequence& S)
    {
        NewForm();
        StartSim();
        if (S.ConnectFirst) {
            ConnectThroughPanel();
            ASSERT_TRUE(Form->Connected);
        }
        Sim->ClearTranscript();
    }

    // What the window showed at one of the program's waits.
    struct TAtWait {
        AnsiString Status;
        bool Painted;
        TCursor Cursor;
    };
    std::vector<TAtWait> Seen;
    void WatchEachWait(std::function<void()> Also = {})
    {
        Seen.clear();
        RecordProgramWaits([this, Also] {
            const AnsiString status = Form->StatusBar->SimpleText();
            Seen.push_back({status, StatusBarShows(status), TestInput::ShownCursor(Form.get())});
            if (Also)
                Also();
        });
    }
    // The status bar's texts at the waits, each once in its order.
    std::vector<AnsiString> Notices() const
    {
        std::vector<AnsiString> n;
        for (const TAtWait& w : Seen)
            if (n.empty() || n.back() != w.Status)
                n.push_back(w.Status);
        return n;
    }
};

// POWER names each setting it sends and counts them to the last; Setting Ok names the port it
// connects on until its last setting is confirmed. A setting the instrument does not confirm is
// named beside the count from then on, and alone at the end. The texts are on the screen,
// under the hour-glass.
TEST_F(BusySequence, TheStatusBarSaysWhatTheSequenceDoesUnderTheHourGlass)
{
    const char* settings[] = {"page", "trigger source", "frequency", "automatic LCZ", "ALC", "function", "level",
        "range", "speed", "source resistance", "bias", "trigger delay", "averaging", "monitor 1", "monitor 2",
        "nominal value", "comparator", "comparator mode", "bins", "auxiliary bin", "beep", "open limit",
        "trigger source", "page"};
    const AnsiString frequency = "The instrument did not confirm the frequency (FREQ 1.000k)";
    const AnsiString handshake = "The instrument did not confirm the handshake (SYST:SHAK OFF)";
    const auto tries = [](const AnsiString& What) {
        std::vector<AnsiString> t;
        for (int n = 2; n <= 5; ++n)
            t.push_back(" Waiting for the instrument to confirm " + What + ": try " + std::to_string(n) + " of 5 ");
        return t;
    };
    // The set-up's steps; step Failing (0: none) tried five times, the steps after it with the
    // notice beside them.
    const auto powerSteps = [&](size_t Failing, const AnsiString& Notice, const AnsiString& What) {
        std::vector<AnsiString> steps;
        for (size_t i = 0; i < std::size(settings); ++i) {
            steps.push_back(" Setting up the instrument: step " + std::to_string(i + 1) + " of 24, the " +
                settings[i] + (Failing && i + 1 > Failing ? "  /  " + Notice : AnsiString()) + " ");
            if (i + 1 == Failing)
                for (const AnsiString& t : tries(What))
                    steps.push_back(t);
        }
        return steps;
    };
    const auto connecting = [&](const AnsiString& Notice, const AnsiString& What) {
        std::vector<AnsiString> n{" Connecting to the instrument on COM7 "};
        if (!Notice.empty()) {
            for (const AnsiString& t : tries(What))
                n.push_back(t);
            n.push_back(" Connecting to the instrument on COM7  /  " + Notice + " ");
        }
        return n;
    };
    const struct {
        TSequence Sequence;
        const char* NotConfirmed; // the query whose replies the instrument spoils, five times
        std::vector<AnsiString> Notices;
        AnsiString After; // empty: the status bar as before POWER
    } cases[] = {
        {{"POWER", true, &BusySequence::Power}, "", powerSteps(0, "", ""), ""},
        {{"POWER, the frequency not confirmed", true, &BusySequence::Power}, "FREQ",
            powerSteps(3, frequency, "the frequency (FREQ 1.000k)"), " " + frequency + " "},
        {{"Setting Ok", false, &BusySequence::SettingOk}, "", connecting("", ""), ConnectedStatus},
        {{"Setting Ok, the handshake not confirmed", false, &BusySequence::SettingOk}, "SYST:SHAK",
            connecting(handshake, "the handshake (SYST:SHAK OFF)"), " " + handshake + " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sequence.Name);
        Prepare(c.Sequence);
        if (*c.NotConfirmed) {
            TSimFaultSettings spoilt;
            spoilt.OnlyFor = c.NotConfirmed;
            Sim->SetFaultSettings(spoilt);
            Sim->SetFault(TSimFault::Garbage, 5);
        }
        const AnsiString before = Form->StatusBar->SimpleText();
        WatchEachWait();
        (this->*c.Sequence.Run)();
        SetClockSettleHook(nullptr);
        ASSERT_FALSE(Seen.empty());
        EXPECT_EQ(Notices(), c.Notices);
        for (const TAtWait& w : Seen)
            EXPECT_EQ(w.Cursor, crHourGlass) << w.Status;
        // Each text was on the screen while it stood (the program's own notices from their
        // first wait on).
        for (const AnsiString& n : c.Notices)
            EXPECT_TRUE(std::any_of(Seen.begin(), Seen.end(), [&](const TAtWait& w) { return w.Status == n && w.Painted; }))
                << n;
        // Done: the arrow again, and the status bar as it was, the connection now made, or
        // what was not confirmed.
        EXPECT_EQ(TestInput::ShownCursor(Form.get()), crDefault);
        EXPECT_EQ(Form->StatusBar->SimpleText(), c.After.empty() ? before : c.After);
        Sim->ClearFaults();
    }
}

// A press of POWER while POWER or Setting Ok runs is not carried out, then or after: the
// instrument receives what it receives without the press, stays in remote operation and
// keeps sending readings to the screen.
TEST_F(BusySequence, APowerPressWhileASequenceRunsIsNotCarriedOut)
{
    const TSequence sequences[] = {{"POWER", true, &BusySequence::Power}, {"Setting Ok", false, &BusySequence::SettingOk}};
    for (const TSequence& s : sequences) {
        SCOPED_TRACE(s.Name);
        Prepare(s);
        (this->*s.Run)();
        const Lines alone = BeforeFirstFetch(Sim->Lines());
        ASSERT_FALSE(alone.empty());

        Prepare(s);
        int waits = 0;
        bool pressed = false;
        RecordProgramWaits([&] {
            // Half-way through, as the user grows impatient.
            if (++waits == 3) {
                TestInput::Click(Form->PowerBtn);
                pressed = true;
            }
        });
        (this->*s.Run)();
        SetClockSettleHook(nullptr);
        ASSERT_TRUE(pressed);
        RunFor(300);
        const Lines sent = Sim->Lines();
        EXPECT_EQ(BeforeFirstFetch(sent), alone);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "SYST:KEYLOCK OFF"), 0);
        if (s.ConnectFirst) {
            // Remote operation goes on: readings keep coming to the screen.
            EXPECT_TRUE(Form->PowerOn);
            EXPECT_TRUE(Form->LockCompIma->Visible());
            Form->MeasDispFunc1ValueSta->SetCaption("");
            EXPECT_TRUE(RunUntil([&] { return !Trim(Form->MeasDispFunc1ValueSta->Caption()).empty(); }));
        } else {
            EXPECT_TRUE(Form->Connected);
            EXPECT_FALSE(Form->PowerOn);
            EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);
        }
    }
}

// On a display server: another window taken away from over the front panel while POWER runs
// leaves no hole, and a real click on POWER meanwhile does not hand the instrument back.
class BusySequenceOnScreen : public BusySequence {
protected:
    void SetUp() override
    {
        if (OnVirtualX())
            BusySequence::SetUp();
    }
    void TearDown() override
    {
        if (OnVirtualX())
            BusySequence::TearDown();
    }
};

TEST_F(BusySequenceOnScreen, AWindowTakenAwayDuringPowerIsPaintedAtOnceAndAClickIsDropped)
{
    ON_VIRTUAL_X({"xdotool"});
    const TColor cover = RGB(255, 0, 255);
    StartSim();
    ASSERT_TRUE(TestScreen::WaitExposed(Form.get()));
    RunFor(200);
    ConnectThroughPanel();
    ASSERT_TRUE(Form->Connected);
    RunFor(200);
    TBitmap panel;
    ScreenPicture(Form->MainPanel, &panel);
    ASSERT_FALSE(panel.Empty());
    ASSERT_EQ(InkOf(&panel, cover).Width(), 0) << "the panel itself shows the cover's colour";
    const TPoint at = TestInput::ShownScreenPoint(Form->MainPanel, TPoint(0, 0));
    const TRect area(at.x, at.y, at.x + Form->MainPanel->Width(), at.y + Form->MainPanel->Height());
    const TPoint power = TestInput::ShownScreenPoint(Form->PowerBtn,
        TPoint(Form->PowerBtn->Width() / 2, Form->PowerBtn->Height() / 2));

    Sim->ClearTranscript();
    using Clock = std::chrono::steady_clock;
    int waits = 0;
    // The program's own time since the window went: the test's looks at the waits left out.
    Clock::duration programTime{};
    Clock::time_point lookEnded{};
    long long paintedAfterMs = -1;
    bool clicked = false;
    TCursor cursor = crDefault;
    AnsiString status;
    const auto look = [&] {
        if (waits == 4) {
            ASSERT_TRUE(TestScreen::ExposeUnder(area, cover));
            return;
        }
        if (waits >= 5 && paintedAfterMs < 0) {
            TBitmap shown;
            ScreenPicture(Form->MainPanel, &shown);
            if (InkOf(&shown, cover).Width() == 0) {
                paintedAfterMs = std::chrono::duration_cast<std::chrono::milliseconds>(programTime).count();
                cursor = TestInput::ShownCursor(Form.get());
                status = Form->StatusBar->SimpleText();
            }
            // What the user sees: at once after the window went, and once painted.
            if (waits == 5 || paintedAfterMs >= 0) {
                TBitmap screen;
                TestScreen::Grab(&screen);
                SavePng(&screen, paintedAfterMs >= 0 ? "power-under-way-on-screen.png" : "power-uncovered-first-look.png");
            }
        }
        if (waits == 8) {
            // The user presses POWER again, with the display server's own mouse.
            const std::string out = TestOutputPath("xdotool.txt");
            ASSERT_EQ(WaitExit(Spawn(XdotoolClick(power.x, power.y), {}, out)), 0);
            clicked = true;
        }
    };
    RecordProgramWaits([&] {
        if (++waits > 4)
            programTime += Clock::now() - lookEnded;
        look();
        lookEnded = Clock::now();
    });
    TestInput::Click(Form->PowerBtn);
    SetClockSettleHook(nullptr);
    // Painted within a fraction of a second, while POWER still ran, under the hour-glass and
    // with the set-up's step on the status bar.
    EXPECT_GE(paintedAfterMs, 0) << "the front panel was left unpainted until POWER ended";
    EXPECT_LT(paintedAfterMs, 500);
    EXPECT_EQ(cursor, crHourGlass);
    EXPECT_EQ(status.rfind(" Setting up the instrument: step ", 0), 0u) << status;
    ASSERT_TRUE(clicked);

    // The click is not carried out afterwards: remote operation and its readings go on.
    RunFor(500);
    const Lines sent = Sim->Lines();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "SYST:KEYLOCK OFF"), 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "DISP:PAGE MEAS"), 2);
    EXPECT_TRUE(Form->PowerOn);
    Form->MeasDispFunc1ValueSta->SetCaption("");
    EXPECT_TRUE(RunUntil([&] { return !Trim(Form->MeasDispFunc1ValueSta->Caption()).empty(); }));
    EXPECT_EQ(TestInput::ShownCursor(Form.get()), crDefault);
}
