// The typed edit's lookup list on the screen: run again on a virtual X server, the list
// that typing opens shows under the typed word with its matches in the screen's picture,
// a window of its own that reaches past its form's edges, takes clicks there, is sized by
// its corner and goes with its form and its edit.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "components/controls/Voduriz.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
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

// Runs the loop until Done holds, at most Ms ms.
bool RunUntil(const std::function<bool()>& Done, int Ms = TestInput::kEventWaitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        TestInput::RunFor(10);
    }
    return true;
}

// The display server's own pointer and keys: xdotool with Args, waited for.
bool Xdo(const std::vector<std::string>& Args)
{
    std::vector<std::string> a{"xdotool"};
    a.insert(a.end(), Args.begin(), Args.end());
    return WaitExit(Spawn(a, {}, TestOutputPath("xdotool.txt"))) == 0;
}

bool ClickOnScreen(const TPoint& P)
{
    return Xdo({"mousemove", "--sync", std::to_string(P.x), std::to_string(P.y), "click", "1"});
}

// The user types Text into the window that has the display's keyboard focus; the edit's
// list opens.
void TypeOnScreen(TVodUriz* Edit, const std::string& Text)
{
    ASSERT_TRUE(Xdo({"type", "--delay", "30", Text}));
    ASSERT_TRUE(RunUntil([&] { return Edit->Text() == Text; })) << Edit->Text();
    ASSERT_TRUE(TestScreen::WaitExposed(Edit->LookupWindow()));
}

// The screen shows nothing but Colour over R (screen pixels) once the program has painted
// what lay below the list; the screen is saved as Png.
void ExpectScreenShowsOnly(const TRect& R, TColor Colour, const std::string& Png)
{
    TBitmap screen, part;
    const TColor rgb = ColorToRGB(Colour);
    auto plain = [&] {
        TestScreen::Grab(&screen);
        if (screen.Empty())
            return false;
        CopyPart(&screen, R, &part);
        return InkWhere(&part, [rgb](TColor c) { return c != rgb; }).IsEmpty();
    };
    const bool shown = RunUntil(plain);
    const std::vector<Byte> png = GraphicToPng(&screen);
    WriteBytes(TestOutputPath(Png), std::string(png.begin(), png.end()));
    EXPECT_TRUE(shown) << "the list still shows on the screen";
}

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

// The user turns to another window while the list is up: the list goes from the screen, and
// the user's click where it was is the other window's, choosing nothing in the edit left.
TEST(LookupOnScreen, AnotherWindowMadeActiveTakesTheListAwayAndItsClickChoosesNothing)
{
    ON_VIRTUAL_X({"xdotool"});
    TEditAtTheCorner s;
    const TColor otherColour = RGB(40, 160, 200);
    // Below the form, where the list drops.
    TForm other(nullptr);
    other.SetCaption("Zorvane other window");
    other.SetColor(otherColour);
    other.SetBounds(0, s.Form.Top() + s.Form.Height(), 600, 300);
    TPoint pressed(-1, -1);
    other.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) { pressed = TPoint(X, Y); };
    other.Show();
    ASSERT_TRUE(TestScreen::WaitExposed(&other));
    // Its top on the form's bottom, as the window system placed both.
    const int gap = TestInput::ShownWindowRect(&other).Top - TestInput::ShownWindowRect(&s.Form).Bottom;
    other.SetBounds(other.Left(), other.Top() - gap, other.Width(), other.Height());
    ASSERT_TRUE(
        RunUntil([&] { return TestInput::ShownWindowRect(&other).Top == TestInput::ShownWindowRect(&s.Form).Bottom; }));
    TestInput::ActivateWindow(&s.Form);
    s.Edit->SetFocus();
    TypeOnScreen(s.Edit, "ap");
    TListHintWindow* list = s.List();
    ASSERT_EQ(list->ListBox()->Items()->CommaText(), "apex,Apple,apricot,apron,aptitude");
    const TRect shown = TestScreen::WindowOf(list).Bounds;
    const TRect otherRect = TestInput::ShownWindowRect(&other);
    const TPoint apricot = s.Match(2);
    ASSERT_TRUE(otherRect.Contains(apricot)) << "the other window does not lie under the list";
    const TRect below(shown.Left, std::max(shown.Top, otherRect.Top), shown.Right, shown.Bottom);
    ASSERT_FALSE(below.IsEmpty());

    ASSERT_TRUE(Xdo({"search", "--name", "^Zorvane other window$", "windowfocus", "--sync"}));
    ASSERT_TRUE(RunUntil([&] { return TestScreen::WindowOf(&other).Active; }));
    // Hidden here, then gone from the screen once the display server has taken it away.
    RunUntil([&] { return !TestScreen::WindowOf(list).Visible && !TestScreen::WindowOf(list).Exposed; });
    EXPECT_FALSE(TestScreen::WindowOf(list).Visible);
    EXPECT_FALSE(TestScreen::WindowOf(list).Exposed);
    ExpectScreenShowsOnly(below, otherColour, "lookup_list_gone_for_another_window.png");

    ASSERT_TRUE(ClickOnScreen(apricot));
    EXPECT_TRUE(RunUntil([&] { return pressed.x >= 0; })) << "the click did not reach the other window";
    const TPoint origin = TestInput::ShownScreenPoint(&other, TPoint(0, 0));
    EXPECT_EQ(pressed.x, apricot.x - origin.x);
    EXPECT_EQ(pressed.y, apricot.y - origin.y);
    TestInput::RunFor(100);
    EXPECT_EQ(s.Edit->Text(), "ap");
    EXPECT_TRUE(TestScreen::WindowOf(&other).Active);
}

// A press on the form away from the list (its empty area, a label that takes no focus) takes
// the list away; the edit keeps its text and the focus.
TEST(LookupOnScreen, APressElsewhereOnTheFormTakesTheListAway)
{
    ON_VIRTUAL_X({"xdotool"});
    const TColor formColour = RGB(230, 200, 120);
    struct TCase {
        const char* Where;
        std::function<TPoint(TForm&, TLabel*)> At;
        const char* Png;
    };
    const TCase cases[] = {
        {"the form's empty area", [](TForm& f, TLabel*) { return TestInput::ShownScreenPoint(&f, TPoint(300, 40)); },
         "lookup_list_gone_after_a_press_on_the_form.png"},
        {"a label", [](TForm&, TLabel* l) { return TestInput::ShownScreenPoint(l, TPoint(5, 5)); },
         "lookup_list_gone_after_a_press_on_a_label.png"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Where);
        TForm form(nullptr);
        form.SetBounds(60, 80, 380, 260);
        form.SetColor(formColour);
        auto* edit = new TVodUriz(&form);
        edit->SetParent(&form);
        edit->SetBounds(20, 20, 140, 24);
        edit->Lookup()->Enabled = true;
        edit->Lookup()->DisplayList()->SetCommaText("aptitude,Banana,apricot,apex,Apple,apron");
        auto* label = new TLabel(&form);
        label->SetParent(&form);
        label->SetBounds(240, 200, 80, 16);
        label->SetCaption("Label");
        form.Show();
        ASSERT_TRUE(TestScreen::WaitExposed(&form));
        TestInput::ActivateWindow(&form);
        edit->SetFocus();
        TypeOnScreen(edit, "ap");
        const TRect list = TestScreen::WindowOf(edit->LookupWindow()).Bounds;
        ASSERT_TRUE(TestInput::ShownWindowRect(&form).Contains(TPoint(list.Right - 1, list.Bottom - 1)));
        // The list's top lies over the edit.
        const TRect shown(list.Left, TestInput::ShownScreenPoint(edit, TPoint(0, edit->Height())).y, list.Right,
                          list.Bottom);

        ASSERT_TRUE(ClickOnScreen(c.At(form, label)));
        RunUntil([&] { return !TestScreen::WindowOf(edit->LookupWindow()).Visible; });
        EXPECT_FALSE(TestScreen::WindowOf(edit->LookupWindow()).Visible);
        ExpectScreenShowsOnly(shown, formColour, c.Png);
        EXPECT_EQ(edit->Text(), "ap");
        EXPECT_EQ(form.ActiveControl(), edit);
    }
}

// The keyboard focus goes to no window of the program (the desktop's own): the list goes too,
// and a click where it was chooses nothing.
TEST(LookupOnScreen, TheDesktopMadeActiveTakesTheListAway)
{
    ON_VIRTUAL_X({"xdotool"});
    TEditAtTheCorner s;
    TypeOnScreen(s.Edit, "ap");
    const TPoint apricot = s.Match(2);
    ASSERT_TRUE(Xdo({"search", "--maxdepth", "0", "--name", "", "windowfocus", "--sync"}));
    RunUntil([&] { return !TestScreen::WindowOf(s.List()).Visible && !TestScreen::WindowOf(s.List()).Exposed; });
    EXPECT_FALSE(TestScreen::WindowOf(s.List()).Visible);
    EXPECT_FALSE(TestScreen::WindowOf(s.List()).Exposed);
    ASSERT_TRUE(ClickOnScreen(apricot));
    TestInput::RunFor(200);
    EXPECT_EQ(s.Edit->Text(), "ap");
}
