#pragma once
// The window's thread held by the program. Every main-thread wait of a windowed program (Sleep)
// holds it: the windows stay painted, timers and calls queued by workers wait as for a blocked
// thread (the calls run after it, and a timer that came due ticks once then), and the user's
// clicks, keys and window closes stay queued: they are carried out, in their order, once the
// program is free again. Each only as the user made it: a click on a control that was greyed
// or hidden when it was pressed does nothing, and the repeats of a key held down fold into
// one while they wait and are gone once the key is let go.
//
// A TBusyScope is more: a long sequence that the user started and is told about (setting up the
// instrument). While it lives the hour-glass shows, and the user's input is discarded: none of
// it is carried out when the sequence ends. A sequence of many waits takes one scope around all
// of them. Scopes nest; a modal box lifts both states while it is up (TBusyPause).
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
    int FSequences;
    int FPointers;
};

// A wait the user is shown while it lives: the hour-glass, and the user's input kept to be
// carried out when the program is free, as for any wait.
class TBusyPointer {
public:
    TBusyPointer();
    ~TBusyPointer();
    TBusyPointer(const TBusyPointer&) = delete;
    TBusyPointer& operator=(const TBusyPointer&) = delete;
};

// Whether the program holds its thread now (a wait or a scope, and no box lifted it).
bool ProgramBusy();
