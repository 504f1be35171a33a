#pragma once
// A user who presses Terminate with the display server's mouse while a slow instrument's
// replies come in: every reading's reply 300 ms late, each waited for once it is asked for. For the list run and the
// sweep, on a display server (VirtualX.h) with xdotool.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Render.h"
#include "platform/forms/TestInput.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PngData.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"
#include "tools/instrument-sim/InstrumentSim.h"

// A run's page, as the rounds below work it: its points (or steps) measure Cs-Rs at 1, 2, 3, ...
// kHz and 1 V.
struct TSlowRepliesPage {
    TInstrumentSim* Sim = nullptr;
    TControl* Start = nullptr;
    TControl* Terminate = nullptr;
    // Start clicked; the run under way is over; the third point's reading is shown.
    std::function<void()> StartRun;
    std::function<bool()> Ended;
    std::function<bool()> ThirdReadingShown;
    // From now on AtWait runs at every wait of the program, after the instrument settled.
    std::function<void(std::function<void()> AtWait)> AtEachProgramWait;
    // Runs the window's loop until Done, up to the suite's cap.
    std::function<bool(const std::function<bool()>& Done)> RunUntil;
};

// One run after another, at real time, with every reading's reply 300 ms late: Terminate is
// pressed at one moment of the third point's exchange in each (in the read-back of its setting,
// in the wait between that and its TRIG, its reading asked for once, just in), whether the program
// waits then or not; every reading is asked for once. The key is drawn pressed
// before anything more goes out (in the read-back while it still waits), and while it is held
// down nothing goes out either, however many late replies come
// meanwhile; once it is let go the run ends: the instrument receives the third point's setting,
// its TRIG only when that went out before the press, and nothing after them; Start is shown
// usable as before the run. AfterEach checks what the page kept of the points measured. A last
// run, Terminate let go off the button, goes on to its end.
// The lines without the setup check's queries, asked at Start only when the page sat long
// enough without asking anything.
inline std::vector<AnsiString> WithoutSetupCheck(std::vector<AnsiString> Lines)
{
    Lines.erase(std::remove_if(Lines.begin(), Lines.end(),
                               [](const AnsiString& l) { return l == "SYST:RES?" || l == "FUNC?"; }),
                Lines.end());
    return Lines;
}

inline void PressTerminateWhileSlowRepliesCome(const TSlowRepliesPage& Page,
    const std::function<void(int Measured)>& AfterEach)
{
    // The first point sets everything up (the instrument, asked a moment before Start, is not
    // asked whether it still holds the setup); each later one sets its frequency.
    std::vector<AnsiString> upToThirdSetting{"FUNC Cs-Rs;:FUNC?", "FUNC:MON1 OFF;:FUNC:MON1?",
        "FUNC:MON2 OFF;:FUNC:MON2?", "FREQ 1.000k;:FREQ?", "LEV:VOLT 1.00;:VOLT?", "TRIG;:FUNC?",
        "FETC:IMP?",
        "FREQ 2.000k;:FREQ?", "TRIG;:FUNC?", "FETC:IMP?", "FREQ 3.000k;:FREQ?"};
    std::vector<AnsiString> upToThirdReading = upToThirdSetting;
    upToThirdReading.push_back("TRIG;:FUNC?");
    upToThirdReading.push_back("FETC:IMP?");
    TSimFaultSettings slow;
    slow.OnlyFor = "FETC";
    slow.SlowMs = 300;
    Page.Sim->SetFaultSettings(slow);
    Page.Sim->SetFault(TSimFault::Slow);
    TBitmap startIdle;
    ScreenPicture(Page.Start, &startIdle);
    ASSERT_FALSE(startIdle.Empty());
    TControl* terminate = Page.Terminate;
    const TPoint at = TestInput::ShownScreenPoint(terminate, TPoint(terminate->Width() / 2, terminate->Height() / 2));
    const TPoint off = TestInput::ShownScreenPoint(terminate, TPoint(terminate->Width() / 2, terminate->Height() * 3));
    const std::string out = TestOutputPath("xdotool.txt");
    const auto user = [&](const TPoint& Where, const char* Action) {
        return WaitExit(Spawn({"xdotool", "mousemove", std::to_string(Where.x), std::to_string(Where.y), Action, "1"}, {}, out));
    };
    const auto afterThirdSetting = [&](const char* Line) {
        const auto lines = Page.Sim->Lines();
        const auto set = std::find(lines.begin(), lines.end(), "FREQ 3.000k;:FREQ?");
        return set == lines.end() ? -1L : static_cast<long>(std::count(set, lines.end(), Line));
    };
    // The program's waits since the third point's setting went out: the read-back's three,
    // then the measuring time before its TRIG.
    int waitsAfterSetting = 0;
    const int triggerWait = 4;
    const struct {
        const char* What;
        bool AtWait;                 // reached only at a wait of the program
        std::function<bool()> Reached;
        std::uint64_t HeldFirstMs;   // the program's loop runs this long with the clock held, first
        bool Triggered;              // the third point's TRIG went out before the press
    } moments[] = {
        {"in the read-back of its setting", true,
         [&] { return afterThirdSetting("TRIG;:FUNC?") == 0 && waitsAfterSetting == 1; }, 0, false},
        {"in the wait between its setting and its TRIG", true,
         [&] { return afterThirdSetting("TRIG;:FUNC?") == 0 && waitsAfterSetting >= triggerWait; }, 0, false},
        {"the reading asked for once", false,
         [&] { return afterThirdSetting("FETC:IMP?") >= 1 && !Page.ThirdReadingShown(); }, 0, true},
        {"the reading just in", false, Page.ThirdReadingShown, 0, true},
    };

    SetClockSpeed(1);
    for (const auto& m : moments) {
        SCOPED_TRACE(m.What);
        const std::vector<AnsiString>& expected = m.Triggered ? upToThirdReading : upToThirdSetting;
        waitsAfterSetting = 0;
        bool pressed = false;
        // Pressed in the read-back: seen pressed at a later wait of it, the program still waiting.
        bool drawnInReadBack = false;
        TBitmap terminateUp;
        // Time stands still from the moment to the press: no reply comes in between.
        const auto press = [&] {
            pressed = true;
            ScreenPicture(terminate, &terminateUp);
            ASSERT_EQ(user(at, "mousedown"), 0) << ReadBytes(out);
        };
        Page.AtEachProgramWait([&] {
            if (afterThirdSetting("TRIG;:FUNC?") >= 0)
                ++waitsAfterSetting;
            if (pressed && !drawnInReadBack && waitsAfterSetting > 1 && waitsAfterSetting < triggerWait) {
                TBitmap waiting;
                ScreenPicture(terminate, &waiting);
                drawnInReadBack = !SamePixels(&waiting, &terminateUp);
                if (drawnInReadBack) {
                    const std::vector<Byte> png = GraphicToPng(&waiting);
                    WriteBytes(TestOutputPath("terminate-pressed-in-read-back.png"), std::string(png.begin(), png.end()));
                }
            }
            if (!pressed && m.Reached())
                press();
        });
        Page.Sim->ClearTranscript();
        Page.StartRun();
        ASSERT_TRUE(Page.RunUntil([&] {
            if (!pressed && !m.AtWait && m.Reached()) {
                HoldClock(true);
                if (m.HeldFirstMs > 0)
                    TestInput::RunFor(static_cast<int>(m.HeldFirstMs));
                press();
                HoldClock(false);
            }
            return pressed;
        })) << "the moment never came";
        TBitmap shown;
        ASSERT_TRUE(Page.RunUntil([&] {
            ScreenPicture(terminate, &shown);
            return !SamePixels(&shown, &terminateUp);
        })) << "Terminate is never drawn pressed";
        if (&m == &moments[0]) {
            EXPECT_TRUE(drawnInReadBack) << "Terminate is not drawn pressed while the read-back waits";
        }
        EXPECT_EQ(WithoutSetupCheck(Page.Sim->Lines()), expected) << "sent before Terminate was drawn pressed";
        // Held down while the late replies come in, and a while after.
        Page.RunUntil([&] { return Page.Sim->RepliesOnTheirWay() == 0; });
        const std::uint64_t heldUntil = ClockMilliseconds() + 300;
        Page.RunUntil([&] { return ClockMilliseconds() >= heldUntil; });
        EXPECT_EQ(WithoutSetupCheck(Page.Sim->Lines()), expected) << "sent while Terminate was held down";
        ASSERT_EQ(user(at, "mouseup"), 0) << ReadBytes(out);
        EXPECT_TRUE(Page.RunUntil(Page.Ended)) << "the run goes on after Terminate";
        // The late replies come in; nothing more goes out.
        const std::uint64_t settled = ClockMilliseconds() + 1500;
        Page.RunUntil([&] { return ClockMilliseconds() >= settled; });
        EXPECT_EQ(WithoutSetupCheck(Page.Sim->Lines()), expected);
        AfterEach(m.Triggered ? 3 : 2);
        TBitmap startAfter;
        ScreenPicture(Page.Start, &startAfter);
        EXPECT_TRUE(SamePixels(&startAfter, &startIdle)) << "Start is not shown usable";
        EXPECT_TRUE(Page.Start->Enabled());
    }

    // Pressed in the same wait, let go off the button: no click, the run goes on to its end.
    {
        SCOPED_TRACE("let go off the button");
        waitsAfterSetting = 0;
        bool pressed = false;
        Page.AtEachProgramWait([&] {
            if (afterThirdSetting("TRIG;:FUNC?") >= 0)
                ++waitsAfterSetting;
            if (!pressed && afterThirdSetting("TRIG;:FUNC?") == 0 && waitsAfterSetting >= triggerWait) {
                pressed = true;
                ASSERT_EQ(user(at, "mousedown"), 0) << ReadBytes(out);
            }
        });
        Page.Sim->ClearTranscript();
        Page.StartRun();
        ASSERT_TRUE(Page.RunUntil([&] { return pressed; })) << "the moment never came";
        ASSERT_EQ(user(off, "mouseup"), 0) << ReadBytes(out);
        EXPECT_TRUE(Page.RunUntil(Page.Ended)) << "the run never ends";
        const auto lines = Page.Sim->Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "TRIG;:FUNC?"), 5);
        AfterEach(5);
    }
    SetClockSettleHook(nullptr);
}
