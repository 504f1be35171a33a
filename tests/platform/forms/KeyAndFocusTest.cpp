// Keys arrive as Windows key codes in the order key-down, character, key-up; focus
// moves fire OnEnter/OnExit between controls of a form, not when a box opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>

#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Edit.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/Label.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Panel.h"
#include "platform/forms/TestInput.h"

namespace {

// A shown form with two edits, the first of them focused. That edit writes its key events into one
// list as text, so a test can compare both their kind and their order; tests that assign their own
// handler lose the matching entries.
struct KeyForm : ::testing::Test {
    TForm form{nullptr};
    TEdit* edit = nullptr;
    TEdit* other = nullptr;
    std::vector<std::string> events;

    void SetUp() override
    {
        edit = new TEdit(&form);
        edit->SetParent(&form);
        other = new TEdit(&form);
        other->SetParent(&form);
        other->SetTop(30);
        // Key events are noted by key code and characters by character code: the A key gives "down
        // 65", and a typed 0 gives "char 48".
        edit->OnKeyDown = [this](TObject*, Word& k, TShiftState) { events.push_back("down " + std::to_string(k)); };
        edit->OnKeyPress = [this](TObject*, char& c) { events.push_back("char " + std::to_string(int(c))); };
        edit->OnKeyUp = [this](TObject*, Word& k, TShiftState) { events.push_back("up " + std::to_string(k)); };
        form.Show();
        // The focus is set last, on the visible form, because TestInput refuses to send keys to a
        // control that does not have it.
        edit->SetFocus();
    }
};

// An edit that records the cancel-mode it is sent, as a control with a dropped list would
// end it.
class TCancelEdit : public TEdit {
public:
    // Only a reference to the list is kept, so the list must outlive the edit; the test using it
    // declares the list before the form.
    explicit TCancelEdit(TComponent* AOwner, std::vector<std::string>& Seq) : TEdit(AOwner), FSeq(Seq) {}
    // The override only records the sender and does not call the inherited method. A null sender
    // is noted as "none".
    void CMCancelMode(TControl* Sender) override { FSeq.push_back("cancel by " + (Sender ? Sender->Name() : "none")); }

private:
    std::vector<std::string>& FSeq;
};

} // namespace

TEST_F(KeyForm, KeysArriveAsWindowsCodesInOrder)
{
    // Key code and character often differ: VK_NUMPAD0 is 96 but types '0', code 48, so its events
    // are "down 96", "char 48", "up 96". Function keys, arrows and Delete have no character and
    // give two events, while Enter, Escape and Backspace do have one.
    const struct {
        Word key;
        int ch; // 0: no character
    } cases[] = {
        {VK_RETURN, 13}, {VK_ESCAPE, 27}, {VK_F2, 0},       {VK_F3, 0},         {VK_LEFT, 0},
        {VK_RIGHT, 0},   {VK_UP, 0},      {VK_DOWN, 0},     {'0', '0'},         {'7', '7'},
        {VK_OEM_PERIOD, '.'}, {VK_NUMPAD0, '0'}, {VK_NUMPAD9, '9'}, {VK_DECIMAL, '.'}, {VK_BACK, 8},
        {VK_DELETE, 0},  {VK_SUBTRACT, '-'},
    };
    for (const auto& c : cases) {
        events.clear();
        TestInput::PressKey(edit, c.key);
        std::vector<std::string> want{"down " + std::to_string(c.key)};
        if (c.ch)
            want.push_back("char " + std::to_string(c.ch));
        want.push_back("up " + std::to_string(c.key));
        EXPECT_EQ(events, want) << "key " << c.key;
    }
}

TEST_F(KeyForm, TypedCharactersReachTheTextAndEachChangeFiresOnChange)
{
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetText("");
    // Setting the text by code can fire OnChange as well, so the count starts again from zero just
    // before the typing.
    changes = 0;
    TestInput::TypeText(edit, "12.5");
    EXPECT_EQ(edit->Text(), "12.5");
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(edit->Modified());
    // Text set by code fires OnChange once, taking the count from 4 to 5, but clears Modified,
    // which typing had set. The two tell a program's change from a user's.
    edit->SetText("3");
    EXPECT_EQ(changes, 5);
    EXPECT_FALSE(edit->Modified());
}

TEST_F(KeyForm, ZeroingTheKeyStillDeliversTheCharacter)
{
    edit->SetText("");
    // Zeroing the key in OnKeyDown does not cancel the character, which is delivered as a step of
    // its own; a filter on typed text therefore belongs in OnKeyPress.
    edit->OnKeyDown = [&](TObject*, Word& k, TShiftState) { k = 0; };
    char seen = 0;
    edit->OnKeyPress = [&](TObject*, char& c) { seen = c; };
    TestInput::PressKey(edit, '7');
    EXPECT_EQ(seen, '7');
    EXPECT_EQ(edit->Text(), "7");
}

TEST_F(KeyForm, ZeroingOrReplacingTheCharacterChangesWhatIsTyped)
{
    edit->SetText("");
    // The character is passed by reference, and what the handler leaves in it is what gets typed:
    // in "1x,5" the x becomes 0 and is dropped and the comma becomes a period, giving "1.5".
    edit->OnKeyPress = [&](TObject*, char& c) {
        if (c == 'x')
            c = 0;
        else if (c == ',')
            c = '.';
    };
    TestInput::TypeText(edit, "1x,5");
    EXPECT_EQ(edit->Text(), "1.5");
}

TEST_F(KeyForm, AnExceptionInOnKeyPressStopsTheCharacter)
{
    edit->SetText("");
    // The throw comes before the x is inserted, so the character is lost. The exception does not
    // leave TypeText either: the 2 after it is still typed, giving "12".
    edit->OnKeyPress = [&](TObject*, char& c) {
        if (c == 'x')
            throw Exception("no x here");
    };
    ModalScript::AnswerButton(IDOK); // the error's box
    TestInput::TypeText(edit, "1x2");
    EXPECT_EQ(edit->Text(), "12");
}

TEST_F(KeyForm, AltAndALetterClicksTheAcceleratorOfAGraphicControl)
{
    // A graphic control never holds the focus, so it can learn of Alt+letter only through
    // CMDialogChar. Returning true says that the character was taken.
    struct Accel : TGraphicControl {
        using TGraphicControl::TGraphicControl;
        int hits = 0;
        bool CMDialogChar(char Key) override
        {
            // The cast matters because toupper is undefined for a negative char. Comparing in
            // upper case accepts both 'a' and 'A'.
            if (!Enabled() || std::toupper(static_cast<unsigned char>(Key)) != 'A')
                return false;
            ++hits;
            return true;
        }
    };
    auto* a = new Accel(&form);
    a->SetParent(&form);
    edit->SetText("");
    TestInput::PressKey(edit, 'A', ssAlt);
    // No control takes Alt+B, so the hit count stays at 1, and the unclaimed letter is not typed
    // into the edit either.
    TestInput::PressKey(edit, 'B', ssAlt);
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(edit->Text(), ""); // Alt+letter types nothing
    // The accelerator replaces only the character: the focused edit still gets the key-down, code
    // 65 for A, but no character event for either letter.
    EXPECT_EQ(std::count(events.begin(), events.end(), "down 65"), 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("char", 0) == 0; }), 0);
    a->SetEnabled(false);
    TestInput::PressKey(edit, 'A', ssAlt);
    EXPECT_EQ(a->hits, 1);
}

TEST_F(KeyForm, KeyPreviewLetsTheFormSeeKeysFirst)
{
    form.SetKeyPreview(true);
    form.OnKeyDown = [&](TObject*, Word& k, TShiftState) {
        events.push_back("form down " + std::to_string(k));
        // Zeroing the key in the form keeps the key-down from the edit, but not the release. F2,
        // code 113, reaches the edit only as "up 113", while F3, code 114, passes through the form
        // and arrives in full.
        if (k == VK_F2)
            k = 0;
    };
    TestInput::PressKey(edit, VK_F2);
    TestInput::PressKey(edit, VK_F3);
    EXPECT_EQ(events, (std::vector<std::string>{"form down 113", "up 113", "form down 114", "down 114", "up 114"}));
}

TEST_F(KeyForm, EnterClicksTheDefaultButtonInsteadOfReachingTheEdit)
{
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    TestInput::PressKey(edit, VK_RETURN);
    EXPECT_EQ(clicks, 1);
    // The default button uses up both the key-down and the character of Enter. The release still
    // goes to the edit, which keeps the focus.
    EXPECT_EQ(events, (std::vector<std::string>{"up 13"}));
}

TEST_F(KeyForm, TabMovesTheFocusWithEnterAndExit)
{
    std::vector<std::string> seq;
    edit->OnExit = [&](TObject*) { seq.push_back("exit edit"); };
    other->OnEnter = [&](TObject*) { seq.push_back("enter other"); };
    TestInput::PressKey(edit, VK_TAB);
    EXPECT_EQ(form.ActiveControl(), other);
    EXPECT_EQ(seq, (std::vector<std::string>{"exit edit", "enter other"}));
    // Tab is used for the move itself, so the edit being left never sees its key-down, code 9.
    EXPECT_TRUE(std::find(events.begin(), events.end(), "down 9") == events.end());
}

TEST_F(KeyForm, KeysReachOnlyTheFocusedControlAndTheReleaseFollowsTheFocus)
{
    std::vector<std::string> seq;
    other->OnKeyDown = [&](TObject*, Word& k, TShiftState) { seq.push_back("other down " + std::to_string(k)); };
    other->OnKeyUp = [&](TObject*, Word& k, TShiftState) { seq.push_back("other up " + std::to_string(k)); };
    // Both calls must throw without delivering anything: the exact lists compared below would show
    // a stray event in either edit.
    EXPECT_THROW(TestInput::PressKey(other, 'A'), EInvalidOperation); // a user cannot type there
    EXPECT_THROW(TestInput::TypeText(other, "a"), EInvalidOperation);
    TestInput::PressKey(edit, VK_TAB);
    // The focus moves on the key-down of Tab, so its release arrives at the newly focused edit as
    // "other up 9" and the old one records nothing.
    EXPECT_EQ(seq, (std::vector<std::string>{"other up 9"}));
    EXPECT_EQ(events, (std::vector<std::string>{}));
}

TEST_F(KeyForm, OnExitDoesNotFireWhenAMessageBoxOpens)
{
    int exits = 0, enters = 0;
    edit->OnExit = [&](TObject*) { ++exits; };
    edit->OnEnter = [&](TObject*) { ++enters; };
    edit->OnKeyDown = [&](TObject*, Word& k, TShiftState) {
        if (k == VK_RETURN)
            ShowMessageBox("Value out of range", "Warning", MB_OK | MB_ICONWARNING);
    };
    // The box opens inside OnKeyDown, while PressKey is still running, so its answer has to be
    // waiting already.
    ModalScript::AnswerButton(IDOK);
    TestInput::PressKey(edit, VK_RETURN);
    // A real box takes the window's focus and gives it back: no focus move between controls.
    QWidget* w = zvforms::ImplOf(edit)->widget;
    // These events are sent by hand, carrying the reason Qt gives when a whole window gains or
    // loses activation. Such a pair must leave the active control alone and fire neither OnExit
    // nor OnEnter.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w, &in);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(form.ActiveControl(), edit);
    // A real move to another control does fire it.
    other->SetFocus();
    // The count of 1 also shows that the handler was connected all along, so the zero above was
    // not for want of one.
    EXPECT_EQ(exits, 1);
}

TEST_F(KeyForm, ClickingAnotherEditMovesTheFocus)
{
    int exits = 0;
    edit->OnExit = [&](TObject*) { ++exits; };
    QWidget* w = zvforms::ImplOf(other)->widget;
    // Only the focus-in of the second edit is sent, with no focus-out for the first. The form has
    // to work out from it that the old control was left, and fire its OnExit once.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &in);
    EXPECT_EQ(form.ActiveControl(), other);
    EXPECT_EQ(exits, 1);
}

TEST(Focus, GraphicControlsNeverTakeTheFocus)
{
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetCaption("Click me");
    label->SetTop(40);
    int clicks = 0;
    label->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    edit->SetFocus();
    // The label gets its OnClick, yet the click takes nothing from the edit, which stays the
    // active control.
    TestInput::Click(label);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.ActiveControl(), edit);
}

TEST(Focus, DisabledControlCannotBeFocused)
{
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetEnabled(false);
    EXPECT_FALSE(edit->CanFocus());
    EXPECT_THROW(edit->SetFocus(), EInvalidOperation);
}

TEST(Focus, HidingOrDisablingTheFocusedControlsPanelLeavesItWithoutEnteringAnother)
{
    for (const bool hide : {true, false}) {
        TForm form(nullptr);
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        auto* port = new TEdit(&form);
        // The field lies inside the panel, so leaving it leaves the panel as well, innermost
        // first: "exit port", then "exit panel". The other edit is there as a place the focus
        // could wrongly go to.
        port->SetParent(panel);
        auto* other = new TEdit(&form);
        other->SetParent(&form);
        other->SetTop(60);
        std::vector<std::string> seq;
        port->OnExit = [&](TObject*) { seq.push_back("exit port"); };
        panel->OnExit = [&](TObject*) { seq.push_back("exit panel"); };
        other->OnEnter = [&](TObject*) { seq.push_back("enter other"); };
        form.Show();
        port->SetFocus();
        if (hide)
            panel->Hide();
        else
            panel->SetEnabled(false);
        // Pending events are handled before the checks, so that a focus move made late by the
        // window system would show up as an unwanted "enter other".
        TestInput::ProcessEvents();
        EXPECT_EQ(seq, (std::vector<std::string>{"exit port", "exit panel"})) << hide;
        // With its holder hidden or disabled, the form has no active control at all until
        // something is focused again.
        EXPECT_EQ(form.ActiveControl(), nullptr) << hide;
    }
}

// The control that is left hides or disables itself in its OnExit (a grid's editor closing):
// the focus goes where the program sent it, not to the next control of the window system.
TEST(Focus, AControlThatHidesItselfOnExitLeavesTheFocusWhereItWasSent)
{
    for (const bool hide : {true, false}) {
        TForm form(nullptr);
        auto* editor = new TEdit(&form);
        editor->SetParent(&form);
        auto* next = new TEdit(&form);
        next->SetParent(&form);
        next->SetTop(30);
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetTop(60);
        int nextEntered = 0;
        next->OnEnter = [&](TObject*) { ++nextEntered; };
        // This runs in the middle of panel->SetFocus(). Qt passes the focus on by itself when the
        // focused widget is hidden or disabled, and the edit called next is the likely receiver;
        // its OnEnter must not fire.
        editor->OnExit = [&](TObject*) {
            if (hide)
                editor->Hide();
            else
                editor->SetEnabled(false);
        };
        form.Show();
        // An active window, whose focus the window system moves when its holder goes.
        zvforms::ImplOf(&form)->widget->window()->activateWindow();
        // Activation and focus changes can arrive as events, so they are let through before the
        // focus is moved.
        TestInput::ProcessEvents();
        editor->SetFocus();
        panel->SetFocus();
        TestInput::ProcessEvents();
        EXPECT_EQ(form.ActiveControl(), panel) << hide;
        EXPECT_EQ(nextEntered, 0) << hide;
        // The form's own record and Qt's focus are checked separately, since keys would go astray
        // if the two disagreed.
        EXPECT_TRUE(zvforms::ImplOf(panel)->widget->hasFocus()) << hide;
    }
}

TEST(Focus, ChangingThePageByCodeMovesTheFocusOutOfTheOldPageToTheNewOne)
{
    TForm form(nullptr);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    auto* first = new TTabSheet(&form);
    first->SetPageControl(pc);
    auto* second = new TTabSheet(&form);
    second->SetPageControl(pc);
    auto* edit = new TEdit(&form);
    edit->SetParent(first);
    int exits = 0;
    edit->OnExit = [&](TObject*) { ++exits; };
    form.Show();
    edit->SetFocus();
    // The edit's page goes out of view, so the edit is left exactly once. The new page holds no
    // controls, and the focus rests on the sheet itself.
    pc->SetActivePage(second);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(form.ActiveControl(), second);
}

// A field that refuses its value on leaving says so and takes the focus back. A click on
// another tab leaves it once, and the page changes with the focus; a click on its own tab
// leaves it once too, and the field keeps the focus.
TEST(Focus, AFieldThatTakesTheFocusBackOnLeavingIsLeftOncePerTabClick)
{
    // Each case gives the tab to click, the page expected to show afterwards and the name of the
    // control expected to have the focus.
    const struct {
        int Tab;
        int Page;
        const char* Focus;
    } cases[] = {{1, 1, "second"}, {0, 0, "field"}};
    // Every box is answered OK; the log counts them.
    struct TRestore {
        std::function<void(const TModalRequest&)> Previous;
        ~TRestore() { ModalScript::SetUnscriptedHandler(Previous); }
    } restore{ModalScript::SetUnscriptedHandler([](const TModalRequest&) {})};
    for (const auto& c : cases) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 200);
        auto* pc = new TPageControl(&form);
        pc->SetParent(&form);
        TTabSheet* pages[2];
        const char* names[] = {"first", "second"};
        for (int i = 0; i < 2; ++i) {
            pages[i] = new TTabSheet(&form);
            pages[i]->SetName(names[i]);
            pages[i]->SetCaption(names[i]);
            pages[i]->SetPageControl(pc);
        }
        auto* field = new TEdit(&form);
        field->SetName("field");
        field->SetParent(pages[0]);
        field->OnExit = [&](TObject*) {
            ShowMessageBox("Value out of range", "Warning", MB_OK | MB_ICONWARNING);
            // The field asks for the focus back from within its own OnExit. CanFocus() is checked
            // first because SetFocus() throws on a control that cannot take it.
            if (field->CanFocus())
                field->SetFocus();
        };
        form.Show();
        zvforms::ImplOf(&form)->widget->window()->activateWindow();
        TestInput::ProcessEvents();
        field->SetFocus();
        // Cleared after the setup, so that the log counts only boxes caused by the tab click; each
        // box stands for one run of OnExit.
        ModalScript::ClearLog();
        const TRect r = pc->TabRect(c.Tab);
        // The middle of the tab's rectangle is clicked, so the test does not depend on how wide
        // the caption makes the tab.
        TestInput::Click(pc, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        TestInput::ProcessEvents();
        EXPECT_EQ(ModalScript::Log().size(), 1u) << c.Tab;
        EXPECT_EQ(pc->ActivePage(), pages[c.Page]) << c.Tab;
        EXPECT_TRUE(pages[c.Page]->Showing()) << c.Tab;
        EXPECT_FALSE(pages[1 - c.Page]->Showing()) << c.Tab;
        ASSERT_NE(form.ActiveControl(), nullptr) << c.Tab;
        EXPECT_EQ(form.ActiveControl()->Name(), c.Focus) << c.Tab;
    }
}

TEST(Focus, ATestClickMovesTheFocusAsAUsersClickDoes)
{
    // The values serve as indexes into the targets array below, so both must keep the same order.
    enum Target { OtherEdit, Button, Panel, EditInPanel, FocusedEdit };
    const struct {
        Target target;
        const char* active;
        std::vector<std::string> seq;
    } cases[] = {
        {OtherEdit, "other", {"exit edit", "enter other"}},
        {Button, "button", {"exit edit", "enter button", "click button"}},
        {Panel, "edit", {}},
        {EditInPanel, "inner", {"exit edit", "enter panel", "enter inner"}},
        {FocusedEdit, "edit", {}},
    };
    for (const auto& c : cases) {
        TForm form(nullptr);
        std::vector<std::string> seq;
        // The name is captured by value because the handlers run long after this call has
        // returned; the list is captured by reference and outlives them in use.
        auto watch = [&](TWinControl* w, const char* name) {
            w->SetName(name);
            w->OnEnter = [&seq, name](TObject*) { seq.push_back(std::string("enter ") + name); };
            w->OnExit = [&seq, name](TObject*) { seq.push_back(std::string("exit ") + name); };
        };
        auto* edit = new TEdit(&form);
        edit->SetParent(&form);
        watch(edit, "edit");
        auto* other = new TEdit(&form);
        other->SetParent(&form);
        other->SetTop(30);
        watch(other, "other");
        auto* button = new TButton(&form);
        button->SetParent(&form);
        button->SetTop(60);
        watch(button, "button");
        button->OnClick = [&](TObject*) { seq.push_back("click button"); };
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(0, 100, 200, 80);
        watch(panel, "panel");
        auto* inner = new TEdit(&form);
        inner->SetParent(panel);
        inner->SetBounds(100, 10, 80, 21);
        watch(inner, "inner");
        form.Show();
        edit->SetFocus();
        // Focusing the first edit has already fired its OnEnter, so the list is emptied to hold
        // only what the click causes.
        seq.clear();
        TControl* targets[] = {other, button, panel, inner, edit};
        // The point (10, 10) lies to the left of the inner edit, which starts at x = 100 in the
        // panel, so the click meets the panel's own surface.
        if (c.target == Panel)
            TestInput::Click(panel, 10, 10);
        else
            TestInput::Click(targets[c.target]);
        ASSERT_NE(form.ActiveControl(), nullptr) << c.target;
        EXPECT_EQ(form.ActiveControl()->Name(), c.active) << c.target;
        EXPECT_EQ(seq, c.seq) << c.target;
    }
}

// A press anywhere on a form, and another window made the active one, end the mode of the
// form's focused control (the cancel-mode: before the press acts, before OnDeactivate); the
// form's OnActivate and OnDeactivate follow its window's activation.
TEST(Focus, APressOnTheFormOrAnotherWindowMadeActiveSendsTheCancelMode)
{
    std::vector<std::string> seq;
    // Both helpers return a handler that adds a fixed text to the list. The text is kept as a bare
    // pointer, which is sound for the string literals passed here.
    auto note = [&seq](const char* What) { return [&seq, What](TObject*) { seq.push_back(What); }; };
    auto pressed = [&seq](const char* What) {
        return [&seq, What](TObject*, TMouseButton, TShiftState, int, int) { seq.push_back(What); };
    };
    TForm form(nullptr);
    form.SetName("form");
    form.SetBounds(0, 0, 300, 200);
    auto* edit = new TCancelEdit(&form, seq);
    edit->SetParent(&form);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetName("label");
    label->SetBounds(10, 60, 60, 16);
    form.OnMouseDown = pressed("press form");
    label->OnMouseDown = pressed("press label");
    form.OnActivate = note("activate form");
    form.OnDeactivate = note("deactivate form");
    TForm other(nullptr);
    other.SetName("other");
    other.SetBounds(400, 0, 200, 100);
    form.Show();
    other.Show();
    // Showing the second form may have made it the active one, so the first is activated
    // explicitly. What this and the focusing record is discarded below.
    TestInput::ActivateWindow(&form);
    edit->SetFocus();
    seq.clear();

    // The point (150, 150) is clear of the label, so the form itself gets the press; the next
    // click goes to the label. In both cases the edit hears of it first, with the pressed control
    // as the sender.
    TestInput::Click(&form, 150, 150);
    TestInput::Click(label, 2, 2);
    TestInput::ActivateWindow(&other);
    TestInput::ActivateWindow(&form);
    // Leaving for the other window gives "cancel by other" and then "deactivate form". Coming back
    // adds only "activate form", with no further cancel sent to the edit.
    EXPECT_EQ(seq,
              (std::vector<std::string>{"cancel by form", "press form", "cancel by label", "press label",
                                        "cancel by other", "deactivate form", "activate form"}));
    // Neither the presses nor the change of window moved the focus within the form.
    EXPECT_EQ(form.ActiveControl(), edit);
}
