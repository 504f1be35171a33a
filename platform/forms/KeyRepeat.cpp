#include "platform/forms/KeyRepeat_p.h"

#include "platform/forms/XServer_p.h"

// Last: the X headers define macros (None, Bool, KeyPress) that other headers use as names.
#include <X11/XKBlib.h>

namespace zvforms {

bool THeldKeys::Pressed(int Key, quint32 Scan, quint64 Time, bool Marked)
{
    // On a busy machine the toolkit does not always see a release and a press of one moment
    // as one repeat.
    const bool pair = Marked || (FLastRelease.Key == Key && FLastRelease.Scan == Scan && FLastRelease.Time == Time);
    if (pair && HeldAt(Key, Scan, Time))
        return true;
    FDownSince[{Key, Scan}] = Time;
    return false;
}

bool THeldKeys::Released(int Key, quint32 Scan, quint64 Time, bool Marked)
{
    FLastRelease = {Key, Scan, Time};
    return Marked && HeldAt(Key, Scan, Time);
}

bool THeldKeys::HeldAt(int Key, quint32 Scan, quint64 Time) const
{
    const auto down = FDownSince.find({Key, Scan});
    // Never seen going down: it went down while another program's window had the keys, and
    // is held since (a window switch, another program's box closed with it).
    if (down == FDownSince.end())
        return true;
    // The server's clock is 32 bits of milliseconds and wraps. Half the delay leaves room for
    // a keyboard's own time of the press; a tool's keystroke is far shorter.
    return static_cast<quint32>(Time - down->second) >= KeyRepeatDelay() / 2;
}

unsigned KeyRepeatDelay()
{
    // Asked each time: the user may change it meanwhile. Elsewhere the shortest usual delay.
    unsigned delay = 0, interval = 0;
    Display* d = XServer();
    return d && XkbGetAutoRepeatRate(d, XkbUseCoreKbd, &delay, &interval) ? delay : 250;
}

} // namespace zvforms
