// Exceptions leaving program code reach the application's exception message and the
// loop goes on; modal boxes never block a test.
#include <gtest/gtest-spi.h>
#include <atomic>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Synchronize.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/Timer.h"

namespace {

// Runs the loop until Done() or a generous bound (a guard against hangs, not a timing test).
template <typename F>
bool RunUntil(F Done, int LimitMs = TestInput::kEventWaitMs)
{
    // The steady clock keeps the bound right when the system time is changed during the run.
    const auto start = std::chrono::steady_clock::now();
    // Events are handled in slices of 5 ms, with Done() and the time looked at only between them,
    // so a wait can pass its limit by about one slice.
    while (!Done() && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(LimitMs))
        TestInput::RunFor(5);
    // Done() is asked once more, so a condition met during the last slice counts as success even
    // though the time has run out.
    return Done();
}

// The title belongs to the one Application shared by the tests, so it is set anew before each of
// them; the caption test below clears it.
struct ExceptionMessage : ::testing::Test {
    void SetUp() override { Application->SetTitle("Zorvane Series"); }
};

} // namespace

TEST_F(ExceptionMessage, ClickHandlerExceptionIsShownAndTheNextClickWorks)
{
    TForm f(nullptr);
    auto* b = new TButton(&f);
    b->SetParent(&f);
    int clicks = 0;
    // The count goes up before the throw, so the click that fails is counted too and the second
    // one takes the path that returns normally.
    b->OnClick = [&](TObject*) {
        if (++clicks == 1)
            throw EConvertError("'abc' is not a valid floating point value");
    };
    // The answer has to be queued before the click, because the box opens while the click is being
    // handled. Only one is queued: a second box would have no answer and would fail the test.
    ModalScript::AnswerButton(IDOK);
    TestInput::Click(b);
    TestInput::Click(b);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(ModalScript::Log().size(), 1u);
    const TModalRequest r = ModalScript::Log()[0];
    EXPECT_EQ(r.Kind, TModalKind::MessageBox);
    EXPECT_EQ(r.Caption, "Zorvane Series");
    EXPECT_EQ(r.Text, "'abc' is not a valid floating point value.");
    // The mask 0xF0 keeps the icon bits of the message box flags, so the button and default-button
    // bits cannot disturb the comparison.
    EXPECT_EQ(r.Flags & 0xF0u, unsigned(MB_ICONSTOP));
    EXPECT_EQ(r.Buttons, std::vector<AnsiString>{"OK"});
}

TEST_F(ExceptionMessage, CaptionIsTheProgramNameUntilATitleIsSet)
{
    // An empty title counts as no title: it undoes what SetUp() set, and the caption falls back to
    // the name of the test program.
    Application->SetTitle("");
    ModalScript::AnswerButton(IDOK);
    EConvertError e("Invalid input");
    Application->ShowException(&e);
    ASSERT_EQ(ModalScript::Log().size(), 1u);
    EXPECT_EQ(ModalScript::Log()[0].Caption, "forms_tests");
}

TEST_F(ExceptionMessage, MessageEndingInPunctuationGetsNoExtraPeriod)
{
    // A period is added only where the text ends in neither a period nor an exclamation mark, and
    // an empty text stays empty instead of becoming a lone period.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"Cell does not contain a float value", "Cell does not contain a float value."},
                 {"Port failure!", "Port failure!"},
                 {"Done.", "Done."},
                 {"", ""}};
    for (const auto& c : cases) {
        // Clearing the log for each case makes entry 0 the box of this case and lets the size
        // check prove that exactly one was shown, even for the empty message.
        ModalScript::ClearLog();
        ModalScript::AnswerButton(IDOK);
        Application->Guard([&] { throw Exception(c.text); });
        ASSERT_EQ(ModalScript::Log().size(), 1u) << c.text;
        EXPECT_EQ(ModalScript::Log()[0].Text, c.shown);
    }
}

TEST_F(ExceptionMessage, OnExceptionReplacesTheMessageAndAbortIsSilent)
{
    AnsiString seen;
    Application->OnException = [&](TObject*, Exception* E) { seen = E->Message(); };
    Application->Guard([] { throw EInOutError("I/O error 103"); });
    // The handler refers to the local variable seen, so it must be taken off before the test
    // returns. With it gone, the silence after EAbort is due to the exception's type and not to
    // the handler.
    Application->OnException = nullptr;
    EXPECT_EQ(seen, "I/O error 103");
    Application->Guard([] { throw EAbort("Operation aborted"); });
    // No answer was scripted, and the log covers both Guard calls: neither the handled EInOutError
    // nor the EAbort opened a box.
    EXPECT_TRUE(ModalScript::Log().empty());
}

TEST_F(ExceptionMessage, TimerTickExceptionIsShownAndTheTimerGoesOn)
{
    TTimer t(nullptr);
    t.SetInterval(5);
    int ticks = 0;
    t.OnTimer = [&](TObject*) {
        if (++ticks == 1)
            throw Exception("No reply from the instrument");
    };
    ModalScript::AnswerButton(IDOK);
    // The first tick throws; waiting for the third shows that the timer kept firing after the
    // exception. The answer for its box is queued before the loop starts, since ticks arrive only
    // there.
    ASSERT_TRUE(RunUntil([&] { return ticks >= 3; }));
    t.SetEnabled(false);
    ASSERT_EQ(ModalScript::Log().size(), 1u);
    EXPECT_EQ(ModalScript::Log()[0].Text, "No reply from the instrument.");
}

TEST_F(ExceptionMessage, PostedCallExceptionIsShownAndLaterCallsRun)
{
    bool later = false;
    // Both calls are posted before the main thread runs its loop, and join() returns without it,
    // so posting does not wait for the call to run. The flag is set by the second call, which must
    // survive the first one's exception.
    std::thread worker([&] {
        QueueOnMainThread([] { throw Exception("Bad reply"); });
        QueueOnMainThread([&] { later = true; });
    });
    worker.join();
    ModalScript::AnswerButton(IDOK);
    ASSERT_TRUE(RunUntil([&] { return later; }));
    ASSERT_EQ(ModalScript::Log().size(), 1u);
    EXPECT_EQ(ModalScript::Log()[0].Text, "Bad reply.");
}

TEST(WorkerSynchronize, RunsOnTheLoopWhileTheMainThreadWaitsInIt)
{
    int value = 0;
    // The flag is written by the worker and read by the waiting main thread, hence atomic. The
    // plain int needs no such care, as it is read only after join().
    std::atomic<bool> done = false;
    std::thread worker([&] {
        Synchronize([&] { value = 42; });
        done = true;
    });
    // The loop must run before join(): the worker stays in Synchronize until the main thread runs
    // its call, so joining first would leave both threads waiting for each other.
    ASSERT_TRUE(RunUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(value, 42);
}

TEST(ModalBoxes, UnscriptedBoxFailsTheTestWithItsTextAndDoesNotBlock)
{
    EXPECT_NONFATAL_FAILURE(ShowMessage("Sure to quit ?"), "Sure to quit ?");
    // The macro wants exactly one failure, holding the given text. The inner check therefore also
    // proves that an unanswered box returns IDCANCEL: another result would add a second failure.
    EXPECT_NONFATAL_FAILURE(
        { EXPECT_EQ(ShowMessageBox("Close ?", "Warning", MB_OKCANCEL), IDCANCEL); }, "Close ?");
}

TEST(ModalBoxes, AnswersAreUsedInOrderAndRequestsRecorded)
{
    // Answers form a queue, and each box below takes the next one. The third goes to the input box
    // and carries text in place of a button.
    ModalScript::AnswerButton(IDCANCEL);
    ModalScript::AnswerButton(mrYes);
    ModalScript::AnswerText("12.5");
    EXPECT_EQ(ShowMessageBox("Sure to quit ?", "Warning", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageDlg("Save the list?", mtConfirmation, mbYes | mbNo), mrYes);
    AnsiString v = "1";
    EXPECT_TRUE(InputQuery("Value", "Enter a value", v));
    EXPECT_EQ(v, "12.5");
    const auto& log = ModalScript::Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].Caption, "Warning");
    EXPECT_EQ(log[0].Buttons, (std::vector<AnsiString>{"OK", "Cancel"}));
    EXPECT_EQ(log[1].Caption, "Confirm");
    EXPECT_EQ(log[1].Buttons, (std::vector<AnsiString>{"Yes", "No"}));
    // The request keeps the value the box opened with, "1", while the answer "12.5" comes back
    // through v.
    EXPECT_EQ(log[2].Value, "1");
}

// The input box is a form of its own: its field has the keys as it shows, with the default
// text selected, so typing replaces it; Enter confirms and Escape cancels.
TEST(ModalBoxes, InputBoxFieldTakesTheKeysAtOnce)
{
    TForm main(nullptr);
    main.Show();
    const std::pair<Word, bool> ends[] = {{VK_RETURN, true}, {VK_ESCAPE, false}};
    for (const auto& [key, confirmed] : ends) {
        TModalAnswer a;
        // The key is copied into the lambda under a new name, because a structured binding cannot
        // be captured directly before C++20. The action runs while the box is up.
        a.Action = [k = key](TCustomForm* box) {
            EXPECT_TRUE(box->Showing());
            // The keys go to the box and not to a named control, so they land in whatever has the
            // focus there. Typing 4 and 2 over the selected "7" gives "42"; without the selection
            // the 7 would remain in the text.
            TestInput::PressKeyOnForm(box, '4');
            TestInput::PressKeyOnForm(box, '2');
            TestInput::PressKeyOnForm(box, k);
        };
        ModalScript::Answer(a);
        AnsiString v = "7";
        EXPECT_EQ(InputQuery("Value", "Enter a value", v), confirmed) << key;
        EXPECT_EQ(v, confirmed ? "42" : "7") << key;
        EXPECT_EQ(ModalScript::LastRequest().Kind, TModalKind::InputQuery);
        EXPECT_EQ(ModalScript::LastRequest().Value, "7");
        // The window that asked is the active one again: the next box belongs to it.
        EXPECT_EQ(Screen->ActiveForm(), &main);
    }
}

TEST(ModalBoxes, FileDialogTakesTheScriptedNameWithDefaultExtension)
{
    TSaveDialog d(nullptr);
    d.SetDefaultExt("csv");
    d.SetFilter("List files (*.csv)|*.csv");
    d.SetInitialDir("/data/list");
    // The scripted name has no extension, so the default one is added: run1 becomes run1.csv. A
    // cancelled dialog afterwards leaves that name as it was.
    ModalScript::AnswerFile("/data/list/run1");
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName(), "/data/list/run1.csv");
    EXPECT_EQ(ModalScript::LastRequest().Kind, TModalKind::SaveDialog);
    EXPECT_EQ(ModalScript::LastRequest().Folder, "/data/list");
    ModalScript::AnswerCancel();
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName(), "/data/list/run1.csv");
    // A name typed without a folder lies in the folder the dialog shows.
    ModalScript::AnswerFile("run2");
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName(), "/data/list/run2.csv");
}

TEST(ModalBoxes, ModalFormRunsTheScriptedActionAndReturnsItsResult)
{
    TForm f(nullptr);
    f.SetCaption("About");
    auto* ok = new TButton(&f);
    ok->SetParent(&f);
    ok->SetModalResult(mrOk);
    TModalAnswer a;
    // The result is not scripted but comes from the click: the button's modal result ends
    // ShowModal(), which returns mrOk and leaves the form hidden.
    a.Action = [&](TCustomForm*) { TestInput::Click(ok); };
    ModalScript::Answer(a);
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(ModalScript::LastRequest().Caption, "About");
}

TEST(ModalBoxes, TheUsersTimeWithABoxRunsBeforeItsAnswerAndSeesTimerTicks)
{
    // A timer ticking under the box, as under a real one while the user reads it.
    TTimer t(nullptr);
    t.SetInterval(5);
    int ticks = 0;
    t.OnTimer = [&](TObject*) { ++ticks; };
    std::vector<AnsiString> read;
    int ticksWhileRead = 0;
    // The hook refers to locals of this test, so the previous one is kept and put back below,
    // before they go out of scope.
    auto previous = ModalScript::SetWhileShown([&](const TModalRequest& R) {
        read.push_back(R.Text);
        // Ticks are counted from the moment the hook starts, so earlier ones do not help. The
        // nested loop ends after three more, or at the time limit, and the check after the box
        // tells the two apart.
        const int before = ticks;
        RunUntil([&] { return ticks >= before + 3; });
        ticksWhileRead = ticks - before;
    });
    ModalScript::AnswerButton(IDCANCEL);
    EXPECT_EQ(ShowMessageBox("Sure to quit ?", "Warning", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(read, std::vector<AnsiString>{"Sure to quit ?"});
    EXPECT_GE(ticksWhileRead, 3);
    ModalScript::SetWhileShown(std::move(previous));
    t.SetEnabled(false);
    ModalScript::AnswerButton(IDOK);
    // With the hook put back, this box is answered but its text is not recorded, so the list still
    // holds one entry.
    EXPECT_EQ(ShowMessageBox("Not read", "Warning", MB_OK), IDOK);
    EXPECT_EQ(read.size(), 1u);
}
