// A busy program (a sequence of waits on the main thread): the user's input made meanwhile is
// not carried out, then or after; timers and queued calls wait as for a blocked thread; the
// hour-glass shows, except under a box the user must answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Synchronize.h"
#include "platform/forms/Busy.h"
#include "platform/forms/Button.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/Screen.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/Timer.h"
#include "platform/forms/VirtualKeys.h"
#include "platform/win/Timing.h"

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
        form.Show();
        edit->SetFocus();
        TestInput::ProcessEvents();
    }
    void TearDown() override { ModalScript::ClearAnswers(); }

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
