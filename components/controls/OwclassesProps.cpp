/*
 * Holds settings and lists behind owner-drawn controls and lets their owners hear of changes.
 * Setters store a value and report through Changed or the base's Set; Assign copies from an object
 * of the same class, mostly between BeginUpdate and EndUpdate. A collection and its items are tied
 * from both sides: an item joins and leaves through SetCollection, and its destructor takes it
 * out. The bitmap list owns copies, and loading runs from LoadFromFile or ReadData through
 * LoadFromStream to ReadBitmapRecord, one record at a time.
 */
#include "components/controls/OwclassesProps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/core/List.h"
#include "platform/core/Streams.h"
#include "platform/graphics/Canvas.h"

// ---------------------------------------------------------------- palette

void TOwPalette::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TOwPalette*>(Source);
    // The cast gives null for another class and for a null Source; both cases are left to the base
    // class.
    if (!s)
        return TOwPersistent::Assign(Source);
    BeginUpdate();
    SetLow(s->FLow);
    SetHigh(s->FHigh);
    EndUpdate();
}

void TOwPalette::ToBMP(TBitmap* Bitmap, TColor DarkColor, TColor LightColor) const
{
    TCanvas* c = Bitmap->Canvas();
    // System colours such as clBtnFace are symbolic values, not pixel values, so all four are
    // resolved to RGB before they are compared or written.
    const TColor dark = ColorToRGB(DarkColor), light = ColorToRGB(LightColor);
    const TColor low = ColorToRGB(FLow), high = ColorToRGB(FHigh);
    for (int y = 0; y < Bitmap->Height(); ++y)
        for (int x = 0; x < Bitmap->Width(); ++x) {
            // Judged on the pixel as it was, so the second colour never catches the first's result.
            const TColor p = c->Pixels(x, y);
            // Pixels of neither colour stay as they are. If both arguments resolve to the same RGB
            // value, the first test wins and the matches become Low.
            if (p == dark)
                c->SetPixels(x, y, low);
            else if (p == light)
                c->SetPixels(x, y, high);
        }
}

// ---------------------------------------------------------------- range with position

void TOwMinMax::SetMinValue(int v)
{
    // A minimum at or above the maximum is ignored, not clamped, so an accepted call leaves
    // FMinValue below FMaxValue.
    if (v == FMinValue || v >= FMaxValue)
        return;
    FMinValue = v;
    // The position has to stay in the range: with 0..100 at position 10, a new minimum of 20 moves
    // it to 20. SetPosition clamps against FMinValue, so that field must be stored first.
    if (FPosition < v)
        SetPosition(v);
    else
        Changed();
}

void TOwMinMax::SetMaxValue(int v)
{
    // Mirrors SetMinValue: for 0..100 at position 80, a new maximum of 50 pulls the position to
    // 50, while a maximum of 0 is refused.
    if (v == FMaxValue || v <= FMinValue)
        return;
    FMaxValue = v;
    if (FPosition > v)
        SetPosition(v);
    else
        Changed();
}

void TOwMinMax::SetPosition(int v)
{
    // Out-of-range values go to the nearer end instead of being refused.
    v = std::clamp(v, FMinValue, FMaxValue);
    Set(FPosition, v);
}

void TOwMinMax::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TOwMinMax*>(Source);
    if (!s)
        return TOwPersistent::Assign(Source);
    // Set one by one, a source range beside the current one would be refused in part.
    if (s->FMinValue == FMinValue && s->FMaxValue == FMaxValue && s->FPosition == FPosition)
        return;
    // With 0..100 here and 200..300 in the source, SetMinValue(200) would return at once because
    // 200 is not below 100; writing the fields directly avoids that.
    FMinValue = s->FMinValue;
    FMaxValue = s->FMaxValue;
    FPosition = s->FPosition;
    Changed();
}

// ---------------------------------------------------------------- 3D text

void TOwFont3D::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TOwFont3D*>(Source);
    if (!s)
        return TOwPersistent::Assign(Source);
    BeginUpdate();
    SetStyle(s->FStyle);
    SetHighlightColor(s->FHighlightColor);
    SetShadowColor(s->FShadowColor);
    SetHighlightDepth(s->FHighlightDepth);
    SetShadowDepth(s->FShadowDepth);
    EndUpdate();
}

void TOwFont3D::Paint(TCanvas* Canvas, const TRect& Rect, const AnsiString& Text, unsigned Format) const
{
    // With a clear brush the text background is not filled, so a later copy does not wipe out the
    // one beneath it.
    Canvas->Brush()->SetStyle(bsClear);
    const TColor own = Canvas->Font()->Color();
    // Draws one copy shifted by d on both axes, right and down when positive, left and up when
    // negative: 10,10,50,30 with d = -1 becomes 9,9,49,29.
    auto copy = [&](TColor color, int d) {
        Canvas->Font()->SetColor(color);
        TRect r(Rect.Left + d, Rect.Top + d, Rect.Right + d, Rect.Bottom + d);
        Canvas->DrawText(Text, r, Format);
    };
    switch (FStyle) {
    case f3dRaised:
        copy(FShadowColor, FShadowDepth);
        copy(FHighlightColor, -FHighlightDepth);
        break;
    // Sunken swaps the two directions of raised, but each colour keeps its own depth.
    case f3dSunken:
        copy(FHighlightColor, FHighlightDepth);
        copy(FShadowColor, -FShadowDepth);
        break;
    case f3dShadow:
        copy(FShadowColor, FShadowDepth);
        break;
    case f3dNone:
        break;
    }
    // The text itself comes last and unshifted, so it covers the copies, and the font gets its
    // colour back.
    Canvas->Font()->SetColor(own);
    TRect r = Rect;
    Canvas->DrawText(Text, r, Format);
}

// ---------------------------------------------------------------- glyph strip

TOwGlyphs::TOwGlyphs() : FBitmap(std::make_unique<TBitmap>()) {}

TOwGlyphs::~TOwGlyphs() = default;

void TOwGlyphs::SetBitmap(TBitmap* v)
{
    // The picture is copied into the bitmap made by the constructor, so the pointer returned by
    // Bitmap() stays the same.
    FBitmap->Assign(v);
    Changed();
}

// Keeps the count within 1..4: 0 becomes 1 and 9 becomes 4.
void TOwGlyphs::SetNumGlyphs(int v) { Set(FNumGlyphs, std::clamp(v, 1, 4)); }

void TOwGlyphs::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TOwGlyphs*>(Source);
    if (!s)
        return TOwPersistent::Assign(Source);
    BeginUpdate();
    SetBitmap(s->FBitmap.get());
    SetNumGlyphs(s->FNumGlyphs);
    EndUpdate();
}

// ---------------------------------------------------------------- rectangle

void TOwRect::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The single-value setters in the header end here too, so this one test keeps unchanged values
    // from being reported.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    Changed();
}

void TOwRect::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TOwRect*>(Source);
    if (!s)
        return TOwPersistent::Assign(Source);
    BeginUpdate();
    SetLeft(s->FLeft);
    SetTop(s->FTop);
    SetWidth(s->FWidth);
    SetHeight(s->FHeight);
    EndUpdate();
}

// ---------------------------------------------------------------- integer list

namespace {
constexpr int kMaxIntListSize = 134217727;
}

int TOwIntList::Add(int Value)
{
    // The size of FItems is the capacity and FCount the part in use; growing when they meet
    // ensures that the slot written next exists.
    if (FCount == Capacity())
        Grow();
    FItems[static_cast<size_t>(FCount)] = Value;
    return FCount++;
}

void TOwIntList::Delete(int Index)
{
    if (Index < 0 || Index >= FCount)
        throw Exception("TOwIntList index out of bounds");
    --FCount;
    // FCount is already lowered, so FCount + 1 is the old end. Deleting index 1 of 4 items copies
    // slots 2 and 3 onto 1 and 2; the capacity stays.
    std::copy(FItems.begin() + Index + 1, FItems.begin() + FCount + 1, FItems.begin() + Index);
}

void TOwIntList::SetCount(int v)
{
    if (v < 0 || v > kMaxIntListSize)
        throw Exception("TOwIntList Count overrun");
    if (v > Capacity())
        SetCapacity(v);
    // Slots past the old count may hold leftovers from Delete or from a larger count, so those
    // coming into use are zeroed.
    if (v > FCount)
        std::fill(FItems.begin() + FCount, FItems.begin() + v, 0);
    FCount = v;
}

void TOwIntList::SetCapacity(int v)
{
    if (v < FCount || v > kMaxIntListSize)
        throw Exception("TOwIntList Capacity overrun");
    if (v != Capacity()) {
        FItems.resize(static_cast<size_t>(v));
        FItems.shrink_to_fit();
    }
}

void TOwIntList::Grow()
{
    const int c = Capacity();
    // The step depends on the size: an empty list grows to 4, 8, 12, 28, 44, 60 and 76, then by a
    // quarter, so 76 becomes 95.
    SetCapacity(c + (c > 64 ? c / 4 : c > 8 ? 16 : 4));
}

void TOwIntList::Clear()
{
    // The count must drop first, or SetCapacity(0) would throw for a list that still has items.
    FCount = 0;
    SetCapacity(0);
}

// ---------------------------------------------------------------- collection

TOwCollectionItem::TOwCollectionItem(TOwCollection* Collection) { SetCollection(Collection); }

TOwCollectionItem::~TOwCollectionItem() { SetCollection(nullptr); }

void TOwCollectionItem::SetCollection(TOwCollection* Value)
{
    if (Value == FCollection)
        return;
    // RemoveItem resets FCollection and InsertItem sets it to the new owner, so an item belongs to
    // one collection at most.
    if (FCollection)
        FCollection->RemoveItem(this);
    if (Value)
        Value->InsertItem(this);
}

void TOwCollectionItem::Changed(bool AllItems)
{
    // A null argument to Update stands for the whole collection. While the counter is raised
    // nothing is sent.
    if (FCollection && FCollection->FUpdateCount == 0)
        FCollection->Update(AllItems ? nullptr : this);
}

// Starting at 1, the counter goes to 2 and back to 1 inside Clear, so it does not reach the zero
// at which Changed calls Update.
TOwCollection::~TOwCollection()
{
    FUpdateCount = 1; // no updates while dying
    Clear();
}

TOwCollectionItem* TOwCollection::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        ListIndexError(Index);
    return FItems[static_cast<size_t>(Index)];
}

void TOwCollection::EndUpdate()
{
    // In nested blocks only the outermost call brings the counter to zero and reports, once, for
    // the whole collection.
    --FUpdateCount;
    Changed();
}

void TOwCollection::Changed()
{
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TOwCollection::Clear()
{
    if (FItems.empty())
        return;
    BeginUpdate();
    try {
        // The loop ends because each deletion shortens FItems: the item's destructor calls
        // SetCollection(nullptr), which leads to RemoveItem.
        while (!FItems.empty())
            delete FItems.back(); // its destructor takes it out
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TOwCollection::InsertItem(TOwCollectionItem* Item)
{
    FItems.push_back(Item);
    Item->FIndex = Count() - 1;
    Item->FCollection = this;
}

void TOwCollection::RemoveItem(TOwCollectionItem* Item)
{
    // Only unlinks the item; it is not freed here.
    FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
    Item->FCollection = nullptr;
}

// ---------------------------------------------------------------- bitmap list

namespace {
constexpr char kMagic[4] = {'b', 'T', '5', '\0'};
constexpr int kBmpFileHeader = 14, kBmpInfoHeader = 40;

[[noreturn]] void InvalidFormat() { throw Exception("Invalid file format"); }
} // namespace

void ReadBitmapRecord(TStream* Stream, TBitmap* Bitmap)
{
    // One BMP file: its file header's size field says how many bytes it takes.
    std::vector<Byte> record(kBmpFileHeader);
    Stream->ReadBuffer(record.data(), kBmpFileHeader);
    std::uint32_t size = 0;
    std::memcpy(&size, record.data() + 2, 4);
    // The size includes the 14 header bytes already read, hence their addition to what is left: a
    // size of 1000 needs 986 more bytes. Testing before the resize keeps a false size from
    // allocating more than the stream can fill.
    if (record[0] != 'B' || record[1] != 'M' || size < kBmpFileHeader + kBmpInfoHeader
        || size > static_cast<std::uint64_t>(Stream->Size() - Stream->Position()) + kBmpFileHeader)
        throw EInvalidGraphic("Bitmap image is not valid");
    record.resize(size);
    Stream->ReadBuffer(record.data() + kBmpFileHeader, static_cast<int>(size) - kBmpFileHeader);
    Bitmap->LoadFromData(record);
}

TOwBitmaps::TOwBitmaps() = default;

TOwBitmaps::~TOwBitmaps()
{
    OnChange = nullptr;
    FBitmaps.clear();
}

void TOwBitmaps::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        ListIndexError(Index);
}

TBitmap* TOwBitmaps::Bitmaps(int Index) const
{
    CheckIndex(Index);
    return FBitmaps[static_cast<size_t>(Index)].get();
}

void TOwBitmaps::SetBitmap(int Index, TBitmap* Bitmap)
{
    CheckIndex(Index);
    FBitmaps[static_cast<size_t>(Index)]->Assign(Bitmap);
    Changed();
}

int TOwBitmaps::Add(TBitmap* Bitmap)
{
    // The copy is finished before the list is touched, so a failing Assign leaves the list as it
    // was.
    auto b = std::make_unique<TBitmap>();
    b->Assign(Bitmap);
    FBitmaps.push_back(std::move(b));
    Changed();
    return Count() - 1;
}

void TOwBitmaps::Insert(int Index, TBitmap* Bitmap)
{
    // Index may equal Count(), which appends; CheckIndex would refuse that.
    if (Index < 0 || Index > Count())
        ListIndexError(Index);
    auto b = std::make_unique<TBitmap>();
    b->Assign(Bitmap);
    FBitmaps.insert(FBitmaps.begin() + Index, std::move(b));
    Changed();
}

void TOwBitmaps::Delete(int Index)
{
    CheckIndex(Index);
    FBitmaps.erase(FBitmaps.begin() + Index);
    Changed();
}

void TOwBitmaps::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    // Only the pointers trade places, so a bitmap obtained earlier from Bitmaps() stays valid at
    // its new index.
    std::swap(FBitmaps[static_cast<size_t>(Index1)], FBitmaps[static_cast<size_t>(Index2)]);
    Changed();
}

void TOwBitmaps::Move(int CurIndex, int NewIndex)
{
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    // NewIndex is the final position, counted after the removal: in A B C D, moving 0 to 2 gives B
    // C A D.
    auto b = std::move(FBitmaps[static_cast<size_t>(CurIndex)]);
    FBitmaps.erase(FBitmaps.begin() + CurIndex);
    FBitmaps.insert(FBitmaps.begin() + NewIndex, std::move(b));
    Changed();
}

int TOwBitmaps::IndexOf(const TBitmap* Bitmap) const
{
    // Compares addresses, not pictures, so a bitmap that was passed to Add is not found; its copy
    // in the list is.
    for (int i = 0; i < Count(); ++i)
        if (FBitmaps[static_cast<size_t>(i)].get() == Bitmap)
            return i;
    return -1;
}

void TOwBitmaps::Clear()
{
    BeginUpdate();
    FBitmaps.clear();
    EndUpdate();
    Changed();
}

void TOwBitmaps::Assign(TPersistent* Source)
{
    if (!Source) {
        Clear();
        return;
    }
    auto* s = dynamic_cast<TOwBitmaps*>(Source);
    if (!s)
        return; // another class: ignored
    BeginUpdate();
    Clear();
    for (const auto& b : s->FBitmaps)
        Add(b.get());
    EndUpdate();
}

void TOwBitmaps::LoadFromStream(TStream* Stream)
{
    // The header must be there in full, and the count must fit in what follows.
    const Int64 left = Stream->Size() - Stream->Position();
    if (left < 8)
        InvalidFormat();
    char magic[4];
    std::int32_t n = 0;
    Stream->ReadBuffer(magic, 4);
    if (std::memcmp(magic, kMagic, 4) != 0)
        InvalidFormat();
    Stream->ReadBuffer(&n, 4);
    // An empty list is saved with a count of 0, so this is a valid end and not a format error.
    if (n <= 0)
        return;
    // A record takes at least 54 bytes, so a count of 10 needs 540 after the 8-byte header. The
    // product is formed in 64 bits because a large count would overflow 32.
    if (static_cast<Int64>(n) * (kBmpFileHeader + kBmpInfoHeader) > left - 8)
        InvalidFormat();
    for (int i = 0; i < n; ++i) {
        TBitmap scratch;
        ReadBitmapRecord(Stream, &scratch);
        Add(&scratch);
    }
}

void TOwBitmaps::SaveToStream(TStream* Stream)
{
    Stream->WriteBuffer(kMagic, 4);
    const std::int32_t n = Count();
    Stream->WriteBuffer(&n, 4);
    for (const auto& b : FBitmaps)
        b->SaveToStream(Stream);
}

void TOwBitmaps::LoadFromFile(const AnsiString& FileName)
{
    TFileStream f(FileName, fmOpenRead);
    BeginUpdate();
    try {
        // The list is not cleared first, so the file's bitmaps are added after those present.
        LoadFromStream(&f);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TOwBitmaps::SaveToFile(const AnsiString& FileName)
{
    // The whole stream is built in memory first, so an error while saving a bitmap leaves the file
    // untouched.
    TMemoryStream m;
    SaveToStream(&m);
    m.SaveToFile(FileName);
}

void TOwBitmaps::ReadData(TStream* Stream)
{
    BeginUpdate();
    try {
        // The old bitmaps go before reading starts; a failed read does not bring them back.
        Clear();
        LoadFromStream(Stream);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TOwBitmaps::WriteData(TStream* Stream)
{
    BeginUpdate();
    SaveToStream(Stream);
    EndUpdate();
}
