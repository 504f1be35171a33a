#pragma once
// A list step's settings as the setup table holds them, and which of them the run sends for
// it: what has changed from the step before, every setting for the first step of a loop.
#include "platform/core/Types.h"

struct TStepSettings {
    AnsiString Function, FreqType, FreqValue, LevelType, LevelValue, Mon1, Mon2;
    int Nominal = 0;
    int NominalUnit = 0;
};

// Step 0 (before the first) and steps outside 1..1000 hold nothing.
TStepSettings StepSettings(int Step);

struct TStepSends {
    bool Function = false, Mon1 = false, Mon2 = false, Nominal = false, Freq = false, Level = false;
};

// What a step other than "DCR" sends after the step before it (a "DCR" step sends its
// function alone, every time); Anew: every setting, as the first step of a loop does.
TStepSends WhatStepSends(int Step, bool Anew = false);
