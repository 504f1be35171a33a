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

// The bytes of the stream Name (ASCII, compared without case) in the root storage of the
// compound file FileName; false when the file is no compound file that can be read, or has
// no such stream.
bool ReadStream(const AnsiString& FileName, const char* Name, std::string& Bytes);

} // namespace CompoundFile
