#pragma once
// A stream of a compound file (the container of legacy .xls workbooks), read by its name.
#include <cstdint>
#include <string>

#include "platform/core/Types.h"

namespace CompoundFile {

// Little-endian numbers at At in B; 0 where B ends before them.
inline uint32_t Le16(const std::string& B, size_t At)
{
    return At + 2 <= B.size() ? uint32_t(uint8_t(B[At])) | uint32_t(uint8_t(B[At + 1])) << 8 : 0;
}
inline uint32_t Le32(const std::string& B, size_t At) { return Le16(B, At) | Le16(B, At + 2) << 16; }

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

} // namespace CompoundFile
