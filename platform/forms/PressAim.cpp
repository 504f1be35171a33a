#include "platform/forms/PressAim_p.h"

#include "platform/forms/FormsImpl_p.h"

namespace zvforms {

TPressAim AimAt(QWidget* W, QPoint P)
{
    TPressAim aim;
    aim.Widget = W;
    if (!W)
        return aim;
    aim.Live = W->isEnabled() && W->isVisible();
    // The control the widget shows: a painted window hands the press to its graphic child
    // there, and a greyed one takes it from everything below.
    for (QWidget* f = W; f; f = f->parentWidget()) {
        auto* link = dynamic_cast<ControlLink*>(f);
        if (!link || !link->ctl)
            continue;
        if (ImplOf(link->ctl)->native)
            break;
        const QPoint p = W->mapTo(f, P) - ImplOf(link->ctl)->ClientOffset();
        const TControl* top = link->ctl->ControlAtPos(TPoint(p.x(), p.y()), true, false);
        if (top && !top->Enabled())
            aim.Live = false;
        aim.Control = top;
        if (top)
            aim.At = p - QPoint(top->Left(), top->Top());
        break;
    }
    return aim;
}

TPressAim AimInWindow(QWidget* Top, QPoint P)
{
    QWidget* w = Top ? Top->childAt(P) : nullptr;
    if (!w)
        w = Top;
    return AimAt(w, w ? w->mapFrom(Top, P) : P);
}

} // namespace zvforms
