// A pop-up window: a window of its own, placed in screen coordinates over the form of the
// control that owns it, cut to its region, and never taking the focus or the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBitmap>
#include <QWidget>

#include "platform/forms/Edit.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/Panel.h"
#include "platform/forms/PopupWindow.h"
#include "platform/forms/TestInput.h"

// Placed 8 pixels above a panel (outside it and its form's client area), the window shows
// whole on the screen exactly there; the edit that has the focus keeps it.
TEST(PopupWindow, ShowsWholeWhereItsScreenCoordinatesSayOverTheOwnersForm)
{
    for (const TPoint formAt : {TPoint(100, 80), TPoint(30, 200)}) {
        TForm form(nullptr);
        form.SetBounds(formAt.x, formAt.y, 300, 200);
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(20, 0, 200, 100);
        auto* edit = new TEdit(&form);
        edit->SetParent(&form);
        edit->SetTop(150);
        form.Show();
        edit->SetFocus();

        auto* pop = new TPopupWindow(panel);
        EXPECT_EQ(pop->Parent(), nullptr);
        const TPoint at = panel->ClientToScreen(TPoint(5, -8));
        pop->SetBounds(at.x, at.y, 11, 11);
        pop->SetVisible(true);
        TestInput::ProcessEvents();

        QWidget* w = zvforms::ImplOf(pop)->widget;
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isWindow());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->parentWidget(), nullptr);
        // Where the panel's client point (5, -8) really is on the screen.
        auto real = [panel](int X, int Y) {
            return zvforms::ImplOf(panel)->widget->mapToGlobal(zvforms::ImplOf(panel)->ClientOffset() + QPoint(X, Y));
        };
        EXPECT_EQ(w->mapToGlobal(QPoint(0, 0)), real(5, -8));
        EXPECT_EQ(w->size(), QSize(11, 11));
        EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_TRUE(w->windowFlags() & Qt::WindowTransparentForInput);
        EXPECT_EQ(form.ActiveControl(), edit);

        // Moved while shown, it follows.
        const TPoint next = panel->ClientToScreen(TPoint(60, 90));
        pop->SetBounds(next.x, next.y, 20, 11);
        EXPECT_EQ(w->mapToGlobal(QPoint(0, 0)), real(60, 90));
        EXPECT_EQ(w->size(), QSize(20, 11));

        pop->SetVisible(false);
        EXPECT_FALSE(w->isVisible());
    }
}

// The region cuts the window to its outline, before and after the window is made.
TEST(PopupWindow, TheRegionCutsTheWindowToItsOutline)
{
    const std::vector<TPoint> arrow = {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}};
    TPopupWindow pop(nullptr);
    pop.SetBounds(10, 10, 11, 11);
    pop.SetWindowRegion(arrow);
    pop.SetVisible(true);
    QWidget* w = zvforms::ImplOf(&pop)->widget;
    ASSERT_NE(w, nullptr);
    const QRegion mask = w->mask();
    EXPECT_TRUE(mask.contains(QPoint(5, 2)));
    EXPECT_TRUE(mask.contains(QPoint(5, 7)));
    EXPECT_FALSE(mask.contains(QPoint(0, 9)));
    EXPECT_FALSE(mask.contains(QPoint(9, 8)));
    pop.SetWindowRegion({});
    EXPECT_TRUE(w->mask().isEmpty());
    pop.SetWindowRegion(arrow);
    EXPECT_FALSE(w->mask().contains(QPoint(0, 9)));
}
