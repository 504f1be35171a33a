// The typed edit's lookup list on the screen: run again on a virtual X server, the list
// that typing opens shows under the typed word with its matches in the screen's picture,
// a window of its own that reaches past its form's edges, takes clicks there, is sized by
// its corner and goes with its form and its edit.
#include <gtest/gtest.h>

#include "components/controls/Voduriz.h"
#include "platform/forms/Form.h"
#include "platform/forms/TestInput.h"
#include "tests/support/OnScreen.h"
#include "tests/support/VirtualX.h"

namespace {

// A form with a lookup edit whose bottom-right lies on the form's: the list opens below
// the form.
struct TEditAtTheCorner {
    TForm Form{nullptr};
    TVodUriz* Edit = nullptr;

    TEditAtTheCorner()
    {
        Form.SetBounds(60, 80, 320, 200);
        Edit = new TVodUriz(&Form);
        Edit->SetParent(&Form);
        Edit->SetBounds(Form.ClientWidth() - 140, Form.ClientHeight() - 24, 140, 24);
        Edit->Lookup()->Enabled = true;
        Edit->Lookup()->DisplayCount = 8;
        Edit->Lookup()->DisplayList()->SetCommaText("aptitude,Banana,apricot,apex,Apple,apron");
        Form.Show();
        EXPECT_TRUE(TestScreen::WaitExposed(&Form));
        // The user works in the form: its window has the keys.
        TestInput::ActivateWindow(&Form);
        Edit->SetFocus();
    }
    TListHintWindow* List() const { return Edit->LookupWindow(); }
    int Row() const { return List()->ListBox()->ItemHeight(); }
    // The middle of match I (0: the first) on the screen.
    TPoint Match(int I) const
    {
        return TestInput::ShownScreenPoint(List()->ListBox(), TPoint(20, I * Row() + Row() / 2));
    }
};

int TextWidthIn(TListHintWindow* List, const AnsiString& Text)
{
    TBitmap measure;
    measure.Canvas()->Font()->Assign(List->ListBox()->Font());
    return measure.Canvas()->TextWidth(Text);
}

} // namespace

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

// Near the form's bottom-right corner every match shows, the last one outside the form;
// typing goes on in the edit; a click on a match outside the form chooses it; a drag of
// the list's bottom-right corner sizes its window.
TEST(LookupOnScreen, TheWholeListShowsPastTheFormTakesClicksAndIsSizedByItsCorner)
{
    ON_VIRTUAL_X();
    TEditAtTheCorner s;
    TestInput::TypeText(s.Edit, "ap");
    ASSERT_TRUE(s.Edit->LookupShown());
    TListHintWindow* list = s.List();
    const int row = s.Row(), n = list->ListBox()->Items()->Count();
    ASSERT_EQ(n, 5);
    ASSERT_EQ(list->ListBox()->Items()->Strings(n - 1), "aptitude");
    const TRect form = TestInput::ShownWindowRect(&s.Form);
    const TPoint at = TestInput::ShownScreenPoint(s.Edit, TPoint(s.Edit->PosFromChar(0).x + 8, s.Edit->Height() - 6));
    // The last match's row, inside the window's border: its text on the screen, below the form.
    const TRect last(3, 1 + (n - 1) * row, list->Width() - 3, 1 + n * row);
    ASSERT_GE(at.y + last.Top, form.Bottom);
    ExpectWindowOnScreen(list, at, list->ListBox()->Font()->Color(), TextWidthIn(list, "aptitude"),
                         "lookup_list_past_the_form.png", last);
    EXPECT_TRUE(TestScreen::WindowOf(list).TopLevel);
    EXPECT_FALSE(TestScreen::WindowOf(list).Active);

    // The keys still go to the edit, and the list follows what it holds.
    TestInput::TypeText(s.Edit, "r");
    EXPECT_EQ(s.Edit->Text(), "apr");
    ASSERT_TRUE(TestScreen::WaitExposed(list));
    EXPECT_EQ(list->ListBox()->Items()->CommaText(), "apricot,apron");
    EXPECT_EQ(TestScreen::WindowOf(list).Bounds.Height(), 2 * row + 4);
    EXPECT_EQ(s.Form.ActiveControl(), s.Edit);

    const TPoint apron = s.Match(1);
    ASSERT_GE(apron.y, form.Bottom) << "the match is inside the form";
    EXPECT_TRUE(TestInput::ClickAt(apron));
    TestInput::ProcessEvents();
    EXPECT_EQ(s.Edit->Text(), "apron");
    EXPECT_FALSE(TestScreen::WindowOf(list).Visible);
    EXPECT_EQ(s.Form.ActiveControl(), s.Edit);
    EXPECT_TRUE(TestScreen::WindowOf(s.Edit).Focused);

    // The value is selected: typing replaces it and opens the list again.
    TestInput::TypeText(s.Edit, "ap");
    ASSERT_TRUE(TestScreen::WaitExposed(list));
    const TRect before = TestScreen::WindowOf(list).Bounds;
    const TPoint corner(before.Right - 3, before.Bottom - 3);
    EXPECT_TRUE(TestInput::MouseDownAt(corner));
    TestInput::MouseMoveAt(TPoint(corner.x + 20, corner.y + 10), ssLeft);
    TestInput::MouseMoveAt(TPoint(corner.x + 45, corner.y + 30), ssLeft);
    TestInput::MouseUpAt(TPoint(corner.x + 45, corner.y + 30));
    TestInput::ProcessEvents();
    const TRect after = TestScreen::WindowOf(list).Bounds;
    EXPECT_EQ(after.Left, before.Left);
    EXPECT_EQ(after.Top, before.Top);
    EXPECT_EQ(after.Width(), before.Width() + 45);
    EXPECT_EQ(after.Height(), before.Height() + 30);
    EXPECT_EQ(list->ListBox()->Width(), after.Width() - 2); // the list fills the sized window
    EXPECT_EQ(s.Edit->Text(), "ap");                         // sizing chose nothing
    ExpectWindowOnScreen(list, at, list->ListBox()->Font()->Color(), TextWidthIn(list, "aptitude"),
                         "lookup_list_sized.png", last);
}

// The list does not stay on the screen without its form or its edit.
TEST(LookupOnScreen, TheListGoesWithItsFormAndItsEdit)
{
    ON_VIRTUAL_X();
    TEditAtTheCorner s;
    TestInput::TypeText(s.Edit, "ap");
    ASSERT_TRUE(TestScreen::WaitExposed(s.List()));
    ASSERT_TRUE(TestScreen::WindowOf(s.List()).TopLevel);
    const TPoint last = s.Match(4);
    s.Form.Close();
    TestInput::ProcessEvents();
    EXPECT_FALSE(TestScreen::WindowOf(s.List()).Visible);
    EXPECT_FALSE(TestInput::ClickAt(last)) << "a click there still reaches a window";

    s.Form.Show();
    ASSERT_TRUE(TestScreen::WaitExposed(&s.Form));
    s.Edit->SetFocus();
    TestInput::TypeText(s.Edit, "\bp");
    ASSERT_TRUE(TestScreen::WaitExposed(s.List()));
    delete s.Edit;
    TestInput::ProcessEvents();
    EXPECT_FALSE(TestInput::ClickAt(last)) << "a click there still reaches a window";
}

// Shown, the list leaves the keys with the edit; made the active window by the window
// system, its list takes them, and Enter there chooses and gives them back to the edit;
// left for the form, it goes.
TEST(LookupOnScreen, ActivatedTheListTakesTheKeysAndLeftItGoes)
{
    ON_VIRTUAL_X();
    TEditAtTheCorner s;
    TestInput::TypeText(s.Edit, "ap");
    ASSERT_TRUE(TestScreen::WaitExposed(s.List()));
    EXPECT_TRUE(TestScreen::WindowOf(s.Edit).Focused);
    TListBox* list = s.List()->ListBox();
    TestInput::ActivateWindow(s.List());
    ASSERT_TRUE(TestScreen::WindowOf(list).Focused);
    TestInput::PressKey(list, VK_DOWN);
    TestInput::PressKey(list, VK_RETURN);
    TestInput::RunFor(100);
    EXPECT_EQ(s.Edit->Text(), "Apple");
    EXPECT_FALSE(TestScreen::WindowOf(s.List()).Visible);
    EXPECT_TRUE(TestScreen::WindowOf(s.Edit).Focused);

    TestInput::TypeText(s.Edit, "ap");
    ASSERT_TRUE(TestScreen::WaitExposed(s.List()));
    TestInput::ActivateWindow(s.List());
    ASSERT_TRUE(TestScreen::WindowOf(list).Focused);
    TestInput::ActivateWindow(&s.Form);
    EXPECT_FALSE(TestScreen::WindowOf(s.List()).Visible);
    EXPECT_EQ(s.Edit->Text(), "ap");
}
