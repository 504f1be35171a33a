// Check boxes and radio groups in cells, worked as a user works them: Space on the
// current cell and a click on the box toggle them, only where the cell may be edited.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "platform/forms/Form.h"
#include "platform/forms/TestInput.h"

using namespace Ravgrid;

namespace {

enum Kind { kCheck, kDataCheck, kRadioIndex, kRadioText };

const char* Name(Kind k)
{
    switch (k) {
    case kCheck: return "check box";
    case kDataCheck: return "data check box";
    case kRadioIndex: return "radio group";
    default: return "radio group in the text";
    }
}

class CheckRadio : public ::testing::Test {
protected:
    void SetUp() override
    {
        items.Add("auto");
        items.Add("hold");
        items.Add("fixed");
        Build();
    }

    // A new form and grid, the grid focused.
    void Build()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 320);
        g = new TRavArodozIdad(form.get());
        g->SetParent(form.get());
        g->SetBounds(0, 0, 400, 300);
        g->SetColCountEx(4);
        g->SetRowCountEx(6);
        g->SetFixedRowsEx(1);
        g->SetFixedColsEx(1);
        g->SetColWidths(2, 160);
        g->SetRowHeights(2, 60);
        events.clear();
        g->OnCheckBoxClick = [this](TObject*, int c, int r, bool s) {
            events.push_back("check " + std::to_string(c) + "," + std::to_string(r) + (s ? " on" : " off"));
        };
        g->OnRadioClick = [this](TObject*, int c, int r, int i) {
            events.push_back("radio " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(i));
        };
        form->Show();
        g->SetFocus();
    }

    // The control in cell (2, 2), state off (item "hold" for a radio group).
    void Put(Kind k)
    {
        g->SetCellEx(2, 2, "");
        if (k == kCheck || k == kDataCheck)
            g->AddCheckBox(2, 2, false, k == kDataCheck);
        else {
            g->AddRadio(2, 2, 0, k == kRadioIndex ? 1 : -1, &items);
            if (k == kRadioText)
                g->SetCellEx(2, 2, "hold");
        }
    }

    // The middle of the third item of the radio group in (2, 2): the items stand 2 pixels
    // down, each as high as the radio or the text, whichever is higher.
    TPoint ThirdItem()
    {
        const TRect R = g->CellRect(2, 2);
        g->Canvas()->Font()->Assign(g->Font());
        const int radio = g->ControlLook()->ControlStyle() > csFlat ? 16 : g->ControlLook()->RadioSize();
        const int item = std::max(radio, g->Canvas()->TextHeight("gh"));
        return TPoint(R.Left + 8, R.Top + 2 + 2 * item + item / 2);
    }

    // The check box's state, or the radio group's selected item.
    std::string Value(Kind k)
    {
        if (k == kCheck || k == kDataCheck) {
            bool s = false;
            g->GetCheckBoxState(2, 2, s);
            return s ? "on" : "off";
        }
        return g->GetCellEx(2, 2);
    }

    TStringList items; // before the form: the radio groups refer to it
    std::unique_ptr<TForm> form;
    TRavArodozIdad* g = nullptr;
    std::vector<std::string> events;
};

} // namespace

// Space on the current cell toggles its check box, or moves its radio group to the next
// item, with goEditing or with RangeSelectAndEdit, and reports the new state; the Space
// does not open an editor over the cell.
TEST_F(CheckRadio, SpaceTogglesTheControlOfTheCurrentCell)
{
    for (const Kind k : {kCheck, kDataCheck, kRadioIndex, kRadioText})
        for (const bool rangeEdit : {false, true}) {
            SCOPED_TRACE(std::string(Name(k)) + (rangeEdit ? ", RangeSelectAndEdit" : ", goEditing"));
            events.clear();
            g->SetOptions(rangeEdit ? g->Options() & ~goEditing : g->Options() | goEditing);
            g->MouseActions()->SetRangeSelectAndEdit(rangeEdit);
            Put(k);
            g->SetCol(2);
            g->SetRow(2);
            TestInput::PressKey(g, VK_SPACE);
            const bool check = k == kCheck || k == kDataCheck;
            EXPECT_EQ(Value(k), check ? "on" : "fixed");
            EXPECT_EQ(events, (std::vector<std::string>{check ? "check 2,2 on" : "radio 2,2 2"}));
            EXPECT_FALSE(g->EditorMode());
            TestInput::PressKey(g, VK_SPACE);
            EXPECT_EQ(Value(k), check ? "off" : "auto");
            const std::vector<std::string> both = check ? std::vector<std::string>{"check 2,2 on", "check 2,2 off"}
                                                        : std::vector<std::string>{"radio 2,2 2", "radio 2,2 0"};
            EXPECT_EQ(events, both);
            if (k == kDataCheck) {
                EXPECT_EQ(g->GetCellEx(2, 2), g->GetCheckFalse(2, 2));
            }
            g->RemoveCheckBox(2, 2);
            g->RemoveRadio(2, 2);
        }
    g->MouseActions()->SetRangeSelectAndEdit(false);
}

// A cell that may not be edited (no goEditing, or OnCanEditCell says no) keeps its check
// box and radio group as they are, under Space and under a click on the box; the click
// only makes the cell current.
TEST_F(CheckRadio, ACellThatCannotBeEditedIgnoresSpaceAndClicks)
{
    for (const Kind k : {kCheck, kDataCheck, kRadioIndex})
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(std::string(Name(k)) + (refused ? ", refused by OnCanEditCell" : ", without goEditing"));
            Build();
            g->SetOptions(refused ? g->Options() | goEditing : g->Options() & ~goEditing);
            g->OnCanEditCell = [refused](TObject*, int, int, bool& CanEdit) {
                if (refused)
                    CanEdit = false;
            };
            Put(k);
            const std::string before = Value(k);
            g->SetCol(1);
            g->SetRow(1);
            // On the box, and on the third radio item.
            const TRect R = g->CellRect(2, 2);
            const TPoint at = k == kRadioIndex ? ThirdItem() : TPoint(R.Left + 8, (R.Top + R.Bottom) / 2);
            TestInput::Click(g, at.x, at.y);
            EXPECT_EQ(g->Col(), 2);
            EXPECT_EQ(g->Row(), 2);
            TestInput::PressKey(g, VK_SPACE);
            EXPECT_EQ(Value(k), before);
            EXPECT_TRUE(events.empty());
        }
}

// With the cell open to editing the same click toggles the box (and picks the item).
TEST_F(CheckRadio, AClickOnTheBoxTogglesItWhereTheCellMayBeEdited)
{
    g->SetOptions(g->Options() | goEditing);
    Put(kCheck);
    const TRect R = g->CellRect(2, 2);
    TestInput::Click(g, R.Left + 8, (R.Top + R.Bottom) / 2);
    EXPECT_EQ(Value(kCheck), "on");
    EXPECT_EQ(events, (std::vector<std::string>{"check 2,2 on"}));
    EXPECT_EQ(g->Col(), 2);
}

// A click on a radio item closes the editor open in another cell (its text is kept) and
// makes the group's cell current, so that Space then moves this group on.
TEST_F(CheckRadio, AClickOnARadioItemClosesTheEditorAndMakesItsCellCurrent)
{
    for (const Kind k : {kRadioIndex, kRadioText}) {
        SCOPED_TRACE(Name(k));
        Build();
        g->SetOptions(g->Options() | goEditing);
        Put(k);
        g->SetCol(1);
        g->SetRow(1);
        // The first key opens the editor, which takes the others.
        for (const char ch : std::string("abc"))
            TestInput::TypeText(form->ActiveControl(), AnsiString(1, ch));
        ASSERT_TRUE(g->EditorMode());
        const TPoint at = ThirdItem();
        TestInput::Click(g, at.x, at.y);
        EXPECT_FALSE(g->EditorMode());
        EXPECT_EQ(g->GetCellEx(1, 1), "abc");
        EXPECT_EQ(Value(k), "fixed");
        EXPECT_EQ(g->Col(), 2);
        EXPECT_EQ(g->Row(), 2);
        ASSERT_EQ(form->ActiveControl(), g);
        TestInput::PressKey(g, VK_SPACE);
        EXPECT_EQ(Value(k), "auto");
        EXPECT_EQ(events, (std::vector<std::string>{"radio 2,2 2", "radio 2,2 0"}));
    }
}
