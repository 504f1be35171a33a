#pragma once
// The settings owed going out again, decided without the window: one after another in the
// order owed, as the gate names them, each waiting at the gate as any setting. A setting with
// a read-back goes through its tries; a line without one needs only to go out. The program's
// exchange runs a round where the instrument answers again, and so does the exhaustive check
// of the exchange.
#include "link/LineGate.h"
#include "link/SettingsOwed.h"

class TOwedRound {
public:
    // The setting that goes out next, a copy (its tries may change what is owed); false when
    // the round ends: none is owed, or the one just tried stays owed and those behind it wait.
    // A line without a read-back goes out its own way (TOwedPlainLine).
    bool Next(const TLineGate& Gate, TOwedSetting& Setting);

private:
    AnsiString FTried;
};
