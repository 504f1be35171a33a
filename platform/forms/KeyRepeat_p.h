#pragma once
// Private to the platform layer: a held key's repeats told from a key typed again. The window
// system repeats a held key as a release and a press of one moment, the first of them once the
// key has been down for the repeat delay. A typing tool, a keyboard-wedge reader or an
// auto-type function lets a key go and presses it again at one moment too, when a letter comes
// twice, and the toolkit takes such a pair for a repeat as well: only the time the key has
// been down tells them apart. A key that went down while another program's window had the keys
// comes into the program's windows held, unseen: its first repeat is the first the program
// knows of it.
#include <QtGlobal>

#include <map>
#include <utility>

namespace zvforms {

class THeldKeys {
public:
    // A key went down at Time (the window system's milliseconds); Marked: the toolkit took it
    // for a repeat. True when it is a repeat of the key held down.
    bool Pressed(int Key, quint32 Scan, quint64 Time, bool Marked);
    // A key went up; true when it is the first half of a held key's repeat (Marked by the
    // toolkit), which lets nothing go.
    bool Released(int Key, quint32 Scan, quint64 Time, bool Marked);

private:
    bool HeldAt(int Key, quint32 Scan, quint64 Time) const;

    // When each key last went down in the program's windows, not counting its repeats.
    std::map<std::pair<int, quint32>, quint64> FDownSince;
    // The last key let go, as the window system timed it.
    struct {
        int Key = 0;
        quint32 Scan = 0;
        quint64 Time = 0;
    } FLastRelease;
};

// How long the display server lets a key be held before it repeats it, in milliseconds.
unsigned KeyRepeatDelay();

} // namespace zvforms
