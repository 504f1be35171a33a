#pragma once
// The settings the instrument has not taken: they could not go out (the instrument answered
// nothing, markers owed), or went out while it answered nothing at all. Nothing tells whether
// such a setting reached it, so the latest value of each stays owed until the instrument
// confirms it, and nothing is measured meanwhile: a reading would stand under a setting the
// instrument may never have had.
#include <vector>

#include "platform/core/Types.h"

struct TOwedSetting {
    AnsiString Command;  // the setting's line, without its read-back
    AnsiString Query;    // its read-back; empty for a line that has none
    AnsiString Expected; // the read-back that confirms it
    AnsiString Setting;  // how the status bar names it; may be empty
    // The first try's line where the tries after it write Command (ALC switched on: "LEV:ALC 1",
    // then "LEV:ALC ON"); its read-back then goes as a line of its own. Empty: every try
    // writes Command.
    AnsiString FirstLine = {};
    // The key: a later value of the same setting replaces an owed one.
    AnsiString Key() const;
};

class TSettingsOwed {
public:
    // Owed from now on: in place of an earlier value of the same setting, sent after the rest,
    // as the program sent it last; the same value owed again keeps its place.
    void Owe(const TOwedSetting& Setting);
    // The instrument confirmed or refused the setting Key names: owed no more.
    void Taken(const AnsiString& Key);
    bool Empty() const { return FOwed.empty(); }
    bool Owed(const AnsiString& Key) const;
    const std::vector<TOwedSetting>& Settings() const { return FOwed; }
    void Clear() { FOwed.clear(); }
    // The status bar's words while settings are owed; empty when none.
    AnsiString Notice() const;

private:
    std::vector<TOwedSetting> FOwed;
};
