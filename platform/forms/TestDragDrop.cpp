// The drag-and-drop part of the test input helpers.
#include "platform/forms/DragDrop_p.h"
#include "platform/forms/TestInput.h"

namespace TestInput {

// Starts no drag itself: it fills a script and hands it to SetDropScript.
void DropOn(TWinControl* Target, int X, int Y, TShiftState Shift)
{
    zvforms::TDropScript s;
    s.active = true;
    s.target = Target;
    s.point = TPoint(X, Y);
    s.shift = Shift;
    zvforms::SetDropScript(s);
}

void DragAlong(TWinControl* Target, const std::vector<TPoint>& Path, const std::function<void()>& AfterStep,
               TShiftState Shift)
{
    // Must come before Path.back() below, which is undefined on an empty vector.
    if (Path.empty())
        throw EInvalidOperation("A drag along no points");
    zvforms::TDropScript s;
    s.active = true;
    s.target = Target;
    s.path = Path;
    s.point = Path.back();
    s.afterStep = AfterStep;
    s.shift = Shift;
    zvforms::SetDropScript(s);
}

void CancelNextDrag(TWinControl* Target)
{
    zvforms::TDropScript s;
    s.active = true;
    s.target = Target;
    // No point is set, as this script ends in a cancel and not a drop.
    s.cancel = true;
    zvforms::SetDropScript(s);
}

int DropFromOutside(TWinControl* Target, int X, int Y, const TDragData& Data, TShiftState Shift)
{
    TDropTargetHandler* h = DropTargetOf(Target);
    if (!h)
        return DROPEFFECT_NONE;
    // The handler is given screen coordinates, the caller gives client ones.
    const TPoint p = Target->ClientToScreen(TPoint(X, Y));
    int effect = h->DragEnter(Data, Shift, p);
    if (effect != DROPEFFECT_NONE)
        effect = h->DragOver(Shift, p);
    // A refusal by either DragEnter or DragOver ends in DragLeave, and Drop is not called.
    if (effect == DROPEFFECT_NONE) {
        h->DragLeave();
        return effect;
    }
    effect = h->Drop(Data, Shift, p);
    // Runs what the drop left waiting in the loop, so the caller sees its results.
    ProcessEvents();
    return effect;
}

} // namespace TestInput
