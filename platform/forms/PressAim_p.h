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
    QPoint At;                         // the press in Control's client area
    bool Live = false;                 // false: the part under the pointer is greyed, nothing takes it

    bool SameAs(const TPressAim& Other) const { return Widget == Other.Widget && Control == Other.Control; }
};

// A button's presses kept during waits, followed to their releases: a press that nothing takes
// where it landed, when it was made or when it is carried out, takes its release with it, so
// that no control sees a release without its press.
class TPressFollow {
public:
    // A press made while the program waits, aimed at Aim: false when it is dropped at once.
    bool PressMade(Qt::MouseButton B, const TPressAim& Aim)
    {
        FDroppedNow &= ~B;
        if (Aim.Live)
            return true;
        FDroppedNow |= B;
        return false;
    }
    // A press passed on at once, the program free: nothing of before follows it.
    void PressPassed(Qt::MouseButton B)
    {
        FDroppedNow &= ~B;
        FDroppedLater &= ~B;
    }
    // A release made: false when it goes with a press dropped as it was made.
    bool ReleaseMade(Qt::MouseButton B) { return !Take(FDroppedNow, B); }
    // A kept press carried out: false when the part it was aimed at (Aim) does not take it now (Now).
    bool PressCarriedOut(Qt::MouseButton B, const TPressAim& Aim, const TPressAim& Now)
    {
        FDroppedLater &= ~B;
        if (Now.Live && Now.SameAs(Aim))
            return true;
        FDroppedLater |= B;
        return false;
    }
    // A release carried out, or passed on at once: false when it goes with a press dropped as it
    // was carried out.
    bool ReleaseCarriedOut(Qt::MouseButton B) { return !Take(FDroppedLater, B); }

private:
    static bool Take(Qt::MouseButtons& Set, Qt::MouseButton B)
    {
        const bool had = Set & B;
        Set &= ~B;
        return had;
    }
    Qt::MouseButtons FDroppedNow;   // pressed where nothing took it: the release goes too
    Qt::MouseButtons FDroppedLater; // a kept press whose part no longer took it
};

// The press at point P (W's coordinates), handed to W.
TPressAim AimAt(QWidget* W, QPoint P);
// The press at point P of the top-level widget Top: the part under the point receives it.
TPressAim AimInWindow(QWidget* Top, QPoint P);

} // namespace zvforms
