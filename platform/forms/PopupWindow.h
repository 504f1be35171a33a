#pragma once
// TPopupWindow: a small borderless window of its own on the screen (the class library's
// WS_POPUP window), above the other windows, that never takes the focus or the mouse:
// marks and pictures that follow the mouse over a form and may reach past its edges.
// It has no parent; Left and Top are screen coordinates as ClientToScreen gives them.
// It shows while Visible. A display server that does not let a program place its
// windows (Wayland) puts it where it chooses.
#include <vector>

#include "platform/forms/Controls.h"

class TPopupWindow : public TCustomControl {
public:
    explicit TPopupWindow(TComponent* AOwner);

    void SetVisible(bool v) override;
    // The window's outline, a polygon in window coordinates (winding fill): the window
    // shows only inside it. Empty: the whole rectangle.
    void SetWindowRegion(const std::vector<TPoint>& Polygon);
    const std::vector<TPoint>& WindowRegion() const { return FRegion; }
    // The screen in the coordinates of Left and Top, so that a window kept within it
    // lands within the real screen wherever the window system put the owner's form.
    TRect ScreenArea() const;

protected:
    void CreateWidget() override;
    void BoundsChanged() override;

private:
    // Where the window system put the owner's form, against where its Left and Top and the
    // classic frame say it is: the window moves by as much, so that it lands where it is
    // meant over the form.
    TPoint FormShift() const;
    void ApplyRegion();

    std::vector<TPoint> FRegion;
};
