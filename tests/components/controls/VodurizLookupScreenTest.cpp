// The typed edit's lookup list on the screen: run again on a virtual X server, the list
// that typing opens shows under the typed word with its matches in the screen's picture.
#include <gtest/gtest.h>

#include "components/controls/Voduriz.h"
#include "platform/forms/Form.h"
#include "platform/forms/TestInput.h"
#include "tests/support/OnScreen.h"
#include "tests/support/VirtualX.h"

TEST(LookupOnScreen, TheListShowsItsMatchesUnderTheWord)
{
    ON_VIRTUAL_X();
    TForm form(nullptr);
    form.SetBounds(50, 70, 320, 200);
    auto* edit = new TVodUriz(&form);
    edit->SetParent(&form);
    edit->SetBounds(20, 20, 200, 24);
    edit->Lookup()->Enabled = true;
    edit->Lookup()->DisplayList()->SetCommaText("Banana,apricot,Apple");
    form.Show();
    ASSERT_TRUE(TestScreen::WaitExposed(&form));
    edit->SetFocus();
    TestInput::TypeText(edit, "ap");
    ASSERT_TRUE(edit->LookupShown());
    TListHintWindow* list = edit->LookupWindow();
    // The first match is selected; the second shows in the list's text colour below it, inside
    // the borders of the window and of its list.
    TBitmap measure;
    measure.Canvas()->Font()->Assign(list->ListBox()->Font());
    const int row = list->ListBox()->ItemHeight();
    ExpectWindowOnScreen(list, TestInput::ShownScreenPoint(edit, TPoint(edit->PosFromChar(0).x + 8, edit->Height() - 6)),
                         list->ListBox()->Font()->Color(), measure.Canvas()->TextWidth("apricot"),
                         "lookup_list_on_screen.png", TRect(3, row + 3, list->Width() - 3, list->Height() - 3));
    EXPECT_EQ(form.ActiveControl(), edit);
}
