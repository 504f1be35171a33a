#include "link/SettingsOwed.h"

#include <algorithm>

#include "platform/core/IntConvert.h"

AnsiString TOwedSetting::Key() const
{
    // What it sets, by its header ("TRIG:SOUR", "COMP:SLIM"; the program sets the limits of one
    // bin only), whether it goes with a read-back or not: the latest choice goes out, whatever
    // page chose it.
    return Command.substr(0, Command.find_first_of(" ;"));
}

void TSettingsOwed::Owe(const TOwedSetting& Setting)
{
    const AnsiString key = Setting.Key();
    // The same value owed again keeps its place; a new one goes out after the rest.
    for (const TOwedSetting& s : FOwed)
        if (s.Key() == key && s.Command == Setting.Command && s.Expected == Setting.Expected)
            return;
    Taken(key);
    FOwed.push_back(Setting);
}

void TSettingsOwed::Taken(const AnsiString& Key)
{
    FOwed.erase(std::remove_if(FOwed.begin(), FOwed.end(), [&](const TOwedSetting& s) { return s.Key() == Key; }),
                FOwed.end());
}

bool TSettingsOwed::Owed(const AnsiString& Key) const
{
    return std::any_of(FOwed.begin(), FOwed.end(), [&](const TOwedSetting& s) { return s.Key() == Key; });
}

AnsiString TSettingsOwed::Notice() const
{
    if (FOwed.empty())
        return {};
    const AnsiString first = FOwed.front().Command;
    if (FOwed.size() == 1)
        return " The instrument does not answer: " + first + " goes out when it does ";
    return " The instrument does not answer: " + first + " and " + IntToStr(static_cast<int>(FOwed.size()) - 1) +
        (FOwed.size() == 2 ? " more setting" : " more settings") + " go out when it does ";
}
