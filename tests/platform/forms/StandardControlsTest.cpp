// Change events as the class library fires them, and finding controls by built names.
#include <gtest/gtest.h>

#include "platform/core/SysUtils.h"
#include "platform/forms/Application.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Edit.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Memo.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Panel.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestInput.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "platform/forms/Clipboard.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/Render.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/QtGraphics_p.h"
#include "platform/graphics/RichText.h"

// Switching pages from code is silent, while a click on a tab asks OnChanging first and then
// reports OnChange. The two counters tell the paths apart: they must still be 0 after two switches
// made by code and reach 1 after a single click.
TEST(PageControl, OnChangeFiresForTheUsersTabChangeOnly)
{
    TForm form(nullptr);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    TTabSheet* pages[3];
    const char* names[] = {"Main View", "List Meas", "List Setup"};
    for (int i = 0; i < 3; ++i) {
        pages[i] = new TTabSheet(&form);
        pages[i]->SetCaption(names[i]);
        pages[i]->SetPageControl(pc);
    }
    int changes = 0, changings = 0;
    pc->OnChange = [&](TObject*) { ++changes; };
    pc->OnChanging = [&](TObject*, bool&) { ++changings; };

    // These two switches end on index 1, so tab 0 is not the active one when it is clicked below
    // and the click is a real change. Visibility follows the active page: pages[1] is shown and
    // pages[2], active a moment before, is hidden again.
    pc->SetActivePage(pages[2]);
    pc->SetActivePageIndex(1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(pc->ActivePage(), pages[1]);
    EXPECT_TRUE(pages[1]->Visible());
    EXPECT_FALSE(pages[2]->Visible());

    // The tab's place is asked of the control, not assumed, because it depends on the captions and
    // the font. Five pixels in from the corner puts the click on the tab itself and clear of its
    // edge.
    const TRect tab = pc->TabRect(0);
    TestInput::Click(pc, tab.Left + 5, tab.Top + 5);
    EXPECT_EQ(pc->ActivePage(), pages[0]);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(changings, 1);

    // A refused change keeps the page and fires no OnChange.
    pc->OnChanging = [&](TObject*, bool& allow) { allow = false; };
    // The refusing handler has replaced the counting one, so changings no longer moves and only
    // the active page and changes tell the outcome. The count stays at 1, left from the accepted
    // click on tab 0.
    const TRect tab2 = pc->TabRect(2);
    TestInput::Click(pc, tab2.Left + 5, tab2.Top + 5);
    EXPECT_EQ(pc->ActivePage(), pages[0]);
    EXPECT_EQ(changes, 1);
}

TEST(PageControl, HiddenTabsShowNoTab)
{
    TForm form(nullptr);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    auto* a = new TTabSheet(&form);
    a->SetPageControl(pc);
    auto* b = new TTabSheet(&form);
    b->SetPageControl(pc);
    // Hiding a tab splits two numberings. TabIndex counts the tabs on show, so b drops to -1 while
    // a keeps 0; PageIndex counts the pages, so b is still 1. With one tab left, the rectangle
    // asked for at 1 is empty.
    b->SetTabVisible(false);
    EXPECT_EQ(a->TabIndex(), 0);
    EXPECT_EQ(b->TabIndex(), -1);
    EXPECT_TRUE(pc->TabRect(1).IsEmpty());
    EXPECT_EQ(b->PageIndex(), 1);
}

TEST(PageControl, HidingTheActiveTabActivatesTheTabInItsPlace)
{
    TForm form(nullptr);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    TTabSheet* p[4];
    for (auto*& t : p) {
        t = new TTabSheet(&form);
        t->SetPageControl(pc);
    }
    int changes = 0;
    pc->OnChange = [&](TObject*) { ++changes; };
    // With p[1] active, hiding its tab moves on to p[2], the next one still showing. Hiding p[3]
    // changes nothing, as it is not active, but it leaves no tab after p[2], so hiding p[2] has to
    // fall back to p[0].
    pc->SetActivePage(p[1]);
    p[1]->SetTabVisible(false);
    EXPECT_EQ(pc->ActivePage(), p[2]);
    p[3]->SetTabVisible(false);
    p[2]->SetTabVisible(false);
    EXPECT_EQ(pc->ActivePage(), p[0]); // the last visible tab
    // Once the last tab is gone there is no active page at all, and the page that was active must
    // be hidden too, or its controls would stay on screen with no tab belonging to them.
    p[0]->SetTabVisible(false);
    EXPECT_EQ(pc->ActivePage(), nullptr);
    EXPECT_FALSE(p[0]->Visible());
    // Code may still show a page whose tab is hidden, then show its tab.
    pc->SetActivePageIndex(0);
    // The page was made active while its tab was hidden. Bringing the tab back must leave it
    // active and visible, and the final count of 0 shows that none of the switches caused by
    // hiding tabs was reported as a change by the user.
    p[0]->SetTabVisible(true);
    EXPECT_EQ(pc->ActivePage(), p[0]);
    EXPECT_TRUE(p[0]->Visible());
    EXPECT_EQ(changes, 0);
}

TEST(ComboBox, OnChangeFiresForTheUsersChangeOnly)
{
    TForm form(nullptr);
    auto* cb = new TComboBox(&form);
    cb->SetParent(&form);
    cb->SetStyle(csDropDownList);
    cb->Items()->SetCommaText("1,2,3,4");
    int changes = 0;
    cb->OnChange = [&](TObject*) { ++changes; };
    // Neither way of choosing from code may fire the event. Setting the text also looks it up in
    // the items: "4" is the fourth item, so ItemIndex becomes 3.
    cb->SetItemIndex(2);
    cb->SetText("4");
    EXPECT_EQ(cb->ItemIndex(), 3);
    EXPECT_EQ(changes, 0);
    form.Show();
    cb->SetFocus();
    // The up key steps from index 3 to 2, whose item is "3". One key press must give exactly one
    // OnChange, with the index and the text already agreeing.
    TestInput::PressKey(cb, VK_UP);
    EXPECT_EQ(cb->ItemIndex(), 2);
    EXPECT_EQ(cb->Text(), "3");
    EXPECT_EQ(changes, 1);
}

TEST(ComboBox, TypingInAnEditableComboFiresOnChange)
{
    TForm form(nullptr);
    auto* cb = new TComboBox(&form);
    cb->SetParent(&form);
    cb->Items()->SetCommaText("FETC?,*IDN?");
    int changes = 0;
    cb->OnChange = [&](TObject*) { ++changes; };
    // The text set by code matches the second item, so the index becomes 1 without an event. The
    // typed "X" is a single edit by the user and counts once.
    cb->SetText("*IDN?");
    EXPECT_EQ(cb->ItemIndex(), 1);
    EXPECT_EQ(changes, 0);
    TestInput::TypeText(cb, "X");
    EXPECT_EQ(changes, 1);
}

TEST(RadioGroup, OnClickFiresAlsoWhenCodeSetsItemIndex)
{
    TForm form(nullptr);
    auto* rg = new TRadioGroup(&form);
    rg->SetParent(&form);
    rg->Items()->SetCommaText("1200,9600,38400,57600,115200");
    rg->SetColumns(4);
    int clicks = 0;
    rg->OnClick = [&](TObject*) { ++clicks; };
    // Unlike the combo box, the group reports a change of index made by code. What counts is the
    // change: setting 4 a second time leaves clicks at 1.
    rg->SetItemIndex(4);
    EXPECT_EQ(clicks, 1);
    rg->SetItemIndex(4);
    EXPECT_EQ(clicks, 1);
    // A click on one button checks it and unchecks the button chosen before, yet the group must
    // report it once, not once for each of the two buttons, so clicks goes from 1 to 2.
    TestInput::Click(rg->Buttons(1), 5, 8);
    EXPECT_EQ(rg->ItemIndex(), 1);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(rg->Buttons(1)->Checked());
    EXPECT_FALSE(rg->Buttons(4)->Checked());
    // Past the end selects the last item; clearing the selection reports nothing.
    rg->SetItemIndex(9);
    EXPECT_EQ(rg->ItemIndex(), 4);
    EXPECT_EQ(clicks, 3);
    rg->SetItemIndex(-1);
    EXPECT_EQ(rg->ItemIndex(), -1);
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(rg->Buttons(4)->Checked());
}

TEST(RadioGroup, RefilledItemsLeaveNoFreedButtonInTheTabOrder)
{
    TForm form(nullptr);
    auto* rg = new TRadioGroup(&form);
    rg->SetParent(&form);
    // The first fill makes five buttons and the second puts three in their place. The tab order
    // must then hold just those three, in item order; an entry kept from the first fill would
    // point to a button that no longer exists.
    rg->Items()->SetCommaText("A,B,C,D,E");
    rg->Items()->SetCommaText("OFF,SEQ,STEP");
    std::vector<TWinControl*> order;
    rg->GetTabOrderList(order);
    ASSERT_EQ(order.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], rg->Buttons(i));
    // A windowed child deleted on its own leaves its parent's lists too.
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    delete panel;
    order.clear();
    form.GetTabOrderList(order);
    // The four entries are the radio group and its three buttons; the deleted panel would have
    // made five. The vector was emptied first, so what the earlier call found is not counted.
    EXPECT_EQ(order.size(), 4u);
    form.Show();
    // Walking the tab order from the start uses the entries of the list, so a pointer left behind
    // by the deleted panel or the old buttons would be followed here.
    form.SelectNext(nullptr, true, true);
}

TEST(CheckBox, ClickTogglesAndCodeChangesFireOnClick)
{
    TForm form(nullptr);
    auto* cb = new TCheckBox(&form);
    cb->SetParent(&form);
    int clicks = 0;
    cb->OnClick = [&](TObject*) { ++clicks; };
    // The user's click checks the box and counts 1; SetChecked(false) then really changes the
    // state and counts 2. OnClick therefore means that the state changed, not that a mouse was
    // used.
    TestInput::Click(cb, 5, 8);
    EXPECT_TRUE(cb->Checked());
    cb->SetChecked(false);
    EXPECT_EQ(clicks, 2);
}

TEST(Memo, LinesAndTextAreOneAndOnChangeFollowsThem)
{
    TForm form(nullptr);
    auto* m = new TMemo(&form);
    m->SetParent(&form);
    int changes = 0;
    m->OnChange = [&](TObject*) { ++changes; };
    m->Lines()->Add("FETC?");
    m->Lines()->Add("+1.23456E-09,+0.00123");
    // Both properties read the same two lines but end them differently: Text puts a break only
    // between lines, while Lines()->Text() puts one after the last line too. Code that compares or
    // saves the two must allow for that extra "\r\n".
    EXPECT_EQ(m->Text(), "FETC?\r\n+1.23456E-09,+0.00123");
    EXPECT_EQ(m->Lines()->Text(), "FETC?\r\n+1.23456E-09,+0.00123\r\n");
    EXPECT_EQ(changes, 2);
    m->Lines()->Clear();
    EXPECT_EQ(m->Lines()->Count(), 0);
    m->SetText("a\r\nb");
    EXPECT_EQ(m->Lines()->Count(), 2);
    EXPECT_EQ(m->Lines()->Strings(1), "b");
}

// A memo refreshed with the latest reply many times a second: what it shows always follows
// the text set, whether lines change, come or go, and no set text is left for the user's undo.
TEST(Memo, TextSetAgainAndAgainIsShownWhole)
{
    TForm form(nullptr);
    auto* m = new TMemo(&form);
    m->SetParent(&form);
    m->SetBounds(0, 0, 200, 60);
    form.Show();
    // The test looks at the Qt widget behind the memo, because Text() could answer correctly while
    // the widget still shows an older reply.
    auto* e = qobject_cast<QPlainTextEdit*>(zvforms::ImplOf(m)->widget.data());
    ASSERT_NE(e, nullptr);
    // The steps run on one memo, each starting from what the last one left: digits changed inside
    // a line, one line becoming two, only the second line changing, two lines becoming one, none,
    // and then three. Qt keeps a break as "\n", so "a\r\nb" is expected as "a\nb".
    const struct {
        const char* text;
        const char* shown;
    } steps[] = {
        {"+1.00008e-07,+1.25677e-03\n", "+1.00008e-07,+1.25677e-03\n"},
        {"+1.00011e-07,+1.25677e-03\n", "+1.00011e-07,+1.25677e-03\n"},
        {"+1.00011e-07,+1.25679e-03\n", "+1.00011e-07,+1.25679e-03\n"},
        {"a\r\nb", "a\nb"},
        {"a\r\nc", "a\nc"},
        {"one", "one"},
        {"", ""},
        {"x\r\ny\r\nz", "x\ny\nz"},
    };
    for (const auto& s : steps) {
        m->SetText(s.text);
        EXPECT_EQ(e->toPlainText().toStdString(), s.shown) << s.text;
        // If text set by code entered the undo history, a user's undo would bring back an earlier
        // reply in place of the current one.
        EXPECT_FALSE(e->document()->isUndoAvailable()) << s.text;
    }
}

// A memo refreshed with a new reply repaints only the part of the line that changed: what
// the screen then shows must be what a repaint of the whole memo shows.
TEST(Memo, AChangedLineShowsAsIfDrawnAfresh)
{
    // Each pair strains partial repainting in its own way: digits that differ in the middle, text
    // that gets shorter or longer, a change in the second of three lines, letters whose shape or
    // spacing depends on their neighbours ("offi" to "offl", "AVAV" to "AVAW"), a line that wraps,
    // a memo with a caret, and Hebrew letters that run from right to left before the digits.
    const struct {
        const char* before;
        const char* after;
        bool wrap, focus;
    } cases[] = {
        {"+1.00008e-07,+1.25677e-03,+0.00000e+00,OUT ,AUX-NG,NG\n", "+1.00011e-07,+1.25677e-03,+0.00000e+00,OUT ,AUX-NG,NG\n", false, false},
        {"+9.99863e-08,+1.23473e-03\n", "+1.00022e-07,+1.23479e-03\n", false, false},
        {"1.5,OK", "1.25,OK", false, false},
        {"abcdef,ghij", "abc", false, false},
        {"FETC?\r\n+1.2,IN\r\nend", "FETC?\r\n+1.3,IN\r\nend", false, false},
        {"AVAV WAVE offi", "AVAW WAVE offl", false, false},
        {"+1.00008e-07,+1.25677e-03", "+1.00008e-07,+1.25677e-03,+0.00000e+00,+0.00000e+00,OUT", true, false},
        {"+1.00008e-07,+1.25677e-03", "+1.00009e-07,+1.25677e-03", false, true},
        {"ok \u05d0\u05d1\u05d2 12,NG", "ok \u05d0\u05d1\u05d2 13,NG", false, false},
    };
    // What the window shows of the memo after the change, then after a repaint of all of it;
    // and the area repainted for the change.
    struct TShown {
        QImage changed, whole;
        int area = 0;
    };
    // Each call builds its own form, shows the first text, sets the second and takes two pictures
    // of the screen: one after the change alone and one after a forced repaint of the whole memo.
    // A difference between them means the partial repaint left something stale.
    auto show = [](const char* first, const char* then, bool wrap, bool focus) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 420, 140);
        auto* other = new TEdit(&form); // takes the focus unless the memo is given it
        other->SetParent(&form);
        other->SetBounds(260, 10, 100, 24);
        auto* m = new TMemo(&form);
        m->SetParent(&form);
        m->SetBounds(10, 10, 240, 90);
        m->SetWordWrap(wrap);
        m->SetText(first);
        form.Show();
        if (focus)
            m->SetFocus();
        // The painting caused by showing the form and moving the focus has to be over before the
        // filter goes in, or it would be added to the area measured for the change.
        TestInput::ProcessEvents();
        auto* e = qobject_cast<QPlainTextEdit*>(zvforms::ImplOf(m)->widget.data());
        // Adds up the pixels each paint event covers. The rectangles of a QRegion do not overlap,
        // so a plain sum is right: one of 20 by 10 and one of 5 by 10 give 250. Returning false
        // lets the event go on to the editor, which would otherwise not paint at all.
        struct TPaints : QObject {
            int area = 0;
            bool eventFilter(QObject*, QEvent* ev) override
            {
                if (ev->type() == QEvent::Paint)
                    for (const QRect& r : static_cast<QPaintEvent*>(ev)->region())
                        area += r.width() * r.height();
                return false;
            }
        } paints;
        // A QPlainTextEdit paints its text on its viewport, so the paint events arrive there and
        // not at the editor itself.
        e->viewport()->installEventFilter(&paints);
        m->SetText(then);
        TestInput::ProcessEvents();
        // The filter comes off before the full repaint below, so that area holds only what the
        // change of text caused.
        e->viewport()->removeEventFilter(&paints);
        // Reads back the window's pixels as they stand on the screen and cuts out the editor.
        // QWidget::grab would not do, since it makes the widget paint itself anew and so would
        // hide any stale pixels left by the partial repaint.
        auto screen = [e] {
            QWidget* top = e->window();
            return QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage().copy(QRect(e->mapTo(top, QPoint(0, 0)), e->size()));
        };
        TShown s;
        s.changed = screen();
        e->viewport()->update();
        TestInput::ProcessEvents();
        s.whole = screen();
        s.area = paints.area;
        return s;
    };
    // A caret that blinks would make two pictures differ.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.before) + " -> " + k.after);
        const TShown s = show(k.before, k.after, k.wrap, k.focus);
        // Two null images compare equal, so without this check a screen that gives no picture
        // would let the comparison below pass with nothing compared.
        ASSERT_FALSE(s.whole.isNull());
        EXPECT_TRUE(s.changed == s.whole);
        EXPECT_GT(s.area, 0);
    }
    // The flash time belongs to the whole application, so the value read before the loop is put
    // back for the tests that run afterwards.
    QApplication::setCursorFlashTime(flash);
    // A few digits in a long reply repaint a few digits' worth, not the line.
    EXPECT_LT(show(cases[0].before, cases[0].after, false, false).area * 3, show(cases[0].before, "-", false, false).area);
}

// Typing in a rich edit keeps the formatting around it; lines set by code replace it.
TEST(RichEdit, TypingKeepsFormattingAndLinesSaveAsRtf)
{
    TForm form(nullptr);
    auto* r = new TRichEdit(&form);
    r->SetParent(&form);
    r->SetBounds(0, 0, 200, 60);
    // In the RTF, \b sets bold and \cf1 picks entry 1 of the colour table. Entry 0 is the empty
    // one before the first semicolon, so entry 1 is the red one. Loading counts as setting, not
    // editing, and leaves Modified false.
    r->LoadLines("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\b\\cf1 Bold}");
    EXPECT_EQ(r->Text(), "Bold");
    EXPECT_FALSE(r->Modified());
    form.Show();
    r->SetFocus();
    // An empty selection at 4 puts the caret right behind "Bold", where typed letters take over
    // the formatting before them.
    r->SetSelection(4, 0);
    TestInput::TypeText(r, "er");
    EXPECT_EQ(r->Text(), "Bolder");
    EXPECT_TRUE(r->Modified());
    // The saved lines are parsed again, so saving is tested along with typing. One paragraph with
    // one run shows that "er" joined the bold red run; a run of its own would mean the typed
    // letters had got other formatting.
    const TRichTextContent c = RtfToContent(r->SaveLines());
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(c[0].Runs.size(), 1u);
    EXPECT_EQ(c[0].Runs[0].Text, "Bolder");
    EXPECT_EQ(c[0].Runs[0].Style, fsBold);
    EXPECT_EQ(c[0].Runs[0].Color, clRed);
    r->SelectAll();
    EXPECT_EQ(r->Document()->SelLength(), 6);
    // Text set through Lines takes nothing over from the bold red text it replaces: the style of
    // its first run is 0. With PlainText on, SaveLines then gives the bare text in place of RTF.
    r->Lines()->SetText("plain\r\nlines");
    EXPECT_EQ(r->Document()->PlainText(), "plain\r\nlines");
    EXPECT_EQ(r->Document()->Content()[0].Runs[0].Style, 0u);
    r->SetPlainText(true);
    EXPECT_EQ(r->SaveLines(), "plain\r\nlines");
}

TEST(Edit, SelectionAndMaxLength)
{
    TForm form(nullptr);
    auto* e = new TEdit(&form);
    e->SetParent(&form);
    e->SetText("1.00");
    // Positions count from 0, so start 1 and length 3 cover ".00" in "1.00". Replacing that with
    // "5" leaves the "1" before it and gives "15".
    e->SetSelStart(1);
    e->SetSelLength(3);
    EXPECT_EQ(e->SelText(), ".00");
    e->SetSelText("5");
    EXPECT_EQ(e->Text(), "15");
    // The limit works on typing by cutting off the end: of six typed characters the first four
    // stay. A read-only edit then ignores the typed "9" altogether.
    e->SetMaxLength(4);
    e->SetText("");
    form.Show();
    e->SetFocus();
    TestInput::TypeText(e, "123456");
    EXPECT_EQ(e->Text(), "1234");
    e->SetReadOnly(true);
    TestInput::TypeText(e, "9");
    EXPECT_EQ(e->Text(), "1234");
}

TEST(Edit, ItsFrameLooksAsTheClassicStyleDrawsIt)
{
    // Setting a style on a widget does not hand over its ownership, so the unique_ptr keeps it. It
    // is declared outside the loop and therefore outlives the forms whose edits borrow it.
    std::unique_ptr<QStyle> classic(QStyleFactory::create("Windows"));
    ASSERT_NE(classic, nullptr);
    struct Case {
        int Width, Height;
        bool Enabled, ReadOnly;
    };
    // The sizes and states each need a frame of their own: enabled, disabled and read-only, and an
    // edit of only 6 by 6 pixels, where the frame leaves hardly any room inside.
    const Case cases[] = {{200, 24, true, false}, {60, 20, false, false}, {120, 31, true, true}, {6, 6, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.Width) + "x" + std::to_string(k.Height));
        TForm form(nullptr);
        auto* e = new TEdit(&form);
        e->SetParent(&form);
        e->SetBounds(4, 4, k.Width, k.Height);
        e->SetEnabled(k.Enabled);
        e->SetReadOnly(k.ReadOnly);
        e->SetText("+1.00008e-07");
        form.Show();
        TestInput::ProcessEvents();
        QWidget* w = zvforms::ImplOf(e)->widget;
        const QImage first = w->grab().toImage();
        const QImage again = w->grab().toImage(); // from the picture kept of the frame
        // The same widget with the same text is now drawn by the classic style and serves as the
        // expected picture. Both earlier grabs must match it: the first, and the second made from
        // the kept frame. The application's style is put back before the comparison.
        w->setStyle(classic.get());
        const QImage drawn = w->grab().toImage();
        w->setStyle(QApplication::style());
        EXPECT_TRUE(first == drawn);
        EXPECT_TRUE(again == drawn);
    }
}

TEST(Edit, EveryWayOfPastingGoesThroughPasteFromClipboard)
{
    // Counts the calls and still passes them to the base class, so the test can check both that
    // each way of pasting comes through this override and that the text really arrives.
    struct CountingEdit : TEdit {
        using TEdit::TEdit;
        int pastes = 0;
        void PasteFromClipboard() override
        {
            ++pastes;
            TEdit::PasteFromClipboard();
        }
    };
    TForm form(nullptr);
    auto* e = new CountingEdit(&form);
    e->SetParent(&form);
    form.Show();
    e->SetFocus();
    Clipboard()->SetAsText("7");
    TestInput::PressKey(e, 'V', ssCtrl);
    TestInput::PressKey(e, VK_INSERT, ssShift);
    QWidget* w = zvforms::ImplOf(e)->widget;
    // The menu is asked for by sending the widget the event a right click produces, with the
    // position given both in the widget and on the screen. The menu that opens is then found as a
    // child of the widget.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &menu);
    auto* m = w->findChild<QMenu*>();
    ASSERT_NE(m, nullptr);
    QAction* paste = nullptr;
    // The entry is matched by the beginning of its text, because Qt adds the shortcut behind the
    // name. If no entry matches, the assertion below ends the test before the null pointer is
    // used.
    for (QAction* a : m->actions())
        if (a->text().startsWith("&Paste"))
            paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    m->close();
    // Ctrl+V, Shift+Insert and the menu entry make three pastes of "7", hence "777". A way that
    // went round the override would give the same text but a lower count.
    EXPECT_EQ(e->pastes, 3);
    EXPECT_EQ(e->Text(), "777");
    EXPECT_TRUE(e->Modified());
}

TEST(StaticText, ATransparentOneShowsWhatLiesUnderItsEmptyPixels)
{
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clBlack);
    panel->SetBounds(0, 0, 120, 60);
    auto* under = new TLabel(&form);
    under->SetParent(panel);
    under->SetAutoSize(false);
    // The label covers x 0 to 39 and y 0 to 29 of the panel, and the static text, added later and
    // so above it, starts at y 10 over the full width. Pixel (5, 15) thus lies in both, while (80,
    // 15) has only the panel beneath the static text.
    under->SetBounds(0, 0, 40, 30);
    under->SetColor(clRed);
    under->SetTransparent(false);
    auto* st = new TStaticText(&form);
    st->SetParent(panel);
    st->SetAutoSize(false);
    st->SetBounds(0, 10, 120, 40);
    st->SetColor(clBlue);
    st->SetCaption("");
    form.Show();
    TBitmap shot;
    RenderControl(panel, &shot);
    EXPECT_EQ(shot.Canvas()->Pixels(5, 15), clBlue);
    st->SetTransparent(true);
    TestInput::ProcessEvents();
    RenderControl(panel, &shot);
    EXPECT_EQ(shot.Canvas()->Pixels(5, 15), clRed);  // the label under it
    EXPECT_EQ(shot.Canvas()->Pixels(80, 15), clBlack); // the panel under it
}

TEST(StaticText, AnOpaqueOnePaintsItsColourUnderItsText)
{
    // Black text on lime over a black panel, opaque from the start or again after being transparent.
    for (const bool wasTransparent : {false, true}) {
        TForm form(nullptr);
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBevelOuter(bvNone);
        panel->SetColor(clBlack);
        panel->SetBounds(0, 0, 120, 40);
        auto* st = new TStaticText(&form);
        st->SetParent(panel);
        st->SetAutoSize(false);
        st->SetBounds(0, 0, 100, 24);
        st->SetCaption("MMMM");
        st->Font()->SetColor(clBlack);
        form.Show();
        if (wasTransparent) {
            st->SetTransparent(true);
            TestInput::ProcessEvents();
        }
        // The colour is set while the control may still be transparent, and only then is it made
        // opaque. Both rounds must end in the same picture, so no trace of the transparent state
        // may remain.
        st->SetColor(clLime);
        st->SetTransparent(false);
        TestInput::ProcessEvents();
        TBitmap shot;
        RenderControl(panel, &shot);
        // Pixel (98, 22) is in the far corner of the 100 by 24 control, away from the letters, so
        // it shows the plain background. Pixel (110, 30) is outside the control and must still be
        // the panel's black.
        EXPECT_EQ(shot.Canvas()->Pixels(98, 22), clLime) << wasTransparent;
        EXPECT_EQ(shot.Canvas()->Pixels(110, 30), clBlack) << wasTransparent; // the panel beside it
        // Counts over the 2400 pixels of the control. More than 1200 must be pure lime, so the
        // background is really filled, and more than 20 dark, so the text is there. Dark is judged
        // by the green byte, which is 255 in lime and 0 in black; smoothed edges fall in between.
        int lime = 0, dark = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 100; ++x) {
                const TColor c = shot.Canvas()->Pixels(x, y);
                lime += c == clLime;
                dark += ((c >> 8) & 0xFF) < 0x80; // the text, its edges smoothed into the lime
            }
        EXPECT_GT(lime, 1200) << wasTransparent;
        EXPECT_GT(dark, 20) << wasTransparent;
    }
}

TEST(Edit, ADisabledEditKeepsItsOwnColour)
{
    TForm form(nullptr);
    auto* e = new TEdit(&form);
    e->SetParent(&form);
    e->SetColor(clYellow);
    e->SetEnabled(false);
    form.Show();
    TBitmap shot;
    RenderControl(e, &shot);
    // The sampled point is six pixels in from the right at half height, inside the frame of an
    // edit with no text, so it shows the background. Being disabled must not swap the edit's own
    // yellow for another colour.
    EXPECT_EQ(shot.Canvas()->Pixels(e->Width() - 6, e->Height() / 2), clYellow);
}

TEST(Components, FindComponentFindsAControlByABuiltName)
{
    TForm form(nullptr);
    for (int i = 1; i <= 8; ++i) {
        auto* img = new TImage(&form);
        img->SetName("View" + IntToStr(i) + "Ima");
        img->SetParent(&form);
        img->SetTag(i);
    }
    // The tag shows that the right image came back and not just one of the eight. The cast gives
    // null both when the name is unknown and when the component found is of another class.
    for (int key = 1; key <= 8; ++key) {
        auto* c = dynamic_cast<TImage*>(form.FindComponent("View" + IntToStr(key) + "Ima"));
        ASSERT_NE(c, nullptr) << key;
        EXPECT_EQ(c->Tag(), key);
    }
    // The lookup ignores case, so "view3ima" finds the third image, and a name nobody has gives
    // null, which callers that build names must be ready for.
    EXPECT_NE(form.FindComponent("view3ima"), nullptr);
    EXPECT_EQ(form.FindComponent("View9Ima"), nullptr);
}

TEST(Align, BottomAndClientChildrenFillTheParent)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsSingle);
    form.SetClientWidth(400);
    form.SetClientHeight(300);
    auto* status = new TStatusBar(&form);
    status->SetParent(&form);
    auto* main = new TPanel(&form);
    main->SetParent(&form);
    main->SetAlign(alClient);
    // The status bar goes to the bottom by itself, without SetAlign, and is 19 pixels high: 300 -
    // 19 = 281. The alClient panel takes what is left, from 0 to 281, and both are laid out anew
    // when the height changes: 200 - 19 = 181.
    EXPECT_EQ(status->BoundsRect(), TRect(0, 281, 400, 300));
    EXPECT_EQ(main->BoundsRect(), TRect(0, 0, 400, 281));
    form.SetClientHeight(200);
    EXPECT_EQ(status->Top(), 181);
    EXPECT_EQ(main->Height(), 181);
}

TEST(Form, ClientSizeExcludesTheFrameAndMenu)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsSingle);
    form.SetBounds(0, 0, 1101, 621);
    // The frame is taken off on both sides and the caption once, from the height only. With a
    // frame of 4, for instance, the client width would be 1101 - 8 = 1093.
    EXPECT_EQ(form.ClientWidth(), 1101 - 2 * form.FrameWidth());
    EXPECT_EQ(form.ClientHeight(), 621 - 2 * form.FrameWidth() - form.CaptionHeight());
}

TEST(Form, AutoSizeFitsTheVisibleChildren)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsSingle);
    form.SetBounds(0, 0, 1101, 621);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 800, 500);
    form.SetAutoSize(true);
    EXPECT_EQ(form.ClientWidth(), 800);
    EXPECT_EQ(form.ClientHeight(), 500);

    // A status bar at the bottom goes below the panel, not over it.
    form.SetAutoSize(false);
    // With automatic sizing off the form can be made large again, so the new bar first lies at the
    // bottom of a tall, wide client area. Switching it on must pull the bar up to 500, right below
    // the panel, and narrow it to 800; the bar's own stretched width must not hold the form open.
    form.SetBounds(0, 0, 1101, 621);
    auto* bar = new TStatusBar(&form);
    bar->SetParent(&form);
    form.SetAutoSize(true);
    EXPECT_EQ(form.ClientWidth(), 800);
    EXPECT_EQ(form.ClientHeight(), 500 + bar->Height());
    EXPECT_EQ(bar->Top(), 500);
    EXPECT_EQ(bar->Width(), 800);
}

// A status bar's size grip promises a frame the user can drag: a fixed window shows none.
TEST(StatusBar, SizeGripShowsOnlyOnAFormTheUserCanSize)
{
    for (const bool sizeable : {true, false}) {
        TForm form(nullptr);
        form.SetBorderStyle(sizeable ? bsSizeable : bsSingle);
        form.SetBounds(0, 0, 400, 300);
        auto* bar = new TStatusBar(&form);
        bar->SetParent(&form);
        bar->SetSimplePanel(true);
        TBitmap shot;
        RenderControl(bar, &shot);
        // The grip is looked for by its light lines in the ten by ten pixels of the lower right
        // corner, leaving out the outermost two. ColorToRGB turns the system colour into the plain
        // value that Pixels returns, without which the two could not be compared.
        int light = 0;
        // Inside the panel's own bevel, which is light along its right and bottom edges.
        for (int x = bar->Width() - 12; x < bar->Width() - 2; ++x)
            for (int y = bar->Height() - 12; y < bar->Height() - 2; ++y)
                light += shot.Canvas()->Pixels(x, y) == ColorToRGB(clBtnHighlight);
        EXPECT_EQ(light > 0, sizeable) << "sizeable " << sizeable;
    }
}

// The window system lets a user drag a window's frame only where the form leaves its
// size to the user, and shows a maximise button only there.
TEST(Form, OnlyASizeableFormWithoutAutoSizeTakesTheUsersSize)
{
    const TBorderIcons all = biSystemMenu | biMinimize | biMaximize;
    // UserSizes and Shown are the expected answers for the three settings before them. The second
    // case keeps them apart: the user may size the form, yet there is no maximise button, because
    // the icons leave it out.
    struct Case {
        TFormBorderStyle Style;
        bool AutoSize;
        TBorderIcons Icons;
        bool UserSizes;
        TBorderIcons Shown;
    } cases[] = {
        {bsSizeable, false, all, true, all},
        {bsSizeable, false, biSystemMenu | biMinimize, true, biSystemMenu | biMinimize},
        {bsSizeable, true, all, false, biSystemMenu | biMinimize}, // sized by its contents
        {bsSizeable, true, biSystemMenu | biMinimize, false, biSystemMenu | biMinimize},
        {bsSingle, false, all, false, biSystemMenu | biMinimize},
        {bsDialog, false, all, false, biSystemMenu},
    };
    for (const Case& c : cases) {
        TForm form(nullptr);
        form.SetBorderStyle(c.Style);
        form.SetBorderIcons(c.Icons);
        form.SetBounds(0, 0, 400, 300);
        auto* p = new TPanel(&form);
        p->SetParent(&form);
        p->SetBounds(0, 0, 380, 250);
        form.SetAutoSize(c.AutoSize);
        form.Show();
        // The sizes are read after automatic sizing and showing, since either may have changed the
        // 400 by 300 set above. The drags below are measured against them.
        const int w = form.Width(), h = form.Height();
        const std::string name = std::to_string(c.Style) + (c.AutoSize ? " auto" : "") + " icons " + std::to_string(c.Icons);
        EXPECT_EQ(form.UserSizeable(), c.UserSizes) << name;
        EXPECT_EQ(TestInput::ShownTitleButtons(&form), c.Shown) << name;

        // The second drag starts from where the first one ended, so it takes off twice as much. A
        // form of 400 by 300 goes to 520 by 360 and then to 280 by 240, which is 120 and 60 below
        // the start. A form that fixes its own size stays put both times.
        TestInput::DragWindowFrame(&form, 120, 60);
        EXPECT_EQ(form.Width(), c.UserSizes ? w + 120 : w) << name;
        EXPECT_EQ(form.Height(), c.UserSizes ? h + 60 : h) << name;
        TestInput::DragWindowFrame(&form, -240, -120);
        EXPECT_EQ(form.Width(), c.UserSizes ? w - 120 : w) << name;
        EXPECT_EQ(form.Height(), c.UserSizes ? h - 60 : h) << name;
        if (!c.UserSizes) {
            // Where the user cannot size the form, the client area must still be the one its owner
            // chose: the panel's 380 by 250 when sized by its contents, otherwise the outer size
            // less frame and caption.
            EXPECT_EQ(form.ClientWidth(), c.AutoSize ? 380 : w - 2 * form.FrameWidth()) << name;
            EXPECT_EQ(form.ClientHeight(), c.AutoSize ? 250 : h - 2 * form.FrameWidth() - form.CaptionHeight()) << name;
        }
    }
}

// Switching automatic sizing on takes the size away from the user; off gives it back.
TEST(Form, AutoSizeSwitchedOnAShownFormFixesItsSize)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 200, 100);
    form.Show();
    EXPECT_TRUE(TestInput::ShownTitleButtons(&form) & biMaximize);
    form.SetAutoSize(true);
    EXPECT_EQ(form.ClientWidth(), 200);
    EXPECT_FALSE(TestInput::ShownTitleButtons(&form) & biMaximize);
    TestInput::DragWindowFrame(&form, 50, 50);
    EXPECT_EQ(form.ClientWidth(), 200);
    EXPECT_EQ(form.ClientHeight(), 100);
    // The drag made while automatic sizing was on must not be saved up. The next one starts from
    // the 200 by 100 that fits the panel and gives 250 by 150.
    form.SetAutoSize(false);
    TestInput::DragWindowFrame(&form, 50, 50);
    EXPECT_EQ(form.ClientWidth(), 250);
    EXPECT_EQ(form.ClientHeight(), 150);
}

// The title bar's minimise and the task bar's restore reach the form; a button the
// window does not show cannot be clicked.
TEST(Form, UserMinimisesAndRestoresAFixedSizeWindow)
{
    TForm form(nullptr);
    form.SetBorderIcons(biSystemMenu | biMinimize);
    form.SetBounds(0, 0, 400, 300);
    form.SetAutoSize(true);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 300, 200);
    form.Show();
    const int w = form.Width(), h = form.Height();
    TestInput::ClickTitleButton(&form, biMinimize);
    EXPECT_EQ(form.WindowState(), wsMinimized);
    TestInput::RestoreWindow(&form);
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_EQ(form.Width(), w);
    EXPECT_EQ(form.Height(), h);
    // The form's icons leave out the maximise button, so the helper throws in place of clicking,
    // and the window state stays normal.
    EXPECT_THROW(TestInput::ClickTitleButton(&form, biMaximize), EInvalidOperation);
    EXPECT_EQ(form.WindowState(), wsNormal);
}

TEST(Form, CloseQueryCanRefuseAndOnCloseRuns)
{
    TForm form(nullptr);
    form.Show();
    bool allow = false;
    int closes = 0;
    // The handler reads allow through its reference, so changing the variable later changes the
    // answer without a new handler. A refusal stops Close before OnClose runs, which is why closes
    // is still 0; the second call runs OnClose once and hides the form.
    form.OnCloseQuery = [&](TObject*, bool& can) { can = allow; };
    form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    form.Close();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(closes, 0);
    allow = true;
    form.Close();
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(closes, 1);
}

TEST(Label, AutoSizeFollowsTheCaption)
{
    TForm form(nullptr);
    auto* l = new TLabel(&form);
    l->SetParent(&form);
    l->SetCaption("Com Port");
    const int w = l->Width();
    l->SetCaption("Com Port Number");
    EXPECT_GT(l->Width(), w);
    // With automatic sizing off, the short "X" must leave the width that "Com Port Number" needed.
    // It is still more than w, the width of the first caption.
    l->SetAutoSize(false);
    l->SetCaption("X");
    EXPECT_GT(l->Width(), w);
}

TEST(Label, AutoSizeLeavesTheSidesItsAlignmentStretches)
{
    const struct {
        TAlign align;
        bool fullWidth, fullHeight;
    } cases[] = {{alClient, true, true}, {alTop, true, false}, {alBottom, true, false},
                 {alLeft, false, true},  {alRight, false, true}, {alNone, false, false}};
    for (const auto& c : cases) {
        TPanel panel(nullptr);
        panel.SetBounds(0, 0, 300, 120);
        panel.SetBevelOuter(bvNone);
        auto* l = new TLabel(&panel);
        l->SetParent(&panel);
        l->SetCaption("Com Port");
        l->SetAlign(c.align);
        // The caption is changed once more after aligning, because that new measure is what could
        // undo the stretching. Only the sides the alignment leaves free may follow the text: for
        // alTop the width stays 300 and the height is the text's.
        l->SetCaption("Com Port Number");
        EXPECT_EQ(l->Width() == 300, c.fullWidth) << c.align;
        EXPECT_EQ(l->Height() == 120, c.fullHeight) << c.align;
    }
}

TEST(Label, AutoSizeKeepsTheLeftEdgeUnlessRightAligned)
{
    TForm form(nullptr);
    struct Case {
        TAlignment align;
        bool keepsRight;
    } cases[] = {{taLeftJustify, false}, {taCenter, false}, {taRightJustify, true}};
    for (const Case& c : cases) {
        auto* l = new TLabel(&form);
        l->SetParent(&form);
        l->SetAlignment(c.align);
        l->SetCaption("  10 Hz - 300 kHz");
        l->SetLeft(100);
        // The edge to be kept is noted before the caption is emptied and the label shrinks. If the
        // text took 90 pixels, a right-aligned label would have to end at 190 still, with its left
        // edge moving, while the others stay at 100.
        const int right = l->Left() + l->Width();
        l->SetCaption("");
        EXPECT_EQ(c.keepsRight ? l->Left() + l->Width() : l->Left(), c.keepsRight ? right : 100) << c.align;
    }
}

TEST(StaticText, AutoSizeFitsTheTextWithFourPixelsToSpare)
{
    TForm form(nullptr);
    auto* st = new TStaticText(&form);
    st->SetParent(&form);
    st->SetBorderStyle(sbsSunken);
    st->SetCaption(" 1.23456 nF");
    // A separate canvas with the same font gives the expected size. The height is measured from
    // "0" and not from the caption, so it does not depend on which letters are shown.
    TCanvas measure;
    measure.Font()->Assign(st->Font());
    // Four border widths beyond the text each way, whatever the border.
    EXPECT_EQ(st->Width(), measure.TextWidth(" 1.23456 nF") + 4);
    EXPECT_EQ(st->Height(), measure.TextHeight("0") + 4);
    EXPECT_EQ(st->ClientWidth(), st->Width() - 2);
    // Unlike a right-aligned label, a static text keeps its left edge: when the caption shrinks to
    // "1", Left stays 50 and the right edge moves in.
    st->SetAlignment(taRightJustify);
    st->SetLeft(50);
    st->SetCaption("1");
    EXPECT_EQ(st->Left(), 50);
}

TEST(StaticText, AChangedTextShowsAsIfDrawnAfresh)
{
    // The screen keeps what did not change of a refreshed text: what it shows after the
    // change must be what a label showing the new text from the start shows.
    const struct { const char* before; const char* after; TAlignment align; bool autoSize; } cases[] = {
        {" 100.008", " 100.012", taLeftJustify, true}, {" 100.008", " 100.012", taRightJustify, true},
        {" 100.008", " 100.012", taCenter, true}, {" 99.9987", " 100.008", taLeftJustify, true},
        {"-1.2345", "-1.2345 k", taLeftJustify, true}, {"1.2345 k", "1.2345", taRightJustify, false},
        {"offi", "offl", taLeftJustify, true}, {"AVAV", "AVAW", taLeftJustify, true},
        {"AVAVAW", "AVAVA", taCenter, false}, {"OVERLOAD", "OVER&LOAD", taLeftJustify, true},
    };
    // Gives the picture of the control after changing from first to then, or, with a null then, of
    // one that had its text from the start. All else is equal, so a difference can only come from
    // what the change left behind. Large italic letters lean into their neighbours' space, where
    // such remains would show.
    auto shown = [](const char* first, const char* then, TAlignment align, bool autoSize) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 400, 120);
        auto* st = new TStaticText(&form);
        st->SetParent(&form);
        st->SetAutoSize(autoSize);
        st->SetBounds(10, 10, 300, 80);
        st->SetAlignment(align);
        st->SetColor(clBlack);
        st->Font()->SetColor(clLime);
        st->Font()->SetSize(40);
        st->Font()->SetStyle(fsItalic);
        st->SetCaption(first);
        form.Show();
        TestInput::ProcessEvents();
        if (then) {
            st->SetCaption(then);
            TestInput::ProcessEvents();
        }
        // The picture is taken from the control's own buffer, not the screen, and copied because
        // the form and the control are gone once the lambda returns.
        return zvforms::ImplOf(st)->buffer.copy();
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.before) + " -> " + k.after);
        const QImage changed = shown(k.before, k.after, k.align, k.autoSize);
        const QImage fresh = shown(k.after, nullptr, k.align, k.autoSize);
        ASSERT_FALSE(fresh.isNull());
        EXPECT_TRUE(changed == fresh);
    }
}

TEST(StaticText, ShowsItsTextAsTheCanvasDrawsIt)
{
    // The control draws a measured line from the glyphs its measure shaped: the picture must
    // be the one the canvas's DrawText gives for the same text.
    const struct { const char* text; TAlignment align; bool autoSize; bool enabled; TFontStyles style; } cases[] = {
        {" 99.9987 k", taLeftJustify, true, true, 0}, {" 99.9987 k", taRightJustify, true, true, fsItalic},
        {"OVERLOAD  ", taCenter, true, true, fsBold}, {"AVAWAV To", taCenter, false, true, fsItalic},
        {"-0.00123 m", taRightJustify, true, false, 0}, {"Fo&o", taLeftJustify, true, true, 0},
        {"", taLeftJustify, true, true, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        TForm form(nullptr);
        form.SetBounds(0, 0, 420, 120);
        auto* st = new TStaticText(&form);
        st->SetParent(&form);
        st->SetBounds(10, 10, 380, 80);
        st->SetAutoSize(k.autoSize);
        st->SetAlignment(k.align);
        st->SetEnabled(k.enabled);
        st->SetColor(clBlack);
        st->Font()->SetColor(clLime);
        st->Font()->SetSize(36);
        st->Font()->SetStyle(k.style);
        st->SetCaption(k.text);
        form.Show();
        TestInput::ProcessEvents();

        TBitmap expected;
        expected.SetSize(st->Width(), st->Height());
        // The expected picture is built as the control should look: a black ground first, then
        // text drawn with a clear brush so that it paints no background of its own. A disabled
        // control shows its text in clGrayText, whatever colour its font has.
        TCanvas* c = expected.Canvas();
        c->Brush()->SetColor(clBlack);
        c->FillRect(TRect(0, 0, st->Width(), st->Height()));
        c->Brush()->SetStyle(bsClear);
        c->Font()->Assign(st->Font());
        if (!k.enabled)
            c->Font()->SetColor(clGrayText);
        TRect r(0, 0, st->Width(), st->Height());
        c->DrawText(k.text, r, DT_EXPANDTABS | (k.align == taCenter ? DT_CENTER : k.align == taRightJustify ? DT_RIGHT : DT_LEFT));
        // Images in different formats do not compare equal even if they look the same, so both are
        // brought to one format first. The sizes must match as well, which the expected bitmap
        // ensures by taking the control's.
        const QImage shown = zvforms::ImplOf(st)->buffer.convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(shown == zvqt::BitmapImage(&expected).convertToFormat(QImage::Format_RGB32));
    }
}

TEST(StaticText, TextsChangedOffTheScreenShowAtTheSizeOfTheLastOne)
{
    // A page not shown gets every reading too; what counts is how it looks once shown.
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 200);
    auto* page = new TPanel(&form);
    page->SetParent(&form);
    page->SetBounds(0, 0, 400, 200);
    auto* st = new TStaticText(&form);
    st->SetParent(page);
    st->SetLeft(10);
    st->Font()->SetSize(40);
    st->SetCaption(" 1.2");
    form.Show();
    TestInput::ProcessEvents();
    // The three captions arrive while the page is hidden, with no events processed in between.
    // Once it is shown, only the last may count: size and picture must be those of " 99.9987 k",
    // not of a text passed through on the way.
    page->SetVisible(false);
    TestInput::ProcessEvents();
    for (const char* text : {" 100.008", "OVERLOAD", " 99.9987 k"})
        st->SetCaption(text);
    page->SetVisible(true);
    TestInput::ProcessEvents();
    TCanvas measure;
    measure.Font()->Assign(st->Font());
    EXPECT_EQ(st->Width(), measure.TextWidth(" 99.9987 k") + 4);
    EXPECT_EQ(st->Height(), measure.TextHeight("0") + 4);
    EXPECT_EQ(st->Left(), 10);

    // And drawn as one that had the text all along.
    auto* fresh = new TStaticText(&form);
    fresh->SetParent(page);
    fresh->SetLeft(10);
    fresh->SetTop(100);
    fresh->Font()->SetSize(40);
    fresh->SetCaption(" 99.9987 k");
    TestInput::ProcessEvents();
    EXPECT_TRUE(zvforms::ImplOf(st)->buffer == zvforms::ImplOf(fresh)->buffer);
}

TEST(StaticText, AutoSizeFollowsEveryChangeOfTextOrFontAlsoBackToAnEarlierOne)
{
    TForm form(nullptr);
    auto* st = new TStaticText(&form);
    st->SetParent(&form);
    // Each step changes one thing; the size must always be that of a fresh measure.
    const struct { const char* text; int size; TFontStyles style; } steps[] = {
        {" 99.9977", 40, 0}, {" 99.9977", 26, 0}, {" 99.9977", 40, 0}, {" 99.9977", 40, fsBold},
        {" 100.005", 40, fsBold}, {" 99.9977", 40, fsBold}, {"OVERLOAD", 26, 0}, {"", 26, 0}, {"OVERLOAD", 26, 0},
    };
    // Going from 40 to 26 and back to 40 with the same text, and from plain to bold, shows that a
    // size remembered for the text alone would be wrong. The empty caption must still have the
    // height of a "0" plus 4.
    for (const auto& s : steps) {
        st->Font()->SetSize(s.size);
        st->Font()->SetStyle(s.style);
        st->SetCaption(s.text);
        // A new canvas for each step means the expected size cannot come from an earlier measure.
        TCanvas measure;
        measure.Font()->Assign(st->Font());
        EXPECT_EQ(st->Width(), measure.TextWidth(s.text) + 4) << s.text << " " << s.size << " " << s.style;
        EXPECT_EQ(st->Height(), measure.TextHeight("0") + 4) << s.text << " " << s.size << " " << s.style;
    }
}
