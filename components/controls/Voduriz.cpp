/*
 * Implements an edit control whose value, filters and colours live in FModel, while the inherited
 * edit window shows them. User actions mostly follow one path: PullFromWindow copies the window's
 * state into the model, the model acts, and PushToWindow writes the result back, with a flag that
 * keeps the push from being taken for an outside change. The model reaches the window, the
 * clipboard and the events through callbacks set in the constructor. Around this sit an attached
 * label, overlay painting, and lookup and persistence hooks. Settings read from a form take full
 * effect in Loaded.
 */
#include "components/controls/Voduriz.h"

#include <algorithm>
#include <utility>

#include "components/controls/VodurizLabel.h"
#include "platform/core/Format.h"
#include "platform/core/StringUtils.h"
#include "platform/core/Synchronize.h"
#include "platform/forms/Clipboard.h"
#include "platform/forms/Form.h"
#include "platform/graphics/Bitmap.h"

namespace {
// GetVersionNr packs the last three into one byte each, so they must stay within 0 to 255.
constexpr int kVersionMajor = 2, kVersionMinor = 7, kVersionRelease = 0, kVersionBuild = 5;
}

TVodUriz::TVodUriz(TComponent* AOwner)
    : TCustomEdit(AOwner), FLabelFont(std::make_unique<TFont>()), FLookup(std::make_unique<TLookupSettings>()),
      FPersistence(std::make_unique<TPersistence>())
{
    // The model is set up before its callbacks are connected, so none of this initial work reaches
    // the window or the events.
    FModel.Sender = this;
    FModel.SetColorEx(Color());
    FModel.SetFontColor(Font()->Color());
    FModel.Init();
    // The window is updated before the change is reported, so a handler reads the new text. The
    // base Change is called by name because this class's override would hand the text back to the
    // model.
    FModel.OnChange = [this] {
        PushToWindow();
        TCustomEdit::Change();
    };
    FModel.OnKeyPress = [this](char& Key) { TCustomEdit::KeyPress(Key); };
    // The callback carries no shift state, so the one stored by the latest KeyDown is passed on.
    FModel.OnKeyDown = [this](Word& Key) { TCustomEdit::KeyDown(Key, FShift); };
    FModel.OnSelectNext = [this] {
        // Like a Tab posted to the window: the focus moves once the key's handling (and its
        // OnKeyDown/OnKeyPress) is over, and not at all when the edit is gone by then.
        if (!Visible())
            return;
        std::weak_ptr<int> alive = FAlive;
        QueueOnMainThread([this, alive] {
            if (!alive.expired())
                if (TWinControl* p = Parent())
                    p->SelectNext(this, true, true);
        });
    };
    FModel.OnLookAndFeel = [this] { ApplyColours(); };
    FModel.OnGetClipboard = [] {
        return Clipboard()->HasFormat(CF_TEXT) ? Clipboard()->AsText() : AnsiString();
    };
    FModel.OnSetClipboard = [](const AnsiString& s) { Clipboard()->SetAsText(s); };
    FModel.OnValueValidate = [this](TObject*, const AnsiString& v, bool& ok) { ValidateEvent(v, ok); };
    FModel.OnClipboardCopy = [this](TObject* s, const AnsiString& v, bool& a) { FireEvent(OnClipboardCopy, s, v, a); };
    FModel.OnClipboardCut = [this](TObject* s, const AnsiString& v, bool& a) { FireEvent(OnClipboardCut, s, v, a); };
    FModel.OnClipboardPaste = [this](TObject* s, const AnsiString& v, bool& a) {
        FireEvent(OnClipboardPaste, s, v, a);
    };
    // A different font changes the caption's measured width, so the label has to be placed again.
    FLabelFont->OnChange = [this](TObject*) { UpdateLabel(); };
}

TVodUriz::~TVodUriz()
{
    // Saving comes first, while the model and the persistence settings are still whole.
    if (!Designing())
        SavePersist();
    if (FDropTargetRegistered)
        RevokeDragDrop(this);
    // These callbacks lead back into the edit, so they are cut before its members and base are
    // torn down.
    FLabelFont->OnChange = nullptr;
    FModel.OnChange = nullptr;
    FModel.OnLookAndFeel = nullptr;
}

// ---------------------------------------------------------------- window mirror

// Takes what the edit window did on its own (mouse selection, a change the filters did not see).
void TVodUriz::PullFromWindow()
{
    FModel.Loading = Loading();
    FModel.Designing = Designing();
    // The edit's own settings, also when written through the base edit.
    FModel.ReadOnly = TCustomEdit::ReadOnly();
    FModel.MaxLength = TCustomEdit::MaxLength();
    FModel.AutoSelect = TCustomEdit::AutoSelect();
    // Only a real difference is passed on, because the model treats SetWindowText as an edit to be
    // reported.
    if (FModel.WindowText() != TCustomEdit::Text())
        FModel.SetWindowText(TCustomEdit::Text());
    // The selection is compared after the text is settled, since its positions refer to that text.
    const int start = TCustomEdit::SelStart(), length = TCustomEdit::SelLength();
    if (start != FModel.SelStart() || length != FModel.SelLength())
        FModel.SetSelection(start, start + length);
}

void TVodUriz::PushToWindow()
{
    // While this is set, Change ignores notifications raised by the writes below, so the model is
    // not handed its own text as a new edit.
    FPushing = true;
    if (TCustomEdit::Text() != FModel.WindowText())
        TCustomEdit::SetText(FModel.WindowText());
    // The modified flag and the selection follow the text, so that they apply to the new contents.
    TCustomEdit::SetModified(FModel.EditModified());
    TCustomEdit::SetSelStart(FModel.SelStart());
    if (FModel.SelLength() > 0)
        TCustomEdit::SetSelLength(FModel.SelLength());
    FPushing = false;
}

void TVodUriz::Change()
{
    if (FPushing)
        return;
    // A change that did not come through the filters: the model takes it and reports it.
    FModel.SetWindowText(TCustomEdit::Text());
}

void TVodUriz::ApplyColours()
{
    // Setting the colour and font can raise CMColorChanged and CMFontChanged. The flag stops those
    // handlers from feeding the colours being shown back into the model.
    FApplyingColours = true;
    TControl::SetColor(FModel.Color());
    Font()->SetColor(FModel.FontColor());
    // The web-address look: underlined, with the hand cursor.
    const TFontStyles style = Font()->Style();
    // Only the underline bit is changed, so bold and italic survive.
    Font()->SetStyle(FModel.URLShown() ? style | fsUnderline : style & ~fsUnderline);
    SetCursor(FModel.URLShown() ? crHandPoint : crDefault);
    FApplyingColours = false;
}

void TVodUriz::CMColorChanged()
{
    TCustomEdit::CMColorChanged();
    if (!FApplyingColours && TControl::Color() != FModel.Color())
        FModel.SetColorEx(TControl::Color()); // the parent's colour reached us
}

void TVodUriz::CMFontChanged()
{
    TCustomEdit::CMFontChanged();
    if (FApplyingColours)
        return;
    FModel.SetFontColor(Font()->Color());
    // At run time the label is not updated here; CMParentFontChanged does it when the edit uses
    // its parent's font.
    if (FLabel && (Designing() || Loading()))
        FLabel->Font()->Assign(Font());
}

void TVodUriz::CMParentFontChanged()
{
    TCustomEdit::CMParentFontChanged();
    if (FLabel && ParentFont())
        FLabel->Font()->Assign(Font());
    if (!Designing())
        LoadPersist();
}

void TVodUriz::CMHintShow(AnsiString& HintStr, const TPoint& CursorPos, bool& CanShow)
{
    TCustomEdit::CMHintShow(HintStr, CursorPos, CanShow);
    if (!FHintShowLargeText)
        return;
    // The text is measured on a scratch bitmap, so the font of the edit's own canvas is left
    // alone.
    TBitmap measure;
    measure.Canvas()->Font()->Assign(Font());
    const AnsiString value = GetText();
    // The value is measured without prefix or suffix against the full control width. A value
    // exactly as wide as the control keeps the normal hint.
    if (measure.Canvas()->TextWidth(value) > Width()) {
        HintStr = value;
        CanShow = ShowHint();
    }
}

// ---------------------------------------------------------------- value

void TVodUriz::SetText(const AnsiString& Value)
{
    // No pull comes first, because the assigned value replaces whatever the window held. The
    // model's copy of the loading flag may be old, so it is refreshed here.
    FModel.Loading = Loading();
    FModel.SetText(Value);
    PushToWindow();
}

void TVodUriz::SetEditType(TVodUrizType v)
{
    FModel.SetEditType(v);
    // The password character depends on the edit type, so it is fetched after the model has
    // switched and before the text is shown.
    TCustomEdit::SetPasswordChar(FModel.PasswordChar());
    PushToWindow();
}

void TVodUriz::SetPrecision(int v)
{
    FModel.SetPrecision(v);
    PushToWindow();
}

void TVodUriz::SetPrefix(const AnsiString& v)
{
    FModel.SetPrefix(v);
    PushToWindow();
}

void TVodUriz::SetSuffix(const AnsiString& v)
{
    FModel.SetSuffix(v);
    PushToWindow();
}

void TVodUriz::SetAutoThousandSeparator(bool v)
{
    FModel.SetAutoThousandSeparator(v);
    PushToWindow();
}

void TVodUriz::SetMaxLength(int v)
{
    // Both sides are written because each pull copies the window's setting over the model's. A
    // value set on the model alone would be lost at the next key. ReadOnly and AutoSelect work the
    // same way.
    FModel.MaxLength = v;
    TCustomEdit::SetMaxLength(v);
}

void TVodUriz::SetReadOnly(bool v)
{
    FModel.ReadOnly = v;
    TCustomEdit::SetReadOnly(v);
}

void TVodUriz::SetAutoSelect(bool v)
{
    FModel.AutoSelect = v;
    TCustomEdit::SetAutoSelect(v);
}

void TVodUriz::SetFloat(double v)
{
    FModel.SetFloat(v);
    PushToWindow();
}

void TVodUriz::SetInt(int v)
{
    FModel.SetInt(v);
    PushToWindow();
}

void TVodUriz::SetModified(bool v)
{
    FModel.SetModified(v);
    TCustomEdit::SetModified(FModel.EditModified());
}

void TVodUriz::SetError(bool v) { FModel.SetError(v); }

void TVodUriz::SetShowURL(bool v)
{
    FModel.ShowURL = v;
    // ShowURL is a plain field, so the unchanged value is assigned again to give the model a
    // chance to act on it.
    SetText(GetText());
}

void TVodUriz::SelectAll()
{
    // The pull brings in a caret or selection set with the mouse, which the model has not seen.
    // The next three operations use the same sequence of pull, act and push.
    PullFromWindow();
    FModel.SelectAll();
    PushToWindow();
}

void TVodUriz::SelectBeforeDecimal()
{
    PullFromWindow();
    FModel.SelectBeforeDecimal();
    PushToWindow();
}

void TVodUriz::SelectAfterDecimal()
{
    PullFromWindow();
    FModel.SelectAfterDecimal();
    PushToWindow();
}

void TVodUriz::PasteFromClipboard()
{
    PullFromWindow();
    FModel.PasteClipboard();
    PushToWindow();
}

bool TVodUriz::DoValidate(const AnsiString& Value) { return FModel.DoValidate(Value); }

void TVodUriz::ValidateEvent(const AnsiString& Value, bool& IsValid)
{
    FireEvent(OnValueValidate, this, Value, IsValid);
}

unsigned TVodUriz::GetVersionNr() const
{
    return (kVersionMajor << 24) | (kVersionMinor << 16) | (kVersionRelease << 8) | kVersionBuild;
}

AnsiString TVodUriz::GetVersion() const
{
    const unsigned v = GetVersionNr();
    return Format("%d.%d.%d.%d", {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                                  static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)});
}

// ---------------------------------------------------------------- keys

bool TVodUriz::WantsKey(Word Key, TShiftState Shift) const
{
    // Escape undoes the typing of this visit when CanUndo, so it stays with the edit then.
    if (Key == VK_ESCAPE && FModel.CanUndo() && !(GetParentForm(const_cast<TVodUriz*>(this))
                                                   && GetParentForm(const_cast<TVodUriz*>(this))->KeyPreview()))
        return true;
    // In a dialog Enter and Escape are left to the form. This comes after the undo test, so Escape
    // can first undo typing and closes nothing while it does.
    if (FInDialog && (Key == VK_RETURN || Key == VK_ESCAPE))
        return false;
    // An open lookup list takes Enter and the moving keys.
    if (LookupShown() && (Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT
                          || Key == VK_HOME || Key == VK_END))
        return true;
    return TCustomEdit::WantsKey(Key, Shift);
}

void TVodUriz::KeyDown(Word& Key, TShiftState Shift)
{
    PullFromWindow();
    // Kept for the KeyPress that follows, which receives a character but no shift state.
    FShift = Shift;
    // The character alone does not tell the keypad's decimal key from the main keyboard's, so the
    // key code is noted here for KeyPress.
    FKeypadDecimal = Key == VK_DECIMAL;
    // The lookup list gets the key first. When it takes it, the model never sees it.
    if (LookupKeyDown(Key))
        return;
    if (Key == VK_ESCAPE) {
        TCustomForm* f = GetParentForm(this);
        FModel.KeyPreview = f && f->KeyPreview();
        // A false result means nothing was undone, and Escape then goes on to the model like other
        // keys.
        if (FModel.EscapeUndo()) {
            Key = 0;
            PushToWindow();
            // The Escape goes on to the window the edit sits on (a panel's cancel button).
            if (!FInDialog) {
                // The form is called only after this key's handling has ended. The edit may be
                // destroyed by then, so the weak reference is tested before this is touched.
                std::weak_ptr<int> alive = FAlive;
                QueueOnMainThread([this, alive] {
                    if (!alive.expired())
                        if (TCustomForm* f = GetParentForm(this))
                            f->DialogKey(VK_ESCAPE, 0);
                });
            }
            return;
        }
    }
    const bool done = FModel.KeyDown(Key, (Shift & ssShift) != 0, (Shift & ssCtrl) != 0);
    PushToWindow();
    if (done)
        Key = 0; // the model did the window's work
}

void TVodUriz::KeyPress(char& Key)
{
    // The exchange clears the flag on the first character of any kind, so at most one Return is
    // swallowed and a later one is not lost.
    if (std::exchange(FLookupTookReturn, false) && Key == '\r') {
        Key = 0;
        return;
    }
    PullFromWindow();
    // The character follows its key-down, whose shift state tells Control.
    const bool ctrl = (FShift & ssCtrl) != 0;
    FModel.KeyPress(Key, ctrl, FKeypadDecimal);
    // Both notes from the key-down are dropped after one character, so a character arriving
    // without its own key-down is not taken for a keypad or Control key.
    FKeypadDecimal = false;
    FShift = 0;
    PushToWindow();
    // The lookup is refreshed last, when the model and the window hold the same new text.
    UpdateLookup();
}

// ---------------------------------------------------------------- focus

void TVodUriz::DoEnter()
{
    TWinControl::DoEnter();
    if (Loading())
        return;
    PullFromWindow();
    FModel.FocusGained();
    PushToWindow();
    if (FFocusLabel && FLabel)
        FLabel->Font()->SetStyle(FLabel->Font()->Style() | fsBold);
    // DoExit takes the same amount off again: a width of 100 with an increment of 20 becomes 120
    // during the focus. FAlignChanging keeps a focus change raised by the realignment from
    // widening twice.
    if (FFocusWidthInc > 0 && !FAlignChanging)
        SetWidth(Width() + FFocusWidthInc);
    // Remembered for DoExit, since the alignment shown during the focus may differ.
    FSavedEditAlign = FEditAlign;
    if (FFocusAlign != FEditAlign && FFocusAlign != eaDefault) {
        FAlignChanging = true;
        ApplyAlign(FFocusAlign);
        FAlignChanging = false;
    }
    Invalidate();
}

void TVodUriz::DoExit()
{
    if (Loading()) {
        TWinControl::DoExit();
        return;
    }
    PullFromWindow();
    // Taken before FocusLost reformats the value, so the text as it was typed is still at hand.
    FTypedText = FModel.GetText();
    FModel.FocusLost(); // reformats before OnExit sees the value
    PushToWindow();
    LookupLostFocus();
    if (FFocusLabel && FLabel)
        FLabel->Font()->SetStyle(FLabel->Font()->Style() & ~fsBold);
    {
        FExiting = true;
        // The destructor clears FExiting even if an OnExit handler throws, so the flag cannot stay
        // set.
        struct TDone {
            bool& Flag;
            ~TDone() { Flag = false; }
        } done{FExiting};
        TWinControl::DoExit();
    }
    if (!FAlignChanging) {
        if (FFocusWidthInc > 0)
            SetWidth(Width() - FFocusWidthInc);
        if (FFocusAlign != eaDefault)
            ApplyAlign(FSavedEditAlign);
    }
    Invalidate();
}

// The base raises OnMouseEnter / OnMouseLeave, so it runs after the hot state is taken.
void TVodUriz::CMMouseEnter()
{
    if (FAutoFocus && !Designing() && CanFocus())
        SetFocus();
    // FMouseInside filters repeated enter messages, so the border is repainted once per visit.
    if (!FMouseInside && Enabled()) {
        FMouseInside = true;
        if (FFocusBorder)
            Invalidate();
    }
    TCustomEdit::CMMouseEnter();
}

void TVodUriz::CMMouseLeave()
{
    if (FMouseInside && Enabled()) {
        FMouseInside = false;
        if (FFocusBorder)
            Invalidate();
    }
    TCustomEdit::CMMouseLeave();
}

// The press in the selection sets no caret: the caret and the selection stay as they are.
void TVodUriz::MouseCaptureCancelled() { FDragArmed = false; }

// A click never leaves the caret or the selection in the affixes.
void TVodUriz::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FDragArmed) {
        // Pressed in the selection and let go without dragging: the caret goes there.
        FDragArmed = false;
        SetCaretByCursor(TPoint(X, Y));
    }
    TCustomEdit::MouseUp(Button, Shift, X, Y);
    PullFromWindow();
    // Positions count from the start of the shown text. With prefix "$ ", value 125 and suffix "
    // EUR", the value spans 2 to 5: a caret at 0 leads to SelectAll, one at 8 moves to 5, and a
    // selection from 3 to 7 is cut to 3 to 5.
    const int prefix = static_cast<int>(Prefix().size());
    const int valueEnd = prefix + static_cast<int>(GetText().size());
    const int start = FModel.SelStart(), end = start + FModel.SelLength();
    if (start < prefix)
        FModel.SelectAll();
    else if (start > valueEnd)
        FModel.SetSelStart(valueEnd);
    else if (end > valueEnd)
        FModel.SetSelection(start, valueEnd);
    PushToWindow();
}

// ---------------------------------------------------------------- alignment

void TVodUriz::SetEditAlign(TEditAlign v)
{
    if (v == FEditAlign)
        return;
    FEditAlign = v;
    ApplyAlign(v);
}

// Changes only what is shown and leaves FEditAlign alone, which lets DoEnter show the focus
// alignment and DoExit go back. The default alignment is shown as left.
void TVodUriz::ApplyAlign(TEditAlign Align)
{
    FShownAlign = Align;
    switch (Align) {
    case eaRight:
        TCustomEdit::SetAlignment(taRightJustify);
        break;
    case eaCenter:
        TCustomEdit::SetAlignment(taCenter);
        break;
    default:
        TCustomEdit::SetAlignment(taLeftJustify);
        break;
    }
}

// ---------------------------------------------------------------- colours and look

void TVodUriz::SetColorEx(TColor v)
{
    FModel.SetColorEx(v);
}

void TVodUriz::SetEnabledEx(bool v)
{
    TCustomEdit::SetEnabled(v);
    // This path makes no pull, so both flags are refreshed before the model handles the new state.
    FModel.Loading = Loading();
    FModel.Designing = Designing();
    FModel.SetEnabledEx(v);
    if (FLabel && !FLabelAlwaysEnabled)
        FLabel->SetEnabled(v);
}

void TVodUriz::SetDisabledColor(TColor v)
{
    if (v == FModel.DisabledColor)
        return;
    FModel.DisabledColor = v;
    // An enabled edit only stores the colour; a disabled one has to show it at once.
    if (!Enabled()) {
        FModel.SetBackground(v);
        ApplyColours();
    }
    Invalidate();
}

void TVodUriz::SetVisible(bool v)
{
    TCustomEdit::SetVisible(v);
    if (FLabel)
        FLabel->SetVisible(v);
}

void TVodUriz::SetHeightEx(int v)
{
    // Remembered so that Loaded can set it again after the other properties have been applied.
    if (Loading())
        FLoadedHeight = v;
    SetHeight(v);
}

void TVodUriz::SetFocusBorder(bool v)
{
    // An unchanged value causes no repaint. The other paint settings use the same early return.
    if (v == FFocusBorder)
        return;
    FFocusBorder = v;
    Invalidate();
}

void TVodUriz::SetFocusBorderColor(TColor v)
{
    if (v == FFocusBorderColor)
        return;
    FFocusBorderColor = v;
    Invalidate();
}

void TVodUriz::SetErrorMarkerPos(int v)
{
    if (v == FErrorMarkerPos)
        return;
    FErrorMarkerPos = v;
    Invalidate();
}

void TVodUriz::SetErrorMarkerLen(int v)
{
    if (v == FErrorMarkerLen)
        return;
    FErrorMarkerLen = v;
    Invalidate();
}

void TVodUriz::SetFlat(bool v)
{
    // While loading, the wish is only stored. Init applies it once the colours and the border
    // style are known.
    if (Loading()) {
        FFlat = v;
        return;
    }
    if (v == FFlat)
        return;
    FFlat = v;
    if (v) {
        // Taken before the parent's colour replaces it, because it becomes the normal colour
        // below.
        const TColor c = FModel.Color();
        if (FFlatParentColor && Parent()) {
            FModel.SetBackground(Parent()->Color());
            FModel.FocusColor = Parent()->Color();
            ApplyColours();
        }
        FModel.SetNormalColor(c); // the control returns to c after it has had the focus
        // Saved before the border is removed, so that switching the flat look off can restore it.
        // The early return above keeps a repeated call from saving bsNone here.
        FSavedBorderStyle = BorderStyle();
        SetBorderStyle(bsNone);
    } else {
        FModel.SetBackground(FModel.NormalColor());
        ApplyColours();
        SetBorderStyle(FSavedBorderStyle);
    }
    Invalidate();
}

void TVodUriz::SetFlatLineColor(TColor v)
{
    if (v == FFlatLineColor)
        return;
    FFlatLineColor = v;
    Invalidate();
}

void TVodUriz::SetFlatParentColor(bool v)
{
    if (v == FFlatParentColor)
        return;
    FFlatParentColor = v;
    Invalidate();
}

void TVodUriz::SetSoftBorder(bool v)
{
    if (v == FSoftBorder)
        return;
    FSoftBorder = v;
    Invalidate();
}

void TVodUriz::SetBorder3D(bool v)
{
    if (v == FBorder3D)
        return;
    FBorder3D = v;
    Invalidate();
}

void TVodUriz::SetEmptyText(const AnsiString& v)
{
    if (v == FEmptyText)
        return;
    FEmptyText = v;
    Invalidate();
}

void TVodUriz::PaintOverlay(TCanvas* Canvas) { PaintEdit(Canvas); }

// What the typed edit draws over the edit window: the flat underline or frame, the
// empty-text hint, the error marker and the borders.
void TVodUriz::PaintEdit(TCanvas* Canvas)
{
    const int w = Width(), h = Height();
    const bool focused = FModel.Focused();
    if (FFlat) {
        if (FFocusBorder) {
            DrawControlBorder(Canvas);
        } else {
            Canvas->Pen()->SetWidth(1);
            Canvas->Pen()->SetStyle(psSolid);
            Canvas->Pen()->SetColor(FFlatLineColor);
            const int x0 = 0, y1 = h - 1, top = 0;
            // The soft form is a closed frame, with the fifth point equal to the first. Otherwise
            // only the bottom line is drawn.
            if (FSoftBorder) {
                const TPoint pts[] = {{x0, y1}, {w - 1, y1}, {w - 1, top}, {x0, top}, {x0, y1}};
                Canvas->Polyline(pts, 5);
            } else {
                Canvas->MoveTo(x0, y1);
                Canvas->LineTo(w, y1);
            }
        }
    }
    // The value alone decides, so a prefix or suffix does not suppress the hint.
    if (GetText().empty() && !focused && !FEmptyText.empty()) {
        // The hint keeps the canvas's own font, in grey.
        Canvas->Brush()->SetStyle(bsClear);
        Canvas->Font()->SetColor(clGray);
        Canvas->TextOut(2, 2, FEmptyText);
    }
    if (!focused && FErrorMarkerLen > 0)
        DrawErrorLines(Canvas);
    // A negative x means there is no drop position to show.
    if (FDropCaret.x >= 0) {
        // Where a dragged text would go.
        Canvas->Pen()->SetColor(clBlack);
        Canvas->MoveTo(FDropCaret.x, FDropCaret.y);
        Canvas->LineTo(FDropCaret.x, FDropCaret.y + Canvas->TextHeight("Wg"));
    }
    // The hot border of FocusBorder is kept while the mouse is over the edit or it has the
    // focus (a repaint would otherwise wipe what the mouse-enter drew).
    if (FBorder3D || FFocusBorderColor != clNone || (!FFlat && FFocusBorder && (FMouseInside || focused)))
        DrawControlBorder(Canvas);
}

// A sunken edge (hot or Border3D), a frame in FocusBorderColor while focused, or else a
// frame in the parent's colour that wipes an earlier edge.
void TVodUriz::DrawControlBorder(TCanvas* Canvas)
{
    TRect r(0, 0, Width(), Height());
    const bool focused = FModel.Focused();
    Canvas->Brush()->SetStyle(bsSolid);
    // A border colour takes precedence over the sunken edge, even when unfocused; in that case
    // nothing is drawn.
    if (FFocusBorderColor != clNone) {
        if (focused) {
            Canvas->Brush()->SetColor(FFocusBorderColor);
            Canvas->FrameRect(r);
        }
        return;
    }
    // In the designer mouse and focus do not count, so an enabled edit shows its hot look there.
    const bool hot = Designing() ? Enabled() : (FMouseInside || focused);
    DrawEditBorder(Canvas, Width(), Height(), (hot && FFocusBorder) || FBorder3D,
                   Parent() ? Parent()->Color() : clBtnFace);
}

// A red zigzag of 3-pixel steps under ErrorMarkerLen characters from ErrorMarkerPos of the
// value; past the value's end it runs 4 pixels beyond the last character.
void TVodUriz::DrawErrorLines(TCanvas* Canvas)
{
    Canvas->Font()->Assign(Font());
    const int th = Canvas->TextHeight("gh");
    const AnsiString shown = WindowText();
    const int prefix = static_cast<int>(Prefix().size());
    const int len = static_cast<int>(GetText().size());
    // The text is taken as vertically centred: a client height of 21 and a text height of 13 give
    // 4. Text taller than the client starts at 0.
    const int top = std::max(0, (ClientHeight() - th) / 2);
    // Left edge of character i of the value, as the edit window places it.
    const auto charX = [&](int i) {
        // The index is clamped to the shown text, so a marker beyond it measures the whole text.
        // The result is the width of everything before the character, prefix included, plus a
        // 2-pixel inset.
        i = std::clamp(prefix + i, 0, static_cast<int>(shown.size()));
        return 2 + Canvas->TextWidth(shown.substr(0, i));
    };
    const int p = FErrorMarkerPos, n = FErrorMarkerLen;
    // With value 12345, position 1 and length 3, the line starts at the left edge of character 1
    // and aims for the left edge of character 3, counted from 0. The steps then carry it a few
    // pixels further.
    const int startX = p < len ? charX(p) : charX(len) + 4;
    const int endX = p + n < len ? charX(p + n - 1) : charX(len - 1) + 4;
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetColor(clRed);
    Canvas->Pen()->SetWidth(2);
    Canvas->MoveTo(startX, top + th + 2);
    int offset = 0, step = startX;
    for (; step <= endX; step += 3) {
        Canvas->LineTo(step + 3, top + th - 1 + offset);
        // The offset alternates between 0 and 3, so successive points lie at top + th - 1 and top
        // + th + 2.
        offset = 3 - offset;
    }
    // This last stroke also leaves a mark when startX lies beyond endX and the loop does not run.
    Canvas->LineTo(step + 3, top + th - 1 + offset);
    // The drop caret in PaintEdit uses the same pen without setting a width, so it is put back to
    // 1.
    Canvas->Pen()->SetWidth(1);
}

// ---------------------------------------------------------------- label

AnsiString TVodUriz::LabelCaption() const { return FLabel ? FLabel->Caption() : AnsiString(); }

void TVodUriz::SetLabelCaption(const AnsiString& v)
{
    // The first caption creates the label, even when it is empty; later calls reuse it.
    if (!FLabel) {
        FLabel = new TLabel(this); // owned: freed with the edit
        FLabel->SetParent(Parent());
        FLabel->SetFocusControl(this);
        FLabel->Font()->Assign(FLabelFont.get());
        FLabel->SetParentFont(ParentFont());
        FLabel->OnClick = [this](TObject*) { FireEvent(OnLabelClick, this); };
        FLabel->OnDblClick = [this](TObject*) { FireEvent(OnLabelDblClick, this); };
        // Asks for notice of the label's destruction, on which Notification clears the pointer.
        FLabel->FreeNotification(this);
    }
    FLabel->SetCaption(v);
    UpdateLabel();
}

void TVodUriz::SetLabelPosition(TLabelPosition v)
{
    FLabelPosition = v;
    UpdateLabel();
}

void TVodUriz::SetLabelMargin(int v)
{
    FLabelMargin = v;
    UpdateLabel();
}

void TVodUriz::SetLabelTransparent(bool v)
{
    FLabelTransparent = v;
    UpdateLabel();
}

void TVodUriz::SetLabelAlwaysEnabled(bool v)
{
    FLabelAlwaysEnabled = v;
    // Switching the option off leaves the label as it is until the edit's enabled state is next
    // set.
    if (v && FLabel)
        FLabel->SetEnabled(true);
}

void TVodUriz::UpdateLabel()
{
    if (!FLabel)
        return;
    FLabel->SetTransparent(FLabelTransparent);
    // With ParentFont the label keeps the font it was given elsewhere; otherwise FLabelFont is
    // applied on each update.
    if (!ParentFont())
        FLabel->Font()->Assign(FLabelFont.get());
    // The canvas needs the label's font before measuring, or the width would belong to another
    // font and the label would be misplaced.
    FLabel->Canvas()->Font()->Assign(FLabel->Font());
    const int tw = FLabel->Canvas()->TextWidth(FLabel->Caption());
    const TPoint p = PlaceLabel(FLabelPosition, BoundsRect(), GetHeightEx(), TSize{FLabel->Width(), FLabel->Height()},
                                tw, FLabelMargin);
    FLabel->SetLeft(p.x);
    FLabel->SetTop(p.y);
    FLabel->SetVisible(Visible());
}

void TVodUriz::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomEdit::Notification(AComponent, Operation);
    // The label may be freed before the edit. Dropping the pointer keeps later updates from
    // reaching a destroyed object.
    if (Operation == TOperation::opRemove && AComponent == FLabel)
        FLabel = nullptr;
}

void TVodUriz::SetParent(TWinControl* AParent)
{
    TCustomEdit::SetParent(AParent);
    // The label sits beside the edit in the same parent, not inside it, so it has to move along.
    if (FLabel) {
        FLabel->SetParent(AParent);
        UpdateLabel();
    }
    // The flat look borrows the parent's colour for both the focused and the unfocused state, so a
    // new parent means taking it again. A null parent leaves the colours alone.
    if (FFlat && FFlatParentColor && AParent) {
        FModel.SetBackground(AParent->Color());
        FModel.FocusColor = AParent->Color();
        ApplyColours();
    }
}

void TVodUriz::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Placement reads BoundsRect, so it has to follow the base call that sets the new bounds.
    UpdateLabel();
}

// ---------------------------------------------------------------- life cycle

void TVodUriz::Init()
{
    // The normal colours are taken first, before the flat look and the disabled colour change what
    // is shown.
    FModel.TakeNormalColours();
    FSavedBorderStyle = BorderStyle();
    // A flat look stored while loading is applied now, from scratch.
    if (FFlat) {
        // SetFlat returns early when the value is unchanged, so the flag is cleared to make it do
        // the full switch.
        FFlat = false;
        SetFlat(true);
    }
    UpdateLabel();
    // The background stays the normal colour behind the disabled one.
    FModel.ShowDisabledColour();
    ApplyColours();
}

void TVodUriz::Loaded()
{
    TCustomEdit::Loaded();
    // Cleared before Init, so the model no longer works in its loading state when the final look
    // is applied.
    FModel.Loading = false;
    if (!Designing())
        Init();
    // Set after Init, because applying the flat look changes the border style and could affect the
    // height.
    if (FLoadedHeight > 0)
        SetHeightEx(FLoadedHeight);
    if (FLabel && !FLabelAlwaysEnabled)
        FLabel->SetEnabled(Enabled());
    if (FLabel && ParentFont())
        FLabel->Font()->Assign(Font());
    // Persistence is read last, when the look and the label are already in place.
    if (!Designing())
        LoadPersist();
}
