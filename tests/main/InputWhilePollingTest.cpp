// While the measurement display polls (a reading, the range read-back and their waits, one
// after the other at real time), what the user does with the display server's own mouse and
// keys is carried out whole: every letter of a typed command, every click of a key, under the
// arrow cursor.
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Button.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/TestScreen.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/TestOutput.h"
#include "tests/support/VirtualX.h"

namespace {

using Lines = std::vector<AnsiString>;

std::string At(const TPoint& P) { return std::to_string(P.x) + " " + std::to_string(P.y); }

} // namespace

class InputWhilePolling : public MainWindowFixture {
protected:
    void SetUp() override
    {
        if (!OnVirtualX())
            return;
        MainWindowFixture::SetUp();
        StartSim();
        ASSERT_TRUE(TestScreen::WaitExposed(Form.get()));
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        TestInput::Click(Form->PowerBtn);
        ASSERT_TRUE(Form->PowerOn);
        // FAST, in automatic range, at the instrument's own pace.
        Form->Speed = 3;
        ASSERT_GE(Form->RangeCode, 10) << "not in automatic range";
        SetClockSpeed(1);
        Form->MeasDispFunc1ValueSta->SetCaption("");
        ASSERT_TRUE(RunUntil([&] { return !Trim(Form->MeasDispFunc1ValueSta->Caption()).empty(); }));
    }
    void TearDown() override
    {
        if (OnVirtualX())
            MainWindowFixture::TearDown();
    }

    // Runs the window while the user works through Script (xdotool's commands), and a while after.
    void UserDoes(const std::string& Script)
    {
        const pid_t user = Spawn({"sh", "-c", Script}, {}, TestOutputPath("xdotool.txt"));
        ASSERT_GT(user, 0);
        int status = 0;
        RunUntil([&] { return waitpid(user, &status, WNOHANG) == user; }, 30000);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Script;
    }

    // How often the instrument was sent Command.
    long Sent(const AnsiString& Command) const
    {
        const Lines lines = Sim->Lines();
        return static_cast<long>(std::count(lines.begin(), lines.end(), Command));
    }

    // Runs the window while the user works the keys (xdotool's Args), whatever the program does
    // meanwhile, and a while after: how often Command was sent once the user was done. What the
    // program took in before the last key went up may still be on its way to the line a moment after.
    long SentWhenUserIsDone(const std::vector<std::string>& Args, const AnsiString& Command)
    {
        std::atomic<long> done{-1};
        std::atomic<int> userExit{-1};
        std::thread user([&] {
            userExit = WaitExit(Spawn(Args, {}, TestOutputPath("xdotool.txt")));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            done = Sent(Command);
        });
        RunUntil([&] { return done >= 0; });
        RunFor(3000);
        user.join();
        EXPECT_EQ(userExit, 0);
        return done;
    }

    std::vector<AnsiString> PagesSent() const
    {
        std::vector<AnsiString> pages;
        for (const AnsiString& l : Sim->Lines())
            if (l.rfind("DISP:PAGE ", 0) == 0)
                pages.push_back(l);
        return pages;
    }
};

TEST_F(InputWhilePolling, ACommandTypedIntoSendTextReachesTheInstrumentAsTyped)
{
    ON_VIRTUAL_X({"xdotool"});
    const std::string command = "SYST:K1ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?";
    Sim->ClearTranscript();
    UserDoes("xdotool mousemove " + At(TestInput::ShownScreenPoint(Form->mSend, TPoint(20, 10))) +
        " click 1 sleep 0.3 type --delay 25 '" + command + "' && xdotool mousemove " +
        At(TestInput::ShownScreenPoint(Form->btnSend, TPoint(30, 12))) + " click 1");
    ASSERT_TRUE(RunUntil([&] { return Form->mSend->GetText() == command; })) << Form->mSend->GetText();
    const auto sent = [&] {
        Lines commands;
        for (const AnsiString& l : Sim->Lines())
            if (l.rfind("SYST:", 0) == 0)
                commands.push_back(l);
        return commands;
    };
    EXPECT_TRUE(RunUntil([&] { return !sent().empty(); }));
    EXPECT_EQ(sent(), Lines{command});
}

// A typing tool (or a keyboard-wedge reader) lets a key go and presses it again at one moment
// when a letter comes twice; the display server's time then is the same for both, as for a
// held key's repeat. Typed at full speed while the display polls, each command reaches the
// instrument with every doubled letter and digit.
TEST_F(InputWhilePolling, ACommandTypedAtFullSpeedKeepsItsDoubledLetters)
{
    ON_VIRTUAL_X({"xdotool"});
    const std::string command = "SYST:K1000AABBCCDD33EE0?";
    const std::string field = At(TestInput::ShownScreenPoint(Form->mSend, TPoint(20, 10)));
    const std::string send = At(TestInput::ShownScreenPoint(Form->btnSend, TPoint(30, 12)));
    for (const char* delay : {"0", "1", "0", "1", "0", "1"}) {
        SCOPED_TRACE(std::string("typed at ") + delay + " ms a key");
        Form->mSend->SetText("");
        Sim->ClearTranscript();
        UserDoes("xdotool mousemove " + field + " click 1 sleep 0.2 type --delay " + delay + " '" + command +
            "' && xdotool mousemove " + send + " click 1");
        Lines sent;
        ASSERT_TRUE(RunUntil([&] {
            sent.clear();
            for (const AnsiString& l : Sim->Lines())
                if (l.rfind("SYST:", 0) == 0)
                    sent.push_back(l);
            return !sent.empty();
        }, 5000)) << "nothing sent; the field shows " << Form->mSend->GetText();
        EXPECT_EQ(sent, Lines{command});
        EXPECT_EQ(Form->mSend->GetText(), command);
    }
}

// Soft key 1 leads from the measurement display to its set-up page and back: after 20 clicks
// the instrument was sent 20 pages in turn, and the measurement display is in front again.
TEST_F(InputWhilePolling, EverySingleClickOnASoftKeyIsCarriedOutUnderTheArrow)
{
    ON_VIRTUAL_X({"xdotool"});
    std::vector<TCursor> cursors;
    RecordProgramWaits([&] { cursors.push_back(TestInput::ShownCursor(Form.get())); });
    RunFor(1000);
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(std::count(cursors.begin(), cursors.end(), crDefault), static_cast<long>(cursors.size()))
        << "the cursor over the polling window changed";
    EXPECT_EQ(TestInput::ShownCursor(Form.get()), crDefault);

    Sim->ClearTranscript();
    UserDoes("xdotool mousemove " + At(TestInput::ShownScreenPoint(Form->View1Btn,
        TPoint(Form->View1Btn->Width() / 2, Form->View1Btn->Height() / 2))) + " click --repeat 20 --delay 120 1");
    ASSERT_TRUE(RunUntil([&] { return PagesSent().size() >= 20; })) << PagesSent().size();
    RunFor(500);
    const std::vector<AnsiString> pages = PagesSent();
    ASSERT_EQ(pages.size(), 20u);
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], i % 2 == 0 ? "DISP:PAGE MSET" : "DISP:PAGE MEAS") << i;
    EXPECT_EQ(Form->PageId, 1);
    // And it polls on.
    Form->MeasDispFunc1ValueSta->SetCaption("");
    EXPECT_TRUE(RunUntil([&] { return !Trim(Form->MeasDispFunc1ValueSta->Caption()).empty(); }));
    EXPECT_EQ(std::count(cursors.begin(), cursors.end(), crDefault), static_cast<long>(cursors.size()));
}

// Enter held down for 2 s on the focused Send button while the display polls: its repeats send
// the command while the key is held (each folded into one while the program waits), and
// nothing is sent once the key is let go.
TEST_F(InputWhilePolling, AKeyHeldOnSendSendsNothingAfterItIsLetGo)
{
    ON_VIRTUAL_X({"xdotool"});
    const AnsiString command = "SYST:HELD?";
    Form->mSend->SetText(command);
    ASSERT_EQ(Form->mSend->GetText(), command);
    Sim->ClearTranscript();
    // A click on Send gives it the focus (and sends once), then Enter goes down on it and up
    // again 2 s later.
    const TPoint send = TestInput::ShownScreenPoint(Form->btnSend, TPoint(30, 12));
    const long atRelease = SentWhenUserIsDone({"xdotool", "mousemove", std::to_string(send.x), std::to_string(send.y),
        "click", "1", "sleep", "0.5", "keydown", "Return", "sleep", "2", "keyup", "Return"}, command);
    EXPECT_EQ(Form->ActiveControl(), Form->btnSend);
    EXPECT_EQ(Sent(command), atRelease) << "sent after the key was let go";
    // The click, the key going down, and the repeats seen while it was held.
    EXPECT_GE(atRelease, 3);
}

// Enter goes down in another program's box, which closes at once and hands the keys back to
// the window, Send focused, while the key stays down: the program never sees it go down. Held
// past the repeat delay, its repeats act as a held key's do (each folded into one while the
// program waits), and nothing is sent once it is let go; let go with no repeat (the display
// server's repeat off, however slow the machine), it sends nothing. Either way Enter pressed on
// Send afterwards sends once.
TEST_F(InputWhilePolling, AKeyHeldInFromAnotherWindowSendsNothingAfterItIsLetGo)
{
    ON_VIRTUAL_X({"xdotool", "xset"});
    const AnsiString command = "SYST:HELD?";
    Form->mSend->SetText(command);
    struct Case {
        const char* Keys; // the user's, a shell's line
        bool Repeats;
    };
    for (const Case c : {Case{"xdotool keydown Return sleep 2 keyup Return", true},
             Case{"xset r off && xdotool keydown Return sleep 0.3 keyup Return && xset r on", false}}) {
        SCOPED_TRACE(c.Keys);
        Form->btnSend->SetFocus();
        TestInput::ActivateWindow(Form.get());
        Sim->ClearTranscript();
        const std::string ready = TestOutputPath("other-box-ready");
        std::filesystem::remove(ready);
        const pid_t box = ShowOtherProgramBox(ready, TestOutputPath("other-box.txt"));
        ASSERT_GT(box, 0);
        ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(ready); }));
        const long atRelease = SentWhenUserIsDone({"sh", "-c", c.Keys}, command);
        EXPECT_EQ(WaitExit(box), 0);
        EXPECT_EQ(Form->ActiveControl(), Form->btnSend);
        EXPECT_EQ(Sent(command), atRelease) << "sent after the key was let go";
        if (c.Repeats)
            EXPECT_GE(atRelease, 1);
        else
            EXPECT_EQ(atRelease, 0);
        UserDoes("xdotool key Return");
        EXPECT_TRUE(RunUntil([&] { return Sent(command) > atRelease; }));
        RunFor(1000);
        EXPECT_EQ(Sent(command), atRelease + 1);
    }
}
