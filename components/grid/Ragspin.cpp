/*
 * Implements an edit box for whole numbers, fractions, dates and times with a pair of
 * auto-repeating arrow buttons inside it. A click on an arrow, from the mouse, the repeat timer or
 * a key, goes through BtnClick to the pair's OnUpClick or OnDownClick, which the edit routes to
 * Step. Step parses the current text, moves it by one increment and writes it back through the
 * setter for the spin type, so the text is the working copy of the value. Typed characters are
 * filtered by IsValidChar, while number and date limits are applied by the setters and on leaving
 * the edit.
 */
#include "components/grid/Ragspin.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FloatConvert.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/IntConvert.h"
#include "platform/forms/Timer.h"
#include "platform/graphics/Canvas.h"
#include "platform/win/Beep.h"

namespace {

// The default arrows: a black triangle 7 wide and 4 high on olive, 9 x 6.
void LoadSpinGlyph(TBitmap* B, bool Up)
{
    B->SetSize(9, 6);
    TCanvas* c = B->Canvas();
    c->Brush()->SetColor(clOlive);
    c->FillRect(TRect(0, 0, 9, 6));
    for (int row = 0; row < 4; ++row) {
        // For Up, half runs 0, 1, 2, 3, so row 0 sets only x = 4 and row 3 sets x = 1 to 7; Down
        // runs the other way. Drawing at 1 + row leaves one olive line above and one below the
        // triangle.
        const int half = Up ? row : 3 - row;
        for (int x = 4 - half; x <= 4 + half; ++x)
            c->SetPixels(x, 1 + row, clBlack);
    }
}

} // namespace

// ---------------------------------------------------------------- repeating button

TRavTimerSpeedButton::TRavTimerSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

void TRavTimerSpeedButton::SetButtonDirection(TButtonDirection v)
{
    FDirection = v;
    Invalidate();
}

void TRavTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (FTimeBtnState & tbAllowTimer) {
        // Created on the first press and reused by later ones; the button owns the timer.
        if (!FRepeatTimer) {
            FRepeatTimer = new TTimer(this);
            FRepeatTimer->OnTimer = [this](TObject*) { TimerExpired(); };
        }
        // Each press has to restore the long first delay, because TimerExpired leaves the interval
        // at 100. A button held for 750 ms gets timer clicks at roughly 400, 500, 600 and 700 ms.
        FRepeatTimer->SetInterval(400);
        FRepeatTimer->SetEnabled(true);
    }
    if (Parent())
        Parent()->Invalidate();
}

void TRavTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
    if (Parent())
        Parent()->Invalidate();
}

// The repeat stops with the press.
void TRavTimerSpeedButton::MouseCaptureCancelled()
{
    TSpeedButton::MouseCaptureCancelled();
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
    if (Parent())
        Parent()->Invalidate();
}

void TRavTimerSpeedButton::TimerExpired()
{
    FRepeatTimer->SetInterval(100);
    // A tick that fails this test is skipped but leaves the timer running, so repeating can resume
    // within the same press.
    if (FPressed && MouseCapture()) {
        try {
            Click();
        } catch (...) {
            // Without this, a click handler that throws would be called again, and throw again,
            // every 100 ms while the button is held.
            FRepeatTimer->SetEnabled(false);
            throw;
        }
    }
}

void TRavTimerSpeedButton::Paint()
{
    // Up and down arrows rely on their glyph, which the base class draws. Only left and right
    // without the XP look are drawn by hand below.
    if (FDirection == bdUp || FDirection == bdDown || FIsWinXP) {
        TSpeedButton::Paint();
        return;
    }
    // Left and right: a scroll-arrow face.
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    c->DrawEdge(r, FPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The pressed face shifts the arrow one pixel right and down.
    const int cx = Width() / 2 + (FPressed ? 1 : 0), cy = Height() / 2 + (FPressed ? 1 : 0);
    const int d = FDirection == bdLeft ? -1 : 1;
    c->Brush()->SetColor(clBlack);
    c->Pen()->SetColor(clBlack);
    // The tip lies 2 pixels from the centre on the side given by d, the base 2 pixels on the other
    // side. For a 10 x 17 button pointing right, cx = 5 and cy = 8 give (7, 8), (3, 4) and (3,
    // 12).
    c->Polygon({TPoint(cx + 2 * d, cy), TPoint(cx - 2 * d, cy - 4), TPoint(cx - 2 * d, cy + 4)});
}

// ---------------------------------------------------------------- button pair

TRagSpinButton::TRagSpinButton(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = (FControlStyle & ~(csAcceptsControls | csSetCaption)) | csFramed | csOpaque;
    // Both buttons must exist before the glyph, direction and bounds calls that follow, since
    // those use them.
    FUpButton = CreateButton();
    FDownButton = CreateButton();
    SetUpGlyph(nullptr);
    SetDownGlyph(nullptr);
    FUpButton->SetButtonDirection(bdUp);
    FDownButton->SetButtonDirection(bdDown);
    FTabStop = false;
    SetBounds(0, 0, 15, 25);
    // From here on FFocusedButton is never null; the key and focus handlers use it without a test.
    FFocusedButton = FUpButton;
}

TRavTimerSpeedButton* TRagSpinButton::CreateButton()
{
    auto* b = new TRavTimerSpeedButton(this);
    b->OnClick = [this](TObject* s) { BtnClick(s); };
    b->OnMouseDown = [this](TObject* s, TMouseButton btn, TShiftState, int, int) { BtnMouseDown(s, btn); };
    b->SetVisible(true);
    b->SetEnabled(true);
    // Without this flag MouseDown never starts the repeat timer.
    b->SetTimeBtnState(tbAllowTimer);
    b->SetParent(this);
    return b;
}

// A null Value selects the built-in drawn arrow instead of clearing the glyph.
void TRagSpinButton::SetUpGlyph(TBitmap* Value)
{
    if (Value)
        FUpButton->SetGlyph(Value);
    else {
        TBitmap b;
        LoadSpinGlyph(&b, true);
        FUpButton->SetGlyph(&b);
        FUpButton->SetNumGlyphs(1);
        FUpButton->Invalidate();
    }
}

void TRagSpinButton::SetDownGlyph(TBitmap* Value)
{
    if (Value)
        FDownButton->SetGlyph(Value);
    else {
        TBitmap b;
        LoadSpinGlyph(&b, false);
        FDownButton->SetGlyph(&b);
        FDownButton->SetNumGlyphs(1);
        FDownButton->Invalidate();
    }
}

void TRagSpinButton::SetDirection(TSpinDirection Value)
{
    if (Value == FDirection)
        return;
    // Stored before any layout, because FitButtons reads FDirection to choose between stacked and
    // side by side.
    FDirection = Value;
    if (Value == spHorizontal) {
        SetWidth(20);
        FUpButton->SetButtonDirection(bdRight);
        FDownButton->SetButtonDirection(bdLeft);
    } else {
        SetWidth(15);
        FUpButton->SetButtonDirection(bdUp);
        FDownButton->SetButtonDirection(bdDown);
    }
    // FitButtons takes its sizes by reference and may raise them, so it needs local variables
    // here.
    int w = Width(), h = Height();
    FitButtons(w, h);
}

void TRagSpinButton::SetButtonsTransparent(bool v)
{
    FUpButton->SetTransparent(v);
    FDownButton->SetTransparent(v);
    // A control marked opaque promises to fill its whole area, so the flag has to go while the
    // background shows through.
    FControlStyle = v ? FControlStyle & ~csOpaque : FControlStyle | csOpaque;
    Invalidate();
}

void TRagSpinButton::SetFocusControl(TWinControl* Value)
{
    // The old control's notification is dropped before the pointer is replaced. The new one is
    // registered so that Notification can clear FFocusControl when that control is destroyed,
    // leaving no dangling pointer.
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TRagSpinButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TRagSpinButton::SetIsWinXP(bool Value)
{
    FIsWinXP = Value;
    FUpButton->SetIsWinXP(Value);
    FDownButton->SetIsWinXP(Value);
}

// Lays out both buttons for the given size and raises W to the minimum for the direction, 15 or
// 20. SetBounds passes its own arguments, so the control itself takes on the corrected width.
void TRagSpinButton::FitButtons(int& W, int& H)
{
    // Bounds can be set before both buttons have been created.
    if (!FUpButton || !FDownButton)
        return;
    if (FDirection == spVertical) {
        W = std::max(W, 15);
        // The lower button starts one pixel early so that the two borders share a line. With H =
        // 25, uh is 12: the upper button covers rows 0 to 11 and the lower one rows 11 to 24.
        const int uh = H / 2;
        FUpButton->SetBounds(0, 0, W, uh);
        FDownButton->SetBounds(0, uh - 1, W, H - uh + 1);
    } else {
        W = std::max(W, 20);
        FDownButton->SetBounds(0, 0, W / 2, H);
        FUpButton->SetBounds(W / 2 + 1, 0, W / 2, H);
    }
}

void TRagSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FitButtons(AWidth, AHeight);
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TRagSpinButton::BtnClick(TObject* Sender)
{
    // Listeners receive the pair as sender, not the inner button. Any sender other than the up
    // button counts as down.
    if (Sender == FUpButton) {
        if (OnUpClick)
            OnUpClick(this);
    } else if (OnDownClick)
        OnDownClick(this);
}

void TRagSpinButton::SetFocusBtn(TRavTimerSpeedButton* Btn)
{
    // With FTabStop false, as the constructor leaves it, the focused button never changes and the
    // space key keeps clicking the up button.
    if (!FTabStop || !CanFocus() || Btn == FFocusedButton)
        return;
    // Only the focus bit is cleared; overwriting the whole state would also drop tbAllowTimer and
    // stop the auto-repeat.
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~tbFocusRect);
    FFocusedButton = Btn;
    if (Focused()) {
        FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() | tbFocusRect);
        Invalidate();
    }
}

void TRagSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button)
{
    if (Button != mbLeft)
        return;
    SetFocusBtn(static_cast<TRavTimerSpeedButton*>(Sender));
    // The linked control has first claim on the focus. Inside a spin edit that is the edit itself,
    // so pressing an arrow puts the focus in the text.
    if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
        FFocusControl->SetFocus();
    else if (FTabStop && !Focused() && CanFocus())
        SetFocus();
}

bool TRagSpinButton::WantsKey(Word Key, TShiftState Shift) const
{
    return Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT || TWinControl::WantsKey(Key, Shift);
}

void TRagSpinButton::KeyDown(Word& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    if (Key == VK_SPACE)
        FFocusedButton->Click();
    else if (Key == VK_UP) {
        SetFocusBtn(FUpButton);
        FUpButton->Click();
    } else if (Key == VK_DOWN) {
        SetFocusBtn(FDownButton);
        FDownButton->Click();
    }
}

void TRagSpinButton::DoEnter()
{
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() | tbFocusRect);
    FFocusedButton->Invalidate();
    TWinControl::DoEnter();
}

void TRagSpinButton::DoExit()
{
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~tbFocusRect);
    FFocusedButton->Invalidate();
    TWinControl::DoExit();
}

// ---------------------------------------------------------------- spin edit

TRagSpinEdit::TRagSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    FButton = new TRagSpinButton(this);
    FButton->SetBounds(0, 0, 15, 17);
    FButton->SetVisible(true);
    FButton->SetParent(this);
    // Makes a press on either arrow focus this edit through BtnMouseDown.
    FButton->SetFocusControl(this);
    FButton->OnUpClick = [this](TObject* s) { UpClick(s); };
    FButton->OnDownClick = [this](TObject* s) { DownClick(s); };
    SetText("0");
    FControlStyle &= ~csSetCaption;
    // Run last because the layout needs FButton and its width.
    BoundsChanged();
}

int TRagSpinEdit::CheckValue(int v) const
{
    // Equal limits mean no limit at all. The float and date versions follow the same rule.
    if (FMinValue == FMaxValue)
        return v;
    // std::clamp requires its low bound not to exceed its high bound, so the upper limit is raised
    // to FMinValue if it is smaller.
    return std::clamp(v, FMinValue, std::max(FMinValue, FMaxValue));
}

double TRagSpinEdit::CheckFloatValue(double v) const
{
    if (FMinFloatValue == FMaxFloatValue)
        return v;
    if (v < FMinFloatValue)
        return FMinFloatValue;
    return v > FMaxFloatValue ? FMaxFloatValue : v;
}

TDateTime TRagSpinEdit::CheckDateValue(TDateTime v) const
{
    if (FMinDateValue == FMaxDateValue)
        return v;
    if (v < FMinDateValue)
        return FMinDateValue;
    return v > FMaxDateValue ? FMaxDateValue : v;
}

int TRagSpinEdit::Value() const
{
    int v = 0;
    // Text that is not a whole number, such as a lone minus sign, reads as FMinValue. The result
    // is not clamped, which lets DoExit detect a value out of range.
    return TryStrToInt(Text(), v) ? v : FMinValue;
}

void TRagSpinEdit::SetValue(int v)
{
    SetText(IntToStr(CheckValue(v)));
    if (!FEditorEnabled)
        SelectAll();
}

double TRagSpinEdit::FloatValue() const
{
    double v = 0;
    return TryStrToFloat(Text(), v) ? v : FMinFloatValue;
}

void TRagSpinEdit::SetFloatValue(double v)
{
    v = CheckFloatValue(v);
    // A precision of 0 means no fixed number of decimals; with a precision of 2, 1.5 is written as
    // 1.50. Later reads parse this text, so digits rounded away here are lost.
    SetText(FPrecision == 0 ? FloatToStr(v) : FloatToStrF(v, ffFixed, 15, FPrecision));
}

TDateTime TRagSpinEdit::DateValue() const
{
    // The constructor sets the text to "0", so a new edit switched to dates starts from the
    // current date.
    if (Text().empty() || Text() == "0")
        return Now();
    TDateTime d = 0;
    return TryStrToDate(Text(), d) ? d : FMinDateValue;
}

void TRagSpinEdit::SetDateValue(TDateTime v)
{
    FStoredDate = v;
    // While the component is loading, the date is only stored, unclamped, and the text stays
    // untouched.
    if (ComponentStateHas(csLoading))
        return;
    FStoredDate = CheckDateValue(v);
    // The caret is put back after the text is replaced because Step chooses the field from it.
    // Otherwise a held arrow could start on the day and continue on another field.
    const int pos = SelStart();
    SetText(DateToStr(FStoredDate));
    SetSelStart(pos);
}

TDateTime TRagSpinEdit::TimeValue() const
{
    TDateTime t = 0;
    return TryStrToTime(Text(), t) ? t : 0;
}

void TRagSpinEdit::SetTimeValue(TDateTime v)
{
    FStoredTime = v;
    if (ComponentStateHas(csLoading))
        return;
    const int pos = SelStart();
    SetText(TimeToStr(v));
    SetSelStart(pos);
}

void TRagSpinEdit::SetSpinType(TRagSpinType v)
{
    // The text is read again under the new type and rewritten in its format. Text that does not
    // parse falls back: "abc" switched to sptNormal becomes FMinValue, and switched to sptTime
    // becomes midnight.
    FSpinType = v;
    switch (v) {
    case sptNormal: SetValue(Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
    }
}

void TRagSpinEdit::SetPrecision(int v)
{
    FPrecision = v;
    if (FSpinType == sptFloat)
        SetFloatValue(FloatValue());
}

void TRagSpinEdit::SetDirection(TSpinDirection v)
{
    if (v == FDirection)
        return;
    FDirection = v;
    FButton->SetDirection(v);
    BoundsChanged();
}

void TRagSpinEdit::SetSpinFlat(bool v)
{
    FSpinFlat = v;
    FButton->UpButton()->SetFlat(v);
    FButton->DownButton()->SetFlat(v);
}

void TRagSpinEdit::SetSpinTransparent(bool v)
{
    FSpinTransparent = v;
    FButton->SetButtonsTransparent(v);
    // A width change and back lays the buttons out and repaints what shows through them.
    SetWidth(Width() + 1);
    SetWidth(Width() - 1);
}

void TRagSpinEdit::SetIsWinXP(bool v)
{
    FIsWinXP = v;
    FButton->SetIsWinXP(v);
}

void TRagSpinEdit::BoundsChanged()
{
    TCustomEdit::BoundsChanged();
    if (!FButton)
        return;
    // With a 3D border, an edit 100 wide and a button 15 wide, the button's left edge is 100 - 15
    // - 5 = 80. Without a border the 1 subtracted is added back, so it sits flush at 85.
    const int d = FBorderStyle == bsNone ? 1 : 5;
    if (FCtl3D)
        FButton->SetBounds(Width() - FButton->Width() - d + (FBorderStyle == bsNone ? 1 : 0), 0, FButton->Width(),
                           std::max(1, Height() - (FBorderStyle == bsNone ? 0 : d)));
    else
        FButton->SetBounds(Width() - FButton->Width(), 1, FButton->Width(), std::max(1, Height() - 3));
    // Reserves the button's width plus 2 pixels so that the text does not run underneath it.
    SetTextMargins(FBorderStyle == bsNone ? 1 : 0, FButton->Width() + 2);
}

void TRagSpinEdit::UpClick(TObject*) { Step(1); }

void TRagSpinEdit::DownClick(TObject*) { Step(-1); }

// One step up (+1) or down (-1); dates and times step the field under the caret.
void TRagSpinEdit::Step(int Dir)
{
    // Arrow clicks and the vertical arrow keys both end up here, so this one test protects
    // read-only text from stepping.
    if (ReadOnly()) {
        MessageBeep(0);
        return;
    }
    switch (FSpinType) {
    case sptNormal: SetValue(Value() + Dir * FIncrement); return;
    case sptFloat: SetFloatValue(FloatValue() + Dir * FIncrementFloat); return;
    case sptDate:
    case sptTime: break;
    }
    const AnsiString t = Text();
    const char sep = FSpinType == sptDate ? FormatSettings.DateSeparator : FormatSettings.TimeSeparator;
    const auto a = t.find(sep);
    const auto b = a == AnsiString::npos ? AnsiString::npos : t.find(sep, a + 1);
    // p1 and p2 are the caret positions just after the first and second separator, or 0 if there
    // is none. In "12/05/2024" they are 3 and 6: caret 0 to 2 selects field 0, 3 to 5 field 1, and
    // 6 onwards field 2. Date fields count as day, month and year by position.
    const int p1 = a == AnsiString::npos ? 0 : int(a) + 1;
    const int p2 = b == AnsiString::npos ? 0 : int(b) + 1;
    const int ss = SelStart();
    const int field = ss < p1 ? 0 : ss < p2 ? 1 : 2;
    if (FSpinType == sptDate) {
        TDateTime d = DateValue();
        if (field == 0)
            d += Dir;
        else if (field == 1)
            d = IncMonth(d, Dir);
        else {
            Word y, m, dd;
            DecodeDate(d, y, m, dd);
            // 29 February of a leap year steps to 28 February.
            const Word ny = Word(y + Dir);
            if (m == 2 && dd == 29 && !IsLeapYear(ny))
                dd = 28;
            // EncodeDate returns whole days, so the time of day is added back from the old value.
            d = EncodeDate(ny, m, dd) + (d - std::floor(d));
        }
        SetDateValue(d);
        return;
    }
    const TDateTime step = field == 0 ? EncodeTime(1, 0, 0, 0) : field == 1 ? EncodeTime(0, 1, 0, 0)
                                                                            : EncodeTime(0, 0, 1, 0);
    if (Dir > 0)
        SetTimeValue(TimeValue() + step);
    else {
        // Adding a whole day first keeps the result from going negative. One hour down from 00:30
        // gives 0.0208 + 1 - 0.0417 = 0.9792, which is 23:30; from 12:00 it gives 1.4583, reduced
        // below to 0.4583, which is 11:00.
        TDateTime v = TimeValue() + 1.0 - step;
        if (v > 1.0)
            v -= 1.0;
        SetTimeValue(v);
    }
}

bool TRagSpinEdit::IsValidChar(char& Key)
{
    const TFormatSettings& fs = FormatSettings;
    // Where char is signed, codes from 128 up are negative and would pass the k < 32 test as
    // control characters.
    const unsigned char k = static_cast<unsigned char>(Key);
    bool result = Key == '+' || Key == '-' || (Key >= '0' && Key <= '9') || Key == fs.DecimalSeparator ||
                  Key == fs.ThousandSeparator || Key == fs.DateSeparator || Key == fs.TimeSeparator ||
                  (k < 32 && Key != '\r');
    if (Key == fs.TimeSeparator && FSpinType != sptTime)
        result = false;
    if (Key == fs.DateSeparator && FSpinType != sptDate)
        result = false;
    const AnsiString t = Text();
    if (result && FSpinType == sptFloat && Key != 8 && Key != '\r' && Key != 27) {
        // Key is a reference, so in a float edit the thousand separator is turned into the decimal
        // separator and inserted as such.
        if (Key == fs.ThousandSeparator)
            Key = fs.DecimalSeparator;
        const auto p = t.find(fs.DecimalSeparator);
        if (Key == fs.DecimalSeparator && p != AnsiString::npos)
            result = false;
        else if (FPrecision > 0 && p != AnsiString::npos) {
            // Stops further characters once the decimals are full. With precision 2 and "1.25",
            // pos is 2 and the length 4 reaches 2 + 2, so typing after the separator is refused.
            // Typing before it, or over a selection, is still allowed.
            const int pos = int(p) + 1;
            if (SelStart() >= pos && SelLength() == 0 && int(t.size()) >= pos + FPrecision)
                result = false;
        }
    }
    if (result && FSpinType == sptTime && Key == fs.TimeSeparator) {
        // Removes one separator from a copy and looks for another. "12:30" may still take a second
        // separator, while "12:30:" may not take a third.
        AnsiString copy = t;
        const auto p = copy.find(fs.TimeSeparator);
        if (p != AnsiString::npos) {
            copy.erase(p, 1);
            if (copy.find(fs.TimeSeparator) != AnsiString::npos)
                result = false;
        }
    }
    // With the editor disabled, printable characters and backspace are refused, but other control
    // characters pass.
    if (result && !FEditorEnabled && (k >= 32 || Key == 8))
        result = false;
    return result;
}

bool TRagSpinEdit::WantsKey(Word Key, TShiftState Shift) const
{
    // Claims the key so that KeyDown receives it and can move the focus.
    if (Key == VK_RETURN && FReturnIsTab)
        return true;
    return TCustomEdit::WantsKey(Key, Shift);
}

bool TRagSpinEdit::StepKey(Word Key)
{
    if (Key == VK_UP)
        UpClick(this);
    else if (Key == VK_DOWN)
        DownClick(this);
    else
        return false;
    return true;
}

void TRagSpinEdit::KeyDown(Word& Key, TShiftState Shift)
{
    // The vertical arrows step the value and reach no key-down handler.
    if (StepKey(Key)) {
        Key = 0;
        return;
    }
    // Enter moves to the next control, or to the previous one with Shift, and the base class then
    // sees the key as Tab.
    if (Key == VK_RETURN && FReturnIsTab) {
        Key = VK_TAB;
        if (auto* p = Parent())
            p->SelectNext(this, !(Shift & ssShift), true);
    }
    if (Key == VK_DELETE && !FEditorEnabled)
        Key = 0;
    const bool ctrl = Shift & ssCtrl, shift = Shift & ssShift;
    // Blocks the cut and paste shortcuts, Shift+Insert and Shift+Delete included, while copying
    // stays possible. PasteFromClipboard and CutToClipboard repeat the test for calls that do not
    // come from these keys.
    if ((!FEditorEnabled || ReadOnly()) &&
        ((ctrl && (Key == 'V' || Key == 'X')) || (shift && (Key == VK_INSERT || Key == VK_DELETE))))
        Key = 0;
    TCustomEdit::KeyDown(Key, Shift);
}

void TRagSpinEdit::KeyPress(char& Key)
{
    if (!IsValidChar(Key)) {
        Key = 0;
        MessageBeep(0);
    }
    // Key may have been replaced by IsValidChar, so the base class gets the substituted character;
    // a refused one is 0 and goes no further.
    if (Key)
        TCustomEdit::KeyPress(Key);
}

void TRagSpinEdit::PasteFromClipboard()
{
    if (FEditorEnabled && !ReadOnly())
        TCustomEdit::PasteFromClipboard();
}

void TRagSpinEdit::CutToClipboard()
{
    if (FEditorEnabled && !ReadOnly())
        TCustomEdit::CutToClipboard();
}

void TRagSpinEdit::DoEnter()
{
    // A left button held down means the focus came from a click that is placing the caret, so the
    // text is not selected. With the editor disabled it is selected anyway.
    if (AutoSelect() && (!(KeyboardShiftState() & ssLeft) || !FEditorEnabled))
        SelectAll();
    TCustomEdit::DoEnter();
}

void TRagSpinEdit::DoExit()
{
    TCustomEdit::DoExit();
    switch (FSpinType) {
    case sptNormal:
        // Text within the limits stays exactly as typed, so "007" is not rewritten. With limits 0
        // and 100, "250" reads as 250, differs from the clamped 100, and SetValue writes "100".
        if (CheckValue(Value()) != Value())
            SetValue(Value());
        break;
    case sptFloat:
        if (CheckFloatValue(FloatValue()) != FloatValue())
            SetFloatValue(FloatValue());
        break;
    case sptDate:
        if (CheckDateValue(DateValue()) != DateValue())
            SetDateValue(DateValue());
        break;
    case sptTime:
        if (CheckDateValue(TimeValue()) != TimeValue())
            SetTimeValue(TimeValue());
        break;
    }
}
