#include "platform/forms/LockKeys.h"

#include "platform/forms/VirtualKeys.h"

#include "platform/forms/XServer_p.h"

// Last: the X headers define macros (None, Bool, KeyPress) that other headers use as names.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

// The modifiers of the keys that carry Sym, asked of the server each time: the client's
// copy of the keyboard map is refreshed only by events that Qt reads, not Xlib.
unsigned ModifiersOf(Display* D, KeySym Sym)
{
    XkbDescPtr xkb = XkbGetMap(D, XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
    if (!xkb)
        return 0;
    unsigned mask = 0;
    for (int key = xkb->min_key_code; key <= xkb->max_key_code; ++key) {
        const KeySym* syms = XkbKeySymsPtr(xkb, key);
        for (int i = 0; i < XkbKeyNumSyms(xkb, key); ++i)
            if (syms[i] == Sym)
                mask |= xkb->map->modmap[key];
    }
    XkbFreeKeyboard(xkb, 0, True);
    return mask;
}

} // namespace

bool ReadLockKeyState(Word VirtualKey, bool& On)
{
    On = false;
    // Only an X server tells and sets the lock keys (through its keyboard extension);
    // Wayland and the offscreen platform keep them from clients.
    Display* d = zvforms::XServer();
    if (!d)
        return false;
    const char* name = VirtualKey == VK_NUMLOCK ? "Num Lock"
                       : VirtualKey == VK_CAPITAL ? "Caps Lock"
                       : VirtualKey == VK_SCROLL  ? "Scroll Lock"
                                                  : nullptr;
    if (!name)
        return false;
    Bool state = False;
    if (!XkbGetNamedIndicator(d, XInternAtom(d, name, False), nullptr, &state, nullptr, nullptr))
        return false;
    On = state;
    return true;
}

bool SetLockKeyState(Word VirtualKey, bool On)
{
    Display* d = zvforms::XServer();
    if (!d)
        return false;
    const KeySym sym = VirtualKey == VK_NUMLOCK ? XK_Num_Lock
                       : VirtualKey == VK_CAPITAL ? XK_Caps_Lock
                       : VirtualKey == VK_SCROLL  ? XK_Scroll_Lock
                                                  : NoSymbol;
    if (sym == NoSymbol)
        return false;
    // A lock key is a locked modifier; the server's indicators follow the lock.
    const unsigned mask = ModifiersOf(d, sym);
    if (mask == 0 || !XkbLockModifiers(d, XkbUseCoreKbd, mask, On ? mask : 0))
        return false;
    // Done before the next read of the indicators.
    XSync(d, False);
    return true;
}
