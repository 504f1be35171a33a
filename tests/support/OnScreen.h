#pragma once
// Checks of what the screen shows, for tests that run on a display server (VirtualX.h):
// a window of its own, shown, exposed and where it is meant to be, and the screen's
// picture there being what the window paints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/forms/Render.h"
#include "platform/forms/TestInput.h"
#include "platform/forms/TestScreen.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PngData.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"

// The part R of a picture.
inline void CopyPart(TBitmap* From, const TRect& R, TBitmap* To)
{
    To->SetSize(R.Width(), R.Height());
    To->Canvas()->CopyRect(TRect(0, 0, R.Width(), R.Height()), From->Canvas(), R);
}

// An xdotool script of a user who clicks First, waits Seconds and clicks Second, each in its
// middle where the screen shows it.
inline std::string XdotoolTwoClicks(TControl* First, const char* Seconds, TControl* Second)
{
    const auto at = [](TControl* c) {
        const TPoint p = TestInput::ShownScreenPoint(c, TPoint(c->Width() / 2, c->Height() / 2));
        return std::to_string(p.x) + " " + std::to_string(p.y);
    };
    return "xdotool mousemove " + at(First) + " click 1 sleep " + Seconds + " mousemove " + at(Second) + " click 1";
}

// Window is shown and exposed on the screen with its top-left at At (screen coordinates).
// The screen, grabbed and saved as Png for people to look at, shows there exactly what the
// window paints, and in TextArea of it (window coordinates; empty: inside a 2-pixel frame)
// ink of TextColour as wide as TextWidth: its text.
inline void ExpectWindowOnScreen(TWinControl* Window, const TPoint& At, TColor TextColour, int TextWidth,
                                 const std::string& Png, TRect TextArea = TRect())
{
    ASSERT_TRUE(TestScreen::WaitExposed(Window)) << "the window is not on the screen";
    const TestScreen::TNativeWindow w = TestScreen::WindowOf(Window);
    EXPECT_TRUE(w.Visible);
    EXPECT_EQ(w.Bounds.Left, At.x);
    EXPECT_EQ(w.Bounds.Top, At.y);
    EXPECT_EQ(w.Bounds.Width(), Window->Width());
    EXPECT_EQ(w.Bounds.Height(), Window->Height());

    TBitmap screen;
    TestScreen::Grab(&screen);
    ASSERT_FALSE(screen.Empty()) << "no picture of the screen";
    const std::vector<Byte> png = GraphicToPng(&screen);
    WriteBytes(TestOutputPath(Png), std::string(png.begin(), png.end()));
    TBitmap shown, painted;
    CopyPart(&screen, w.Bounds, &shown);
    RenderControl(Window, &painted);
    EXPECT_TRUE(SamePixels(&shown, &painted)) << "the screen does not show what the window paints";
    if (TextArea.IsEmpty())
        TextArea = TRect(2, 2, shown.Width() - 2, shown.Height() - 2);
    TBitmap inner;
    CopyPart(&shown, TextArea, &inner);
    const TRect ink = InkNear(&inner, ColorToRGB(TextColour), ColorToRGB(Window->Color()));
    EXPECT_GT(ink.Width(), 0) << "no text on the screen";
    EXPECT_NEAR(ink.Width(), TextWidth, 3);
}

// A pop-up (a hint): as above, and a window of its own that does not have the keyboard focus.
inline void ExpectPopupOnScreen(TWinControl* Window, const TPoint& At, TColor TextColour, int TextWidth,
                                const std::string& Png)
{
    ExpectWindowOnScreen(Window, At, TextColour, TextWidth, Png);
    const TestScreen::TNativeWindow w = TestScreen::WindowOf(Window);
    EXPECT_TRUE(w.TopLevel);
    EXPECT_FALSE(w.Active);
}
