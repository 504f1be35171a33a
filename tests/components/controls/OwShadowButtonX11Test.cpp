// A shadow button held down with the display server's mouse whose release cannot reach it: it
// lets go, drawn up, without a click. On a virtual X server (Xvfb) with xdotool; skipped, saying
// why, where neither can be started.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "components/controls/Owbuttons.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/Render.h"
#include "platform/forms/TestInput.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"

namespace {

bool RunUntil(const std::function<bool()>& Done)
{
    for (int i = 0; i < 100 && !Done(); ++i)
        TestInput::RunFor(50);
    return Done();
}

// Pressed on the face, then the release is kept from it (a box, another program's window, the
// button greyed or hidden) and made back on the face once the button is usable again: no click,
// the button is no longer held and is drawn up; a click afterwards clicks once.
TEST(ShadowButtonOnX, HeldDownItLetsGoWhenTheReleaseCannotReachIt)
{
    ON_VIRTUAL_X({"xdotool"}, "640x480x24");
    TForm form(nullptr);
    form.SetBounds(40, 40, 240, 120);
    auto* b = new TOwShadowButton(&form);
    b->SetParent(&form);
    b->SetBounds(20, 20, 110, 30);
    b->SetCaption("Terminate");
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    TestInput::ActivateWindow(&form);
    TestInput::RunFor(200);
    const TPoint at = TestInput::ShownScreenPoint(b, TPoint(50, 12));
    const std::string out = TestOutputPath("xdotool.txt");
    const auto mouse = [&](const char* Action) {
        return WaitExit(Spawn({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y), Action, "1"}, {}, out));
    };
    TBitmap up;
    ScreenPicture(b, &up);

    pid_t box = -1;
    const struct {
        const char* What;
        std::function<void()> Take, GiveBack;
    } cases[] = {
        {"a box opens", [] {
             ModalScript::AnswerButton(mrOk);
             ShowMessage("The instrument went off line.");
         }, [] {}},
        {"another program's box takes the keys", [&] {
             const std::string ready = TestOutputPath("other-box-ready");
             std::filesystem::remove(ready);
             box = ShowOtherProgramBox(ready, TestOutputPath("other-box.txt"));
             ASSERT_GT(box, 0);
             ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(ready); }));
         }, [&] {
             ASSERT_EQ(WaitExit(Spawn({"xdotool", "key", "Escape"}, {}, out)), 0) << ReadBytes(out);
             EXPECT_EQ(WaitExit(box), 0);
             TestInput::ActivateWindow(&form);
         }},
        {"the button is greyed", [&] { b->SetEnabled(false); }, [&] { b->SetEnabled(true); }},
        {"the button is hidden", [&] { b->SetVisible(false); }, [&] { b->SetVisible(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(mouse("mousedown"), 0) << ReadBytes(out);
        ASSERT_TRUE(RunUntil([&] { return b->Held(); }));
        TBitmap pressed;
        ScreenPicture(b, &pressed);
        EXPECT_FALSE(SamePixels(&pressed, &up)) << "not drawn pressed";
        c.Take();
        EXPECT_TRUE(RunUntil([&] { return !b->Held(); })) << "still held";
        c.GiveBack();
        ASSERT_EQ(mouse("mouseup"), 0) << ReadBytes(out);
        TestInput::RunFor(300);
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(b->Held());
        TBitmap after;
        EXPECT_TRUE(RunUntil([&] {
            ScreenPicture(b, &after);
            return SamePixels(&after, &up);
        })) << "not drawn up";
        ASSERT_EQ(mouse("click"), 0) << ReadBytes(out);
        EXPECT_TRUE(RunUntil([&] { return clicks == 1; }));
        clicks = 0;
    }
}

} // namespace
