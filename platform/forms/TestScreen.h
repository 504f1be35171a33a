#pragma once
// The screen for tests: what the display server shows of a control's window, and a
// picture of the whole screen, as a user would see them. Meaningful on a display server
// (X): on the offscreen platform no window is ever exposed and the picture is empty.
// WatchChanges works on either.
#include <functional>

#include "platform/forms/Controls.h"
#include "platform/forms/TestInput.h"
#include "platform/graphics/Bitmap.h"

namespace TestScreen {

struct TNativeWindow {
    bool Exists = false;   // the control has a window (its own or one it lies in)
    bool TopLevel = false; // a window of the display server's own, not a part of another
    bool Visible = false;  // shown
    bool Exposed = false;  // the display server shows it on the screen now
    bool Active = false;   // it has the keyboard focus of the display
    bool Focused = false;  // and within its window it is the part the keys go to
    TRect Bounds;          // where it is on the screen (TestInput::ShownWindowRect)
};

// The window that shows Control: its own when it is a window of its own, else the part of
// its form's window it takes up. Points on the screen: TestInput::ShownScreenPoint.
TNativeWindow WindowOf(TWinControl* Control);
// Runs the loop until Control's window is exposed and shows what was last painted, at most
// Ms ms; false when it is not exposed by then.
bool WaitExposed(TWinControl* Control, int Ms = TestInput::kEventWaitMs);
// The whole screen as the display server shows it now (empty when there is none).
void Grab(TBitmap* Bitmap);
// Another program's window, all of Colour, shown over R (screen pixels) and taken away again:
// what lay below is exposed and must be painted anew; until it is, the screen shows Colour
// there. Returns at once, without running this program's loop; false without a display server.
bool ExposeUnder(const TRect& R, TColor Colour);
// From now on Watch is called with each control on a window, at the moment it asks the screen
// to show it anew (what it shows changed: Invalidate, Repaint), however long the loop then
// takes to paint it: a test sees every text a control was given to show, also one that a
// loaded machine's loop replaces before it looks. nullptr stops it. Main thread only.
void WatchChanges(std::function<void(TControl* Control)> Watch);

} // namespace TestScreen
