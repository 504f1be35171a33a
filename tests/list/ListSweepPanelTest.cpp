// The Set List Sweep panel on a full list, reached as a bench user reaches it: POWER, the
// LIST SETUP soft key, the list made by the panel itself or opened from its file.
#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "list/ListPublic.h"
#include "platform/core/FileUtils.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Render.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/TestOutput.h"

class ListSweepPanel : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(ConnectAndPowerOn());
        ASSERT_NO_FATAL_FAILURE(ShowListSetupByItsKey());
        ModalScript::ClearLog();
    }

    // Every step's frequency, which a changed list would change.
    std::vector<AnsiString> Frequencies() const
    {
        std::vector<AnsiString> f;
        for (int r = 1; r < SetupGrid()->GetRowCountEx(); ++r)
            f.push_back(SetupGrid()->GetCellEx(3, r));
        return f;
    }
};

// On a full list no Point passes: Ok says so and leaves the panel usable; Cancel always
// leaves it, the list as it was, and the window can go on (another tab, the panel again).
TEST_F(ListSweepPanel, OnAFullListOkRefusesAndCancelLeaves)
{
    const AnsiString file = ListTestFolder("full") + "full";
    DeleteFile(file + "_ListSetup.txt");
    const struct { const char* WayIn; bool Opened; } ways[] = {{"Set Sweep, Point 1000", false},
        {"a saved 1000-step list opened", true}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.WayIn);
        if (!w.Opened) {
            ClickButton(Form->SetSweepBtn);
            Retype(Form->SweepPointEdit, "1000");
            ClickButton(Form->SweepOkBtn);
            ModalScript::AnswerFile(file);
            ClickButton(Form->ListSetupSaveBtn);
        } else {
            ClickButton(Form->ListSetupNewBtn);
            ASSERT_TRUE(ListIsEmpty());
            ModalScript::AnswerFile(file + "_ListSetup.txt");
            ClickButton(Form->ListSetupOpenBtn);
        }
        ASSERT_TRUE(Messages().empty());
        ASSERT_EQ(Form->ListStepCount, 1000);
        const std::vector<AnsiString> list = Frequencies();

        ClickButton(Form->SetSweepBtn);
        ASSERT_TRUE(Form->ListSweepPan->Visible());
        for (const char* points : {"10", "0"}) {
            SCOPED_TRACE(points);
            Retype(Form->SweepPointEdit, points);
            ModalScript::ClearLog();
            ModalScript::AnswerButton(IDOK);
            ClickButton(Form->SweepOkBtn);
            EXPECT_EQ(Messages(), std::vector<AnsiString>{"1 <= ''ListSstup'' Step Count <= 1000 !"});
            EXPECT_TRUE(Form->ListSweepPan->Visible());
            EXPECT_TRUE(Form->SweepPointEdit->Focused());
        }
        EXPECT_TRUE(SaveControlToPng(Form->ListSetupPan,
            TestOutputPath(std::string("full_list_refused_") + (w.Opened ? "opened" : "swept") + ".png").c_str()));

        // Cancel with the refused value still in the focused field: no word, the panel goes.
        ModalScript::ClearLog();
        ClickButton(Form->SweepCancelBtn);
        EXPECT_EQ(Messages(), std::vector<AnsiString>{});
        EXPECT_FALSE(Form->ListSweepPan->Visible());
        EXPECT_FALSE(Form->InputError);
        EXPECT_EQ(Form->ListStepCount, 1000);
        EXPECT_EQ(Frequencies(), list);
        EXPECT_TRUE(ButtonControl(Form->SetSweepBtn)->Enabled());
        EXPECT_TRUE(ButtonControl(Form->ListSetupMeasDispBtn)->Enabled());
        EXPECT_TRUE(SaveControlToPng(Form->ListSetupPan,
            TestOutputPath(std::string("full_list_cancelled_") + (w.Opened ? "opened" : "swept") + ".png").c_str()));

        // The window goes on: the panel opens again, and the list tab can be left.
        ClickButton(Form->SetSweepBtn);
        EXPECT_TRUE(Form->ListSweepPan->Visible());
        ClickButton(Form->SweepCancelBtn);
        EXPECT_FALSE(Form->ListSweepPan->Visible());
        ClickButton(Form->ListSetupMeasDispBtn);
        EXPECT_EQ(Form->LCRPag->ActivePage(), Form->MainViewTab);
        EXPECT_EQ(Form->PageId, 1);
        EXPECT_TRUE(Messages().empty());
        ASSERT_NO_FATAL_FAILURE(ShowListSetupByItsKey());
    }
}

// A click on the List Meas tab with the panel open and a refused value in its field: the
// field's refusal and the open panel are each said once, and List Setup stays with the panel.
TEST_F(ListSweepPanel, ATabClickSaysOnceWhatTheOpenPanelHolds)
{
    ClickButton(Form->SetSweepBtn);
    ASSERT_TRUE(Form->ListSweepPan->Visible());
    Retype(Form->SweepPointEdit, "0");
    Form->ListMeasTab->SetTabVisible(true);
    TestInput::ProcessEvents();
    ModalScript::ClearLog();
    const TRect r = Form->LCRPag->TabRect(Form->ListMeasTab->TabIndex());
    TestInput::Click(Form->LCRPag, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    TestInput::ProcessEvents();
    EXPECT_EQ(Messages(),
        (std::vector<AnsiString>{"1 <= ''ListSstup'' Step Count <= 1000 !", " ''Set List Sweep'' has not been close !"}));
    EXPECT_EQ(Form->LCRPag->ActivePage(), Form->ListSetupTab);
    EXPECT_TRUE(Form->ListSweepPan->Showing());
    EXPECT_EQ(Form->PageId, 8);
}
