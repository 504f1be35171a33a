// Another program's box on the X server, a client of its own: it takes the keys from the
// window that has them, and on the first key that goes down in it closes and hands the keys
// back, as a box closed with Enter does, while that key is still held.
//   zv-other-program-box READY_FILE
// READY_FILE is made once the box has the keys. Exits 0 once it has closed.
#include <X11/Xlib.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    Window owner = 0;
    int revert = 0;
    XGetInputFocus(d, &owner, &revert);
    XSetWindowAttributes a{};
    // Placed by itself: no window manager frames it.
    a.override_redirect = True;
    a.event_mask = KeyPressMask | StructureNotifyMask;
    const Window box = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 120, 60, 0, CopyFromParent, InputOutput,
        CopyFromParent, CWOverrideRedirect | CWEventMask, &a);
    XMapRaised(d, box);
    for (XEvent e; XWindowEvent(d, box, StructureNotifyMask, &e), e.type != MapNotify;) {
    }
    XSetInputFocus(d, box, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    if (std::FILE* f = std::fopen(argv[1], "w"))
        std::fclose(f);
    else
        return 1;
    XEvent e;
    XWindowEvent(d, box, KeyPressMask, &e);
    XSetInputFocus(d, owner, RevertToPointerRoot, CurrentTime);
    XDestroyWindow(d, box);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
