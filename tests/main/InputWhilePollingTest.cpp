// While the measurement display polls (a reading, the range read-back and their waits, one
// after the other at real time), what the user does with the display server's own mouse and
// keys is carried out whole: every letter of a typed command, every click of a key, under the
// arrow cursor.
#include <sys/wait.h>

#include <algorithm>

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
    ASSERT_TRUE(RunUntil([&] { return Form->mSend->GetText() == command; }, 3000)) << Form->mSend->GetText();
    const auto sent = [&] {
        Lines commands;
        for (const AnsiString& l : Sim->Lines())
            if (l.rfind("SYST:", 0) == 0)
                commands.push_back(l);
        return commands;
    };
    EXPECT_TRUE(RunUntil([&] { return !sent().empty(); }, 3000));
    EXPECT_EQ(sent(), Lines{command});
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
    ASSERT_TRUE(RunUntil([&] { return PagesSent().size() >= 20; }, 10000)) << PagesSent().size();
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
