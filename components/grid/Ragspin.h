/*
 * Three controls are nested here: the edit holds a button pair, and the pair holds two arrow
 * buttons that own their repeat timing. The pair offers OnUpClick and OnDownClick, whose handler
 * shape matches the edit's UpClick and DownClick. The edit keeps separate limits for integers,
 * floats and dates next to one spin type, so the type and the matching limits have to be set
 * together. Direction and the XP flag are stored at more than one level and have to be passed down
 * to stay in step.
 */
#pragma once
// The spin edit: a one-line edit holding an integer, a float, a date or a time,
// with an up/down button pair whose arrows repeat while held.
#include "platform/core/DateTime.h"
#include "platform/forms/Edit.h"
#include "platform/forms/SpeedButton.h"

// A forward declaration is enough because this header only holds and returns pointers to the
// timer; code that calls into it needs the full type.
class TTimer;

enum TButtonDirection { bdLeft, bdRight, bdUp, bdDown };
// Single-bit values to be combined with OR; the state type is plain unsigned, so a combination
// such as 1 | 2 = 3 needs no cast.
enum TTimeBtnStateBit : unsigned { tbFocusRect = 1u << 0, tbAllowTimer = 1u << 1 };
using TTimeBtnState = unsigned;
enum TSpinDirection { spVertical, spHorizontal };
enum TRagSpinType { sptNormal, sptFloat, sptDate, sptTime };

// A speed button that repeats its click while held: after 400 ms, then every 100 ms.
class TRavTimerSpeedButton : public TSpeedButton {
public:
    explicit TRavTimerSpeedButton(TComponent* AOwner);
    TTimeBtnState TimeBtnState() const { return FTimeBtnState; }
    // Replaces the whole set of flags. To change one bit, start from TimeBtnState(): passing
    // tbAllowTimer alone stores 2 and drops tbFocusRect.
    void SetTimeBtnState(TTimeBtnState v) { FTimeBtnState = v; }
    TButtonDirection ButtonDirection() const { return FDirection; }
    void SetButtonDirection(TButtonDirection v);
    // Stores the flag without asking for a repaint, so a caller that wants the look to change at
    // once must invalidate the button itself.
    void SetIsWinXP(bool v) { FIsWinXP = v; }
    // The repeat timer (nullptr until the first press).
    TTimer* RepeatTimer() const { return FRepeatTimer; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseCaptureCancelled() override;

private:
    void TimerExpired();
    TTimer* FRepeatTimer = nullptr;
    TTimeBtnState FTimeBtnState = 0;
    TButtonDirection FDirection = bdUp;
    bool FIsWinXP = false;
};

class TRagSpinButton : public TWinControl {
public:
    explicit TRagSpinButton(TComponent* AOwner);
    // Both arrow pointers start as null, and the glyph accessors below go through them unchecked,
    // so those may be called only once the two buttons exist.
    TRavTimerSpeedButton* UpButton() const { return FUpButton; }
    TRavTimerSpeedButton* DownButton() const { return FDownButton; }
    // Transparent buttons show the pair's own background (its Color) through their faces.
    void SetButtonsTransparent(bool v);
    TRavTimerSpeedButton* FocusedButton() const { return FFocusedButton; }
    TBitmap* UpGlyph() const { return FUpButton->Glyph(); }
    void SetUpGlyph(TBitmap* Value);
    TBitmap* DownGlyph() const { return FDownButton->Glyph(); }
    void SetDownGlyph(TBitmap* Value);
    int UpNumGlyphs() const { return FUpButton->NumGlyphs(); }
    void SetUpNumGlyphs(int v) { FUpButton->SetNumGlyphs(v); }
    int DownNumGlyphs() const { return FDownButton->NumGlyphs(); }
    void SetDownNumGlyphs(int v) { FDownButton->SetNumGlyphs(v); }
    TSpinDirection Direction() const { return FDirection; }
    void SetDirection(TSpinDirection Value);
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    void SetIsWinXP(bool Value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    bool WantsKey(Word Key, TShiftState Shift) const override;
    void DoEnter() override;
    void DoExit() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TRavTimerSpeedButton* CreateButton();
    void BtnClick(TObject* Sender);
    void BtnMouseDown(TObject* Sender, TMouseButton Button);
    void SetFocusBtn(TRavTimerSpeedButton* Btn);
    // Width and height are passed by reference so that an adjusted size can go back to the caller.
    void FitButtons(int& W, int& H);
    TRavTimerSpeedButton* FUpButton = nullptr;
    TRavTimerSpeedButton* FDownButton = nullptr;
    // Null until one of the arrows is recorded here, so users of FocusedButton() must allow for
    // null.
    TRavTimerSpeedButton* FFocusedButton = nullptr;
    TWinControl* FFocusControl = nullptr;
    TSpinDirection FDirection = spVertical;
    bool FIsWinXP = false;
};

// Limits for the different kinds of value sit side by side, so setting one pair leaves the others
// as they were. Times have no pair of limits and no check method of their own.
class TRagSpinEdit : public TCustomEdit {
public:
    explicit TRagSpinEdit(TComponent* AOwner);

    int Value() const;
    void SetValue(int v);
    double FloatValue() const;
    void SetFloatValue(double v);
    TDateTime DateValue() const;
    void SetDateValue(TDateTime v);
    TDateTime TimeValue() const;
    void SetTimeValue(TDateTime v);
    int CheckValue(int v) const;
    double CheckFloatValue(double v) const;
    TDateTime CheckDateValue(TDateTime v) const;

    int MinValue() const { return FMinValue; }
    // Like the other inline limit setters, this only stores the number: it does not compare it
    // with the opposite limit, nor does it bring the current value back into range.
    void SetMinValue(int v) { FMinValue = v; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int v) { FMaxValue = v; }
    double MinFloatValue() const { return FMinFloatValue; }
    void SetMinFloatValue(double v) { FMinFloatValue = v; }
    double MaxFloatValue() const { return FMaxFloatValue; }
    void SetMaxFloatValue(double v) { FMaxFloatValue = v; }
    TDateTime MinDateValue() const { return FMinDateValue; }
    void SetMinDateValue(TDateTime v) { FMinDateValue = v; }
    TDateTime MaxDateValue() const { return FMaxDateValue; }
    void SetMaxDateValue(TDateTime v) { FMaxDateValue = v; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int v) { FIncrement = v; }
    double IncrementFloat() const { return FIncrementFloat; }
    void SetIncrementFloat(double v) { FIncrementFloat = v; }
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool v) { FEditorEnabled = v; }
    TSpinDirection Direction() const { return FDirection; }
    void SetDirection(TSpinDirection v);
    TRagSpinType SpinType() const { return FSpinType; }
    void SetSpinType(TRagSpinType v);
    int Precision() const { return FPrecision; }
    void SetPrecision(int v);
    bool ReturnIsTab() const { return FReturnIsTab; }
    void SetReturnIsTab(bool v) { FReturnIsTab = v; }
    bool SpinFlat() const { return FSpinFlat; }
    void SetSpinFlat(bool v);
    bool SpinTransparent() const { return FSpinTransparent; }
    void SetSpinTransparent(bool v);
    void SetIsWinXP(bool v);
    TRagSpinButton* Button() const { return FButton; }

    // Virtual, so that a descendant can change what a click does; the Sender parameter lets the
    // method serve directly as a handler for the button pair's event.
    virtual void UpClick(TObject* Sender);
    virtual void DownClick(TObject* Sender);
    // The character filter of typing; may change Key.
    virtual bool IsValidChar(char& Key);
    // Clipboard, passed on only while the text may be edited.
    void PasteFromClipboard() override;
    void CutToClipboard();

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    bool WantsKey(Word Key, TShiftState Shift) const override;
    void DoEnter() override;
    void DoExit() override;
    void BoundsChanged() override;
    // The message-level arrows: Up and Down step and never reach KeyDown.
    bool StepKey(Word Key);
    void Step(int Dir);

private:
    int FMinValue = 0;
    int FMaxValue = 100;
    double FMinFloatValue = 0.0;
    double FMaxFloatValue = 100.0;
    // Both date limits start out equal at zero, unlike the integer and float pairs, which start as
    // 0 to 100.
    TDateTime FMinDateValue = 0;
    TDateTime FMaxDateValue = 0;
    TDateTime FStoredDate = 0;
    TDateTime FStoredTime = 0;
    int FIncrement = 1;
    // Starts at zero while the integer step starts at 1, so a float edit needs its step set
    // explicitly.
    double FIncrementFloat = 0.0;
    TRagSpinButton* FButton = nullptr;
    bool FEditorEnabled = true;
    // The button pair keeps a direction of its own, also starting as spVertical; a change here
    // must reach the pair too, or the two disagree.
    TSpinDirection FDirection = spVertical;
    TRagSpinType FSpinType = sptNormal;
    int FPrecision = 0;
    bool FReturnIsTab = false;
    bool FIsWinXP = false;
    bool FSpinFlat = false;
    bool FSpinTransparent = false;
};
