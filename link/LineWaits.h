#pragma once
// The fixed wait after a line the program writes, before it reads or writes the next: the
// instrument's time to take a setting or to begin a reply. LongWaits: the link's slowest rate.
#include <cstdint>

#include "platform/core/Types.h"

// A fetch is read at once: its reply is waited for as a reading is.
inline std::uint64_t AfterLineMs(const AnsiString& Line, bool IsFetch, bool LongWaits)
{
    if (IsFetch)
        return 0;
    if (!Line.empty() && Line.back() == '?')
        return LongWaits ? 300 : 50;
    return LongWaits ? 200 : 100;
}
