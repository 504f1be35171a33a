/*
 * Sleep and tick counts on the platform clock; Sleep offers the wait to WaitOnMainThread and
 * sleeps the thread itself only when that returns false.
 */
#include "platform/win/Timing.h"

#include <thread>

#include "platform/core/Clock.h"

void Sleep(DWORD Milliseconds)
{
    if (Milliseconds == 0)
        std::this_thread::yield();
    else if (!WaitOnMainThread(Milliseconds)) {
        SettleClock(Milliseconds);
        const TMainThreadWait paced(Milliseconds);
        std::this_thread::sleep_for(ClockWaitDuration(Milliseconds));
    }
}

DWORD GetTickCount() { return static_cast<DWORD>(ClockMilliseconds()); }

std::uint64_t GetTickCount64() { return ClockMilliseconds(); }
