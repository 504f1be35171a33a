/*
 * Hands out owed settings until none is left or the last tried stays owed.
 */
#include "link/OwedRound.h"

bool TOwedRound::Next(const TLineGate& Gate, TOwedSetting& Setting)
{
    const TOwedSetting* next = Gate.NextOwed(FTried);
    if (!next)
        return false;
    Setting = *next;
    FTried = Setting.Key();
    return true;
}
