#pragma once
// Input for tests: keys and mouse actions delivered to a control as the window system
// would deliver them (through the same Qt events and routing), with no display needed.
// Coordinates are the control's client coordinates. As with a user's mouse and keys, a
// press moves the focus (OnExit/OnEnter) to the control that takes it by click, and keys
// reach only the focused control of a shown form (else EInvalidOperation).
#include <functional>

#include "platform/forms/Controls.h"
#include "platform/forms/DragDrop.h"
#include "platform/forms/Form.h"

class TMenuItem;

namespace TestInput {

// One key: key-down (with its character, if any), then key-up to the control focused by
// then. Key is a Windows key code.
void PressKey(TWinControl* Target, Word Key, TShiftState Shift = 0);
void KeyDown(TWinControl* Target, Word Key, TShiftState Shift = 0);
void KeyUp(TWinControl* Target, Word Key, TShiftState Shift = 0);
// Types the characters of Text one key at a time ("\r" is Enter).
void TypeText(TWinControl* Target, const AnsiString& Text);
// The focused control of Target's form (or Target itself) receives the key.
void PressKeyOnForm(TWinControl* Form, Word Key, TShiftState Shift = 0);

void MouseDown(TControl* Target, int X, int Y, TMouseButton Button = mbLeft, TShiftState Shift = 0);
void MouseUp(TControl* Target, int X, int Y, TMouseButton Button = mbLeft, TShiftState Shift = 0);
void MouseMove(TControl* Target, int X, int Y, TShiftState Shift = 0);
// Down and up at (X, Y); X < 0 means the centre of the control.
void Click(TControl* Target, int X = -1, int Y = -1, TMouseButton Button = mbLeft);
void DblClick(TControl* Target, int X = -1, int Y = -1);
// The mouse at a point of the screen (as ShownScreenPoint gives them), as the window system
// hands it on: to the window that shows there (the topmost) and in it to the part under the
// point; from a press to the last release to the part that took the press. Where no window
// of the program shows, the desktop gets it: false.
bool MouseDownAt(const TPoint& Screen, TMouseButton Button = mbLeft, TShiftState Shift = 0);
bool MouseUpAt(const TPoint& Screen, TMouseButton Button = mbLeft, TShiftState Shift = 0);
bool MouseMoveAt(const TPoint& Screen, TShiftState Shift = 0);
bool ClickAt(const TPoint& Screen, TMouseButton Button = mbLeft);
// The mouse rests at (X, Y) until the window system asks for the hint there.
void RestMouse(TControl* Target, int X, int Y);
// Wheel turned by Steps notches (negative: towards the user, "down").
void Wheel(TWinControl* Target, int Steps, int X = -1, int Y = -1);

// Drag and drop. The next drag a control starts ends with a drop on Target at client
// point (X, Y) with Shift held (Ctrl: copy), or is cancelled with Escape over Target.
void DropOn(TWinControl* Target, int X, int Y, TShiftState Shift = 0);
// The next drag a control starts moves the pointer over Target through Path (client points
// of Target, one move each), runs AfterStep after each move, and drops at the last point.
void DragAlong(TWinControl* Target, const std::vector<TPoint>& Path, const std::function<void()>& AfterStep,
               TShiftState Shift = 0);
void CancelNextDrag(TWinControl* Target = nullptr);
// Another program drags Data onto Target and drops it at (X, Y); the drop's effect.
int DropFromOutside(TWinControl* Target, int X, int Y, const TDragData& Data, TShiftState Shift = 0);
// The cursor the window system shows over Target's window now (crDefault for the arrow).
TCursor ShownCursor(TWinControl* Target);

// The window system makes the window of Control (a form or another window of its own) the
// active one, as when the user switches to it; the loop runs until it is.
void ActivateWindow(TWinControl* Control);

// The frame of a shown form's window, worked as a user works it through the window system.
// Drags the frame's bottom-right corner by (DX, DY) pixels; the window system keeps the
// window within the size limits the window gives it.
void DragWindowFrame(TCustomForm* Form, int DX, int DY);
// The title-bar buttons the window system shows: biSystemMenu (the window menu and close
// box), biMinimize, biMaximize.
TBorderIcons ShownTitleButtons(TCustomForm* Form);
// A click on the title bar's biMinimize or biMaximize button; EInvalidOperation when the
// window does not show it.
void ClickTitleButton(TCustomForm* Form, TBorderIconBit Button);
// The user brings the minimised or maximised window back to its normal size (task bar).
void RestoreWindow(TCustomForm* Form);

// The screen as the window system shows it, in its own pixels (which may lie apart from
// ClientToScreen's, as the window system frames and places the forms).
// Where the window of Control (a form or another window of its own) stands: empty when it is
// not shown.
TRect ShownWindowRect(TWinControl* Control);
// Where the client point P of Control is.
TPoint ShownScreenPoint(TControl* Control, const TPoint& P);
// The middle of Item, an item of a shown form's menu bar; (-1, -1) when the bar does not show it.
TPoint ShownMenuItemPoint(TMenuItem* Item);

// Runs what the loop has waiting (posted calls, paints, timers that are due).
void ProcessEvents();
// Runs the loop for Ms milliseconds.
void RunFor(int Ms);

// How long a test waits for something that must come (a window on the screen, a repaint, a
// reply): long, so that only what never comes runs out of it, however loaded the machine.
constexpr int kEventWaitMs = 60000;

// Runs the loop (timers, serial deliveries, posted calls, calls queued by other threads) until
// Done() or TimeoutMs real ms; whether Done() came.
bool RunUntil(const std::function<bool()>& Done, int TimeoutMs = kEventWaitMs);

} // namespace TestInput
