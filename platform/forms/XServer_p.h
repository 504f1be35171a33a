#pragma once
// Private to the platform layer: the program's own connection to the X server, for what only
// the server tells or sets (the keyboard's lock keys, its repeat).
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace zvforms {

// nullptr where the windows are not on an X server (Wayland, the offscreen platform).
inline Display* XServer()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

} // namespace zvforms
