/*
 * Carries text, rich text or a column index from a drag source to a drop target. A start function
 * wraps the data in a TSourceDataObject, converts it to the platform's form and runs the drag to
 * its end, reporting each step to the drop source. On the receiving side DragEnter probes the data
 * once and stores the verdict and the format bits; DragOver and Drop rely on that stored verdict.
 * The rich-text switch and the column format number are shared by the whole namespace.
 */
#include "components/grid/Ragdd.h"

#include <cstdint>
#include <cstring>

namespace Ragdd {

namespace {
bool GRTFAware = false;
// Filled in by the TEnumFormats constructor, so a probe must have been built before ColFormat()
// gives a usable number.
Word GColFormat = 0;

Word RichTextFormat() { return RegisterClipboardFormat("Rich Text Format"); }
Word ColumnFormat() { return RegisterClipboardFormat(kColumnFormatType); }

std::vector<Byte> IntBytes(int v)
{
    const auto u = static_cast<std::uint32_t>(v);
    // Lowest byte first, matching the order SomeInt reads: 258 becomes 2, 1, 0, 0, and -1 becomes
    // four bytes of 255.
    return {Byte(u), Byte(u >> 8), Byte(u >> 16), Byte(u >> 24)};
}
} // namespace

void SetRTFAware(bool Value) { GRTFAware = Value; }
bool RTFAware() { return GRTFAware; }
Word ColFormat() { return GColFormat; }

// ---------------------------------------------------------------- probe

TEnumFormats::TEnumFormats(TDataObjectBase* DataObject) : ::TEnumFormats(DataObject) { GColFormat = ColumnFormat(); }

int TEnumFormats::SomeInt(Word Format)
{
    std::vector<Byte> m;
    // Fewer than four bytes count as absent. A stored -1 gives the same result as no data, which
    // fits its use as "no column".
    if (!HasFormat(Format) || !GlobalHandle(m) || m.size() < 4)
        return -1;
    const std::uint32_t u = std::uint32_t(m[0]) | std::uint32_t(m[1]) << 8 | std::uint32_t(m[2]) << 16 |
                            std::uint32_t(m[3]) << 24;
    return static_cast<std::int32_t>(u);
}

// ---------------------------------------------------------------- source data

HRESULT TSourceEnumFormatEtc::Next(int Wanted, TFormatEtc* Out, int* Fetched)
{
    // The column format must stay last: Count() hides it by ending the list at 3. Without a
    // column, Next(2) from index 2 returns one entry, sets Fetched to 1 and answers S_FALSE.
    const Word formats[4] = {CF_TEXT, CF_UNICODETEXT, RichTextFormat(), ColumnFormat()};
    int n = 0;
    while (n < Wanted && FIndex < Count()) {
        Out[n] = TFormatEtc();
        Out[n++].cfFormat = formats[FIndex++];
    }
    if (Fetched)
        *Fetched = n;
    return n == Wanted ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(int Wanted)
{
    FIndex += Wanted;
    // Landing exactly on the end still succeeds; only going past it is cut back and reported. With
    // three formats and index 2, Skip(1) gives S_OK and Skip(2) gives S_FALSE, both ending at 3.
    if (FIndex > Count()) {
        FIndex = Count();
        return S_FALSE;
    }
    return S_OK;
}

HRESULT TSourceEnumFormatEtc::Reset()
{
    FIndex = 0;
    return S_OK;
}

std::unique_ptr<TEnumFormatEtcBase> TSourceEnumFormatEtc::Clone() const
{
    return std::make_unique<TSourceEnumFormatEtc>(FHasCol, FIndex);
}

HRESULT TSourceDataObject::EnumFormatEtc(int Direction, std::unique_ptr<TEnumFormatEtcBase>& Enum)
{
    if (Direction != DATADIR_GET) {
        Enum.reset();
        return E_NOTIMPL;
    }
    Enum = std::make_unique<TSourceEnumFormatEtc>(FCol != -1);
    return S_OK;
}

HRESULT TSourceDataObject::QueryGetData(const TFormatEtc& F)
{
    // The comparison is by equality, so a request that combines several medium flags is refused.
    if (F.dwAspect != DVASPECT_CONTENT || F.tymed != TYMED_HGLOBAL)
        return DV_E_FORMATETC;
    if ((F.cfFormat == CF_TEXT || F.cfFormat == CF_UNICODETEXT) && !FText.empty())
        return S_OK;
    if (F.cfFormat == RichTextFormat() && !FText.empty() && GRTFAware)
        return S_OK;
    if (F.cfFormat == ColumnFormat() && FCol != -1)
        return S_OK;
    return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(const TFormatEtc& F, std::vector<Byte>& Medium)
{
    Medium.clear();
    // This check also lets the final else below mean rich text, as no other format gets that far.
    if (QueryGetData(F) != S_OK)
        return DV_E_FORMATETC;
    if (F.cfFormat == CF_TEXT)
        Medium = ::ZeroedText(FText);
    else if (F.cfFormat == CF_UNICODETEXT)
        Medium = ::Utf16ZeroedText(FText);
    else if (F.cfFormat == ColumnFormat())
        Medium = IntBytes(FCol);
    else
        Medium = ::ZeroedText(FRTF);
    return S_OK;
}

TDragData TSourceDataObject::DragData() const
{
    TDragData d;
    // The text formats are offered even when the text is empty, as the format list says.
    d.HasText = true;
    d.Text = FText;
    if (GRTFAware && !FText.empty() && !FRTF.empty()) {
        d.HasRTF = true;
        d.RTF = FRTF;
    }
    if (FCol != -1)
        d.AppFormats[kColumnFormatType] = IntBytes(FCol);
    return d;
}

// ---------------------------------------------------------------- drop target

int TRAGDropTarget::DragEnter(const TDragData& Data, TShiftState Shift, const TPoint&)
{
    TDragDataObject d(Data);
    TEnumFormats probe(&d);
    const bool text = probe.HasText(), files = probe.HasFile(), rtf = probe.HasRTF(), col = probe.HasCol();
    // Rich text has no switch of its own: it needs both the namespace switch and AcceptText. A
    // single accepted format is enough to accept the whole drag.
    FAccept = (text && AcceptText) || (files && AcceptFiles) || (rtf && GRTFAware && AcceptText) || (col && AcceptCols);
    FFormats = (text ? FormatBit(dfText) : 0) | (files ? FormatBit(dfFile) : 0) | (rtf ? FormatBit(dfRTF) : 0) |
               (col ? FormatBit(dfCol) : 0);
    const int effect = FAccept ? StandardEffect(Shift) : DROPEFFECT_NONE;
    // Called after the verdict and format bits are stored, so an override can already read
    // Accepted() and DropFormats().
    DragMouseEnter();
    return effect;
}

int TRAGDropTarget::DragOver(TShiftState Shift, const TPoint& P)
{
    const int effect = FAccept ? StandardEffect(Shift) : DROPEFFECT_NONE;
    bool allowed = effect != DROPEFFECT_NONE;
    // An override may clear allowed to refuse this spot, but setting it cannot force a drop: the
    // effect stays DROPEFFECT_NONE when entry was refused.
    DragMouseMove(P, allowed, FFormats);
    return allowed ? effect : DROPEFFECT_NONE;
}

int TRAGDropTarget::Drop(const TDragData& Data, TShiftState Shift, const TPoint& P)
{
    if (!FAccept)
        return DROPEFFECT_NONE;
    TDragDataObject d(Data);
    TEnumFormats probe(&d);
    // One of column, rich text and plain text is delivered, in that order of preference, so a drag
    // offering both text forms is not inserted twice. Files are handled separately and may follow.
    if (probe.HasCol())
        DropCol(P, probe.Col());
    else if (GRTFAware && probe.HasRTF())
        DropRTF(P, probe.RTF());
    else if (probe.HasText())
        DropText(P, probe.Text());
    TStrings* files = nullptr;
    if (probe.SomeFiles(files))
        DropFiles(P, files);
    return StandardEffect(Shift);
}

// ---------------------------------------------------------------- drop source

HRESULT TRAGDropSource::QueryContinueDrag(bool EscapePressed, int KeyState)
{
    QueryDrag();
    return TAEDropSource::QueryContinueDrag(EscapePressed, KeyState);
}

HRESULT TRAGDropSource::GiveFeedback(int Effect)
{
    // The base class handles the effect first, so CurrentEffect runs after its state is up to
    // date.
    const HRESULT r = TAEDropSource::GiveFeedback(Effect);
    CurrentEffect(Effect);
    return r;
}

namespace {
HRESULT RunDrag(TControl* Source, TRAGDropSource* DropSource, const TSourceDataObject& Data, int AllowedEffects,
                int& Effect)
{
    // Stands in when the caller passes no drop source, so the steps below need no null checks. It
    // lives on this stack frame, and the callback holds a pointer to it during the drag.
    TRAGDropSource fallback;
    TRAGDropSource* s = DropSource ? DropSource : &fallback;
    // Asked at each step of the drag; the platform's drag itself ends it on release or Escape.
    Effect = DoDragDrop(Source, Data.DragData(), AllowedEffects, [s] { s->QueryContinueDrag(false, MK_LBUTTON); });
    // The platform's drag reports the final effect; none means no target took the drop.
    s->GiveFeedback(Effect);
    return s->NoEffect() ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
}
} // namespace

HRESULT StartTextDoDragDrop(TControl* Source, TRAGDropSource* DropSource, const AnsiString& Text,
                            const AnsiString& RTF, int AllowedEffects, int& Effect)
{
    return RunDrag(Source, DropSource, TSourceDataObject(Text, RTF, -1), AllowedEffects, Effect);
}

HRESULT StartColDoDragDrop(TControl* Source, TRAGDropSource* DropSource, int Col, int AllowedEffects, int& Effect)
{
    // The empty text makes QueryGetData refuse the text formats, leaving the column as the one
    // format it grants.
    return RunDrag(Source, DropSource, TSourceDataObject("", "", Col), AllowedEffects, Effect);
}

} // namespace Ragdd
