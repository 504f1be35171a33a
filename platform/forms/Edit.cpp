/*
 * Implements the one-line edit control on top of QLineEdit, along with the translation of edit
 * masks. The control keeps its own copy of the text and selection, so it works before a window
 * exists, and the widget is asked for the live selection once there is one. Program changes run
 * from SetText through CMTextChanged and PushText into the widget, with its signals blocked and a
 * syncing flag set so they are not taken for typing. The user's changes come back through the
 * textEdited signal to UserTextChanged, which marks the text modified. Both routes end in Change,
 * and SyncWidget applies all properties to the widget together.
 */
#include "platform/forms/Edit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <algorithm>
#include <cctype>

#include "platform/forms/FormsImpl_p.h"

using namespace zvqt;
using namespace zvforms;

namespace {

// Every way of pasting (keys, the context menu) goes through PasteFromClipboard, which an
// edit with input rules overrides.
class EditWidget : public NativeWidget<QLineEdit> {
public:
    using NativeWidget::NativeWidget;

protected:
    void NativeKeyPress(QKeyEvent* e) override
    {
        // Shift+Insert is tested apart from the standard paste keys, and the keypad flag is masked
        // out so that the keypad's Insert counts too. Shift must be the only other modifier.
        const bool paste = e->matches(QKeySequence::Paste)
                           || (e->key() == Qt::Key_Insert && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier);
        if (paste && ctl)
            Paste();
        else
            QLineEdit::keyPressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        QMenu* m = createStandardContextMenu();
        // popup() below returns at once, so the menu has to delete itself when it closes.
        m->setAttribute(Qt::WA_DeleteOnClose);
        // The paste entry is known by its name or, in older toolkits, by its key shown beside it.
        const QString key = '\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* a : m->actions()) {
            if (a->objectName() != "edit-paste" && !a->text().endsWith(key))
                continue;
            // The toolkit's own paste is cut off before ours is connected; otherwise one click
            // would paste twice and bypass an overridden PasteFromClipboard.
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            QObject::connect(a, &QAction::triggered, this, [this] { Paste(); });
        }
        m->popup(e->globalPos());
    }

private:
    void Paste()
    {
        if (auto* c = dynamic_cast<TCustomEdit*>(ctl))
            Guard([c] { c->PasteFromClipboard(); }, c);
    }
};

// Gives nullptr while the control has no window. The methods below use this as their test for
// whether to work on the widget or on the stored fields.
QLineEdit* LineEdit(const TWinControl* c)
{
    return c->HandleAllocated() ? qobject_cast<QLineEdit*>(zvforms::ImplOf(c)->widget.data()) : nullptr;
}

} // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csFixedHeight;
    FTabStop = true;
    FColor = clWindow;
    SetBounds(0, 0, 121, 21);
}

// Converts byte by byte, so the length never changes and a caret position stays usable. The cast
// to unsigned char is needed because toupper and tolower are undefined for negative values.
AnsiString TCustomEdit::ApplyCase(const AnsiString& v) const
{
    AnsiString r = v;
    if (FCharCase == ecUpperCase)
        for (auto& c : r)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (FCharCase == ecLowerCase)
        for (auto& c : r)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

void TCustomEdit::SetText(const AnsiString& v)
{
    const AnsiString t = ApplyCase(v);
    // Cleared even when the text turns out to be the same: setting the text from the program
    // always counts as unmodified.
    FModified = false;
    if (t == FText)
        return;
    FText = t;
    // Keeps the stored caret inside the new text: a start of 10 becomes 3 when the text is now
    // "abc".
    FSelStart = static_cast<int>(std::min<size_t>(static_cast<size_t>(FSelStart), FText.size()));
    FSelLength = 0;
    CMTextChanged();
}

void TCustomEdit::CMTextChanged()
{
    // Only the text is new: the line edit takes it and repaints what it shows of it. Setting
    // up the whole control again (palette, font, frame) would repaint all of it every time.
    if (QLineEdit* e = LineEdit(this)) {
        FImpl->syncing = true;
        // The previous blocking state is remembered and put back, since the caller may have
        // blocked the signals already.
        const bool block = e->blockSignals(true);
        PushText();
        e->blockSignals(block);
        FImpl->syncing = false;
    } else {
        TWinControl::CMTextChanged();
    }
    // Runs after syncing is cleared, so an OnChange handler may set the text again.
    Change();
}

// Leaves the widget alone when it already shows FText, which keeps the user's caret and selection.
// Otherwise setText moves the caret to the end and drops the selection, so both are restored from
// the stored fields. With a start of 2, a length of 10 and a text of 5 characters, 3 are selected.
void TCustomEdit::PushText()
{
    QLineEdit* e = LineEdit(this);
    if (e && FromQString(e->text()) != FText) {
        e->setText(ToQString(FText));
        const int size = static_cast<int>(e->text().size()), start = std::min(FSelStart, size);
        // A selection made before the window existed (a box's text selected to be typed over).
        if (FSelLength > 0)
            e->setSelection(start, std::min(FSelLength, size - start));
        else
            e->setCursorPosition(start);
    }
}

void TCustomEdit::Change() { Guard([&] { FireEvent(OnChange, this); }, this); }

// The widget already holds this text, so it is only recorded and nothing is pushed back. Equal
// text fires no OnChange and leaves FModified as it was.
void TCustomEdit::UserTextChanged(const AnsiString& v)
{
    if (v == FText)
        return;
    FText = v;
    FModified = true;
    Change();
}

void TCustomEdit::SetMaxLength(int v)
{
    if (v == FMaxLength)
        return;
    // Negative lengths become 0, which SyncWidget treats as no limit of the control's own.
    FMaxLength = std::max(0, v);
    if (HandleAllocated())
        SyncWidget();
}

void TCustomEdit::SetReadOnly(bool v) { SetAndSync(FReadOnly, v); }

void TCustomEdit::SetPasswordChar(char v) { SetAndSync(FPasswordChar, v); }

void TCustomEdit::SetCharCase(TEditCharCase v)
{
    if (v == FCharCase)
        return;
    FCharCase = v;
    // Runs the present text through ApplyCase again. As with any SetText, this also clears
    // FModified.
    SetText(FText);
}

void TCustomEdit::SetBorderStyle(TBorderStyle v) { SetAndSync(FBorderStyle, v); }

void TCustomEdit::SetAlignment(TAlignment v) { SetAndSync(FAlignment, v); }

void TCustomEdit::SetTextMargins(int Left, int Right)
{
    if (Left == FMarginLeft && Right == FMarginRight)
        return;
    FMarginLeft = Left;
    FMarginRight = Right;
    if (HandleAllocated())
        SyncWidget();
}

int TCustomEdit::SelStart() const
{
    // QLineEdit reports a selection start of -1 when nothing is selected, so the caret position is
    // used then.
    if (QLineEdit* e = LineEdit(this))
        return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    return FSelStart;
}

void TCustomEdit::SetSelStart(int v)
{
    v = std::clamp(v, 0, static_cast<int>(FText.size()));
    FSelStart = v;
    // Moving the start always drops the selection, so a caller sets SelStart first and SelLength
    // after it.
    FSelLength = 0;
    if (QLineEdit* e = LineEdit(this)) {
        e->deselect();
        e->setCursorPosition(v);
    }
}

int TCustomEdit::SelLength() const
{
    if (QLineEdit* e = LineEdit(this))
        return static_cast<int>(e->selectedText().toUtf8().size());
    return FSelLength;
}

void TCustomEdit::SetSelLength(int v)
{
    const int start = SelStart();
    // The selection cannot run past the end: in "hello" with the start at 3, a length of 10
    // becomes 2.
    v = std::clamp(v, 0, static_cast<int>(FText.size()) - start);
    FSelStart = start;
    FSelLength = v;
    if (QLineEdit* e = LineEdit(this))
        e->setSelection(start, v);
}

namespace {
// Where the line edit starts drawing its text.
int TextInset(const QLineEdit* e)
{
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    return e->contentsRect().left() + e->textMargins().left() + frame + 2;
}
} // namespace

void TCustomEdit::SetTextMargins(const TRect& Margins)
{
    FTextMargins = Margins;
    if (QLineEdit* e = LineEdit(this))
        e->setTextMargins(Margins.Left, Margins.Top, Margins.Right, Margins.Bottom);
}

// Finds the caret position nearest to P; only P.x counts.
int TCustomEdit::CharFromPos(const TPoint& P) const
{
    if (QLineEdit* e = LineEdit(this))
        return e->cursorPositionAt(QPoint(P.x, P.y));
    // No window: by the widths of the characters in the control's font.
    const QFontMetrics fm(ToQFont(*Font()));
    const QString t = ToQString(FText);
    // A point left of a character's middle belongs before it, one to the right after it. With
    // characters 10 pixels wide the limits lie at 7, 17 and 27, so x = 16 gives 1. Past the last
    // character the result is the text's length.
    for (int i = 0; i < t.size(); ++i)
        if (P.x < 2 + fm.horizontalAdvance(t.left(i)) + fm.horizontalAdvance(t.at(i)) / 2)
            return i;
    return static_cast<int>(t.size());
}

TPoint TCustomEdit::PosFromChar(int Index) const
{
    const QLineEdit* e = LineEdit(this);
    const QFontMetrics fm = e ? e->fontMetrics() : QFontMetrics(ToQFont(*Font()));
    // The displayed text is measured, not the stored one: with a password echo or a mask the
    // widths on screen differ from those of FText.
    const QString t = e ? e->displayText() : ToQString(FText);
    Index = std::clamp(Index, 0, static_cast<int>(t.size()));
    // Without a window the text starts at 2, the same offset CharFromPos uses; the two must stay
    // in step.
    const int x = (e ? TextInset(e) : 2) + fm.horizontalAdvance(t.left(Index));
    // Centres the line vertically: a client height of 21 and a font height of 15 give 3. A font
    // taller than the control gives 0.
    const int y = std::max(0, (ClientHeight() - fm.height()) / 2);
    return TPoint(x, y);
}

AnsiString TCustomEdit::SelText() const
{
    const int s = SelStart(), l = SelLength();
    // substr throws when the start lies beyond the end, so that case is answered here.
    if (s >= static_cast<int>(FText.size()))
        return AnsiString();
    return FText.substr(static_cast<size_t>(s), static_cast<size_t>(l));
}

// Replaces the selection, or inserts at the caret when there is none, and leaves the caret behind
// the new text. In "hello" with start 1 and length 3, "X" gives "hXo" and a caret at 2.
void TCustomEdit::SetSelText(const AnsiString& v)
{
    const int s = SelStart(), l = SelLength();
    AnsiString t = FText;
    t.replace(static_cast<size_t>(std::min<int>(s, static_cast<int>(t.size()))), static_cast<size_t>(l), v);
    // SetText clears FModified, so the flag is saved and put back.
    const bool keepModified = FModified;
    SetText(t);
    FModified = keepModified;
    SetSelStart(s + static_cast<int>(v.size()));
}

void TCustomEdit::SelectAll()
{
    // Stored even without a window, so PushText can apply the selection once the widget gets its
    // text.
    FSelStart = 0;
    FSelLength = static_cast<int>(FText.size());
    if (QLineEdit* e = LineEdit(this))
        e->selectAll();
}

void TCustomEdit::ClearSelection() { SetSelText(""); }

void TCustomEdit::CopyToClipboard()
{
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(ToQString(SelText()));
}

void TCustomEdit::CutToClipboard()
{
    // Tested before copying, so a read-only edit leaves the clipboard unchanged as well.
    if (FReadOnly)
        return;
    CopyToClipboard();
    ClearSelection();
}

void TCustomEdit::SetTransparent(bool v) { SetAndSync(FTransparent, v); }

void TCustomEdit::PasteFromClipboard()
{
    if (FReadOnly || !QGuiApplication::clipboard())
        return;
    if (QLineEdit* e = LineEdit(this)) {
        e->paste(); // as the user's paste: length limit, mask and Modified apply
        return;
    }
    SetSelText(FromQString(QGuiApplication::clipboard()->text()));
}

void TCustomEdit::DoEnter()
{
    TWinControl::DoEnter();
    // A masked edit keeps its caret on entry instead of having everything selected.
    if (FAutoSelect && FEditMask.empty())
        SelectAll();
}

bool TCustomEdit::WantsKey(Word Key, TShiftState Shift) const
{
    // A one-line edit keeps the arrows; Tab, Enter and Esc belong to the form.
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN)
        return true;
    return TWinControl::WantsKey(Key, Shift);
}

void TCustomEdit::CreateWidget()
{
    QWidget* parent = FParent ? zvforms::ImplOf(FParent)->widget.data() : nullptr;
    auto* e = new EditWidget(this, parent);
    FImpl->widget = e;
    FImpl->native = true;
    e->setFocusPolicy(Qt::StrongFocus);
    // textEdited fires for the user's edits only, not for setText. Typing "c" after "AB" under
    // ecUpperCase arrives as "ABc", is written back as "ABC" and recorded once.
    QObject::connect(e, &QLineEdit::textEdited, e, [this, e](const QString& t) {
        if (!e->ctl || FImpl->syncing)
            return;
        AnsiString v = ApplyCase(FromQString(t));
        if (v != FromQString(t)) {
            // setText would leave the caret at the end, which would disturb typing in the middle
            // of the text.
            const int pos = e->cursorPosition();
            FImpl->syncing = true;
            e->setText(ToQString(v));
            e->setCursorPosition(pos);
            FImpl->syncing = false;
        }
        // Under a mask the widget decides what the text is, so it is read again after a possible
        // setText above.
        if (!FEditMask.empty())
            v = FromQString(e->text());
        UserTextChanged(v);
    });
}

void TCustomEdit::SyncWidget()
{
    QLineEdit* e = LineEdit(this);
    if (!e)
        return;
    FImpl->syncing = true;
    const bool block = e->blockSignals(true);
    // Mask and length limit are set before PushText, because the widget fits a text to them as it
    // is set.
    if (!FEditMask.empty())
        e->setInputMask(ToQString(ConvertEditMask(FEditMask)));
    else if (!e->inputMask().isEmpty())
        e->setInputMask(QString());
    // Setting the length again re-sets the text and loses the selection: only on a change.
    const int maxLength = FMaxLength > 0 ? FMaxLength : 32767;
    if (e->maxLength() != maxLength)
        e->setMaxLength(maxLength);
    PushText();
    e->setReadOnly(FReadOnly);
    e->setTextMargins(FTextMargins.Left, FTextMargins.Top, FTextMargins.Right, FTextMargins.Bottom);
    // The password character serves only as a switch: any non-zero value selects the toolkit's
    // password echo.
    e->setEchoMode(FPasswordChar ? QLineEdit::Password : QLineEdit::Normal);
    e->setFrame(FBorderStyle != bsNone);
    const Qt::Alignment h = FAlignment == taRightJustify ? Qt::AlignRight
                            : FAlignment == taCenter     ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
    e->setAlignment(h | Qt::AlignVCenter);
    e->setTextMargins(FMarginLeft, 0, FMarginRight, 0);
    ApplyPalette(this, e, FColor, FFont->Color());
    // Has to follow ApplyPalette, so that the transparent base replaces the colour set there.
    if (FTransparent) {
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, Qt::transparent);
        e->setPalette(pal);
    }
    // With its own base colour the line edit covers all of itself: the window under it need
    // not be painted first each time its text changes.
    e->setAttribute(Qt::WA_OpaquePaintEvent, !FTransparent);
    e->blockSignals(block);
    FImpl->syncing = false;
}

// ---------------------------------------------------------------- masks

AnsiString ConvertEditMask(const AnsiString& Mask)
{
    // Fields: the mask, whether literals are kept, the blank character.
    AnsiString m = Mask, blank = "_";
    const auto p1 = Mask.find(';');
    // The field after the first semicolon is passed over. The blank is the first character of the
    // third field, or "_" where that is missing or empty: "99;0" becomes "00;_".
    if (p1 != AnsiString::npos) {
        m = Mask.substr(0, p1);
        const auto p2 = Mask.find(';', p1 + 1);
        if (p2 != AnsiString::npos && p2 + 1 < Mask.size())
            blank = Mask.substr(p2 + 1, 1);
    }
    AnsiString out;
    for (size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        switch (c) {
        case '!': break; // blanks trimmed: the toolkit keeps its own
        // The two digit marks trade places: in the source mask 0 is a required digit and 9 an
        // optional one, while QLineEdit reads them the other way round. "!99/99/0000;1;_" becomes
        // "00/00/9999;_".
        case '0': out += '9'; break;
        case '9': out += '0'; break;
        case '#': out += '#'; break;
        case 'L': out += 'A'; break;
        case 'l': out += 'a'; break;
        case 'A': out += 'N'; break;
        case 'a': out += 'n'; break;
        case 'C': out += 'X'; break;
        case 'c': out += 'x'; break;
        case '>':
        case '<': out += c; break;
        case '\\':
            // An escaped character is copied with its backslash and skipped, so it is not
            // translated as a mask mark. A lone backslash at the end is dropped.
            if (i + 1 < m.size()) {
                out += '\\';
                out += m[++i];
            }
            break;
        default:
            // Literal characters the toolkit would read as mask characters are escaped.
            if (std::string("AaNnXx90Dd#HhBb><!{}[]").find(c) != std::string::npos)
                out += '\\';
            out += c;
            break;
        }
    }
    return out + ";" + blank;
}

void TMaskEdit::SetEditMask(const AnsiString& v) { SetAndSync(FEditMask, v); }

// With a window this is the text as displayed, including the mask's literals and blanks; without
// one it is just the stored text.
AnsiString TMaskEdit::EditText() const
{
    if (QLineEdit* e = LineEdit(this))
        return FromQString(e->displayText());
    return FText;
}
