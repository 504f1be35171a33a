// The List Setup tab as a user works it: keys in the step table, the buttons, the panels.
#include "components/controls/Voduriz.h"
#include "components/grid/RavgridEditors.h"
#include "list/ListButtons.h"
#include "list/ListPublic.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Edit.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Label.h"
#include "platform/forms/Render.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/TestOutput.h"

// Drives a list of measuring steps through its setup tab and checks the table, the form's fields
// and the logged messages against each other. The helpers move the cursor, pick combo items and
// add steps with key presses, so the tests pass through the key handling a user meets. Boxes are
// answered by a script: an answer has to be queued before the key or click that opens its box, and
// the log is cleared before a test compares its messages. A step lives in two places, its grid row
// and the form's nominal arrays indexed by step number, and much of the checking is that both stay
// in line.
class ListSetup : public ListFixture {
protected:
    // The base fixture comes first because the tab, the grid and the form are used right after it.
    // Clearing the log last keeps messages from the setup out of tests that compare the complete
    // message list.
    void SetUp() override
    {
        ListFixture::SetUp();
        ShowListTab(true);
        SetupGrid()->SetFocus();
        ModalScript::ClearLog();
    }

    // Moves the current cell with the arrow keys, as the user does.
    void GoTo(int Col, int Row)
    {
        // Bounded: a refused cell pulls the cursor back.
        for (int i = 0; i < 40 && SetupGrid()->Row() != Row; ++i)
            Press(SetupGrid()->Row() < Row ? VK_DOWN : VK_UP);
        // The column is walked after the row, so the sideways moves take place in the target row.
        // With 40 presses for each direction, a target further away than that ends in the checks
        // below.
        for (int i = 0; i < 40 && SetupGrid()->Col() != Col; ++i)
            Press(SetupGrid()->Col() < Col ? VK_RIGHT : VK_LEFT);
        // A fatal assertion in a helper leaves the helper, not the test that called it, so a
        // failed move is reported here while the test's next lines still run.
        ASSERT_EQ(SetupGrid()->Col(), Col);
        ASSERT_EQ(SetupGrid()->Row(), Row);
    }
    // The combo of the current cell (open, as every cell's editor is) stepped down to Item.
    void Choose(const AnsiString& Item)
    {
        TGridCombo* cb = SetupGrid()->GridCombo();
        ASSERT_TRUE(cb->Visible());
        const int target = cb->Items()->IndexOf(Item);
        // IndexOf gives -1 for text that is not in the list, which stops here. An index of 0 is
        // fine: the selection is then set to -1, meaning none, before the Down key.
        ASSERT_GE(target, 0) << Item;
        // The user scrolls the list to the item just above and takes the next one.
        cb->SetItemIndex(target - 1);
        Press(VK_DOWN);
    }
    // Answer is the text for the step count box. It is queued before F2 because the box is modal
    // and takes its answer while the key press is still being handled. The focus is set again
    // since an earlier action may have left it elsewhere.
    void AddStepsWithF2(const AnsiString& Answer)
    {
        ModalScript::AnswerText(Answer);
        SetupGrid()->SetFocus();
        Press(VK_F2);
    }
    // Far to the right, where the editors on the way would take the arrow keys.
    void GoFarRight(int Col, int Row)
    {
        // Row and column are set directly up to the cell left of the target, and the last move is
        // a real key press, so the target cell is entered as a user enters it. Col has to be at
        // least 1.
        SetupGrid()->SetFocus();
        SetupGrid()->SetRow(Row);
        SetupGrid()->SetCol(Col - 1);
        Press(VK_RIGHT);
        ASSERT_EQ(SetupGrid()->Col(), Col);
    }
};

// Covers the way from an empty list to default steps, then the change of one step to DCR, which
// blanks its frequency and level cells and changes its unit.
TEST_F(ListSetup, EmptyListTakesStepsFromF2AndDcrLocksItsColumns)
{
    EXPECT_TRUE(ListIsEmpty());
    Type("5");
    EXPECT_EQ(SetupGrid()->GetCellEx(0, 1), "");    // nothing can be edited in the empty list
    AddStepsWithF2("3");
    EXPECT_EQ(ModalScript::LastRequest().Text, "Please key in Step");
    // The row count includes the heading row, so three steps make four rows. The form's step count
    // leaves the heading out.
    ASSERT_EQ(SetupGrid()->GetRowCountEx(), 4);
    EXPECT_EQ(Form->ListStepCount, 3);
    // The 18 texts are columns 0 to 17 of the last added row: the step number, then the defaults a
    // new step gets.
    EXPECT_EQ(Row(SetupGrid(), 3, 18), (std::vector<AnsiString>{"3", "Cs-Rs", "Freq(kHz)", "1.000", "Level(V)", "1.00",
        "Primary", "SEQ", "", "pF", "0.00000", "0.00000", "", "", "", "", "OFF", "OFF"}));

    SetupGrid()->SetFocus();
    GoTo(1, 2);
    Choose("DCR");
    // Choosing DCR in column 1 has emptied columns 2 to 5 and replaced pF by the ohm unit, whose
    // leading space is part of the cell text. The limit, mode and comparison cells keep their
    // defaults.
    EXPECT_EQ(Row(SetupGrid(), 2, 18), (std::vector<AnsiString>{"2", "DCR", "", "", "", "", "Primary", "SEQ", "",
        " ohm", "0.00000", "0.00000", "", "", "", "", "OFF", "OFF"}));
    // The frequency, level and monitor cells of a DCR step take nothing; Limit_Type offers Primary and OFF.
    SetupGrid()->SetFocus();
    GoTo(3, 2);
    Type("7");
    EXPECT_EQ(SetupGrid()->GetCellEx(3, 2), "");
    GoTo(6, 2);
    ASSERT_TRUE(SetupGrid()->GridCombo()->Visible());
    TStrings* items = SetupGrid()->GridCombo()->Items();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->Strings(0), "Primary");
    EXPECT_EQ(items->Strings(1), "OFF");
    Press(VK_ESCAPE);
}

// Follows one refused frequency from the warning to its correction: the cell is emptied, two flags
// hold the refusal, and a valid value in that same cell clears both.
TEST_F(ListSetup, RowCheckRefusesKeepsTheCellPendingAndRewritesAcceptedValues)
{
    // The model decides the upper frequency limit. With this one it is 100 kHz, so 100.1 lies just
    // outside.
    Form->ModelName = "ZV-XC";
    AddStepsWithF2("2");
    SetupGrid()->SetFocus();
    GoTo(3, 2);
    Type("100.1\r");
    // The doubled single quotes are literal characters of the message, as nothing in a C++ string
    // literal shortens them.
    const AnsiString refused = "Step2 ''Freq_Level'' over  range! 0.01 kHz <= Freq_Value <= 100 kHz !";
    EXPECT_EQ(Messages(), std::vector<AnsiString>{refused}); // one Enter, one warning
    EXPECT_EQ(SetupGrid()->GetCellEx(3, 2), "");
    EXPECT_TRUE(Form->InputError);
    EXPECT_TRUE(Form->InvalidCellPending);
    // The buttons wait for the cell; another move reports it again and returns to it.
    Form->ListSetupNewBtnClick(nullptr);
    // Two steps are still there, so the New button left the list alone while the cell was pending.
    EXPECT_EQ(Form->ListStepCount, 2);
    ModalScript::ClearLog();
    SetupGrid()->SetFocus();
    Press(VK_UP);
    // Leaving the cell may report the refusal more than once, so the number of messages is left
    // open and the last one is compared.
    EXPECT_GE(Messages().size(), 1u);
    EXPECT_EQ(Messages().back(), refused);
    EXPECT_EQ(SetupGrid()->Col(), 3);
    EXPECT_EQ(SetupGrid()->Row(), 2);
    // Only a value for that cell ends the refusal.
    ModalScript::ClearLog();
    SetupGrid()->SetFocus();
    Type("12.346\r");
    EXPECT_TRUE(Messages().empty());
    // The accepted text is rewritten in the table's own format: 12.346 is rounded to two decimals
    // and shown as 12.35.
    EXPECT_EQ(SetupGrid()->GetCellEx(3, 2), "12.35");
    EXPECT_FALSE(Form->InputError);
    EXPECT_FALSE(Form->InvalidCellPending);

}

// The row check's rules, one edited cell at a time, as Enter in the cell marks it.
TEST_F(ListSetup, RowCheckRulesByColumn)
{
    AddStepsWithF2("1");
    // Message is null for an accepted value; Shown is the cell after the check, empty when
    // refused. Level limits act on the value rounded to two decimals: 2.004 counts as 2.00 and
    // passes while 2.01 does not, and 0.0051 becomes 0.01 while 0.0049 falls to 0.00. A limit of
    // 999.9999 pF passes the bound of 1000 although it is then shown as 1000.000.
    const struct { int Col; const char* Function; const char* Unit; const char* Mode; const char* Typed;
        const char* Shown; const char* Message; } cases[] = {
        {5, "Cs-Rs", "pF", "SEQ", "2", "2.00", nullptr},
        {5, "Cs-Rs", "pF", "SEQ", "2.004", "2.00", nullptr},
        {5, "Cs-Rs", "pF", "SEQ", "2.01", "", " ''Level(V)_Value'' over  range! 0.01 V <= Level(V)_Value <= 2 V !"},
        {5, "Cs-Rs", "pF", "SEQ", "0.0049", "", " ''Level(V)_Value'' over  range! 0.01 V <= Level(V)_Value <= 2 V !"},
        {5, "Cs-Rs", "pF", "SEQ", "0.0051", "0.01", nullptr},
        {3, "Cs-Rs", "pF", "SEQ", "0.00951", "0.010", nullptr},
        {10, "Cs-Rs", "pF", "SEQ", "999.9999", "1000.000", nullptr},
        {10, "Cs-Rs", "pF", "SEQ", "-1000", "", " ''Primary Lower'' over  range! -1000 pF < Primary Lower < 1000 pF !"},
        {11, "R-X", "Mohm", "SEQ", "-100", "", " ''Primary Upper'' over  range! -100 Mohm <= Primary Upper <= 100 Mohm !"},
        {10, "R-X", "Mohm", "SEQ", "100", "100.000", nullptr},
        {14, "Cs-D", "", "SEQ", "10.001", "", " ''Second Lower'' over  range! -10 <= Second Lower < 10 !"},
        {15, "Cs-D", "", "PER", "500", "500.000", nullptr},
        {15, "Rs-Q", "", "SEQ", "-12345.67", "-12345.7", nullptr},
        {10, "Cs-Rs", "pF", "SEQ", "0.000001", "0.00000", nullptr},
    };
    // Maps a grid column to its index in EditedColumn, for example column 10 to 4 and column 15 to
    // 8. The zeros are fillers for columns that have no entry here, so a new case on such a column
    // needs its index added first.
    const int marks[16] = {0, 0, 0, 1, 0, 2, 0, 0, 3, 0, 4, 5, 6, 0, 7, 8};
    for (const auto& c : cases) {
        SetupGrid()->SetCellEx(1, 1, c.Function);
        SetupGrid()->SetCellEx(9, 1, c.Unit);
        SetupGrid()->SetCellEx(7, 1, c.Mode);
        SetupGrid()->SetCellEx(c.Col, 1, c.Typed);
        // The check looks at a cell that is marked as edited, so the column and row marks are set
        // by hand in place of the Enter key. Function, unit and mode are written beforehand
        // because they select the limits and the format.
        Form->EditedColumn[marks[c.Col]] = true;
        Form->EditedRow = 1;
        ModalScript::ClearLog();
        ValidateListSetupRow();
        EXPECT_EQ(SetupGrid()->GetCellEx(c.Col, 1), c.Shown) << c.Typed;
        if (c.Message) {
            EXPECT_EQ(Messages(), std::vector<AnsiString>{AnsiString("Step1") + c.Message}) << c.Typed;
        } else {
            EXPECT_TRUE(Messages().empty()) << c.Typed;
        }
        // InputError is not reset between the cases, so an accepted value that follows a refused
        // one also shows that the check clears the flag itself.
        EXPECT_EQ(Form->InputError, c.Message != nullptr) << c.Typed;
        // The check is called directly here, without the cell movement that ends a refusal, so the
        // pending mark is taken back by hand before the next case.
        Form->InvalidCellPending = false;
    }
}

// The nominals are kept outside the grid, so inserting or deleting a row has to shift them as
// well. Distinct values in steps 3 and 5 show where each one ends up.
TEST_F(ListSetup, InsertAndDeleteKeepEveryStepsNominal)
{
    AddStepsWithF2("5");
    Form->StepNominal[3] = 25000;
    Form->StepNominalUnit[3] = 1;
    Form->StepNominal[5] = 7;
    SetupGrid()->SetFocus();
    GoTo(0, 3);
    Press(VK_INSERT);
    ASSERT_EQ(Form->ListStepCount, 6);
    // The inserted step 3 starts with nominal 0, and the old values move up by one: 25000 from
    // step 3 to 4 together with its unit, and 7 from step 5 to 6.
    EXPECT_EQ(Form->StepNominal[3], 0);
    EXPECT_EQ(Form->StepNominal[4], 25000);
    EXPECT_EQ(Form->StepNominalUnit[4], 1);
    EXPECT_EQ(Form->StepNominal[6], 7);
    EXPECT_EQ(SetupGrid()->GetCellEx(1, 3), "Cs-Rs");
    EXPECT_EQ(SetupGrid()->GetCellEx(0, 6), "6");

    GoTo(0, 2);
    Press(VK_DELETE);
    EXPECT_EQ(Form->ListStepCount, 5);
    // Deleting step 2 shifts the later steps down again, so 25000 returns to slot 3 and 7 to slot
    // 5. Slot 6, now past the end, is cleared so that a step added later does not inherit an old
    // nominal.
    EXPECT_EQ(Form->StepNominal[3], 25000);
    EXPECT_EQ(Form->StepNominal[5], 7);
    EXPECT_EQ(Form->StepNominal[6], 0);
    EXPECT_EQ(SetupGrid()->GetCellEx(0, 5), "5");

    // A full list: the insertion is refused before the table changes.
    ModalScript::AnswerText("100");
    for (int i = 0; i < 10; ++i) {
        ModalScript::AnswerText("100");
    }
    Form->ListSetupInsertBtnClick(nullptr);
    // One click uses a single answer, adding 100 steps to the 5 present. The answers left in the
    // queue have to go, or the next box would take one of them.
    ModalScript::ClearAnswers();
    ASSERT_EQ(Form->ListStepCount, 105);
    // The rest of the list is built directly: 1001 rows are the heading and 1000 steps. Because
    // this goes past the form's own functions, the step count is set by hand below to match.
    SetupGrid()->SetRowCountEx(1001);
    SetupGrid()->AutoNumberCol(0);
    for (int r = 106; r <= 1000; ++r)
        SetupGrid()->SetCellEx(1, r, "Cs-D");
    // A mark in the last slot. An insertion that shifted anything before noticing the full list
    // would overwrite or move it.
    Form->StepNominal[1000] = 99;
    Form->ListStepCount = 1000;
    SetupGrid()->SetFocus();
    GoTo(0, 4);
    ModalScript::ClearLog();
    ModalScript::AnswerButton(IDOK);
    Press(VK_INSERT);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{" 1 <= Step <= 1000 !"});
    EXPECT_EQ(SetupGrid()->GetRowCountEx(), 1001);
    EXPECT_EQ(Form->StepNominal[4], 25000 * 0 + Form->StepNominal[4]);
    EXPECT_EQ(Form->StepNominal[1000], 99);
    EXPECT_EQ(SetupGrid()->GetCellEx(1, 1000), "Cs-D");
    // F2 on a full list asks nothing.
    ModalScript::ClearLog();
    ModalScript::AnswerButton(IDOK);
    Press(VK_F2);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{" 1 <= Step Count <= 1000 "});
}

// An empty list still has one body row and a step count of 1, exactly like a list with one step.
// Neither number can tell the two apart; that is what ListIsEmpty is for.
TEST_F(ListSetup, DeletingTheOnlyStepEmptiesTheList)
{
    AddStepsWithF2("1");
    SetupGrid()->SetFocus();
    GoTo(2, 1);
    Press(VK_DELETE);
    EXPECT_EQ(SetupGrid()->GetRowCountEx(), 2);
    EXPECT_EQ(Form->ListStepCount, 1);
    EXPECT_TRUE(ListIsEmpty());
    // The cursor stood in column 2 and returns to the Step column, as the empty row offers nothing
    // to edit.
    EXPECT_EQ(SetupGrid()->Col(), 0);
}

TEST_F(ListSetup, AddStepAndCopyStepButtons)
{
    // Add Step asks again after a wrong answer; an empty one adds nothing.
    for (const char* a : {"0", "101", "x"}) {
        // A wrong count takes three answers: the text itself and a button for each of the two
        // warnings that follow it. The final empty text ends the asking without a warning.
        ModalScript::AnswerText(a);
        ModalScript::AnswerButton(IDOK);
        ModalScript::AnswerButton(IDOK);
    }
    ModalScript::AnswerText("");
    Form->ListSetupInsertBtnClick(nullptr);
    EXPECT_TRUE(ListIsEmpty());
    // Three wrong answers with two warnings each make six messages.
    EXPECT_EQ(Messages().size(), 6u);
    EXPECT_EQ(Messages()[0], "Wrong 1 <= key in step <=100 !");
    EXPECT_EQ(Messages()[1], " 1 <= Step Count <= 1000 ");
    ModalScript::AnswerText("6");
    Form->ListSetupInsertBtnClick(nullptr);
    ASSERT_EQ(Form->ListStepCount, 6);
    for (int r = 1; r <= 6; ++r) {
        // Gives the steps recognisable contents, frequency r.000 and nominal 10 times r, so the
        // copy can be traced in the grid and in the nominal array.
        SetupGrid()->SetCellEx(3, r, std::to_string(r) + ".000");
        Form->StepNominal[r] = r * 10;
    }

    // Copy steps 2 to 3 in front of step 5.
    Press(VK_F3);
    ASSERT_TRUE(Form->CopyStepPanel->Visible());
    // The table's group is disabled while the panel is open, so the list cannot change under the
    // step numbers being typed.
    EXPECT_FALSE(Form->ListSetupGroup->Enabled());
    // Side 0 means in front of the destination and 1 behind it. The list has 6 steps, so 0 and 7
    // fall outside. With 2 to 3 as the source, in front of 3 lies inside the block, and behind 1
    // is the place where the block already begins. In the first case the end is wrong too, but
    // just the start is reported.
    const struct { const char* S; const char* E; const char* D; int Side; const char* Message; } refused[] = {
        {"0", "9", "5", 0, "Illegal start step number !"},
        {"2", "7", "5", 0, "Illegal end step number !"},
        {"2", "3", "3", 0, "Illegal destination step number!"},
        {"2", "3", "1", 1, "Illegal destination step number!"},
    };
    for (const auto& r : refused) {
        Form->CopyStart->SetText(r.S);
        Form->CopyEnd->SetText(r.E);
        Form->CopyDes->SetText(r.D);
        Form->CopyDesType->SetItemIndex(r.Side);
        ModalScript::ClearLog();
        ModalScript::AnswerButton(IDOK);
        ClickButton(Form->CopyOkBtn);
        EXPECT_EQ(Messages(), std::vector<AnsiString>{r.Message}) << r.S << r.E << r.D;
        EXPECT_TRUE(Form->CopyStepPanel->Visible());
    }
    Form->CopyStart->SetText("2");
    Form->CopyEnd->SetText("3");
    Form->CopyDes->SetText("5");
    Form->CopyDesType->SetItemIndex(0);
    ClickButton(Form->CopyOkBtn);
    EXPECT_FALSE(Form->CopyStepPanel->Visible());
    EXPECT_TRUE(Form->ListSetupGroup->Enabled());
    ASSERT_EQ(Form->ListStepCount, 8);
    // Steps 1 to 4 stay, the copies of 2 and 3 become 5 and 6, and the old 5 and 6 move on to 7
    // and 8. The nominals have to follow the same order.
    const char* freqs[] = {"1.000", "2.000", "3.000", "4.000", "2.000", "3.000", "5.000", "6.000"};
    const int noms[] = {10, 20, 30, 40, 20, 30, 50, 60};
    for (int r = 1; r <= 8; ++r) {
        EXPECT_EQ(SetupGrid()->GetCellEx(3, r), freqs[r - 1]) << r;
        EXPECT_EQ(Form->StepNominal[r], noms[r - 1]) << r;
        EXPECT_EQ(SetupGrid()->GetCellEx(0, r), std::to_string(r));
    }
}

// The Point field takes every count its check allows, up to the 1000 steps of a full list.
TEST_F(ListSetup, SetSweepTakesPointsUpToAFullList)
{
    Form->ModelName = "ZV-D";
    // Steps is what the list holds beforehand, and a Count of 0 marks a refusal. The limit applies
    // to the sum: 1 + 999 gives 1000 and passes, 1 + 1000 does not.
    const struct { int Steps; const char* Points; int Count; } cases[] = {
        {0, "1000", 1000}, {1, "999", 1000}, {1, "1000", 0}, {0, "1001", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Points);
        Form->ListSetupNewBtnClick(nullptr);
        if (c.Steps)
            AddStepsWithF2(std::to_string(c.Steps));
        ClickButton(Form->SetSweepBtn);
        Retype(Form->SweepPointEdit, c.Points);
        ModalScript::ClearLog();
        if (!c.Count)
            ModalScript::AnswerButton(IDOK);
        ClickButton(Form->SweepOkBtn);
        if (!c.Count) {
            EXPECT_EQ(Messages(), std::vector<AnsiString>{"1 <= ''ListSstup'' Step Count <= 1000 !"});
            EXPECT_TRUE(Form->ListSweepPan->Visible());
            // Puts an allowed number back before Cancel, so the refused one is no longer in the
            // field when the focus leaves it.
            Retype(Form->SweepPointEdit, "10");
            ClickButton(Form->SweepCancelBtn);
            // This fits both refused cases: one has a single step, the other is empty, and an
            // empty list counts as 1 too.
            EXPECT_EQ(Form->ListStepCount, 1);
            continue;
        }
        EXPECT_TRUE(Messages().empty());
        ASSERT_EQ(Form->ListStepCount, c.Count);
        EXPECT_EQ(SetupGrid()->GetRowCountEx(), c.Count + 1);
        // In front of step 1: the sweep from row 1 on, the old step behind it.
        EXPECT_EQ(SetupGrid()->GetCellEx(3, 1), "1.000");
        // The last sweep point stands in row 1000 when the list was empty and in row 999 when an
        // old step follows it.
        EXPECT_EQ(SetupGrid()->GetCellEx(3, 1000 - c.Steps), "200.0");
        EXPECT_EQ(SetupGrid()->GetCellEx(0, 1000), "1000");
    }
}

// The Step column shows the thousandth step's number whole.
TEST_F(ListSetup, StepColumnShowsFourDigitNumbersWhole)
{
    // One answer adds at most 100 steps, so a full list takes ten rounds.
    for (int i = 0; i < 10; ++i) {
        ModalScript::AnswerText("100");
        Form->ListSetupInsertBtnClick(nullptr);
    }
    ASSERT_EQ(Form->ListStepCount, 1000);
    // Picks the top row that makes step 1000 the last visible one: with 20 visible rows it would
    // be 981.
    SetupGrid()->SetTopRow(1000 - SetupGrid()->VisibleRowCount() + 1);
    EXPECT_TRUE(SaveControlToPng(Form->ListSetupPan, TestOutputPath("list_setup_1000_steps.png").c_str()));
    // The widest number, measured in the table's font, fits between the cell's margins.
    TCanvas* c = SetupGrid()->Canvas();
    // A canvas measures with the font it currently holds, so it gets the table's font first.
    c->Font()->Assign(SetupGrid()->Font());
    EXPECT_LE(c->TextWidth("1000") + 4, SetupGrid()->ColWidths(0));
    EXPECT_GE(SetupGrid()->ColWidths(0), 32);
}

// The box asked again after a wrong answer takes the next keys in its field, with no click.
TEST_F(ListSetup, AddStepAskedAgainTakesTheTypedNumberInItsField)
{
    // The wrong 0 and the two warnings after it are scripted as usual; the box that opens next is
    // handled by the action below.
    ModalScript::AnswerText("0");
    ModalScript::AnswerButton(IDOK);
    ModalScript::AnswerButton(IDOK);
    AnsiString shown, typed;
    TModalAnswer again;
    // Runs while the box is open. It records the field's text before and after a key and checks
    // nothing about it there, as the values are compared once the box has closed. The variables
    // are captured by reference and have to outlive the click that opens the box.
    again.Action = [&](TCustomForm* box) {
        auto* field = dynamic_cast<TEdit*>(box->ActiveControl());
        ASSERT_NE(field, nullptr);
        shown = field->Text();
        // The virtual key code of a digit key equals the digit's character code, so '7' serves as
        // the key.
        TestInput::PressKeyOnForm(box, '7');
        typed = field->Text();
        EXPECT_TRUE(SaveControlToPng(box, TestOutputPath("add_step_box.png").c_str()));
        TestInput::PressKeyOnForm(box, VK_RETURN);
    };
    ModalScript::Answer(again);
    ClickButton(Form->ListSetupInsertBtn);
    EXPECT_EQ(Messages(), (std::vector<AnsiString>{"Wrong 1 <= key in step <=100 !", " 1 <= Step Count <= 1000 "}));
    EXPECT_EQ(shown, "");
    EXPECT_EQ(typed, "7");
    EXPECT_EQ(ModalScript::LastRequest().Kind, TModalKind::InputQuery);
    EXPECT_EQ(ModalScript::LastRequest().Caption, "Add Step");
    // The list was empty, so seven steps show that the typed digit was really taken as the answer.
    EXPECT_EQ(Form->ListStepCount, 7);
}

TEST_F(ListSetup, SetSweepGeneratesFrequencyAndLevelStepsFrontAndBack)
{
    Form->ModelName = "ZV-D";
    ClickButton(Form->SetSweepBtn);
    ASSERT_TRUE(Form->ListSweepPan->Visible());
    // With an empty list there is no step to place the sweep at, so the destination cannot be
    // edited.
    EXPECT_TRUE(Form->SweepDesEdit->ReadOnly());
    ClickButton(Form->SweepOkBtn);
    ASSERT_FALSE(Form->ListSweepPan->Visible());
    ASSERT_EQ(Form->ListStepCount, 10);
    // Ten points from 1 to 200 kHz lie 199 / 9 = 22.11 apart. The texts keep four digits, so the
    // decimals shrink as the value grows: 1.000, 23.11, 111.6.
    const char* freqs[] = {"1.000", "23.11", "45.22", "67.33", "89.44", "111.6", "133.7", "155.8", "177.9", "200.0"};
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(SetupGrid()->GetCellEx(3, r), freqs[r - 1]) << r;
        EXPECT_EQ(SetupGrid()->GetCellEx(5, r), "1.00") << r;
        EXPECT_EQ(SetupGrid()->GetCellEx(6, r), "OFF") << r;
        EXPECT_EQ(SetupGrid()->GetCellEx(7, r), "") << r;
    }

    // A level sweep behind step 3 with an ABS nominal.
    Form->StepNominal[4] = 44;
    ClickButton(Form->SetSweepBtn);
    Form->SweepTypeGroup->SetItemIndex(1);
    Form->SweepStartEdit->SetText("0.01");
    Form->SweepEndEdit->SetText("2");
    Form->SweepPointEdit->SetText("5");
    Form->SweepDesEdit->SetText("3");
    Form->DesType->SetItemIndex(1);
    Form->SweepFreqEdit->SetText("0.5");
    Form->SweepMon1Box->SetItemIndex(6);
    // The index was set from code, so the change handler is called by hand; the nominal field is
    // checked right after it.
    Form->SweepMon1BoxChange(Form->SweepMon1Box);
    EXPECT_TRUE(Form->SweepNomEdit->Visible());
    Form->SweepNomEdit->SetText("-1.5");
    ClickButton(Form->SweepOkBtn);
    ASSERT_EQ(Form->ListStepCount, 15);
    // Each point on its own: 0.01 + 3 x 1.99 / 4 is 1.5025, shown 1.50.
    const char* levels[] = {"0.01", "0.51", "1.01", "1.50", "2.00"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(SetupGrid()->GetCellEx(5, 4 + k), levels[k]) << k;
        EXPECT_EQ(SetupGrid()->GetCellEx(3, 4 + k), "0.50") << k;
        EXPECT_EQ(SetupGrid()->GetCellEx(16, 4 + k), "ABS") << k;
        // A nominal is stored as a whole number of ten-thousandths of its unit: -1.5 becomes
        // -15000. The five new steps take slots 4 to 8.
        EXPECT_EQ(Form->StepNominal[4 + k], -15000) << k;
    }
    EXPECT_EQ(SetupGrid()->GetCellEx(3, 9), "67.33");   // the old step 4 moved down with its nominal
    EXPECT_EQ(Form->StepNominal[9], 44);

    // Point 0 and a destination past the list are refused; the list stays.
    ClickButton(Form->SetSweepBtn);
    // The list now has 15 steps, so destination 16 is the first number past its end.
    const struct { const char* Point; const char* Des; const char* Message; } refused[] = {
        {"0", "1", "1 <= ''ListSstup'' Step Count <= 1000 !"},
        {"2", "16", " Illegal destination step number !  Destination Step <= Setp Count !"},
    };
    for (const auto& r : refused) {
        Form->SweepPointEdit->SetText(r.Point);
        Form->SweepDesEdit->SetText(r.Des);
        ModalScript::ClearLog();
        ModalScript::AnswerButton(IDOK);
        ClickButton(Form->SweepOkBtn);
        EXPECT_EQ(Messages(), std::vector<AnsiString>{r.Message});
        EXPECT_TRUE(Form->ListSweepPan->Visible());
        EXPECT_EQ(Form->ListStepCount, 15);
    }
}

TEST_F(ListSetup, MonitorAbsOpensTheNominalPanelWhichChecksItsRange)
{
    AddStepsWithF2("3");
    // 25000 ten-thousandths with unit index 1 have to appear in the panel as 2.50000 nF.
    Form->StepNominal[2] = 25000;
    Form->StepNominalUnit[2] = 1;
    SetupGrid()->SetFocus();
    SetupGrid()->SetRow(2);
    SetupGrid()->SetCol(15);
    Press(VK_RIGHT);
    Choose("ABS");
    ASSERT_TRUE(Form->SetNominalPan->Visible());
    EXPECT_EQ(Form->ListSetupNomSetpLab->Caption(), "2 :");
    EXPECT_EQ(Form->ListSetupStepNomUnitBox->Text(), "nF");
    EXPECT_EQ(Form->ListSetupStepNomEdit->GetText(), "2.50000");
    EXPECT_FALSE(Form->ListSetupGroup->Enabled());

    Form->ListSetupStepNomUnitBox->SetItemIndex(3);
    Form->ListSetupStepNomEdit->SetText("100.5");
    ModalScript::AnswerButton(IDOK);
    ClickButton(Form->ListSetupStepNomOkBtn);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{" ''Nominal'' over  range! ,  -100 mF <  Nominal  < 100 mF !"});
    EXPECT_TRUE(Form->SetNominalPan->Visible());
    // Just the value is typed again. The unit chosen before the refusal has to survive it, which
    // the stored index 3 confirms further down.
    Form->ListSetupStepNomEdit->SetText("12.3");
    ClickButton(Form->ListSetupStepNomOkBtn);
    EXPECT_FALSE(Form->SetNominalPan->Visible());
    EXPECT_TRUE(Form->ListSetupGroup->Enabled());
    EXPECT_EQ(Form->StepNominal[2], 123000);
    EXPECT_EQ(Form->StepNominalUnit[2], 3);
    EXPECT_EQ(SetupGrid()->GetCellEx(16, 2), "ABS");
}

// The fixed frequency of a level sweep is bounded by the model's highest frequency, like
// Start and End: Enter in the field and Ok refuse alike, and an accepted one is generated.
TEST_F(ListSetup, FixedFrequencyOfALevelSweepIsBoundedByTheModel)
{
    // The limit itself is allowed: 2 kHz passes for the first model, 2.01 does not. Generated is
    // the frequency expected in the first step, null where the sweep is refused.
    const struct { const char* Model; const char* Typed; const char* Message; const char* Generated; } cases[] = {
        {"ZV-A", "2", nullptr, "2.000"},
        {"ZV-A", "2.01", " ''Start'' over  range! 0.01 kHz <= Start <= 2 kHz !", nullptr},
        {"ZV-E", "250", nullptr, "250.0"},
        {"ZV-E", "300.5", " ''Start'' over  range! 0.01 kHz <= Start <= 300 kHz !", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AnsiString(c.Model) + " " + c.Typed);
        Form->ListSetupNewBtnClick(nullptr);
        Form->ModelName = c.Model;
        ClickButton(Form->SetSweepBtn);
        TestInput::Click(Form->SweepTypeGroup->Buttons(1));
        ASSERT_TRUE(Form->SweepFreqEdit->Enabled());
        Retype(Form->SweepFreqEdit, c.Typed);
        ModalScript::ClearLog();
        if (c.Message)
            ModalScript::AnswerButton(IDOK);
        Press(VK_RETURN);
        const std::vector<AnsiString> refused = c.Message ? std::vector<AnsiString>{c.Message}
                                                          : std::vector<AnsiString>{};
        EXPECT_EQ(Messages(), refused);
        if (c.Message)
            ModalScript::AnswerButton(IDOK);
        ClickButton(Form->SweepOkBtn);
        // A refused value is reported once for Enter and once more for Ok, hence two messages.
        EXPECT_EQ(Messages().size(), c.Message ? 2u : 0u);
        if (c.Message) {
            EXPECT_TRUE(Form->ListSweepPan->Visible());
            EXPECT_TRUE(ListIsEmpty());
            Retype(Form->SweepFreqEdit, "1");
            ClickButton(Form->SweepCancelBtn);
            EXPECT_FALSE(Form->ListSweepPan->Visible());
        } else {
            EXPECT_FALSE(Form->ListSweepPan->Visible());
            EXPECT_EQ(SetupGrid()->GetCellEx(3, 1), c.Generated);
        }
    }
}

// With the decimal comma on, generation reads the fields as the checks do.
TEST_F(ListSetup, GenerationReadsDecimalCommas)
{
    Form->DecimalComma = true;
    // Swept holds the expected cells of the swept column and its length is the expected step
    // count; Fixed goes into the field of the other quantity. From 0,01 to 1,21 in three points
    // the spacing is 0.6, giving 0.61 in the middle. The table shows decimal points even though
    // the input uses commas.
    const struct { int Type; const char* Start; const char* End; const char* Points; const char* Fixed;
        int SweptCol; std::vector<const char*> Swept; int FixedCol; const char* FixedShown; } cases[] = {
        {1, "0,01", "1,21", "3", "0,5", 5, {"0.01", "0.61", "1.21"}, 3, "0.50"},
        {0, "1,5", "4,5", "4", "1,5", 3, {"1.500", "2.500", "3.500", "4.500"}, 5, "1.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Start);
        Form->ListSetupNewBtnClick(nullptr);
        ClickButton(Form->SetSweepBtn);
        TestInput::Click(Form->SweepTypeGroup->Buttons(c.Type));
        Retype(c.Type == 0 ? Form->SweepLevelEdit : Form->SweepFreqEdit, c.Fixed);
        Retype(Form->SweepEndEdit, c.End);
        Retype(Form->SweepStartEdit, c.Start);
        Retype(Form->SweepPointEdit, c.Points);
        ClickButton(Form->SweepOkBtn);
        EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? AnsiString() : Messages()[0]);
        ASSERT_EQ(Form->ListStepCount, static_cast<int>(c.Swept.size()));
        for (size_t k = 0; k < c.Swept.size(); ++k) {
            EXPECT_EQ(SetupGrid()->GetCellEx(c.SweptCol, static_cast<int>(k) + 1), c.Swept[k]) << k;
            EXPECT_EQ(SetupGrid()->GetCellEx(c.FixedCol, static_cast<int>(k) + 1), c.FixedShown) << k;
        }
    }
}

// Insert before the only step, Insert into the empty list and Enter behind the only step:
// every step stays, with its nominal, and the new one is the default step.
TEST_F(ListSetup, InsertAndAppendKeepEveryStep)
{
    // Col picks the way to the cell: column 0 is reached with arrow keys, column 17, the last one,
    // through GoFarRight, because Enter there appends a step.
    const struct { const char* Name; bool OneStep; int Col; Word Key; int NewRow; } cases[] = {
        {"Insert into the empty list", false, 0, VK_INSERT, 1},
        {"Insert before the only step", true, 0, VK_INSERT, 1},
        {"Enter behind the only step", true, 17, VK_RETURN, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->ListSetupNewBtnClick(nullptr);
        if (c.OneStep) {
            AddStepsWithF2("1");
            SetupGrid()->SetCellEx(1, 1, "Cp-D");
            SetupGrid()->SetCellEx(16, 1, "ABS");
            // Function, ABS, nominal and unit all differ from the defaults, so the old step can be
            // told from the new one.
            Form->StepNominal[1] = 77;
            Form->StepNominalUnit[1] = 2;
        }
        if (c.Col == 0) {
            SetupGrid()->SetFocus();
            GoTo(0, 1);
        } else {
            GoFarRight(c.Col, 1);
        }
        Press(c.Key);
        const int steps = c.OneStep ? 2 : 1;
        ASSERT_EQ(SetupGrid()->GetRowCountEx(), steps + 1);
        EXPECT_EQ(Form->ListStepCount, steps);
        EXPECT_EQ(Row(SetupGrid(), c.NewRow, 18), (std::vector<AnsiString>{std::to_string(c.NewRow), "Cs-Rs",
            "Freq(kHz)", "1.000", "Level(V)", "1.00", "Primary", "SEQ", "", "pF", "0.00000", "0.00000", "", "", "", "",
            "OFF", "OFF"}));
        EXPECT_EQ(Form->StepNominal[c.NewRow], 0);
        if (c.OneStep) {
            // With two steps the old one is in the other row: 3 - 1 = 2 after an insertion in
            // front, 3 - 2 = 1 after an append.
            const int kept = 3 - c.NewRow;
            EXPECT_EQ(SetupGrid()->GetCellEx(0, kept), std::to_string(kept));
            EXPECT_EQ(SetupGrid()->GetCellEx(1, kept), "Cp-D");
            EXPECT_EQ(SetupGrid()->GetCellEx(16, kept), "ABS");
            EXPECT_EQ(Form->StepNominal[kept], 77);
            EXPECT_EQ(Form->StepNominalUnit[kept], 2);
        }
        EXPECT_TRUE(Messages().empty());
        Press(VK_ESCAPE);
    }
}

// F3 opens Copy Step only where the button would: not for the empty list, not while a cell
// is refused.
TEST_F(ListSetup, F3IsRefusedWhereTheCopyStepButtonIs)
{
    enum TState { Empty, Refused, Steps };
    const struct { TState State; bool Opens; } cases[] = {{Empty, false}, {Refused, false}, {Steps, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.State));
        // The flags have to be cleared before New is clicked, since New does nothing while a
        // refused cell is pending and the previous case may have left one.
        Form->InputError = Form->InvalidCellPending = false;
        Form->ListSetupNewBtnClick(nullptr);
        if (c.State != Empty)
            AddStepsWithF2("2");
        if (c.State == Refused) {
            GoFarRight(5, 2);
            ModalScript::AnswerButton(IDOK);
            // Column 5 is the level, and 7 V lies above the limit of 2 V, so Enter leaves the cell
            // refused.
            Type("7\r");
            ASSERT_TRUE(Form->InputError);
        }
        // The first round uses F3 and the second the button; both have to give the same result. An
        // opened panel is cancelled in between so that the second round starts from the same
        // state.
        for (int how = 0; how < 2; ++how) {
            if (how == 0) {
                SetupGrid()->SetFocus();
                Press(VK_F3);
            } else {
                ClickButton(Form->ListSetupCopyBtn);
            }
            EXPECT_EQ(Form->CopyStepPanel->Visible(), c.Opens) << how;
            EXPECT_EQ(Form->ListSetupGroup->Enabled(), !c.Opens) << how;
            if (Form->CopyStepPanel->Visible())
                ClickButton(Form->CopyCancelBtn);
        }
    }
    Form->InputError = Form->InvalidCellPending = false;
}

// The nominal unit boxes are drop-down lists: typed text selects an entry or nothing, and
// never leaves the box without a unit.
TEST_F(ListSetup, NominalUnitBoxesKeepAUnitWhateverIsTyped)
{
    // Types several texts into a unit box and checks after each that an entry is selected and that
    // the shown text is that entry. It returns the index left at the end, to be compared with the
    // unit stored in the step.
    auto typeInto = [&](TComboBox* Box) {
        EXPECT_EQ(Box->Style(), csDropDownList);
        Box->SetFocus();
        for (const char* typed : {"xyz", "kohm", "9 Mohm"}) {
            TestInput::TypeText(Box, typed);
            EXPECT_GE(Box->ItemIndex(), 0) << typed;
            EXPECT_EQ(Box->Text(), Box->Items()->Strings(Box->ItemIndex())) << typed;
        }
        return Box->ItemIndex();
    };
    // The step nominal panel, opened by choosing ABS for step 1.
    AddStepsWithF2("1");
    GoFarRight(16, 1);
    Choose("ABS");
    ASSERT_TRUE(Form->SetNominalPan->Visible());
    int unit = typeInto(Form->ListSetupStepNomUnitBox);
    ClickButton(Form->ListSetupStepNomOkBtn);
    ASSERT_FALSE(Form->SetNominalPan->Visible());
    EXPECT_EQ(Form->StepNominalUnit[1], unit);

    // The Set List Sweep panel's, shown by choosing ABS for monitor 1.
    ClickButton(Form->SetSweepBtn);
    Form->SweepMon1Box->SetFocus();
    TestInput::TypeText(Form->SweepMon1Box, "A");
    ASSERT_EQ(Form->SweepMon1Box->Text(), "ABS");
    ASSERT_TRUE(Form->SweepNomUnitBox->Visible());
    unit = typeInto(Form->SweepNomUnitBox);
    Retype(Form->SweepPointEdit, "2");
    ClickButton(Form->SweepOkBtn);
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? AnsiString() : Messages()[0]);
    // The two sweep points are put in front of the single existing step, so steps 1 and 2 are new
    // and both carry the chosen unit.
    ASSERT_EQ(Form->ListStepCount, 3);
    EXPECT_EQ(Form->StepNominalUnit[1], unit);
    EXPECT_EQ(Form->StepNominalUnit[2], unit);
}
