#pragma once
// TPopupWindow: a small borderless window of its own on the screen (the class library's
// WS_POPUP window), above the other windows, that never takes the focus when it shows.
// It has no parent; Left and Top are screen coordinates as ClientToScreen gives them.
// It shows while Visible, and hides with the form its owner lies on. A display server
// that does not let a program place its windows (Wayland) puts it where it chooses.
// Two kinds: marks and pictures that follow the mouse over a form and may reach past its
// edges take no mouse (it goes on to what lies under them); a list to pick from takes
// the clicks on it, and may have a corner that sizes it.
#include <vector>

#include "platform/forms/Controls.h"

class TCustomForm;

enum TPopupKind { pkNoMouse, pkTakesMouse };

class TPopupWindow : public TCustomControl {
public:
    explicit TPopupWindow(TComponent* AOwner, TPopupKind Kind = pkNoMouse);

    TPopupKind Kind() const { return FKind; }
    void SetVisible(bool v) override;
    // A press in the window's last Size x Size pixels at its bottom-right drags its
    // bottom-right corner, over whatever child lies there (the window's sizing border).
    // 0: none. Only for a window that takes the mouse.
    void SetSizingCorner(int Size);
    int SizingCorner() const { return FSizingCorner; }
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
    // The form the owner (or the first control up its owners) lies on.
    TCustomForm* OwnerForm() const;
    void ApplyRegion();
    void PlaceCorner();
    void FollowForm();

    TPopupKind FKind;
    int FSizingCorner = 0;
    std::vector<TPoint> FRegion;
};
