/*
 * Drives the main window for the list tests: connects to the simulated instrument, brings up a
 * list tab, fills or types step values, and reads back grid rows and message boxes. A test reaches
 * a tab through the real keys, with ConnectAndPowerOn and then ShowListSetupByItsKey, or directly
 * through ConnectForRun, which sets the page state itself. The ASSERT checks in these helpers end
 * only the helper, so a caller that must stop wraps the call in ASSERT_NO_FATAL_FAILURE.
 */
#include "tests/list/ListTestSupport.h"

#include <cstdio>
#include <filesystem>

#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "list/ListPublic.h"
#include "platform/core/FileUtils.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Render.h"
#include "platform/forms/StatusBar.h"
#include "platform/graphics/Bitmap.h"

void ListFixture::SetUpTestSuite()
{
    MainWindowFixture::SetUpTestSuite();
}

void ListFixture::ConnectForRun(bool SetupTab, const AnsiString& Model)
{
    ConnectSim(Model);
    ASSERT_TRUE(Form->Connected);
    ConnectedStatus = Form->StatusBar->SimpleText();
    ShowListTab(SetupTab);
    Form->LCRTimer->SetEnabled(false);
    RunFor(100);
    // Clears the log last, so Messages() later reports nothing from connecting or showing the tab.
    ModalScript::ClearLog();
}

std::vector<AnsiString> ListFixture::KHzStep(const char* N, const char* KHz)
{
    return {N, "Cs-Rs", "Freq(kHz)", KHz, "Level(V)", "1.00", "OFF", "SEQ", "", "", "", "", "", "", "", "", "OFF",
        "OFF"};
}

std::vector<AnsiString> ListFixture::ZStep(int N, double KHz)
{
    char text[32];
    // Decimals shrink as the value grows: 1 gives "1.000", 10 gives "10.00" and 100 gives "100.0".
    std::snprintf(text, sizeof text, KHz < 10 ? "%.3f" : KHz < 100 ? "%.2f" : "%.1f", KHz);
    return {std::to_string(N), "Z-D", "Freq(kHz)", text, "Level(V)", "1.00", "OFF", "SEQ", "", "", "", "", "", "",
        "", "", "OFF", "OFF"};
}

void ListFixture::ConnectAndPowerOn()
{
    ConnectSim();
    ASSERT_TRUE(Form->Connected);
    TestInput::Click(Form->PowerBtn);
    TestInput::ProcessEvents();
    ASSERT_TRUE(Form->PowerOn);
}

void ListFixture::ShowListSetupByItsKey()
{
    TestInput::Click(Form->View2Btn);
    TestInput::ProcessEvents();
    ASSERT_EQ(Form->LCRPag->ActivePage(), Form->ListSetupTab);
}

void ListFixture::ShowListTab(bool SetupTab)
{
    Form->SetPagesEnabled(true);
    Form->MainViewTab->SetTabVisible(false);
    Form->ListMeasTab->SetTabVisible(true);
    Form->ListSetupTab->SetTabVisible(true);
    Form->LCRPag->SetActivePage(SetupTab ? Form->ListSetupTab : Form->ListMeasTab);
    // PageId is set by hand to match the active page, 8 for List Setup and 7 for List Meas.
    Form->PageId = SetupTab ? 8 : 7;
    SetListMeasState("Default");
    TestInput::ProcessEvents();
}

void ListFixture::ClickButton(TOwShadowButton* B)
{
    TBitmap drawn;
    RenderControl(ButtonControl(B), &drawn);
    TestInput::Click(ButtonControl(B));
}

void ListFixture::Press(Word Key, TShiftState Shift)
{
    // Focus() is asked again for the key up, so if the key down moves the focus, the release goes
    // to the newly focused control.
    TestInput::KeyDown(Focus(), Key, Shift);
    TestInput::KeyUp(Focus(), Key, Shift);
}

void ListFixture::Type(const AnsiString& Text)
{
    for (char c : Text)
        TestInput::TypeText(Focus(), AnsiString(1, c));
}

void ListFixture::FillSteps(const std::vector<std::vector<AnsiString>>& Steps)
{
    // Row 0 is left as it is and steps start at row 1, so four steps need five rows.
    SetupGrid()->SetRowCountEx(static_cast<int>(Steps.size()) + 1);
    for (size_t r = 0; r < Steps.size(); ++r)
        for (size_t c = 0; c < Steps[r].size(); ++c)
            SetupGrid()->SetCellEx(static_cast<int>(c), static_cast<int>(r) + 1, Steps[r][c]);
    Form->ListStepCount = static_cast<int>(Steps.size());
}

void ListFixture::Retype(TVodUriz* E, const AnsiString& Text)
{
    E->SetFocus();
    // Home then Shift+End selects the old text, so the typing replaces it.
    Press(VK_HOME);
    Press(VK_END, ssShift);
    TestInput::TypeText(E, Text);
    ASSERT_EQ(E->GetText(), Text);
}

std::vector<AnsiString> ListFixture::Row(TRavArodozIdad* Grid, int R, int Cols) const
{
    std::vector<AnsiString> cells;
    for (int c = 0; c < Cols; ++c)
        cells.push_back(Grid->GetCellEx(c, R));
    return cells;
}

std::vector<AnsiString> ListFixture::Messages()
{
    std::vector<AnsiString> texts;
    for (const auto& r : ModalScript::Log())
        if (r.Kind == TModalKind::MessageBox)
            texts.push_back(r.Text);
    return texts;
}

std::string ReadAll(const AnsiString& Path)
{
    // Binary mode keeps line endings as stored; a file that can't be opened reads as an empty
    // string.
    std::ifstream in(Path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const AnsiString& Path, const std::string& Bytes)
{
    std::ofstream out(Path, std::ios::binary);
    out << Bytes;
}

AnsiString ListTestFolder(const AnsiString& Name)
{
    // The trailing slash lets callers append a file name directly; files from an earlier run stay
    // in the folder.
    const AnsiString dir = ZorvanePrefix() + "/files/" + Name + "/";
    ForceDirectories(dir);
    return dir;
}
