// Controls held down with the display server's mouse that lose the mouse before the button's
// release (a box of the program, another program's box, the control greyed): nothing acts as if
// the user had let go. On a virtual X server with xdotool; skipped, saying why, where neither
// can be started.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "components/controls/Owbuttons.h"
#include "components/controls/Owhyperctrls.h"
#include "components/controls/Voduriz.h"
#include "platform/forms/Form.h"
#include "platform/forms/Render.h"
#include "platform/forms/Shell.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/TestScreen.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/MouseTakenAway.h"
#include "tests/support/Pixels.h"
#include "tests/support/VirtualX.h"

// Pressed and held, then the mouse is taken away and given back, then the button let go over
// the control: no click, no address opened, the LED as it was, the edit's caret and selection
// where they were; each button is drawn up again, as before the press.
TEST(HeldPressLosesMouseOnX, NothingActsAsIfTheUserHadLetGo)
{
    ON_VIRTUAL_X({"xdotool"}, "800x600x24");
    SetShellRecordOnly(true);
    TForm form(nullptr);
    form.SetBounds(200, 150, 320, 260);
    int clicks = 0;
    // On the form at (X, Y, W, H) with Caption, its clicks counted.
    const auto place = [&]<class C>(C* c, int X, int Y, int W, int H, const char* Caption) {
        c->SetParent(&form);
        c->SetBounds(X, Y, W, H);
        c->SetCaption(Caption);
        c->OnClick = [&](TObject*) { ++clicks; };
        return c;
    };
    auto* hyper = place(new TOwHyperButton(&form), 20, 20, 120, 30, "Measure");
    auto* ani = place(new TOwAniButton(&form), 160, 20, 40, 40, "");
    auto* power = place(new TOwPowerButton(&form), 20, 70, 120, 30, "Power");
    auto* web = place(new TOwWebLabel(&form), 160, 70, 140, 25, "Maker");
    web->SetURL("https://www.example.org/lcr");
    auto* edit = place(new TVodUriz(&form), 20, 120, 200, 24, "12.345");
    form.Show();
    ASSERT_TRUE(TestScreen::WaitExposed(&form));
    TestInput::ActivateWindow(&form);
    TestInput::RunFor(200);

    const struct {
        const char* What;
        TControl* Control;
        TPoint At;      // client point pressed
        bool Picture;   // compared with the screen before the press (an edit's caret blinks)
    } held[] = {
        {"the hyper button", hyper, {60, 15}, true},
        {"the animated button", ani, {20, 20}, true},
        {"the power button", power, {60, 15}, true},
        {"the web label", web, {70, 12}, true},
        {"the typed edit pressed in its selection", edit, {0, 12}, false},
    };
    for (const auto& h : held)
        for (const TMouseTaker& t : MouseTakers(h.Control, &form)) {
            SCOPED_TRACE(std::string(h.What) + ", " + t.What);
            TPoint at = h.At;
            int selStart = 1, selLength = 3;
            if (h.Control == edit) {
                // What the mouse taken away leaves of the selection with no press (a greyed edit
                // loses the focus, and the focus its selection).
                const auto select = [&] {
                    edit->SetFocus();
                    edit->SetSelStart(1);
                    edit->SetSelLength(3);
                };
                select();
                t.Take();
                t.GiveBack();
                selStart = edit->SelStart();
                selLength = edit->SelLength();
                select();
                at.x = edit->PosFromChar(2).x;
            }
            const TPoint screen = TestInput::ShownScreenPoint(h.Control, at);
            ASSERT_EQ(XMouse(screen), 0);
            TestInput::RunFor(200);
            TBitmap before;
            ScreenPicture(h.Control, &before);
            const bool active = power->Active();
            clicks = 0;
            ClearShellOpenedAddresses();

            ASSERT_EQ(XMouse(screen, "mousedown"), 0);
            ASSERT_TRUE(RunUntil([&] { return GetCaptureControl() == h.Control; })) << "not pressed";
            TestInput::RunFor(100);
            t.Take();
            t.GiveBack();
            ASSERT_EQ(XMouse(screen, "mouseup"), 0);
            TestInput::RunFor(300);

            EXPECT_EQ(clicks, 0);
            EXPECT_TRUE(ShellOpenedAddresses().empty()) << ShellOpenedAddresses().front();
            EXPECT_EQ(power->Active(), active);
            if (h.Control == edit) {
                EXPECT_EQ(edit->SelStart(), selStart);
                EXPECT_EQ(edit->SelLength(), selLength);
            }
            TBitmap after;
            if (h.Picture) {
                EXPECT_TRUE(RunUntil([&] {
                    ScreenPicture(h.Control, &after);
                    return SamePixels(&after, &before);
                })) << "not drawn as before the press";
            }
        }

    // Let go over it as always, each control acts once again.
    clicks = 0;
    for (TControl* c : {static_cast<TControl*>(hyper), static_cast<TControl*>(ani), static_cast<TControl*>(power)})
        ASSERT_EQ(XMouse(TestInput::ShownScreenPoint(c, TPoint(20, 15)), "click"), 0);
    EXPECT_TRUE(RunUntil([&] { return clicks == 3; })) << clicks;
    ASSERT_EQ(XMouse(TestInput::ShownScreenPoint(web, TPoint(70, 12)), "click"), 0);
    EXPECT_TRUE(RunUntil([&] { return ShellOpenedAddresses().size() == 1; }));
    SetShellRecordOnly(false);
}
