/*
 * Drives the program's window as a user would, by clicks and keys, while a simulated instrument
 * answers on the other end of its serial port. Helpers build on one another: a connection needs a
 * form and a started instrument, and power, function choice and keypad entry need that connection.
 * The fixture's Form and Sim are shared by them all, so replacing either changes what later calls
 * act on. A failed ASSERT leaves only the helper it stands in, so a test that must stop there
 * wraps the call in ASSERT_NO_FATAL_FAILURE.
 */
#include "tests/main/MainTestSupport.h"

#include "components/controls/Owdesign.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include "components/controls/Owbuttons.h"
#include "components/controls/Voduriz.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Render.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestScreen.h"
#include "tests/support/Pixels.h"
#include "tests/support/VirtualX.h"
#include "tools/instrument-sim/InstrumentState.h"

void MainWindowFixture::SetUpTestSuite()
{
    // The pictures this build drew, in the bitmap folder of the test's own prefix.
    namespace fs = std::filesystem;
    const fs::path art = fs::path(ZorvanePrefix()) / "drive_c" / "Zorvane" / "GraphView";
    fs::create_directories(art);
    // Overwriting lets a second run into the same prefix succeed; without it the copy throws on
    // the first file already there.
    fs::copy(ZV_PANEL_ART_DIR, art, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
}

void MainWindowFixture::RecordProgramWaits(std::function<void()> AtEachWait)
{
    ProgramWaits.clear();
    // The hook captures this, so TearDown clears it before the form and instrument go. Form is
    // tested at each wait because NewForm leaves it null for a moment.
    SetClockSettleHook([this, AtEachWait](std::uint64_t Ms) {
        ProgramWaits.push_back(Ms);
        HoldClock(true);
        if (Sim)
            Sim->SettleForWait(Ms, [this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
        if (AtEachWait)
            AtEachWait();
        HoldClock(false);
    });
}

bool MainWindowFixture::StatusBarShows(const AnsiString& Text) const
{
    if (Form->StatusBar->SimpleText() != Text)
        return false;
    TBitmap shown, drawn;
    ScreenPicture(Form->StatusBar, &shown);
    RenderControl(Form->StatusBar, &drawn);
    // An empty screen picture counts as not shown; otherwise the pixels on screen must match a
    // fresh rendering of the bar, which catches text set but not yet painted.
    return !shown.Empty() && SamePixels(&shown, &drawn);
}

void MainWindowFixture::ConnectThroughPanel(int Port, int BaudItem)
{
    Form->Setting1->Click();
    ASSERT_TRUE(Form->ComPortPanel->Visible());
    TestInput::ProcessEvents();
    // On a display server the user clicks what the screen shows: the panel, once painted there.
    if (OnVirtualX()) {
        ASSERT_TRUE(TestScreen::WaitExposed(Form.get()));
    }
    // The baud rate by a click on its button, then Shift+Tab back to the port list and the
    // arrow keys down to the port (a click on the list would open it).
    TestInput::Click(Form->BaudRate->Buttons(BaudItem));
    ASSERT_EQ(Form->BaudRate->ItemIndex(), BaudItem);
    SelectPort(Port);
    TestInput::Click(Form->ComtOkBtn);
}

void MainWindowFixture::SelectPort(int Port)
{
    for (int i = 0; i < 8 && Form->ActiveControl() != Form->SetComPort; ++i)
        TestInput::PressKeyOnForm(Form.get(), VK_TAB, ssShift);
    ASSERT_EQ(Form->ActiveControl(), Form->SetComPort);
    TestInput::PressKey(Form->SetComPort, VK_HOME);
    // Home selects item 0, which is port 1, so port 7 takes six Down presses and ends at index 6.
    for (int i = 1; i < Port; ++i)
        TestInput::PressKey(Form->SetComPort, VK_DOWN);
    ASSERT_EQ(Form->SetComPort->ItemIndex(), Port - 1);
}

void MainWindowFixture::MakeEveryReplyLate(int LateMs)
{
    TSimFaultSettings slow;
    slow.SlowMs = LateMs;
    Sim->SetFaultSettings(slow);
    Sim->SetFault(TSimFault::Slow);
}

void MainWindowFixture::ConnectOverALateLink(int LateMs, int BaudItem)
{
    NewForm();
    StartSim();
    // Needs the instrument from StartSim, and comes before connecting so that even the identity
    // reply is late.
    MakeEveryReplyLate(LateMs);
    ConnectThroughPanel(kTestPort, BaudItem);
}

void MainWindowFixture::ClickKey(TControl* Key)
{
    TestInput::Click(Key);
    TestInput::ProcessEvents();
}

void MainWindowFixture::SoftKey(int N)
{
    TOwBitmapButton* keys[5] = {Form->View1Btn, Form->View2Btn, Form->View3Btn, Form->View4Btn, Form->View5Btn};
    ClickKey(keys[N - 1]);
}

void MainWindowFixture::KeypadDigits(const char* Digits)
{
    TOwBitmapButton* digits[10] = {Form->ZeroBtn, Form->OneBtn, Form->TwoBtn, Form->ThreeBtn, Form->FourBtn,
        Form->FiveBtn, Form->SixBtn, Form->SevenBtn, Form->EightBtn, Form->NineBtn};
    for (const char* c = Digits; *c; ++c)
        ClickKey(digits[*c - '0']);
}

void MainWindowFixture::TypeIntoStrip(const AnsiString& Text)
{
    TestInput::Click(Form->mSend);
    TestInput::PressKey(Form->mSend, VK_HOME);
    // Selects the old text so that typing replaces it.
    TestInput::PressKey(Form->mSend, VK_END, ssShift);
    TestInput::TypeText(Form->mSend, Text);
    ASSERT_EQ(Form->mSend->GetText(), Text);
}

std::vector<AnsiString> MemoLines(const AnsiString& Text)
{
    std::vector<AnsiString> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // Only trailing empty lines go: "a\r\n\r\nb\r\n\r\n" gives "a", "", "b".
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

void MainWindowFixture::StartPoweredOn()
{
    StartSim();
    ConnectThroughPanel();
    ClickKey(Form->PowerBtn);
    ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000)) << "no reading after POWER";
}

void MainWindowFixture::ChooseFunction(int Key)
{
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1);
    SoftKey(Key);
}

void MainWindowFixture::SwitchOffAndOn(std::uint64_t OffMs, bool KeepsResultMode)
{
    Sim->SetCut(true);
    RunForProgramMs(OffMs);
    Sim->Modify([KeepsResultMode](TInstrumentModel& M) {
        // Copied before the state is overwritten on the next line. The reset happens while the
        // line is still cut, so the program's next answer already comes from the defaults.
        const AnsiString result = M.State().SystResult;
        M.State() = TInstrumentState();
        if (KeepsResultMode)
            M.State().SystResult = result;
    });
    Sim->SetCut(false);
}
