#include "platform/forms/InputMark.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <xcb/xcb.h>

#include "platform/forms/UserInput_p.h"
#include "platform/forms/XServer_p.h"

// Last: the X headers define macros (None, Bool, KeyPress) that other headers use as names.
#include <X11/Xlib.h>

namespace {

// The program's marks: a message to a window of its own, which the server delivers after every
// event it had for the program when it took the message.
class TMarks : public QAbstractNativeEventFilter {
public:
    explicit TMarks(Display* D) : FServer(D)
    {
        FWindow = XCreateWindow(D, DefaultRootWindow(D), -1, -1, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
            0, nullptr);
        FType = XInternAtom(D, "_ZORVANE_INPUT_MARK", False);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // A new mark on its way; its number.
    std::uint32_t Send()
    {
        const std::uint32_t number = ++FSent;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = FWindow;
        e.xclient.message_type = FType;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(number);
        // No event mask: the message goes to the window's own client, this program.
        XSendEvent(FServer, FWindow, False, NoEventMask, &e);
        XFlush(FServer);
        return number;
    }

    // Whether mark Number (or a later one) is back.
    bool Back(std::uint32_t Number) const { return static_cast<std::int32_t>(FBack - Number) >= 0; }

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
    {
        if (Type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(Message);
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* m = static_cast<const xcb_client_message_event_t*>(Message);
        if (m->window != FWindow || m->type != FType)
            return false;
        // The toolkit delivers the input read before the mark in this same pass of the loop.
        FBack = m->data.data32[0];
        return true;
    }

private:
    Display* FServer;
    Window FWindow = 0;
    Atom FType = 0;
    std::uint32_t FSent = 0;
    std::uint32_t FBack = 0;
};

TMarks* Marks()
{
    static TMarks* marks = nullptr;
    if (!marks && QCoreApplication::instance())
        if (Display* d = zvforms::XServer())
            marks = new TMarks(d); // lives as long as the program's display connection
    return marks;
}

} // namespace

bool TUserInputMark::Passed()
{
    TMarks* marks = Marks();
    if (!FOut) {
        FOut = true;
        if (marks)
            FNumber = marks->Send();
    }
    if ((marks && !marks->Back(FNumber)) || zvforms::InputKept())
        return false;
    FOut = false;
    return true;
}
