// The display server's side of the test screen, through a connection of its own.
#include "platform/forms/TestScreen.h"

// Xlib's Screen type would clash with the class library's global of that name.
#define Screen XlibScreen
#include <X11/Xlib.h>
#undef Screen

namespace TestScreen {

bool ExposeUnder(const TRect& R, TColor Colour)
{
    // A client of its own, as another program is.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    const TColor rgb = ColorToRGB(Colour);
    const unsigned long pixel = (static_cast<unsigned long>(GetRValue(rgb)) << 16) |
        (static_cast<unsigned long>(GetGValue(rgb)) << 8) | GetBValue(rgb);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = pixel;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), R.Left, R.Top, static_cast<unsigned>(R.Width()),
        static_cast<unsigned>(R.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, w);
    XSync(d, False);
    XUnmapWindow(d, w);
    XDestroyWindow(d, w);
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

} // namespace TestScreen
