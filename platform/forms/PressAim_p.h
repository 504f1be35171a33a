#pragma once
// Private to the platform layer: the part of a window a mouse press lands on, as the press's
// routing finds it (the widget under the point, then the graphic control in its window).
// A press the program cannot take at once is carried out later only where it landed when it
// was made: a control greyed or hidden then does not take it, even if it is live by then.
#include <QPoint>
#include <QPointer>
#include <QWidget>

class TControl;

namespace zvforms {

struct TPressAim {
    QPointer<QWidget> Widget;          // the widget that receives the press
    const TControl* Control = nullptr; // the graphic control in it that takes it; nullptr: the window
    bool Live = false;                 // false: the part under the pointer is greyed, nothing takes it

    bool SameAs(const TPressAim& Other) const { return Widget == Other.Widget && Control == Other.Control; }
};

// The press at point P (W's coordinates), handed to W.
TPressAim AimAt(QWidget* W, QPoint P);
// The press at point P of the top-level widget Top: the part under the point receives it.
TPressAim AimInWindow(QWidget* Top, QPoint P);

} // namespace zvforms
