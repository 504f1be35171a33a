#pragma once
// The program busy with a sequence that holds the window's thread (an exchange with an
// instrument and its fixed waits). While a TBusyScope lives, the windows stay painted through
// every wait of the main thread (Sleep), the hour-glass shows, and the user's clicks, keys and
// window closes are discarded: none is carried out when the sequence ends. Timers and calls
// queued by workers wait as for a blocked thread, so that no tick or serial delivery runs in
// the middle of the sequence: the calls run after it, and a timer that came due ticks once
// then. Every main-thread Sleep of a windowed program is such a scope;
// a sequence of many waits takes one scope around all of them. Scopes nest; a modal box
// lifts the busy state while it is up (TBusyPause).
class TBusyScope {
public:
    TBusyScope();
    ~TBusyScope();
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
};

// The user is back in charge while it lives (a box to answer), busy or not around it.
class TBusyPause {
public:
    TBusyPause();
    ~TBusyPause();
    TBusyPause(const TBusyPause&) = delete;
    TBusyPause& operator=(const TBusyPause&) = delete;

private:
    int FDepth;
};

// Whether a sequence holds the program now (a scope lives and no box lifted it).
bool ProgramBusy();
