#pragma once
// A user who presses Terminate with the display server's mouse while a slow instrument's
// replies come in: every reading's reply 300 ms late, so that the program asks for it
// several times and the later replies come after the reading. For the list run and the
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

// The lines the instrument received, a fetch asked again and again written once.
inline std::vector<AnsiString> FetchesOnce(const std::vector<AnsiString>& Lines)
{
    std::vector<AnsiString> lines;
    for (const AnsiString& l : Lines)
        if (lines.empty() || l != lines.back() || l.rfind("FETC", 0) != 0)
            lines.push_back(l);
    return lines;
}

// One run after another, at real time, with every reading's reply 300 ms late: Terminate is
// pressed at one moment of the third point's exchange in each (asked for once, twice, the
// reading just in, the reading in and a later reply on its way), whether the program waits
// then or not. The key is drawn pressed before anything of a fourth point goes out; once it
// is let go the run ends at that reading: the instrument receives the three points (their
// fetches once) and nothing after them, and Start is shown usable as before the run. AfterEach checks what
// the page kept.
inline void PressTerminateWhileSlowRepliesCome(const TSlowRepliesPage& Page, const std::function<void()>& AfterEach)
{
    // The first point sets everything up, each later one its frequency.
    std::vector<AnsiString> expected{"FUNC Cs-Rs;:FUNC?", "FUNC:MON1 OFF;:FUNC:MON1?", "FUNC:MON2 OFF;:FUNC:MON2?",
        "FREQ 1.000k;:FREQ?", "LEV:VOLT 1.00;:VOLT?", "TRIG", "FETC:IMP?"};
    for (const char* setting : {"FREQ 2.000k;:FREQ?", "FREQ 3.000k;:FREQ?"})
        for (const char* line : {setting, "TRIG", "FETC:IMP?"})
            expected.push_back(line);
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
    const std::string out = TestOutputPath("xdotool.txt");
    const auto user = [&](const char* Action) {
        return WaitExit(Spawn({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y), Action, "1"}, {}, out));
    };
    const auto thirdFetches = [&] {
        const auto lines = Page.Sim->Lines();
        const auto trig = std::find(std::find(lines.begin(), lines.end(), "FREQ 3.000k;:FREQ?"), lines.end(), "TRIG");
        return trig == lines.end() ? 0L : static_cast<long>(std::count(trig, lines.end(), "FETC:IMP?"));
    };
    std::uint64_t readingAt = 0;
    const struct {
        const char* What;
        std::function<bool()> Reached;
    } moments[] = {
        {"the reading asked for once", [&] { return thirdFetches() >= 1 && !Page.ThirdReadingShown(); }},
        {"the reading asked for twice", [&] { return thirdFetches() >= 2 && !Page.ThirdReadingShown(); }},
        {"the reading just in", Page.ThirdReadingShown},
        {"the reading in, a later reply on its way", [&] {
             if (readingAt == 0 && Page.ThirdReadingShown())
                 readingAt = ClockMilliseconds();
             return readingAt != 0 && ClockMilliseconds() >= readingAt + 150;
         }},
    };

    SetClockSpeed(1);
    for (const auto& m : moments) {
        SCOPED_TRACE(m.What);
        readingAt = 0;
        bool pressed = false;
        TBitmap terminateUp;
        const auto pressWhenDue = [&] {
            if (pressed || !m.Reached())
                return;
            pressed = true;
            ScreenPicture(terminate, &terminateUp);
            ASSERT_EQ(user("mousedown"), 0) << ReadBytes(out);
        };
        Page.AtEachProgramWait(pressWhenDue);
        Page.Sim->ClearTranscript();
        Page.StartRun();
        ASSERT_TRUE(Page.RunUntil([&] {
            pressWhenDue();
            return pressed;
        })) << "the moment never came";
        TBitmap shown;
        ASSERT_TRUE(Page.RunUntil([&] {
            ScreenPicture(terminate, &shown);
            return !SamePixels(&shown, &terminateUp);
        })) << "Terminate is never drawn pressed";
        EXPECT_EQ(FetchesOnce(Page.Sim->Lines()), expected) << "sent before Terminate was drawn pressed";
        ASSERT_EQ(user("mouseup"), 0) << ReadBytes(out);
        EXPECT_TRUE(Page.RunUntil(Page.Ended)) << "the run goes on after Terminate";
        // The late replies come in; nothing more goes out.
        const std::uint64_t settled = ClockMilliseconds() + 1500;
        Page.RunUntil([&] { return ClockMilliseconds() >= settled; });
        EXPECT_EQ(FetchesOnce(Page.Sim->Lines()), expected);
        AfterEach();
        TBitmap startAfter;
        ScreenPicture(Page.Start, &startAfter);
        EXPECT_TRUE(SamePixels(&startAfter, &startIdle)) << "Start is not shown usable";
        EXPECT_TRUE(Page.Start->Enabled());
    }
    SetClockSettleHook(nullptr);
}
