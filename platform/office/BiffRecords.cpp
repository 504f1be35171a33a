// BIFF8 and BIFF5 records read with every offset checked against the record's own bytes.
#include "platform/office/BiffRecords_p.h"

#include <cstring>

#include "platform/core/CodePages.h"

namespace Biff {

// Leaves FAt alone, so Next can look at a following header and stop before it. Fewer than four
// bytes left count as the end, not as damage.
bool TRecordStream::Header(uint16_t& Type, size_t& Size) const
{
    if (FAt + 4 > FStream.size())
        return false;
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(FStream[at]) | uint8_t(FStream[at + 1]) << 8); };
    Type = u16(FAt);
    Size = u16(FAt + 2);
    return true;
}

bool TRecordStream::Next(TRecord& Record)
{
    uint16_t type = 0;
    size_t size = 0;
    Record.Pieces.clear();
    // The first record may have any type; after it only CONTINUE records are taken, and the loop
    // stops at the header of the next record proper.
    for (bool first = true; Header(type, size) && (first || type == ContinueType); first = false) {
        if (FAt + 4 + size > FStream.size()) {
            FDamaged = true;
            return false;
        }
        if (first)
            Record.Type = type;
        // The pieces are views into the stream, so its bytes must outlive the record. A record of
        // size 0 still adds an empty piece and so counts as read.
        Record.Pieces.emplace_back(FStream.data() + FAt + 4, size);
        FAt += 4 + size;
    }
    return !Record.Pieces.empty();
}

bool TRecordReader::Byte(uint8_t& B)
{
    if (AtEnd())
        return false;
    B = uint8_t(FPieces[FPiece][FAt++]);
    return true;
}

// Also moves on to the next piece that has bytes, which is how Byte crosses pieces. Calling it at
// a piece's end before NextPieceChars would make that skip a piece.
bool TRecordReader::AtEnd()
{
    while (FPiece < FPieces.size() && FAt >= FPieces[FPiece].size()) {
        ++FPiece;
        FAt = 0;
    }
    return FPiece >= FPieces.size();
}

bool TRecordReader::U8(uint32_t& Value)
{
    uint8_t b = 0;
    if (!Byte(b))
        return false;
    Value = b;
    return true;
}

// Low byte first: 09 08 reads as 0x0809. A failed read leaves Value as it was, but the bytes it
// got are consumed.
bool TRecordReader::U16(uint32_t& Value)
{
    uint32_t lo = 0, hi = 0;
    if (!U8(lo) || !U8(hi))
        return false;
    Value = lo | hi << 8;
    return true;
}

bool TRecordReader::U32(uint32_t& Value)
{
    uint32_t lo = 0, hi = 0;
    if (!U16(lo) || !U16(hi))
        return false;
    Value = lo | hi << 16;
    return true;
}

bool TRecordReader::F64(double& Value)
{
    uint32_t lo = 0, hi = 0;
    if (!U32(lo) || !U32(hi))
        return false;
    const uint64_t bits = uint64_t(hi) << 32 | lo;
    std::memcpy(&Value, &bits, sizeof Value);
    return true;
}

bool TRecordReader::Skip(size_t Bytes)
{
    uint8_t b = 0;
    for (size_t i = 0; i < Bytes; ++i)
        if (!Byte(b))
            return false;
    return true;
}

// The piece's end is checked before each character, since U8 would cross it silently and take the
// flags byte for text. With Count 5 and three characters left in the piece, it reads three, then
// new flags, then two.
bool TRecordReader::Chars(size_t Count, uint32_t Flags, AnsiString& Text)
{
    std::u16string units;
    for (size_t i = 0; i < Count; ++i) {
        // The piece ends inside the text: the next one starts with the flags of the rest.
        if (FPiece < FPieces.size() && FAt >= FPieces[FPiece].size()) {
            if (FPiece + 1 >= FPieces.size())
                return false;
            ++FPiece;
            FAt = 0;
            if (!U8(Flags))
                return false;
        }
        uint32_t c = 0, high = 0;
        if (!U8(c) || ((Flags & 1) && !U8(high)))
            return false;
        units.push_back(char16_t(c | high << 8));
    }
    Text = Utf16ToUtf8(units);
    return true;
}

bool TRecordReader::NextPieceChars(size_t Count, AnsiString& Text)
{
    Text.clear();
    if (Count == 0)
        return true;
    uint32_t flags = 0;
    if (FPiece + 1 >= FPieces.size())
        return false;
    // Whatever is unread in the current piece is dropped.
    ++FPiece;
    FAt = 0;
    return U8(flags) && Chars(Count, flags, Text);
}

bool TRecordReader::Text(bool ShortLength, AnsiString& Text)
{
    uint32_t count = 0, flags = 0;
    if (!(ShortLength ? U8(count) : U16(count)) || !U8(flags))
        return false;
    return Chars(count, flags, Text);
}

bool TRecordReader::ByteText(bool ShortLength, TCodePage CodePage, AnsiString& Text)
{
    uint32_t count = 0;
    if (!(ShortLength ? U8(count) : U16(count)))
        return false;
    AnsiString bytes;
    // U8 crosses pieces here without expecting a flags byte.
    for (uint32_t i = 0, c = 0; i < count; ++i) {
        if (!U8(c))
            return false;
        bytes += char(c);
    }
    Text = CodePageToUtf8(bytes, CodePage);
    return true;
}

} // namespace Biff
