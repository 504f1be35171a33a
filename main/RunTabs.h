#pragma once
// The list and sweep tabs beside the front panel: which of them are up, and whether a run
// may start from them.
#include "platform/core/Types.h"

class TComponent;
class TLabel;
class TWinControl;

// False from the moment the line goes until a tab's soft key (after POWER) has set the
// instrument up for a run again: a run on the old settings would measure a restarted
// instrument as if it were the one that went.
bool RunMayStart();
// The front panel's tab alone, the list and sweep tabs put away, as at start.
void ShowFrontPanelOnly();
// While no run may start: the front panel's tab, and beside it every list and sweep tab that
// is in use or holds results, so that what was measured can still be seen, saved and printed.
// Their Start buttons wait for POWER and the tab's soft key.
void KeepMeasuredTabs();
// Beside a Start that waits for POWER and the tab's soft key after a reconnect, the hint
// that names them; gone once a run may start.
void ShowStartHints();
// The hint's label below a tab's Start button, hidden until it is needed.
void MakeStartHint(TLabel*& Hint, TComponent* Owner, TWinControl* Parent, const AnsiString& Name, int Left,
    int Top, int Width, int Height, const AnsiString& Caption);
