// The about window on a display server with a window manager, worked with the display server's
// own mouse: while it is up it stays in front and has the keys, and the main window carries out
// no click, not POWER and not About chosen again.
#include <signal.h>

#include <cstdio>
#include <fstream>

#include "components/controls/Owdesign.h"
#include "main/About.h"
#include "platform/forms/TestScreen.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/VirtualX.h"

namespace {

// The user clicks at P with the display server's mouse.
void ClickOnScreen(const TPoint& P)
{
    const std::string out = TestOutputPath("xdotool.txt");
    ASSERT_EQ(WaitExit(Spawn(XdotoolClick(P.x, P.y), {}, out)), 0);
}

// A window manager as on a desktop, which raises a window clicked and keeps a dialog in front of
// its window; running once it has started. -1 when it does not start.
pid_t StartWindowManager()
{
    const std::string ready = TestOutputPath("window-manager-ready");
    std::remove(ready.c_str());
    const pid_t wm = Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready}, {}, TestOutputPath("openbox.txt"));
    if (wm < 0 || !RunUntil([&] { return std::ifstream(ready).good(); }, 10000))
        return -1;
    return wm;
}

bool Inside(const TRect& R, const TPoint& P) { return P.x >= R.Left && P.x < R.Right && P.y >= R.Top && P.y < R.Bottom; }

} // namespace

class AboutOnScreen : public MainWindowFixture {
protected:
    void SetUp() override
    {
        if (OnVirtualX())
            MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        if (!OnVirtualX())
            return;
        ModalScript::SetStrict(true);
        Application->OnException = nullptr;
        AboutBox = nullptr;
        MainWindowFixture::TearDown();
    }
};

TEST_F(AboutOnScreen, TheBoxStaysInFrontAndTheMainWindowCarriesOutNoClickMeanwhile)
{
    ON_VIRTUAL_X({"xdotool", "openbox"});
    const pid_t wm = StartWindowManager();
    ASSERT_GT(wm, 0) << "the window manager did not start";
    // The main window as the window manager takes it in.
    NewForm();
    StartSim();
    ASSERT_TRUE(TestScreen::WaitExposed(Form.get()));
    ConnectThroughPanel();
    ASSERT_TRUE(Form->Connected);
    TAboutBox box(nullptr);
    AboutBox = &box;
    // A real box, shown by the platform: nothing answers it for the test.
    ModalScript::SetStrict(false);
    std::vector<AnsiString> errors;
    Application->OnException = [&](TObject*, Exception* E) { errors.push_back(E->Message()); };
    const TPoint about = TestInput::ShownMenuItemPoint(Form->About1);
    ASSERT_GE(about.x, 0);
    const TPoint power =
        TestInput::ShownScreenPoint(Form->PowerBtn, TPoint(Form->PowerBtn->Width() / 2, Form->PowerBtn->Height() / 2));

    bool looked = false, wasUp = false, wasActive = false, mainActive = true, shownInFront = false;
    TTimer whileUp(nullptr);
    whileUp.SetInterval(50);
    whileUp.OnTimer = [&](TObject*) {
        if (!box.Visible())
            return;
        whileUp.SetEnabled(false);
        looked = true;
        wasUp = TestScreen::WaitExposed(&box);
        const TRect shown = TestInput::ShownWindowRect(&box);
        if (wasUp && !Inside(shown, power) && !Inside(shown, about)) {
            TBitmap screen, before, after;
            TestScreen::Grab(&screen);
            CopyPart(&screen, shown, &before);
            Sim->ClearTranscript();
            ClickOnScreen(power);
            RunFor(500);
            ClickOnScreen(about);
            RunFor(500);
            wasActive = TestScreen::WindowOf(&box).Active;
            mainActive = TestScreen::WindowOf(Form.get()).Active;
            // Where the box stands the screen shows the box as before, not the main window over it.
            TestScreen::Grab(&screen);
            CopyPart(&screen, shown, &after);
            shownInFront = SamePixels(&before, &after);
            const std::vector<Byte> png = GraphicToPng(&screen);
            WriteBytes(TestOutputPath("about-after-clicks-on-the-main-window.png"), std::string(png.begin(), png.end()));
        }
        box.SetModalResult(mrOk);
    };
    whileUp.SetEnabled(true);
    // The user chooses About in the menu bar.
    ClickOnScreen(about);
    ASSERT_TRUE(RunUntil([&] { return looked && !box.Visible(); }));
    ASSERT_TRUE(wasUp) << "the about box did not come up";
    EXPECT_TRUE(wasActive) << "the about box lost the keys to the main window";
    EXPECT_FALSE(mainActive);
    EXPECT_TRUE(shownInFront) << "the main window covers the about box";
    EXPECT_TRUE(Sim->Lines().empty()) << "POWER was carried out under the about box: " << Sim->Lines().front();
    EXPECT_FALSE(Form->PowerOn);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Once it is closed the main window takes clicks again: About once more shows it.
    looked = wasUp = false;
    whileUp.OnTimer = [&](TObject*) {
        if (!box.Visible())
            return;
        whileUp.SetEnabled(false);
        looked = true;
        wasUp = TestScreen::WaitExposed(&box);
        box.SetModalResult(mrOk);
    };
    whileUp.SetEnabled(true);
    ClickOnScreen(about);
    ASSERT_TRUE(RunUntil([&] { return looked && !box.Visible(); }));
    EXPECT_TRUE(wasUp);
    EXPECT_TRUE(errors.empty());
    kill(wm, SIGTERM);
    WaitExit(wm);
}
