#pragma once
// Compound files (the container of legacy .xls workbooks): a stream read by its name, every
// entry read with its bytes, and a compound file written anew.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace CompoundFile {

// Little-endian numbers at At in B; 0 where B ends before them.
inline uint32_t Le16(const std::string& B, size_t At)
{
    return At + 2 <= B.size() ? uint32_t(uint8_t(B[At])) | uint32_t(uint8_t(B[At + 1])) << 8 : 0;
}
inline uint32_t Le32(const std::string& B, size_t At) { return Le16(B, At) | Le16(B, At + 2) << 16; }
// And written there, in place.
inline void PutLe16(std::string& B, size_t At, uint32_t V)
{
    B[At] = char(V & 0xFF);
    B[At + 1] = char(V >> 8 & 0xFF);
}
inline void PutLe32(std::string& B, size_t At, uint32_t V)
{
    PutLe16(B, At, V & 0xFFFF);
    PutLe16(B, At + 2, V >> 16);
}

// The first bytes of every compound file.
inline constexpr std::string_view Signature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
// What the allocation tables hold in place of a next sector.
constexpr uint32_t LastRegular = 0xFFFFFFFA;
constexpr uint32_t DifatSector = 0xFFFFFFFC;
constexpr uint32_t FatSector = 0xFFFFFFFD;
constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t FreeSector = 0xFFFFFFFF;
// The directory's "no entry" in its sibling and child links.
constexpr uint32_t NoEntry = 0xFFFFFFFF;
// Streams below this size lie in the mini stream, in mini sectors of 64 bytes.
constexpr uint32_t MiniCutoff = 4096;

enum TRead {
    rdRead,
    rdNoFile,         // the file cannot be opened
    rdNoCompoundFile, // it does not start as a compound file does
    rdDamaged,        // its sector tables or directory cannot be followed (cut, looping, out of the file)
    rdNoStream,       // it has no stream of that name
};

// The bytes of the stream Name (ASCII, compared without case) in the root storage of the
// compound file FileName. The file's tables are bounded by its size: a chain that loops or
// leaves the file is refused, so nothing larger than the file is built. Only the sectors the
// tables lead to are read, never what lies beyond them.
TRead ReadStream(const AnsiString& FileName, const char* Name, std::string& Bytes);

// The bytes the compound file FileName takes up by its own tables: its header and its sectors up
// to the last one the allocation table does not mark free. Anything past them belongs to no
// stream. Only the header and the allocation table are read.
TRead UsedSize(const AnsiString& FileName, uint64_t& Used);

// One entry of a compound file's directory.
struct TEntry {
    std::string Raw;   // its 128 bytes as the directory holds them (name, type, colour, CLSID, state, times...)
    uint8_t Type = 0;  // 1 storage, 2 stream, 5 the root
    AnsiString Name;   // its name as UTF-8
    std::string Bytes; // a stream's bytes (empty for the root and storages)
};

// Every entry of the directory of FileName but unused ones (type 0), the root first, then the
// others in directory order, with each stream's bytes. Same refusals and bounds as ReadStream:
// a looping or out-of-file chain is rdDamaged, and so are streams that together claim more
// than the file holds (they would share sectors), so nothing larger than the file is built.
TRead ReadEntries(const AnsiString& FileName, std::vector<TEntry>& Entries);

// A compound file (version 3, 512-byte sectors) holding Root (only its Raw's CLSID, state bits
// and times are kept) and the streams Streams, all in the root storage (their Raw gives
// CLSID/state/times, may be empty then zero; Name and Bytes are what count). Streams under
// MiniCutoff bytes lie in the mini stream; more than 109 FAT sectors take DIFAT sectors. False
// (and nothing written) for an empty name, a name of more than 31 UTF-16 units, two names the
// format takes for the same (equal but for case), or a stream of more than 2 GB (what a version 3
// file's sizes may say). The siblings form a red-black tree in the format's order of names
// (length first, then upper-cased UTF-16), as strict readers require.
bool Write(const TEntry& Root, const std::vector<TEntry>& Streams, std::string& File);

} // namespace CompoundFile
