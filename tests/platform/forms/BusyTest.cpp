// The program holding its thread. During a wait the user's input stays queued and is carried
// out after the exchange, in its order; during a sequence the user is told about it is not
// carried out, then or after, and the hour-glass shows, except under a box the user must answer.
// Timers and queued calls wait as for a blocked thread either way.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"

#include "platform/core/Synchronize.h"
#include "platform/forms/Busy.h"
#include "platform/forms/Button.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/Render.h"
#include "platform/forms/Screen.h"
#include "platform/forms/SpeedButton.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/Timer.h"
#include "platform/forms/VirtualKeys.h"
#include "platform/forms/TestScreen.h"
#include "platform/win/Timing.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"

namespace {

class BusyForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetBounds(0, 0, 300, 200);
        button->SetParent(&form);
        button->SetBounds(10, 10, 80, 25);
        edit->SetParent(&form);
        edit->SetBounds(10, 50, 120, 22);
        button->OnClick = [this](TObject*) { done.push_back("click"); };
        edit->OnKeyDown = [this](TObject*, Word& k, TShiftState) { done.push_back("key " + std::to_string(k)); };
        if (OnVirtualX())
            form.SetBounds(100, 100, 300, 200);
        form.Show();
        edit->SetFocus();
        TestInput::ProcessEvents();
    }
    void TearDown() override
    {
        SetClockSettleHook(nullptr);
        ModalScript::ClearAnswers();
    }
    // An exchange of the program: a command's wait and its read-back's waits.
    void Exchange()
    {
        for (int i = 0; i < 3; ++i)
            Sleep(10);
    }

    TForm form{nullptr};
    TButton* button = new TButton(&form);
    TEdit* edit = new TEdit(&form);
    std::vector<std::string> done;
};

} // namespace

TEST_F(BusyForm, ClicksAndKeysMadeWhileBusyAreNotCarriedOutThenOrAfter)
{
    {
        TBusyScope busy;
        Sleep(5);
        TestInput::PressKey(edit, 'A');
        TestInput::Click(button);
        Sleep(5);
    }
    TestInput::ProcessEvents();
    EXPECT_EQ(done, std::vector<std::string>{});
    EXPECT_EQ(form.ActiveControl(), edit);
    // Free again: the user's input is carried out.
    TestInput::PressKey(edit, 'A');
    TestInput::Click(button);
    EXPECT_EQ(done, (std::vector<std::string>{"key 65", "click"}));
}

TEST_F(BusyForm, TimersAndQueuedCallsWaitTillTheSequenceEndsThenTheTimerTicksOnce)
{
    TTimer timer(nullptr);
    timer.SetInterval(5);
    int ticks = 0, calls = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    {
        TBusyScope busy;
        QueueOnMainThread([&] { ++calls; });
        // Ten intervals, waited as the exchange waits.
        for (int i = 0; i < 10; ++i)
            Sleep(5);
        EXPECT_EQ(ticks, 0);
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(ticks, 0);
    timer.SetInterval(1000);
    TestInput::RunFor(20);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(BusyForm, TheHourGlassShowsWhileBusyButNotUnderABox)
{
    Screen->SetCursor(crCross);
    TCursor underBox = crNone;
    bool busyUnderBox = true;
    int clicksUnderBox = 0;
    auto before = ModalScript::SetWhileShown([&](const TModalRequest&) {
        underBox = TestInput::ShownCursor(&form);
        busyUnderBox = ProgramBusy();
        // The user can work the window while reading the box.
        TestInput::Click(button);
        clicksUnderBox = static_cast<int>(done.size());
    });
    {
        TBusyScope busy;
        EXPECT_EQ(TestInput::ShownCursor(&form), crHourGlass);
        ModalScript::AnswerButton(IDOK);
        ShowMessageBox("Line lost", "Warning", MB_OK);
        EXPECT_EQ(TestInput::ShownCursor(&form), crHourGlass);
    }
    ModalScript::SetWhileShown(before);
    EXPECT_EQ(underBox, crCross);
    EXPECT_FALSE(busyUnderBox);
    EXPECT_EQ(clicksUnderBox, 1);
    // The cursor the program set comes back.
    EXPECT_EQ(TestInput::ShownCursor(&form), crCross);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(TestInput::ShownCursor(&form), crDefault);
}

// An exchange without a scope of its own is a run of single waits: a tick owed at the end of
// one must not come in the next, between a command and its read-back.
TEST_F(BusyForm, ATickOwedByOneWaitComesAfterTheExchangeNotInItsNextWait)
{
    TTimer timer(nullptr);
    timer.SetInterval(5);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    for (int i = 0; i < 4; ++i)
        Sleep(10);
    EXPECT_EQ(ticks, 0);
    timer.SetInterval(1000);
    TestInput::RunFor(20);
    EXPECT_EQ(ticks, 1);
}

// As a blocked thread's queue keeps them: what the user does while the program waits is
// carried out once the exchange is done, each exactly once, in the order made; the cursor
// stays the arrow.
TEST_F(BusyForm, ClicksAndKeysMadeDuringAWaitAreCarriedOutAfterTheExchangeInTheirOrder)
{
    button->OnKeyDown = edit->OnKeyDown;
    std::vector<TCursor> cursors;
    int waits = 0;
    SetClockSettleHook([&](std::uint64_t) {
        cursors.push_back(TestInput::ShownCursor(&form));
        TestInput::PressKeyOnForm(&form, static_cast<Word>('A' + waits++));
        TestInput::Click(button);
    });
    Exchange();
    SetClockSettleHook(nullptr);
    EXPECT_EQ(done, std::vector<std::string>{}) << "carried out in the middle of the exchange";
    TestInput::ProcessEvents();
    EXPECT_EQ(done, (std::vector<std::string>{"key 65", "click", "key 66", "click", "key 67", "click"}));
    EXPECT_EQ(cursors, std::vector<TCursor>(3, crDefault));
    // The clicks took the focus to the button, as they would have at once.
    EXPECT_EQ(form.ActiveControl(), button);
    TestInput::ProcessEvents();
    EXPECT_EQ(done.size(), 6u);
}

// A wait the user is shown: the hour-glass over it, and the clicks made meanwhile carried out
// afterwards as for any wait, not thrown away as under a sequence.
TEST_F(BusyForm, AWaitTheUserIsShownShowsTheHourGlassAndKeepsTheClicksForAfterwards)
{
    std::vector<TCursor> cursors;
    SetClockSettleHook([&](std::uint64_t) {
        cursors.push_back(TestInput::ShownCursor(&form));
        TestInput::Click(button);
    });
    {
        TBusyPointer shown;
        Exchange();
    }
    SetClockSettleHook(nullptr);
    EXPECT_EQ(cursors, std::vector<TCursor>(3, crHourGlass));
    EXPECT_EQ(TestInput::ShownCursor(&form), crDefault);
    TestInput::ProcessEvents();
    EXPECT_EQ(done, (std::vector<std::string>{"click", "click", "click"}));
}

// The same with the display server's own keys and clicks, made while an exchange runs its
// waits: the text arrives whole, and every click counts.
TEST_F(BusyForm, TheDisplayServersInputMadeDuringWaitsIsCarriedOutWhole)
{
    ON_VIRTUAL_X({"xdotool"});
    ASSERT_TRUE(TestScreen::WaitExposed(&form));
    TestInput::ActivateWindow(&form);
    edit->SetFocus();
    TestInput::ProcessEvents();
    std::string typed;
    edit->OnKeyPress = [&](TObject*, char& c) { typed += c; };
    const TPoint inEdit = TestInput::ShownScreenPoint(edit, TPoint(5, 5));
    const TPoint onButton = TestInput::ShownScreenPoint(button, TPoint(40, 12));
    const std::string text = "SYST:K1ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?";
    const pid_t user = Spawn({"sh", "-c", "xdotool mousemove " + std::to_string(inEdit.x) + " " +
        std::to_string(inEdit.y) + " type --delay 15 '" + text + "' && xdotool mousemove " +
        std::to_string(onButton.x) + " " + std::to_string(onButton.y) + " click --repeat 5 --delay 40 1"},
        {}, TestOutputPath("xdotool.txt"));
    ASSERT_GT(user, 0);
    // Exchanges one after the other until the user is done.
    int status = 0;
    while (waitpid(user, &status, WNOHANG) == 0)
        Exchange();
    Exchange();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(typed, "");
    // Free again: the window system's queue is read.
    for (int i = 0; i < 50 && std::count(done.begin(), done.end(), "click") < 5; ++i)
        TestInput::RunFor(20);
    TestInput::RunFor(100);
    EXPECT_EQ(typed, text);
    EXPECT_EQ(edit->Text(), text);
    EXPECT_EQ(std::count(done.begin(), done.end(), "click"), 5);
}

// A click is carried out where it landed when the user made it. The user clicks a first key,
// then a second one that is greyed or hidden at that moment, both while the program waits;
// the first key's click makes the second one live. Carried out after the exchange, the first
// click is done, and the second does nothing, although its key is live by then; a live second
// key takes its click once. Neither key is left drawn pressed. Windowed and painted keys, with
// the platform's test input and with the display server's own mouse.
class BusyAim : public BusyForm {
protected:
    enum class TAtPress { Greyed, Hidden, Live };
    enum class TInput { Platform, DisplayServer };

    void Check(TAtPress State, TControl* First, TControl* Second, TInput Input)
    {
        std::vector<std::string> clicks;
        First->OnClick = [&](TObject*) {
            clicks.push_back("first");
            Second->SetEnabled(true);
            Second->SetVisible(true);
        };
        Second->OnClick = [&](TObject*) { clicks.push_back("second"); };
        TBitmap firstIdle, secondIdle;
        RenderControl(First, &firstIdle);
        RenderControl(Second, &secondIdle);
        const auto centre = [](TControl* c) {
            return TestInput::ShownScreenPoint(c, TPoint(c->Width() / 2, c->Height() / 2));
        };
        const TPoint first = centre(First), second = centre(Second);
        Second->SetEnabled(State != TAtPress::Greyed);
        Second->SetVisible(State != TAtPress::Hidden);
        TestInput::ProcessEvents();

        int waits = 0;
        SetClockSettleHook([&](std::uint64_t) {
            if (waits++ != 0)
                return;
            if (Input == TInput::Platform) {
                TestInput::Click(First);
                TestInput::Click(Second);
                return;
            }
            // The clicks reach the program in this wait, which takes them in.
            const std::string out = TestOutputPath("xdotool.txt");
            ASSERT_EQ(WaitExit(Spawn({"xdotool", "mousemove", std::to_string(first.x), std::to_string(first.y), "click",
                "1", "mousemove", std::to_string(second.x), std::to_string(second.y), "click", "1"}, {}, out)), 0)
                << ReadBytes(out);
        });
        Sleep(200);
        Sleep(10);
        SetClockSettleHook(nullptr);
        EXPECT_EQ(clicks, std::vector<std::string>{}) << "carried out in the middle of the exchange";
        for (int i = 0; i < 20 && clicks.empty(); ++i)
            TestInput::RunFor(20);
        TestInput::RunFor(100);
        const std::vector<std::string> expected = State == TAtPress::Live
            ? std::vector<std::string>{"first", "second"} : std::vector<std::string>{"first"};
        EXPECT_EQ(clicks, expected);
        ASSERT_TRUE(Second->Enabled() && Second->Visible());
        // Drawn as before, the focus given back to where it was.
        edit->SetFocus();
        TestInput::ProcessEvents();
        TBitmap firstAfter, secondAfter;
        RenderControl(First, &firstAfter);
        RenderControl(Second, &secondAfter);
        EXPECT_TRUE(SamePixels(&firstAfter, &firstIdle)) << "the first key is drawn otherwise";
        EXPECT_TRUE(SamePixels(&secondAfter, &secondIdle)) << "the second key is drawn otherwise";
        First->OnClick = nullptr;
        Second->OnClick = nullptr;
    }

    void CheckAll(TInput Input)
    {
        TButton* first = button;
        TButton* windowed = new TButton(&form);
        windowed->SetParent(&form);
        windowed->SetBounds(110, 10, 80, 25);
        windowed->SetCaption("Start");
        TSpeedButton* painted = new TSpeedButton(&form);
        painted->SetParent(&form);
        painted->SetBounds(200, 10, 80, 25);
        painted->SetCaption("Start");
        TestInput::ProcessEvents();
        const struct {
            const char* Name;
            TAtPress State;
        } states[] = {{"greyed at the press", TAtPress::Greyed}, {"hidden at the press", TAtPress::Hidden},
            {"live at the press", TAtPress::Live}};
        for (TControl* second : std::initializer_list<TControl*>{windowed, painted})
            for (const auto& s : states) {
                SCOPED_TRACE(std::string(second == windowed ? "windowed key, " : "painted key, ") + s.Name);
                Check(s.State, first, second, Input);
            }
    }
};

TEST_F(BusyAim, AClickMadeDuringAWaitIsCarriedOutOnlyWhereItLanded)
{
    CheckAll(TInput::Platform);
}

TEST_F(BusyAim, TheDisplayServersClickMadeDuringAWaitIsCarriedOutOnlyWhereItLanded)
{
    ON_VIRTUAL_X({"xdotool"});
    ASSERT_TRUE(TestScreen::WaitExposed(&form));
    TestInput::ActivateWindow(&form);
    CheckAll(TInput::DisplayServer);
}

// A key held down on a control whose every key takes a wait (as Send's does): while it is held
// its repeats act, folded into one for each wait; once it is let go none acts any more.
TEST_F(BusyForm, TheRepeatsOfAKeyHeldThroughWaitsStopWhenItIsLetGo)
{
    ON_VIRTUAL_X({"xdotool"});
    ASSERT_TRUE(TestScreen::WaitExposed(&form));
    TestInput::ActivateWindow(&form);
    edit->SetFocus();
    TestInput::ProcessEvents();
    std::atomic<int> downs{0};
    edit->OnKeyDown = [&](TObject*, Word& k, TShiftState) {
        if (k == 'A') {
            ++downs;
            Sleep(120);
        }
    };
    // The user, whatever the program does meanwhile: A down for 1.5 s, then up.
    std::atomic<int> atRelease{-1}, userExit{-1};
    std::thread user([&] {
        userExit = WaitExit(Spawn({"xdotool", "keydown", "a", "sleep", "1.5", "keyup", "a"}, {},
            TestOutputPath("xdotool.txt")));
        // What the program took in before the key went up may be a moment in carrying out.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        atRelease = downs.load();
    });
    while (atRelease < 0)
        TestInput::RunFor(10);
    TestInput::RunFor(1500);
    user.join();
    ASSERT_EQ(userExit, 0);
    EXPECT_EQ(downs, atRelease) << "the key acted after it was let go";
    // The first press and the repeats seen while it was held.
    EXPECT_GE(atRelease, 2);
}
