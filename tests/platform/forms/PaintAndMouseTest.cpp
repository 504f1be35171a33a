// What owner-drawn controls rely on: painting on the parent's surface (reading the
// parent's background back), painting into a bitmap, mouse capture, enter and leave,
// and the scroll bars of a custom control.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "platform/forms/Application.h"
#include "platform/forms/Edit.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/Panel.h"
#include "platform/forms/Render.h"
#include "platform/forms/TestInput.h"

namespace {

// A see-through graphic control: copies what lies under it, then marks its corner.
class SeeThrough : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // What Paint found beneath the control at its latest paint, in the control's own coordinates.
    // It stays empty until the first paint.
    TBitmap under;
    std::vector<std::string> mouse;

protected:
    void Paint() override
    {
        const TRect r = Canvas()->ClipRect();
        under.SetSize(Width(), Height());
        // The copy has to come before the blue mark, or the control would read back its own
        // drawing instead of what its parent painted.
        under.Canvas()->CopyRect(r, Canvas(), r);
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(TRect(0, 0, 2, 2));
    }
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override
    {
        mouse.push_back("down " + std::to_string(x) + "," + std::to_string(y));
        TGraphicControl::MouseDown(b, s, x, y);
    }
    void MouseMove(TShiftState s, int x, int y) override
    {
        mouse.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        TGraphicControl::MouseMove(s, x, y);
    }
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override
    {
        mouse.push_back("up " + std::to_string(x) + "," + std::to_string(y));
        TGraphicControl::MouseUp(b, s, x, y);
    }
};

// Records each scroll code with the position handed in. Pos is a reference and is left as it came,
// so the proposed position stands.
class Scroller : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::pair<TScrollCode, int>> scrolls;
    void DoScroll(TScrollBarKind, TScrollCode Code, int& Pos) override { scrolls.emplace_back(Code, Pos); }
};

} // namespace

// The control sits at (10,20) in the panel, so its 2 by 2 mark covers panel pixels 10 to 11 across
// and 20 to 21 down. Pixel (12,22) is the first one diagonally past the mark and must still show
// the panel's red.
TEST(GraphicControl, PaintsOnItsParentAndReadsTheParentsBackground)
{
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clRed);
    panel->SetBounds(0, 0, 100, 60);
    auto* c = new SeeThrough(&form);
    c->SetParent(panel);
    c->SetBounds(10, 20, 30, 15);
    TBitmap shot;
    RenderControl(panel, &shot);
    EXPECT_EQ(c->under.Canvas()->Pixels(5, 5), clRed);
    EXPECT_EQ(shot.Canvas()->Pixels(10, 20), clBlue);
    EXPECT_EQ(shot.Canvas()->Pixels(12, 22), clRed);
    // The parent's own drawing alone, as a see-through control copies it.
    TBitmap bg;
    bg.SetSize(100, 60);
    // The same point that was blue in the full rendering is red here, because PaintBackground
    // leaves out the child controls.
    panel->PaintBackground(bg.Canvas());
    EXPECT_EQ(bg.Canvas()->Pixels(10, 20), clRed);
}

// With no parent, the control takes its background from the target canvas. Its origin lands on
// (5,7), so (4,7) is just outside it, and its own point (3,3) reads the lime at (8,10) of the
// bitmap.
TEST(GraphicControl, PaintToDrawsIntoAnyCanvasAtAnOffset)
{
    SeeThrough c(nullptr);
    c.SetBounds(0, 0, 10, 10);
    TBitmap b;
    b.SetSize(30, 30);
    b.Canvas()->Brush()->SetColor(clLime);
    b.Canvas()->FillRect(TRect(0, 0, 30, 30));
    c.PaintTo(b.Canvas(), 5, 7);
    EXPECT_EQ(b.Canvas()->Pixels(5, 7), clBlue);
    EXPECT_EQ(b.Canvas()->Pixels(4, 7), clLime);
    EXPECT_EQ(c.under.Canvas()->Pixels(3, 3), clLime);
}

TEST(Mouse, CapturedControlGetsTheMoveAndReleaseOutsideIt)
{
    TForm form(nullptr);
    auto* c = new SeeThrough(&form);
    c->SetParent(&form);
    c->SetBounds(10, 10, 20, 20);
    int clicks = 0;
    c->OnClick = [&](TObject*) { ++clicks; };
    TestInput::MouseDown(c, 5, 5);
    // Positions are relative to the control even when they lie outside it: (40,40) is beyond its
    // 20 by 20 area, yet it arrives unchanged because the press at (5,5) captured the mouse.
    TestInput::MouseMove(c, 40, 40);
    TestInput::MouseUp(c, 40, 40);
    EXPECT_EQ(c->mouse, (std::vector<std::string>{"down 5,5", "move 40,40", "up 40,40"}));
    EXPECT_EQ(clicks, 0); // released outside: no click
    TestInput::Click(c, 3, 3);
    EXPECT_EQ(clicks, 1);
}

// Moves are given in the form's coordinates. Both 5 and 8 lie within a, so the second move raises
// no second enter; 35 lies within b, which starts at 30, and a is left before b is entered.
TEST(Mouse, EnterAndLeaveFollowTheMouseOverGraphicControls)
{
    TForm form(nullptr);
    auto* a = new SeeThrough(&form);
    a->SetParent(&form);
    a->SetBounds(0, 0, 20, 20);
    auto* b = new SeeThrough(&form);
    b->SetParent(&form);
    b->SetBounds(30, 0, 20, 20);
    std::vector<std::string> seen;
    a->OnMouseEnter = [&](TObject*) { seen.push_back("enter a"); };
    a->OnMouseLeave = [&](TObject*) { seen.push_back("leave a"); };
    b->OnMouseEnter = [&](TObject*) { seen.push_back("enter b"); };
    TestInput::MouseMove(&form, 5, 5);
    TestInput::MouseMove(&form, 8, 5);
    TestInput::MouseMove(&form, 35, 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter a", "leave a", "enter b"}));
}

// Enter and leave go by where the mouse is, while moves go by who holds the capture. At x = 60 the
// pressed control is left although it still receives the move, and coming back to x = 6 enters it
// again with the button still down. The control sits at the form's origin, so both coordinate
// systems agree here.
TEST(Mouse, LeavingACapturingGraphicControlRaisesTheLeaveAtOnce)
{
    TForm form(nullptr);
    auto* a = new SeeThrough(&form);
    a->SetParent(&form);
    a->SetBounds(0, 0, 20, 20);
    std::vector<std::string> seen;
    a->OnMouseEnter = [&](TObject*) { seen.push_back("enter a"); };
    a->OnMouseLeave = [&](TObject*) { seen.push_back("leave a"); };
    TestInput::MouseMove(&form, 5, 5);
    TestInput::MouseDown(a, 5, 5);
    TestInput::MouseMove(&form, 60, 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter a", "leave a"}));
    TestInput::MouseMove(&form, 6, 5);
    TestInput::MouseUp(a, 6, 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter a", "leave a", "enter a"}));
    // The capture still brings the moves and the release to the pressed control.
    EXPECT_EQ(a->mouse, (std::vector<std::string>{"move 5,5", "down 5,5", "move 60,5", "move 6,5", "up 6,5"}));
}

// Disabling must stop the control's own mouse methods as well as OnClick, so the recorded list is
// checked along with the click count.
TEST(Mouse, DisabledControlsGetNoEvents)
{
    TForm form(nullptr);
    auto* c = new SeeThrough(&form);
    c->SetParent(&form);
    c->SetBounds(0, 0, 20, 20);
    int clicks = 0;
    c->OnClick = [&](TObject*) { ++clicks; };
    c->SetEnabled(false);
    TestInput::Click(c, 5, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(c->mouse.empty());
}

TEST(CustomControl, ScrollBarsNarrowTheClientAreaAndReportUserScrolls)
{
    TForm form(nullptr);
    auto* s = new Scroller(&form);
    s->SetParent(&form);
    s->SetBounds(0, 0, 200, 100);
    s->SetScrollRange(sbVertical, 0, 99, 10);
    s->ShowScrollBar(sbVertical, true);
    // A shown vertical bar takes 17 pixels from the client width, leaving 183 of 200.
    EXPECT_EQ(s->ClientWidth(), 200 - 17);
    // Setting the position from code reports no scroll: the single entry expected further down
    // comes from the user's step alone.
    s->SetScrollPos(sbVertical, 20);
    EXPECT_EQ(s->ScrollPos(sbVertical), 20);
    // The form is never shown in this test, so the native side is asked for explicitly before its
    // scroll bar is used.
    s->HandleNeeded();
    // One step of the native bar stands in for a user's click on its arrow. DoScroll receives the
    // new position, 20 + 1 = 21, not the old one, and since Scroller leaves it alone the bar ends
    // there.
    zvforms::ImplOf(s)->bars[sbVertical]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(s->scrolls.size(), 1u);
    EXPECT_EQ(s->scrolls[0].first, scLineDown);
    EXPECT_EQ(s->scrolls[0].second, 21);
    EXPECT_EQ(s->ScrollPos(sbVertical), 21);
}

TEST(CustomControl, WheelTurnsReachTheWheelEvents)
{
    TForm form(nullptr);
    auto* s = new Scroller(&form);
    s->SetParent(&form);
    s->SetBounds(0, 0, 200, 100);
    int downs = 0, ups = 0;
    s->OnMouseWheelDown = [&](TObject*, TShiftState, const TPoint&, bool& handled) { ++downs; handled = true; };
    s->OnMouseWheelUp = [&](TObject*, TShiftState, const TPoint&, bool& handled) { ++ups; handled = true; };
    // The sign gives the direction, negative being down. A turn of 2 still raises a single up
    // event, and a handled turn is not reported as a scroll.
    TestInput::Wheel(s, -1);
    TestInput::Wheel(s, 2);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(s->scrolls.empty());
}

namespace {
// Counts its paints and fills itself with white, which gives the tests a known picture to draw
// over.
class Sheet : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int paints = 0;

protected:
    void Paint() override
    {
        ++paints;
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->FillRect(ClientRect());
    }
};
} // namespace

TEST(CustomControl, CanvasOutsidePaintDrawsOverTheLastPictureUntilTheNextPaint)
{
    TForm form(nullptr);
    auto* s = new Sheet(&form);
    s->SetParent(&form);
    s->SetBounds(0, 0, 50, 40);
    form.Show();
    TestInput::ProcessEvents();
    // An XOR line drawn twice leaves the picture as it was, and paints nothing new.
    TCanvas* c = s->Canvas();
    const int painted = s->paints;
    EXPECT_GE(painted, 1);
    // White XOR white gives black, and black XOR white gives white again, so the first line shows
    // at (10,5) and the second removes it.
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetColor(clWhite);
    c->MoveTo(10, 0);
    c->LineTo(10, 40);
    EXPECT_EQ(c->Pixels(10, 5), clBlack);
    c->MoveTo(10, 0);
    c->LineTo(10, 40);
    EXPECT_EQ(c->Pixels(10, 5), clWhite);
    c->Pen()->SetMode(pmCopy);
    // Runs the loop so that a paint requested by the drawing above would happen now and raise the
    // count.
    TestInput::ProcessEvents();
    EXPECT_EQ(s->paints, painted);
}

TEST(CustomControl, NewTextOfAnEditRepaintsTheParentOnlyWhenItShowsThrough)
{
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent edit" : "edit with its own colour");
        TForm form(nullptr);
        auto* s = new Sheet(&form);
        s->SetParent(&form);
        s->SetBounds(0, 0, 200, 100);
        auto* e = new TEdit(&form);
        e->SetParent(s);
        e->SetBounds(10, 10, 120, 24);
        e->SetTransparent(transparent);
        form.Show();
        TestInput::ProcessEvents();
        const int painted = s->paints;
        e->SetText("+1.00008e-07");
        TestInput::ProcessEvents();
        // One check serves both passes: the parent must repaint for the transparent edit and must
        // not for the opaque one.
        EXPECT_EQ(s->paints > painted, transparent);
        // The native edit has to hold the new text too; otherwise the missing repaint of the
        // opaque case could just mean that the text never arrived.
        auto* shown = qobject_cast<QLineEdit*>(zvforms::ImplOf(e)->widget.data());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text().toStdString(), "+1.00008e-07");
    }
}

// Update paints at once what waits to be painted, as the loop would later, and nothing when
// nothing waits; the screen shows it without the loop running.
TEST(CustomControl, UpdatePaintsWhatWaitsAtOnceAndNothingElse)
{
    // Changing colour alone paints nothing. The new colour reaches the screen only through a later
    // Paint, which is how the test tells a waiting paint from one that has been done.
    struct Swatch : Sheet {
        using Sheet::Sheet;
        TColor colour = clWhite;
        void Paint() override
        {
            ++paints;
            Canvas()->Brush()->SetColor(colour);
            Canvas()->FillRect(ClientRect());
        }
    };
    TForm form(nullptr);
    auto* changed = new Swatch(&form);
    changed->SetParent(&form);
    changed->SetBounds(0, 0, 40, 30);
    auto* other = new Swatch(&form);
    other->SetParent(&form);
    other->SetBounds(50, 0, 40, 30);
    form.Show();
    TestInput::ProcessEvents();
    TBitmap shown;
    ScreenPicture(changed, &shown);
    ASSERT_FALSE(shown.Empty());
    EXPECT_EQ(shown.Canvas()->Pixels(20, 15), clWhite);

    const int changedPaints = changed->paints, otherPaints = other->paints;
    changed->colour = clNavy;
    changed->Invalidate();
    // ScreenPicture must show what was last painted without painting anything itself, so the
    // picture is still white although the control is already invalid.
    ScreenPicture(changed, &shown);
    EXPECT_EQ(shown.Canvas()->Pixels(20, 15), clWhite);
    // Any control of the window paints what waits in it.
    other->Update();
    EXPECT_EQ(changed->paints, changedPaints + 1);
    EXPECT_EQ(other->paints, otherPaints);
    ScreenPicture(changed, &shown);
    EXPECT_EQ(shown.Canvas()->Pixels(20, 15), clNavy);
    // Nothing waits any more, so neither these updates nor a run of the loop may add a paint to
    // either control.
    changed->Update();
    form.Update();
    TestInput::ProcessEvents();
    EXPECT_EQ(changed->paints, changedPaints + 1);
    EXPECT_EQ(other->paints, otherPaints);
}

// What a native control draws over its window lands in the same place when only a part of
// the window is painted again as when all of it is.
TEST(NativeControl, OverlayOfAPartialPaintLandsWhereTheWholePaintPutsIt)
{
    struct MarkedEdit : TEdit {
        using TEdit::TEdit;
        void PaintOverlay(TCanvas* c) override
        {
            // At 160 by 24 the lines run along y = 24 - 3 = 21 and x = 160 / 2 + 7 = 87. Both are
            // worked out from the whole control's size, never from the part being painted.
            c->Pen()->SetColor(clRed);
            c->MoveTo(0, Height() - 3);
            c->LineTo(Width(), Height() - 3);
            c->MoveTo(Width() / 2 + 7, 0);
            c->LineTo(Width() / 2 + 7, Height());
        }
    };
    TForm form(nullptr);
    auto* e = new MarkedEdit(&form);
    e->SetParent(&form);
    e->SetBounds(4, 4, 160, 24);
    e->SetText("+1.00008e-07");
    form.Show();
    TestInput::ProcessEvents();
    QWidget* w = zvforms::ImplOf(e)->widget;
    const QImage whole = w->grab().toImage();
    // Pixel (100,21) is on the horizontal line and clear of the vertical one. Without this check,
    // the comparisons below would also pass if no overlay were drawn at all.
    ASSERT_EQ(whole.pixelColor(100, 21), QColor(Qt::red));
    // The first part spans x 70 to 129 and y 3 to 21, so it cuts through both lines, with the
    // horizontal one on its last row. The second is the whole control, and the third meets only
    // the horizontal line.
    for (const QRect part : {QRect(70, 3, 60, 19), QRect(0, 0, 160, 24), QRect(120, 18, 40, 6)}) {
        SCOPED_TRACE(std::to_string(part.x()) + "," + std::to_string(part.y()));
        // QImage treats images of different formats as unequal, so the part takes the format of
        // the whole picture.
        QImage drawn(part.size(), whole.format());
        drawn.fill(Qt::black);
        // The region's top left corner lands at the image's origin, which makes the result
        // comparable with a plain copy of that part.
        w->render(&drawn, QPoint(), QRegion(part));
        EXPECT_TRUE(drawn == whole.copy(part));
    }
}
