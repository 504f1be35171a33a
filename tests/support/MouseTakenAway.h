#pragma once
// A press held down with the display server's mouse, and the ways the mouse is taken from it
// before its release: a box of the program opens from a timer, another program's box takes the
// keys, the control pressed is greyed. For tests on a virtual X server with xdotool.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/Timer.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"

// Runs the loop until Done, at most 5 s.
inline bool RunUntil(const std::function<bool()>& Done) { return TestInput::RunUntil(Done, 5000); }

// The display server's mouse at screen point At, then Action ("mousedown", "mouseup", "click";
// nullptr: only the move); xdotool's exit code.
inline int XMouse(const TPoint& At, const char* Action = nullptr)
{
    std::vector<std::string> args{"xdotool", "mousemove", std::to_string(At.x), std::to_string(At.y)};
    if (Action) {
        args.push_back(Action);
        args.push_back("1");
    }
    return WaitExit(Spawn(args, {}, TestOutputPath("xdotool.txt")));
}

struct TMouseTaker {
    const char* What;
    // Takes the mouse from the press held on the control and returns once it no longer holds it.
    std::function<void()> Take;
    // Gives the window back to the user, the button still down.
    std::function<void()> GiveBack;
};

// The ways of taking the mouse from a press held on Held, a control of Form.
inline std::vector<TMouseTaker> MouseTakers(TControl* Held, TCustomForm* Form)
{
    const auto letGo = [Held] { EXPECT_TRUE(RunUntil([Held] { return GetCaptureControl() != Held; })) << "still held"; };
    auto box = std::make_shared<pid_t>(-1);
    return {
        {"a box of the program opens", [letGo] {
             TTimer timer(nullptr);
             timer.SetInterval(50);
             bool shown = false;
             timer.OnTimer = [&](TObject*) {
                 timer.SetEnabled(false);
                 ModalScript::AnswerButton(mrOk);
                 ShowMessage("The instrument went off line.");
                 shown = true;
             };
             // The user reads the box a while: the loop runs under it.
             auto before = ModalScript::SetWhileShown([](const TModalRequest&) { TestInput::RunFor(300); });
             timer.SetEnabled(true);
             EXPECT_TRUE(RunUntil([&] { return shown; })) << "no box";
             ModalScript::SetWhileShown(before);
             letGo();
         }, [] {}},
        {"another program's box takes the keys", [letGo, box] {
             const std::string ready = TestOutputPath("other-box-ready");
             std::filesystem::remove(ready);
             *box = ShowOtherProgramBox(ready, TestOutputPath("other-box.txt"));
             ASSERT_GT(*box, 0);
             ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(ready); }));
             letGo();
         }, [Form, box] {
             const std::string out = TestOutputPath("xdotool.txt");
             ASSERT_EQ(WaitExit(Spawn({"xdotool", "key", "Escape"}, {}, out)), 0) << ReadBytes(out);
             EXPECT_EQ(WaitExit(*box), 0);
             TestInput::ActivateWindow(Form);
         }},
        {"the control is greyed", [Held, letGo] {
             Held->SetEnabled(false);
             letGo();
         }, [Held] { Held->SetEnabled(true); }},
    };
}
