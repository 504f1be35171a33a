#pragma once
// Setting lines without a read-back (comparator limits, the trigger source, monitors off,
// automatic range and the like): nothing the instrument answers shows whether one arrived, so
// one that may not reach it is owed like any setting, by what it sets, and the latest choice
// goes out once the instrument answers. Decided without the window: the program's exchange
// follows it, and so does the exhaustive check of the exchange.
#include <cstdint>

#include "link/LineGate.h"
#include "link/SettingsOwed.h"

// Command sets something and asks nothing back. A query or a trigger is never owed: nothing
// would be left to ask it for when it went out later; nor is a common command.
bool IsPlainSetting(const AnsiString& Command);

// Before Command, a plain setting, is written: while the line is up (LineUp: connected, the
// port open) and the gate owes such a setting, it is owed instead. True when it is owed now.
bool PlainSettingOwedInstead(TLineGate& Gate, const AnsiString& Command, bool LineUp, std::uint64_t Now);

// After Command's write: one not written while the line is up is owed (a line down says so
// itself). True when it is owed now.
bool PlainSettingOwedUnwritten(TLineGate& Gate, const AnsiString& Command, bool Written, bool LineUp);

// The owed round's line without a read-back, as TOwedRound::Next named it: it goes as a plain
// write, whose own wait at the gate holds or refuses it; once written it is owed no more, and
// the instrument is given a fixed time to take it before the round goes on. Not written: it
// stays owed, and the round ends there.
class TOwedPlainLine {
public:
    enum class TDo : unsigned char {
        Write, // Text goes out as a plain write; then Wrote
        Out,   // it went out and is owed no more: the settings owed are shown; then Step
        Pause, // Ms while the instrument takes it; then Step
        End,
    };
    struct TStep {
        TDo Do = TDo::End;
        AnsiString Text;
        std::uint64_t Ms = 0;
    };

    // LongWaits: the link's slowest rate.
    TOwedPlainLine(const TOwedSetting& Setting, bool LongWaits);

    TStep Step(TSettingsOwed& Owed);
    void Wrote(bool Written) { FGoes = Written; }

private:
    enum class TPhase : unsigned char { Start, Writing, Out, Paused, Over };
    AnsiString FKey;
    AnsiString FText;
    bool FLongWaits;
    TPhase FPhase = TPhase::Start;
    bool FGoes = false;
};
