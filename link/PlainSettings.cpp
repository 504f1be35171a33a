/*
 * Decides when a setting without a read-back becomes owed, before its write or after a failed one,
 * and steps an owed one out again. Both checks leave the debts alone while the line is down.
 */
#include "link/PlainSettings.h"

bool IsPlainSetting(const AnsiString& Command)
{
    return !Command.empty() && Command.find('?') == AnsiString::npos && Command != "TRIG" && Command[0] != '*';
}

bool PlainSettingOwedInstead(TLineGate& Gate, const AnsiString& Command, bool LineUp, std::uint64_t Now)
{
    if (!LineUp || !Gate.OwesPlainSetting(Now))
        return false;
    Gate.Owe({Command, {}, {}, {}});
    return true;
}

bool PlainSettingOwedUnwritten(TLineGate& Gate, const AnsiString& Command, bool Written, bool LineUp)
{
    if (Written || !LineUp)
        return false;
    Gate.Owe({Command, {}, {}, {}});
    return true;
}

TOwedPlainLine::TOwedPlainLine(const TOwedSetting& Setting, bool LongWaits)
    : FKey(Setting.Key()), FText(Setting.Command + "\n"), FLongWaits(LongWaits)
{
}

TOwedPlainLine::TStep TOwedPlainLine::Step(TSettingsOwed& Owed)
{
    switch (FPhase) {
    case TPhase::Start: FPhase = TPhase::Writing; return {TDo::Write, FText, 0};
    case TPhase::Writing:
        // FGoes starts false, so without a reported success the round's line ends here and its
        // setting stays owed.
        if (!FGoes)
            break;
        FPhase = TPhase::Out;
        // The debt is cleared before the pause, so the caller can show the new state at Out.
        Owed.Taken(FKey);
        return {TDo::Out, {}, 0};
    case TPhase::Out:
        FPhase = TPhase::Paused;
        // The instrument's time to take a line written straight.
        return {TDo::Pause, {}, FLongWaits ? 100u : 50u};
    case TPhase::Paused:
    case TPhase::Over: break;
    }
    FPhase = TPhase::Over;
    return {};
}
