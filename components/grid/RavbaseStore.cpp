/*
 * Packs a row's texts into one malloc'd block, keeps the rows in a ring, and puts a cell store
 * with an undo journal on top. Reads find a cell by walking length prefixes, helped by a cursor
 * shared per thread. Writes go in place where the bytes allow it and otherwise rebuild the row's
 * block. The store checks row numbers, grows on demand and saves old content to the journal before
 * it delegates to the row. Text views point into a row's block, so they last until that row's
 * texts are next written or freed.
 */
#include "components/grid/RavbaseStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

#include "components/grid/RavbaseCellProperties.h"

namespace {

// Bytes PutVar will write for v at seven bits a byte: 127 takes one, 128 takes two, 16384 takes
// three. The two must agree, since blocks are sized with this before they are filled.
size_t VarSize(size_t v)
{
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// Low seven bits go first, and the high bit says that more follow: 300 becomes AC 02 in hex.
// Returns the byte after the number, so calls can be nested to write several in a row.
unsigned char* PutVar(unsigned char* p, size_t v)
{
    while (v >= 0x80) {
        *p++ = static_cast<unsigned char>(v | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<unsigned char>(v);
    return p;
}

// Undoes PutVar: AC 02 gives 44 + (2 << 7) = 300. The number's end is read from the bytes
// themselves, so p has to stand at the start of a number PutVar wrote.
const unsigned char* GetVar(const unsigned char* p, size_t& v)
{
    v = 0;
    int shift = 0;
    while (*p & 0x80) {
        v |= size_t(*p++ & 0x7F) << shift;
        shift += 7;
    }
    v |= size_t(*p++) << shift;
    return p;
}

// Where the cell last looked up in a block starts: rows are filled, reloaded and saved cell
// by cell from left to right, and a look-up further right starts there, not at the first cell.
// Whatever frees, moves or lays a block out anew forgets it. A grid lives on one thread.
struct TCellCursor {
    const unsigned char* Block = nullptr;
    size_t Col = 0;
    size_t Offset = 0;
};
thread_local TCellCursor gCursor;

// Has to run before a block is freed or reallocated: malloc may hand the same address to another
// row, and a stale cursor would then match it and point into the middle of a cell.
void ForgetCursor(const unsigned char* Block)
{
    if (gCursor.Block == Block)
        gCursor.Block = nullptr;
}

// Cell Col's length prefix in Block, whose first cell is at First (Col below its count).
const unsigned char* CellAt(const unsigned char* Block, const unsigned char* First, size_t Col)
{
    const unsigned char* p = First;
    size_t c = 0;
    // Prefixes can be followed forwards only, so a cursor to the right of Col is no help and the
    // walk begins at the first cell.
    if (gCursor.Block == Block && gCursor.Col <= Col) {
        p = Block + gCursor.Offset;
        c = gCursor.Col;
    }
    size_t len;
    for (; c < Col; ++c) {
        p = GetVar(p, len);
        p += len;
    }
    // The position of the cell asked for, not of the one after it. Reading the same column again
    // takes no step, and the next column takes one.
    gCursor = {Block, Col, size_t(p - Block)};
    return p;
}

// Blocks come from malloc because Append grows them with realloc and they are released with free;
// new and delete would not match.
void* Alloc(size_t n)
{
    void* p = std::malloc(n);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

// Both pointers keep their old values here. That is fine for the two callers: the move assignment
// overwrites them at once, and the destructor ends the row.
void TStoreRow::Release()
{
    ForgetCursor(FText);
    std::free(FText);
    delete FProps;
}

// The block: varint count of cells, varint bytes of the cells that follow, then per cell a
// varint length and the bytes. The stated size finds the end at once, so that a row is filled
// cell by cell in time linear in its cells.
const unsigned char* TStoreRow::Cells(size_t& Count, size_t& Bytes) const
{
    // A row without a block reports zero cells, and the callers test that count before they follow
    // the null pointer.
    Count = Bytes = 0;
    if (!FText)
        return nullptr;
    // The inner call reads the cell count and returns where the byte count starts; the outer call
    // then returns the first cell's prefix.
    return GetVar(GetVar(FText, Count), Bytes);
}

int TStoreRow::TextCount() const
{
    size_t n, bytes;
    Cells(n, bytes);
    return int(n);
}

// The view shares the row's block. Moving the row object hands over the same block and keeps the
// view good; a later write to the row's texts may not.
std::string_view TStoreRow::Text(int col) const
{
    size_t n, bytes;
    const unsigned char* p = Cells(n, bytes);
    // Comes before CellAt, which needs a column below the count. It also catches the row without a
    // block, where n is 0.
    if (col < 0 || size_t(col) >= n)
        return {};
    size_t len;
    p = GetVar(CellAt(FText, p, size_t(col)), len);
    return std::string_view(reinterpret_cast<const char*>(p), len);
}

// One pass over the prefixes without touching the cursor. The views point into the current block,
// so they can be edited as a list and given to ReplaceAll, which is how the column operations
// work.
std::vector<std::string_view> TStoreRow::Texts() const
{
    std::vector<std::string_view> r;
    size_t n, bytes, len;
    const unsigned char* p = Cells(n, bytes);
    r.reserve(n);
    for (size_t c = 0; c < n; ++c) {
        p = GetVar(p, len);
        r.emplace_back(reinterpret_cast<const char*>(p), len);
        p += len;
    }
    return r;
}

void TStoreRow::Texts(std::span<std::string_view> Out) const
{
    size_t n, bytes, len;
    const unsigned char* p = Cells(n, bytes);
    // Runs over the output, not the row: with three cells held and five places, places 3 and 4 are
    // set to empty, so no old view stays in the caller's buffer.
    for (size_t c = 0; c < Out.size(); ++c) {
        if (c < n) {
            p = GetVar(p, len);
            Out[c] = std::string_view(reinterpret_cast<const char*>(p), len);
            p += len;
        } else {
            Out[c] = {};
        }
    }
}

// Builds the new block completely before it lets go of the old one, so a failed allocation leaves
// the row as it was. For "ab", "", "c", "" it stores three cells in 3 + 1 + 2 = 6 bytes, and with
// the two counts the block is 8 bytes long.
void TStoreRow::ReplaceAll(const std::vector<std::string_view>& texts)
{
    size_t n = texts.size();
    while (n > 0 && texts[n - 1].empty())
        --n; // trailing empty cells need no room
    // Stays null when every text is empty: such a row holds no block at all and its TextCount is
    // 0.
    unsigned char* block = nullptr;
    if (n > 0) {
        size_t bytes = 0;
        for (size_t i = 0; i < n; ++i)
            bytes += VarSize(texts[i].size()) + texts[i].size();
        block = static_cast<unsigned char*>(Alloc(VarSize(n) + VarSize(bytes) + bytes));
        unsigned char* p = PutVar(PutVar(block, n), bytes);
        for (size_t i = 0; i < n; ++i) {
            p = PutVar(p, texts[i].size());
            // An empty view may have a null data pointer, which memcpy must not be given even for
            // zero bytes.
            if (!texts[i].empty())
                std::memcpy(p, texts[i].data(), texts[i].size());
            p += texts[i].size();
        }
    }
    ForgetCursor(FText);
    std::free(FText); // the views may point into the old block: free it last
    FText = block;
}

void TStoreRow::SetTexts(const std::vector<std::string_view>& texts) { ReplaceAll(texts); }

// Needs a block to exist and col to be at least n, which SetText has checked. Returning false
// leaves the row untouched, and SetText then goes on to the full rebuild.
bool TStoreRow::Append(size_t col, std::string_view s)
{
    size_t n, bytes;
    const unsigned char* cells = Cells(n, bytes);
    // With two cells held and col 4, the gap is 2: cells 2 and 3 get a zero length byte each, and
    // the text follows as cell 4. The width test below guards the prefix: going from 127 cells to
    // 128 would need a second count byte and push the cells along.
    const size_t gap = col - n; // empty cells before the new one, one byte each
    const size_t grow = gap + VarSize(s.size()) + s.size();
    const size_t head = size_t(cells - FText);
    // The counts are rewritten in place: when one needs another byte, the row is built anew
    // (a few times in a row's life).
    if (VarSize(col + 1) != VarSize(n) || VarSize(bytes + grow) != VarSize(bytes))
        return false;
    const size_t need = head + bytes + grow;
    // malloc often gives more than was asked for; using that slack saves many reallocations.
    const size_t room = malloc_usable_size(FText);
    if (need > room) {
        // A text that views into this row would move with the block.
        const auto data = reinterpret_cast<uintptr_t>(s.data()), at = reinterpret_cast<uintptr_t>(FText);
        // Only matters when the block is about to move. If it stays, s may lie in this row,
        // because the new bytes go behind the held ones and leave the source alone.
        if (data >= at && data < at + room)
            return false;
        // Room for half as much again, so that a row filled cell by cell is copied a few times only.
        const size_t want = need < 256 ? need : need + need / 2;
        ForgetCursor(FText);
        // If this fails the old block is still valid and FText still points at it, so the row
        // keeps its texts when the exception leaves. For a need of 300 bytes it asks for 450.
        auto* block = static_cast<unsigned char*>(std::realloc(FText, want));
        if (!block)
            throw std::bad_alloc();
        FText = block;
    }
    // Both counts keep their width, so this ends exactly at the first cell, and adding the old
    // byte count leads to the free space behind the last one.
    unsigned char* p = PutVar(PutVar(FText, col + 1), bytes + grow);
    p += bytes;
    std::memset(p, 0, gap);
    p = PutVar(p + gap, s.size());
    std::memmove(p, s.data(), s.size());
    return true;
}

// Tries the cheap ways first: a cell past the end is appended, a text of equal length is written
// over the old one, and the rest goes through a rebuild. The rebuild also drops trailing empty
// cells, so emptying the last cell of "a", "", "b" leaves one stored cell.
void TStoreRow::SetText(int col, std::string_view s)
{
    if (col < 0)
        return;
    size_t n, bytes;
    const unsigned char* start = Cells(n, bytes);
    if (size_t(col) >= n) {
        if (s.empty())
            return; // beyond the stored cells everything reads empty already
        if (FText && Append(size_t(col), s))
            return;
    } else {
        // Same length: overwrite in place.
        size_t len;
        const unsigned char* data = GetVar(CellAt(FText, start, size_t(col)), len);
        if (len == s.size() && !s.empty()) {
            // memmove, because s may be a view that overlaps this very cell.
            std::memmove(const_cast<unsigned char*>(data), s.data(), len);
            return;
        }
    }
    std::string keep(s); // s may view into this row
    auto texts = Texts();
    if (texts.size() <= size_t(col))
        texts.resize(size_t(col) + 1);
    texts[size_t(col)] = keep;
    ReplaceAll(texts);
}

TStoreRow TStoreRow::CopyTexts() const
{
    TStoreRow r;
    size_t n, bytes;
    const unsigned char* cells = Cells(n, bytes);
    if (cells) {
        // The bytes in use, counts included, without the spare room that growth may have left in
        // the source block.
        const size_t size = size_t(cells - FText) + bytes;
        r.FText = static_cast<unsigned char*>(Alloc(size));
        std::memcpy(r.FText, FText, size);
    }
    return r;
}

void TStoreRow::ClearTexts()
{
    ForgetCursor(FText);
    std::free(FText);
    FText = nullptr;
}

// Limits are clamped to the cells held: -1 to 100 on a row of three means 0 to 2. A range that
// covers them all just frees the block.
void TStoreRow::ClearTexts(int from, int to)
{
    const int n = TextCount();
    from = std::max(from, 0);
    to = std::min(to, n - 1);
    if (from > to)
        return;
    if (from == 0 && to == n - 1) {
        ClearTexts();
        return;
    }
    auto texts = Texts();
    // Remembers whether something was really emptied; a range that was blank already costs no new
    // block.
    bool any = false;
    for (int c = from; c <= to; ++c) {
        any = any || !texts[size_t(c)].empty();
        texts[size_t(c)] = {};
    }
    if (any)
        ReplaceAll(texts);
}

void TStoreRow::ClearProps(int from, int to)
{
    if (!FProps)
        return;
    from = std::max(from, 0);
    to = std::min(to, int(FProps->size()) - 1);
    for (int c = from; c <= to; ++c)
        (*FProps)[size_t(c)].reset();
    // Looks at all slots, not just the cleared range. Once none holds an object the vector goes
    // too, so HasAnyProps answers false again.
    if (std::all_of(FProps->begin(), FProps->end(), [](const TCellPropsPtr& p) { return !p; })) {
        delete FProps;
        FProps = nullptr;
    }
}

TCellProperties* TStoreRow::Props(int col) const
{
    if (!FProps || col < 0 || size_t(col) >= FProps->size())
        return nullptr;
    return (*FProps)[size_t(col)].get();
}

int TStoreRow::PropsCount() const { return FProps ? int(FProps->size()) : 0; }

// The slot stays behind, empty, even if it held the row's last object. HasAnyProps can therefore
// be true for a row without objects, and the journal relies on the slot still being there.
TCellPropsPtr TStoreRow::TakeProps(int col)
{
    if (!FProps || col < 0 || size_t(col) >= FProps->size())
        return nullptr;
    return std::move((*FProps)[size_t(col)]);
}

void TStoreRow::ReserveProps(int col)
{
    if (col < 0)
        return;
    if (!FProps)
        FProps = new std::vector<TCellPropsPtr>();
    if (size_t(col) >= FProps->size())
        FProps->resize(size_t(col) + 1);
}

void TStoreRow::SetProps(int col, TCellPropsPtr p)
{
    if (col < 0)
        return;
    if (!FProps) {
        if (!p)
            return;
        FProps = new std::vector<TCellPropsPtr>();
    }
    // Storing null where no slot exists changes nothing, so clearing never makes the vector
    // longer.
    if (size_t(col) >= FProps->size()) {
        if (!p)
            return;
        FProps->resize(size_t(col) + 1);
    }
    (*FProps)[size_t(col)] = std::move(p);
}

void TStoreRow::InsertCols(int at, int count)
{
    if (count <= 0 || at < 0)
        return;
    auto texts = Texts();
    // An insertion behind the last held cell moves nothing, as the columns there read empty
    // anyway.
    if (size_t(at) < texts.size()) {
        texts.insert(texts.begin() + at, size_t(count), std::string_view());
        ReplaceAll(texts);
    }
    if (FProps && size_t(at) < FProps->size()) {
        const size_t old = FProps->size();
        FProps->resize(old + size_t(count));
        // The objects cannot be copied, so empty slots are added at the end and rotated into
        // place. With four slots, at 1 and count 2, the new slots 4 and 5 become 1 and 2, and the
        // old 1 to 3 become 3 to 5.
        std::rotate(FProps->begin() + at, FProps->begin() + long(old), FProps->end());
    }
}

void TStoreRow::DeleteCols(int at, int count)
{
    if (count <= 0 || at < 0)
        return;
    auto texts = Texts();
    if (size_t(at) < texts.size()) {
        // The range may reach past the held cells: deleting ten columns from column 3 of a row of
        // five removes cells 3 and 4.
        auto last = std::min(texts.size(), size_t(at) + size_t(count));
        texts.erase(texts.begin() + at, texts.begin() + long(last));
        ReplaceAll(texts);
    }
    if (FProps && size_t(at) < FProps->size()) {
        auto last = std::min(FProps->size(), size_t(at) + size_t(count));
        FProps->erase(FProps->begin() + at, FProps->begin() + long(last));
    }
}

void TStoreRow::MoveCol(int from, int to)
{
    if (from == to || from < 0 || to < 0)
        return;
    auto texts = Texts();
    const size_t need = size_t(std::max(from, to)) + 1;
    // Pads the list so that both positions exist; ReplaceAll drops the padding again where it ends
    // up at the end.
    if (texts.size() < need)
        texts.resize(need);
    std::string_view v = texts[size_t(from)];
    texts.erase(texts.begin() + from);
    // The target counts in the finished order: moving 1 to 3 in a b c d e first leaves a c d e and
    // then gives a c d b e.
    texts.insert(texts.begin() + to, v);
    ReplaceAll(texts);
    if (FProps) {
        if (FProps->size() < need)
            FProps->resize(need);
        TCellPropsPtr p = std::move((*FProps)[size_t(from)]);
        FProps->erase(FProps->begin() + from);
        FProps->insert(FProps->begin() + to, std::move(p));
    }
}

// ---------------------------------------------------------------------------

void TRowRing::Reserve(size_t n)
{
    if (n <= FBuf.size())
        return;
    // The capacity must stay a power of two, because positions wrap with FMask = cap - 1. From 16
    // slots, a request for 40 goes through 32 to 64.
    size_t cap = std::max<size_t>(FBuf.size() * 2, 16);
    while (cap < n)
        cap *= 2;
    std::vector<TStoreRow> buf(cap);
    for (size_t i = 0; i < FSize; ++i)
        buf[i] = std::move((*this)[i]);
    FBuf.swap(buf);
    // Head and mask change after the loop, since operator[] needs the old ones to find the rows in
    // the old buffer. The new buffer starts with row 0 in slot 0.
    FHead = 0;
    FMask = cap - 1;
}

void TRowRing::resize(size_t n)
{
    if (n > FSize)
        Reserve(n);
    // Rows past the new end are emptied, not just left out of the count: slots outside the used
    // range must be empty, as growth and insert hand them out as new rows.
    for (size_t i = n; i < FSize; ++i)
        (*this)[i] = TStoreRow();
    FSize = n;
}

void TRowRing::insert(size_t at, size_t count)
{
    if (count == 0)
        return;
    at = std::min(at, FSize);
    Reserve(FSize + count);
    // Moves whichever side is shorter. At row 0 no row moves at all and the head just steps back.
    if (at < FSize - at) {
        // The subtraction may wrap below zero, and the mask puts it right: head 2, count 5 and
        // mask 15 give slot 13.
        FHead = (FHead - count) & FMask; // the front part moves up by count
        for (size_t i = 0; i < at; ++i)
            (*this)[i] = std::move((*this)[i + count]);
    } else {
        // Goes from the last row down, so that no row is overwritten before it has been moved.
        for (size_t i = FSize; i-- > at;)
            (*this)[i + count] = std::move((*this)[i]);
    }
    FSize += count; // the slots at..at+count-1 were moved from: empty
}

void TRowRing::erase(size_t at, size_t count)
{
    if (at >= FSize)
        return;
    count = std::min(count, FSize - at);
    // Frees the content first. The moves below may not reach all these slots, and those left
    // outside the used range have to be empty.
    for (size_t i = at; i < at + count; ++i)
        (*this)[i] = TStoreRow();
    if (at < FSize - at - count) {
        // The rows in front close the gap upwards, highest first, and then the head skips the
        // freed slots. Of ten rows with three erased at row 2, two rows move instead of five.
        for (size_t i = at; i-- > 0;)
            (*this)[i + count] = std::move((*this)[i]);
        FHead = (FHead + count) & FMask;
    } else {
        for (size_t i = at; i + count < FSize; ++i)
            (*this)[i] = std::move((*this)[i + count]);
    }
    FSize -= count;
}

// ---------------------------------------------------------------------------

std::string_view TCellStore::TextView(int col, int row) const
{
    if (row < 0 || size_t(row) >= FRows.size())
        return {};
    return FRows[size_t(row)].Text(col);
}

void TCellStore::TextViews(int row, std::span<std::string_view> Out) const
{
    if (row < 0 || size_t(row) >= FRows.size())
        std::fill(Out.begin(), Out.end(), std::string_view());
    else
        FRows[size_t(row)].Texts(Out);
}

// The pointer is good until the store next grows, inserts or erases rows, since the buffer may be
// replaced or its rows shifted.
TStoreRow* TCellStore::RowFor(int row)
{
    if (row < 0)
        return nullptr;
    if (size_t(row) >= FRows.size())
        FRows.resize(size_t(row) + 1);
    return &FRows[size_t(row)];
}

void TCellStore::SetText(int col, int row, std::string_view s)
{
    if (col < 0 || row < 0)
        return;
    if (s.empty() && size_t(row) >= FRows.size())
        return;
    // Before the write, so that the journal gets the old texts; if the copy fails, the row has not
    // changed yet.
    if (FJournal)
        Keep(size_t(row));
    RowFor(row)->SetText(col, s);
}

void TCellStore::BeginJournal()
{
    auto j = std::make_unique<TJournal>();
    j->Rows = FRows.size();
    j->Kept.assign(j->Rows, 0);
    // Put in place last: if an allocation above fails, the store is as before. A journal still
    // open is dropped here, along with the texts and objects it kept.
    FJournal = std::move(j);
}

void TCellStore::Keep(size_t row)
{
    // Rows added since the journal began go again as a whole.
    if (row >= FJournal->Rows || FJournal->Kept[row])
        return;
    // The mark is set after the copy has been stored, so a 2 means that Texts holds the row. A row
    // without texts needs no copy, and RollBack simply clears it.
    if (FRows[row].TextCount() > 0) {
        FJournal->Texts.emplace_back(row, FRows[row].CopyTexts());
        FJournal->Kept[row] = 2;
    } else
        FJournal->Kept[row] = 1;
}

void TCellStore::RollBack() noexcept
{
    if (!FJournal)
        return;
    // Latest first, so that a slot replaced twice ends with the object it had at the start.
    // Every slot taken from still exists: putting back takes no memory.
    for (auto it = FJournal->Props.rbegin(); it != FJournal->Props.rend(); ++it) {
        TStoreRow& r = FRows[it->Row];
        // The object put in during the journal; it is freed at the end of this pass. If a slot
        // held A, then B, then C, the first pass frees C and puts B back, and the next frees B and
        // puts A back.
        TCellPropsPtr now = r.TakeProps(it->Col);
        if (it->GraphicGone && now && it->Old) {
            it->Old->SetGraphicObject(now->GraphicObject());
            now->SetGraphicObject(nullptr);
        }
        r.SetProps(it->Col, std::move(it->Old));
    }
    // Rows marked 1 had no texts before, so emptying them restores them; rows marked 2 get theirs
    // back in the next loop.
    for (size_t row = 0; row < FJournal->Rows && row < FRows.size(); ++row)
        if (FJournal->Kept[row] == 1)
            FRows[row].ClearTexts();
    for (auto& [row, texts] : FJournal->Texts)
        if (row < FRows.size())
            FRows[row].SwapTexts(texts); // the loaded texts go with the journal
    if (FRows.size() > FJournal->Rows)
        FRows.resize(FJournal->Rows);
    FJournal.reset();
}

TCellProperties* TCellStore::Props(int col, int row) const
{
    if (row < 0 || size_t(row) >= FRows.size())
        return nullptr;
    return FRows[size_t(row)].Props(col);
}

TCellPropsPtr TCellStore::TakeProps(int col, int row)
{
    if (row < 0 || size_t(row) >= FRows.size())
        return nullptr;
    return FRows[size_t(row)].TakeProps(col);
}

void TCellStore::SetProps(int col, int row, TCellPropsPtr p) { PutProps(col, row, std::move(p), false); }

void TCellStore::ReplaceProps(int col, int row, TCellPropsPtr p) { PutProps(col, row, std::move(p), true); }

// Shared by SetProps, ReplaceProps and the journaled ClearProps. In a row the journal covers,
// filling an empty slot is recorded as well, with a null Old, so that RollBack takes the new
// object out again.
void TCellStore::PutProps(int col, int row, TCellPropsPtr p, bool Graphic)
{
    if (col < 0 || row < 0)
        return;
    if (!p && size_t(row) >= FRows.size())
        return;
    TStoreRow& r = *RowFor(row);
    const bool kept = FJournal && size_t(row) < FJournal->Rows;
    if (!kept && !r.Props(col)) {
        r.SetProps(col, std::move(p));
        return;
    }
    if (!p && !r.Props(col))
        return;
    // Everything that takes memory comes first: then the old object leaves its slot.
    r.ReserveProps(col);
    if (kept)
        FJournal->Props.push_back({size_t(row), col, nullptr, false});
    TCellPropsPtr old = r.TakeProps(col);
    // The graphic changes hands only if the new object has none of its own. It is cleared on the
    // old one, so the two never both refer to it.
    if (Graphic && old && p && !p->GraphicObject()) {
        p->SetGraphicObject(old->GraphicObject());
        old->SetGraphicObject(nullptr);
        if (kept)
            FJournal->Props.back().GraphicGone = true;
    }
    r.SetProps(col, std::move(p));
    if (kept)
        FJournal->Props.back().Old = std::move(old);
}

void TCellStore::ClearTexts(int row, int from, int to)
{
    if (row < 0 || size_t(row) >= FRows.size())
        return;
    TStoreRow& r = FRows[size_t(row)];
    // Applies to the row's first change and a range over all its cells. Later clears, and partial
    // ones, go through Keep below.
    if (FJournal && size_t(row) < FJournal->Rows && !FJournal->Kept[size_t(row)] && from <= 0 &&
        to >= r.TextCount() - 1 && r.TextCount() > 0) {
        // The whole row's texts go into the journal as they are: no copy.
        FJournal->Texts.emplace_back(size_t(row), TStoreRow());
        FJournal->Texts.back().second.SwapTexts(r);
        FJournal->Kept[size_t(row)] = 2;
        return;
    }
    if (FJournal)
        Keep(size_t(row));
    r.ClearTexts(from, to);
}

void TCellStore::ClearProps(int row, int from, int to)
{
    if (row < 0 || size_t(row) >= FRows.size())
        return;
    TStoreRow& r = FRows[size_t(row)];
    if (!FJournal || size_t(row) >= FJournal->Rows) {
        r.ClearProps(from, to);
        return;
    }
    // Slot by slot through PutProps, so that each object ends up in the journal. The slots
    // themselves remain, which lets RollBack put objects back without allocating.
    for (int c = std::max(from, 0); c <= std::min(to, r.PropsCount() - 1); ++c)
        if (r.Props(c))
            PutProps(c, row, nullptr, false);
}

int TCellStore::StoredCols() const
{
    int m = 0;
    for (const auto& r : FRows)
        m = std::max({m, r.TextCount(), r.PropsCount()});
    return m;
}

void TCellStore::InsertRows(int at, int count)
{
    if (count <= 0 || at < 0 || size_t(at) >= FRows.size())
        return;
    FRows.insert(size_t(at), size_t(count));
}

void TCellStore::DeleteRows(int at, int count)
{
    if (count <= 0 || at < 0 || size_t(at) >= FRows.size())
        return;
    FRows.erase(size_t(at), size_t(count));
}

void TCellStore::MoveRow(int from, int to)
{
    if (from == to || from < 0 || to < 0)
        return;
    const size_t need = size_t(std::max(from, to)) + 1;
    if (FRows.size() < need)
        FRows.resize(need);
    TStoreRow moving = std::move(FRows[size_t(from)]);
    FRows.erase(size_t(from), 1);
    // The erase freed a place in the ring, so this insertion needs no new buffer and the row taken
    // out cannot be lost to a failed allocation.
    FRows.insert(size_t(to), 1);
    FRows[size_t(to)] = std::move(moving);
}

void TCellStore::SwapRows(int a, int b)
{
    if (a == b || a < 0 || b < 0)
        return;
    const size_t need = size_t(std::max(a, b)) + 1;
    if (FRows.size() < need)
        FRows.resize(need);
    std::swap(FRows[size_t(a)], FRows[size_t(b)]);
}

void TCellStore::MoveRowsToEnd(int at, int count, int end)
{
    if (count <= 0 || at < 0 || at + count > end)
        return;
    if (size_t(at) >= FRows.size())
        return; // nothing stored there: every row involved is empty
    // The landing place must lie within the store, because the ring would clamp an insertion past
    // its size. With at 2, count 2 and end 8, rows 4 to 7 become 2 to 5 and the moved ones become
    // 6 and 7.
    if (FRows.size() < size_t(end))
        FRows.resize(size_t(end));
    // Out and back in: only the rows on the shorter side move, not all up to 'end'.
    std::vector<TStoreRow> moving(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        moving[size_t(k)] = std::move(FRows[size_t(at + k)]);
    FRows.erase(size_t(at), size_t(count));
    FRows.insert(size_t(end - count), size_t(count));
    for (int k = 0; k < count; ++k)
        FRows[size_t(end - count + k)] = std::move(moving[size_t(k)]);
}

TStoreRow TCellStore::TakeRow(int row)
{
    if (row < 0 || size_t(row) >= FRows.size())
        return TStoreRow();
    return std::move(FRows[size_t(row)]);
}

void TCellStore::PutRow(int row, TStoreRow&& r)
{
    if (row < 0)
        return;
    if (r.Empty() && size_t(row) >= FRows.size())
        return;
    *RowFor(row) = std::move(r);
}

void TCellStore::InsertCols(int at, int count)
{
    for (auto& r : FRows)
        r.InsertCols(at, count);
}

void TCellStore::DeleteCols(int at, int count)
{
    for (auto& r : FRows)
        r.DeleteCols(at, count);
}

void TCellStore::MoveCol(int from, int to)
{
    for (auto& r : FRows)
        if (!r.Empty())
            r.MoveCol(from, to);
}

void TCellStore::SwapCols(int a, int b)
{
    if (a == b)
        return;
    for (auto& r : FRows) {
        if (r.Empty())
            continue;
        // Copies, not views: the first SetText may replace the block that both texts live in.
        std::string ta(r.Text(a)), tb(r.Text(b));
        r.SetText(a, tb);
        r.SetText(b, ta);
        // Both objects are out of their slots before either is stored, as SetProps frees whatever
        // the slot still holds.
        TCellPropsPtr pa = r.TakeProps(a), pb = r.TakeProps(b);
        r.SetProps(a, std::move(pb));
        r.SetProps(b, std::move(pa));
    }
}

// Adds up content, not allocations: spare room in blocks and the properties objects themselves are
// left out, while unused ring slots are counted through the capacity.
size_t TCellStore::MemoryUsed() const
{
    size_t total = FRows.capacity() * sizeof(TStoreRow);
    for (const auto& r : FRows) {
        for (auto v : r.Texts())
            total += v.size() + VarSize(v.size());
        total += r.TextCount() ? VarSize(size_t(r.TextCount())) : 0;
        total += size_t(r.PropsCount()) * sizeof(void*);
    }
    return total;
}
