#pragma once
// The state of the lock keys (Num Lock, Caps Lock, Scroll Lock), read and set on the
// display server where it allows.
#include "platform/core/Types.h"

// On receives whether the lock key VirtualKey (VK_NUMLOCK, VK_CAPITAL, VK_SCROLL) is on;
// false when the display server does not tell (On is then false).
bool ReadLockKeyState(Word VirtualKey, bool& On);

// Locks or unlocks the lock key VirtualKey on the display server; false when it cannot:
// Wayland and the offscreen platform keep the keyboard from clients, and an X server
// locks only a key that has a modifier (Scroll Lock usually has none).
bool SetLockKeyState(Word VirtualKey, bool On);
