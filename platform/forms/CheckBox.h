/*
 * Splits the work between a common base, which handles input, focus and drawing, and two classes
 * that hold the mark's value. The base calls Toggle for user input, and each class routes it
 * through its own public setter.
 */
#pragma once
// TCheckBox and TRadioButton: a box or circle with a caption. Changing Checked (by the
// user or by code) fires OnClick; a checked radio button unchecks its siblings.
#include "platform/forms/Controls.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TButtonControl : public TCustomControl {
public:
    explicit TButtonControl(TComponent* AOwner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseCaptureCancelled() override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    // What a click or Space does.
    virtual void Toggle() = 0;
    void PaintMark(bool round, TCheckBoxState state);
    void Click() override;
    // The side of the caption, not of the mark: taRightJustify puts the mark at the left edge with
    // the caption after it.
    TAlignment FAlignment = taRightJustify;
    // While set, marks still change and repaint, but Click does not pass on to the inherited one.
    bool FClicksDisabled = false;
    bool FMouseDown = false;
};

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* AOwner);

    // A grayed box counts as not checked; State tells the two apart.
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState v);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool v) { FAllowGrayed = v; }

protected:
    void Paint() override;
    void Toggle() override;
    TCheckBoxState FState = cbUnchecked;
    // Limits only Toggle; SetState accepts cbGrayed either way.
    bool FAllowGrayed = false;
};

class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* AOwner);

    bool Checked() const { return FChecked; }
    void SetChecked(bool v);

protected:
    void Paint() override;
    void Toggle() override;
    bool WantsKey(Word Key, TShiftState Shift) const override;
    bool FChecked = false;
};
