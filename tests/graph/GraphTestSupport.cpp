/*
 * Fills the sweep parameter panel through simulated keys and clicks, and checks saved results
 * against the simulated part. Enter, Choose and Pick each work one control; SetUpSweep chains them
 * between opening the panel and Ok.
 */
#include "tests/graph/GraphTestSupport.h"

#include "components/controls/Owbuttons.h"
#include "components/controls/Voduriz.h"
#include "main/Lcr.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/ModalScript.h"
#include "platform/forms/Panel.h"
#include "platform/forms/VirtualKeys.h"
#include "tests/support/SlowReadings.h"

void SweepGraphPanel::Enter(TVodUriz* field, const AnsiString& text, bool leave)
{
    field->SetFocus();
    TestInput::PressKey(field, VK_HOME);
    // The length is read once, before the first Delete; Home has put the caret in front.
    for (size_t i = field->GetText().size(); i > 0; --i)
        TestInput::PressKey(field, VK_DELETE);
    TestInput::TypeText(field, text);
    // Leaving the field runs its range check; without Tab the entry stays unchecked.
    if (leave)
        TestInput::PressKey(field, VK_TAB);
    TestInput::ProcessEvents();
}

void SweepGraphPanel::Choose(TComboBox* box, int item)
{
    // A monitor box hands the focus to the panel after each change: the user clicks it again.
    box->SetFocus();
    // Home selects item 0, so item 3 takes three Downs.
    TestInput::PressKey(box, VK_HOME);
    for (int i = 0; i < item; ++i) {
        box->SetFocus();
        TestInput::PressKey(box, VK_DOWN);
    }
    TestInput::ProcessEvents();
}

void SweepGraphPanel::Pick(TRadioGroup* group, int item)
{
    Click(group->Buttons(item));
}

void SweepGraphPanel::SetUpSweep(int type, const AnsiString& start, const AnsiString& end, const AnsiString& points,
    int function, int mon1, int mon2)
{
    Click(Form->SweepParaBtn);
    ASSERT_TRUE(Form->SweepGraphParaPanel->Visible());
    Pick(Form->SweepGraphTypeGroup, type);
    Choose(Form->SweepGraphFunBox, function);
    Choose(Form->SweepGraphMon1Box, mon1);
    Choose(Form->SweepGraphMon2Box, mon2);
    // End goes before Start, which is checked against it: with End still 2, a Start of 250 would
    // be refused.
    Enter(Form->SweepGraphEndEdit, end);
    Enter(Form->SweepGraphStartEdit, start);
    Enter(Form->SweepGraphPointEdit, points);
    Click(Form->SweepGraphOkBtn);
    // A panel still open means Ok refused an entry.
    ASSERT_FALSE(Form->SweepGraphParaPanel->Visible()) << ModalScript::LastRequest().Text;
}

TSweepRecords ExpectSweepRecordsOfThePart(const AnsiString& Text)
{
    TSweepRecords r;
    for (const auto& f : RecordsOf(Text, 12)) {
        if (f[0] == "Step")
            continue;
        ++r.Records;
        // An unmeasured point counts in Records only.
        if (f[4] == "(null)")
            continue;
        ++r.Measured;
        const double kHz = std::stod(f[2]);
        // Field 4 is the primary value, field 5 its unit; 1000 ohm allows 20 either way.
        EXPECT_NEAR(Ohms(f[4], f[5]), PartImpedance(kHz), PartImpedance(kHz) * 0.02) << "point " << f[0];
    }
    return r;
}
