#include "platform/forms/Memo.h"

#include <algorithm>
#include <optional>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/core/StringUtils.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/RefreshedText_p.h"

using namespace zvqt;
using namespace zvforms;

namespace {

using MemoWidget = NativeWidget<QPlainTextEdit>;

QPlainTextEdit* TextEdit(const TWinControl* c)
{
    return c->HandleAllocated() ? qobject_cast<QPlainTextEdit*>(zvforms::ImplOf(c)->widget.data()) : nullptr;
}

// Where characters From and To of block B's only line start on the viewport, where the line
// ends, and the band of the viewport it lies in; nothing when the block is not one laid-out
// line.
struct TLinePlaces {
    int From = 0, To = 0, End = 0;
    int Top = 0, Bottom = 0;
};

std::optional<TLinePlaces> PlacesOf(QPlainTextEdit* e, const QTextBlock& b, int From, int To)
{
    // The line's start on the viewport (laying the line out when it is not), then places
    // along it: cheaper than a cursor moved to each place, which works out more than its x.
    const QRect start = e->cursorRect(QTextCursor(b));
    const QTextLayout* l = b.layout();
    if (!l || l->lineCount() != 1)
        return std::nullopt;
    const QTextLine line = l->lineAt(0);
    const qreal x0 = line.cursorToX(0);
    auto at = [&](int Pos) { return start.left() + qRound(line.cursorToX(Pos) - x0); };
    return TLinePlaces{at(From), at(To), at(b.length() - 1), start.top(), start.bottom()};
}

// Replaces the text of block B. A line whose other lines stay where they are repaints only
// from its first changed character to its last, or to its end when the characters after
// them moved: a reply refreshed many times a second mostly changes a few digits.
void ReplaceLine(QPlainTextEdit* e, QTextBlock b, const QString& Text)
{
    QWidget* view = e->viewport();
    const QString before = b.text();
    const auto [same, tail] = UnchangedEnds(before, Text);
    // The caret and a selection are drawn over the text and move with it: those lines repaint
    // whole, as does a line that is not on the screen, and one that a right-to-left script
    // (all of them lie from U+0590 on) can reorder.
    auto leftToRight = [](const QString& S) {
        return std::all_of(S.begin(), S.end(), [](QChar c) { return c.unicode() < 0x0590; });
    };
    std::optional<TLinePlaces> was;
    if (view->isVisible() && !e->hasFocus() && !e->textCursor().hasSelection() && e->extraSelections().isEmpty() &&
        e->horizontalScrollBar()->value() == 0 && leftToRight(before) && leftToRight(Text))
        was = PlacesOf(e, b, same, static_cast<int>(before.size()) - tail);
    // While the text changes the viewport takes no repaint: the editor asks for the whole line.
    if (was)
        view->setAttribute(Qt::WA_UpdatesDisabled, true);
    // In one edit block the cursor leaves the line's layout to the paint that follows instead
    // of laying it out once for the selection and again for the insertion.
    QTextCursor c(b);
    c.beginEditBlock();
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(Text);
    c.endEditBlock();
    // A line refreshed this often keeps its shaped glyphs from layout to paint instead of
    // shaping its text a second time for every paint.
    if (QTextLayout* l = b.layout())
        l->setCacheEnabled(true);
    if (!was)
        return;
    view->setAttribute(Qt::WA_UpdatesDisabled, false);
    const std::optional<TLinePlaces> now = PlacesOf(e, b, same, static_cast<int>(Text.size()) - tail);
    if (!now || now->Top != was->Top || now->Bottom != was->Bottom) {
        view->update();
        return;
    }
    const int left = std::min(was->From, now->From);
    const int right = was->To == now->To ? was->To : std::max(was->End, now->End);
    const int reach = GlyphReach(e->fontMetrics());
    view->update(QRect(QPoint(left - reach, was->Top), QPoint(right + reach, was->Bottom)));
}

// Puts the lines into the document by replacing only the lines that differ, when their
// number stays: a display that refreshes a line many times a second then lays out and
// repaints that line, not the whole document. False (nothing done) otherwise.
bool ReplaceChangedLines(QPlainTextEdit* e, const std::vector<AnsiString>& lines)
{
    QTextDocument* doc = e->document();
    if (lines.empty() || doc->blockCount() != static_cast<int>(lines.size()))
        return false;
    // A text set by the program is no step the user can undo (setPlainText clears it too).
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextBlock b = doc->firstBlock();
    for (const AnsiString& line : lines) {
        const QString text = ToQString(line);
        if (b.text() != text)
            ReplaceLine(e, b, text);
        b = b.next();
    }
    doc->setUndoRedoEnabled(undo);
    return true;
}

} // namespace

// ---------------------------------------------------------------- TMemoStrings

AnsiString TMemoStrings::Get(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        Error("List index out of bounds (%d)", Index);
    return FMemo->FLineData[static_cast<size_t>(Index)];
}

int TMemoStrings::GetCount() const { return static_cast<int>(FMemo->FLineData.size()); }

int TMemoStrings::Add(const AnsiString& S)
{
    // Text with line breaks becomes several lines, as in the edit control.
    const int index = GetCount();
    Insert(index, S);
    return index;
}

void TMemoStrings::Insert(int Index, const AnsiString& S)
{
    if (Index < 0 || Index > GetCount())
        Error("List index out of bounds (%d)", Index);
    auto parts = SplitTextLines(S);
    if (parts.empty())
        parts.push_back("");
    auto& d = FMemo->FLineData;
    const bool atEnd = Index == GetCount() && parts.size() == 1;
    d.insert(d.begin() + Index, parts.begin(), parts.end());
    FMemo->LinesChanged(atEnd);
}

void TMemoStrings::Delete(int Index)
{
    if (Index < 0 || Index >= GetCount())
        Error("List index out of bounds (%d)", Index);
    FMemo->FLineData.erase(FMemo->FLineData.begin() + Index);
    FMemo->LinesChanged(false);
}

void TMemoStrings::Clear()
{
    if (FMemo->FLineData.empty())
        return;
    FMemo->FLineData.clear();
    FMemo->LinesChanged(false);
}

void TMemoStrings::Put(int Index, const AnsiString& S)
{
    if (Index < 0 || Index >= GetCount())
        Error("List index out of bounds (%d)", Index);
    FMemo->FLineData[static_cast<size_t>(Index)] = S;
    FMemo->LinesChanged(false);
}

void TMemoStrings::SetText(const AnsiString& Value)
{
    FMemo->FLineData = SplitTextLines(Value);
    FMemo->LinesChanged(false);
}

void TMemoStrings::SetUpdateState(bool Updating)
{
    if (Updating) {
        ++FMemo->FLinesUpdating;
    } else if (--FMemo->FLinesUpdating == 0 && FMemo->FLinesDirty) {
        FMemo->FLinesDirty = false;
        FMemo->LinesChanged(false);
    }
}

// ---------------------------------------------------------------- TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this))
{
    FControlStyle &= ~csFixedHeight;
    FAutoSelect = false;
    SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

AnsiString TCustomMemo::Text() const
{
    AnsiString t;
    for (size_t i = 0; i < FLineData.size(); ++i) {
        if (i)
            t += "\r\n";
        t += FLineData[i];
    }
    return t;
}

void TCustomMemo::SetText(const AnsiString& v)
{
    FModified = false;
    if (v == Text())
        return;
    FLineData = SplitTextLines(v);
    if (!v.empty() && (v.back() == '\n' || v.back() == '\r'))
        FLineData.push_back("");
    LinesChanged(false);
}

void TCustomMemo::LinesChanged(bool appendedOne)
{
    if (FLinesUpdating > 0) {
        FLinesDirty = true;
        return;
    }
    FText = Text();
    if (QPlainTextEdit* e = TextEdit(this)) {
        FImpl->syncing = true;
        const bool block = e->blockSignals(true);
        if (appendedOne && !FLineData.empty() && e->document()->blockCount() == static_cast<int>(FLineData.size()) - 1
            && !e->toPlainText().isEmpty())
            e->appendPlainText(ToQString(FLineData.back()));
        else if (!ReplaceChangedLines(e, FLineData))
            e->setPlainText(ToQString(FText));
        e->blockSignals(block);
        FImpl->syncing = false;
    }
    Change();
}

void TCustomMemo::UserLinesChanged(const AnsiString& Text)
{
    FLineData = SplitTextLines(Text);
    if (!Text.empty() && Text.back() == '\n')
        FLineData.push_back("");
    FText = this->Text();
    FModified = true;
    Change();
}

void TCustomMemo::SetScrollBars(TScrollStyle v) { SetAndSync(FScrollBars, v); }

void TCustomMemo::SetWordWrap(bool v) { SetAndSync(FWordWrap, v); }

TPoint TCustomMemo::CaretPos() const
{
    if (QPlainTextEdit* e = TextEdit(this)) {
        const QTextCursor c = e->textCursor();
        return TPoint(c.positionInBlock(), c.blockNumber());
    }
    return TPoint(0, 0);
}

bool TCustomMemo::WantsKey(Word Key, TShiftState Shift) const
{
    if (Key == VK_RETURN)
        return FWantReturns;
    if (Key == VK_TAB)
        return FWantTabs;
    return TCustomEdit::WantsKey(Key, Shift);
}

void TCustomMemo::CreateWidget()
{
    QWidget* parent = FParent ? zvforms::ImplOf(FParent)->widget.data() : nullptr;
    auto* e = new MemoWidget(this, parent);
    FImpl->widget = e;
    FImpl->native = true;
    e->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, e] {
        if (!e->ctl || FImpl->syncing)
            return;
        UserLinesChanged(FromQString(e->toPlainText()));
    });
}

void TCustomMemo::SyncWidget()
{
    QPlainTextEdit* e = TextEdit(this);
    if (!e)
        return;
    FImpl->syncing = true;
    const bool block = e->blockSignals(true);
    if (FromQString(e->toPlainText()) != Text().substr(0) && e->toPlainText() != ToQString(Text()))
        e->setPlainText(ToQString(Text()));
    e->setReadOnly(FReadOnly);
    e->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    e->setVerticalScrollBarPolicy(FScrollBars == ssVertical || FScrollBars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                       : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(FScrollBars == ssHorizontal || FScrollBars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                         : Qt::ScrollBarAlwaysOff);
    e->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    e->setTabChangesFocus(!FWantTabs);
    ApplyPalette(this, e, FColor, FFont->Color());
    e->blockSignals(block);
    FImpl->syncing = false;
}
