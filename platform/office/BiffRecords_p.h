#pragma once
// The records of a legacy .xls workbook stream (BIFF8, and the older BIFF5): each record with
// the CONTINUE records after it, and the numbers and texts in them. Every read is checked against the record's
// bytes: a read past them fails instead of touching what lies beyond.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/CodePages.h"
#include "platform/core/Types.h"

namespace Biff {

constexpr uint16_t BofType = 0x0809, EofType = 0x000A, ContinueType = 0x003C;
// Records both the reader and the save's handling of notes look at.
constexpr uint16_t NoteType = 0x001C, ObjType = 0x005D, BoundSheetType = 0x0085, SstType = 0x00FC, TxoType = 0x01B6;
// The version a workbook's first record states.
constexpr uint32_t Biff8 = 0x0600, Biff5 = 0x0500;
// A drawing object's record starts with its common data (this part kind), which holds its kind.
constexpr uint32_t CommonDataPart = 0x15, NoteObject = 0x19;

struct TRecord {
    uint16_t Type = 0;
    // The record's data, then that of each CONTINUE record after it.
    std::vector<std::string_view> Pieces;
};

// The records of Stream from offset At on.
class TRecordStream {
public:
    TRecordStream(std::string_view Stream, size_t At) : FStream(Stream), FAt(At) {}
    // The next record; false at the end of the stream, or at a record cut short by it
    // (Damaged() then tells).
    bool Next(TRecord& Record);
    bool Damaged() const { return FDamaged; }
    // Where the next record starts.
    size_t At() const { return FAt; }

private:
    bool Header(uint16_t& Type, size_t& Size) const;

    std::string_view FStream;
    size_t FAt;
    bool FDamaged = false;
};

// Reads one record's data in order, across its CONTINUE pieces.
class TRecordReader {
public:
    explicit TRecordReader(const TRecord& Record) : FPieces(Record.Pieces) {}
    bool U8(uint32_t& Value);
    bool U16(uint32_t& Value);
    bool U32(uint32_t& Value);
    bool F64(double& Value);
    bool Skip(size_t Bytes);
    // Whether every byte of the record and its CONTINUE pieces has been read.
    bool AtEnd();
    // Count characters after their flags byte Flags (bit 0: two bytes each, else one), as
    // UTF-8. A text cut by a CONTINUE record goes on after a flags byte of its own.
    bool Chars(size_t Count, uint32_t Flags, AnsiString& Text);
    // Count characters from the start of the next CONTINUE piece, which begins with their flags
    // byte, as a text box's text follows its record.
    bool NextPieceChars(size_t Count, AnsiString& Text);
    // A text as cell and format records hold it: its length (8 or 16 bits), flags, characters.
    bool Text(bool ShortLength, AnsiString& Text);
    // The same in a BIFF5 workbook: its length, then one byte a character in the workbook's
    // code page, no flags.
    bool ByteText(bool ShortLength, TCodePage CodePage, AnsiString& Text);

private:
    bool Byte(uint8_t& B);

    const std::vector<std::string_view>& FPieces;
    size_t FPiece = 0, FAt = 0;
};

} // namespace Biff
