#pragma once
// An archive written anew byte by byte from another's members, one of them stating a size of the
// test's choosing, as a broken or hostile writer states it: its data and CRC stay sound.
#include <zip.h>

#include <cstdint>
#include <string>

#include "platform/core/Exceptions.h"
#include "tests/support/TestSupport.h"

namespace StatedSizeDetail {

inline void Put(std::string& To, uint64_t V, int Bytes)
{
    for (int i = 0; i < Bytes; ++i)
        To += char((V >> (8 * i)) & 0xFF);
}

} // namespace StatedSizeDetail

// The archive From written to To with every member's compressed bytes, CRC and method as they
// were; the member Name states the size Stated in its local header and in the directory (a
// 64-bit field holds it when 32 bits cannot), all others their own.
inline void WriteStatingSize(const std::string& From, const std::string& To, const std::string& Name, uint64_t Stated)
{
    using StatedSizeDetail::Put;
    int err = 0;
    zip_t* z = zip_open(From.c_str(), ZIP_RDONLY, &err);
    if (!z)
        throw Exception("cannot open " + From);
    std::string out, directory;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        std::string data(size_t(st.comp_size), '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), ZIP_FL_COMPRESSED);
        if (!f || zip_fread(f, data.data(), data.size()) != zip_int64_t(data.size())) {
            zip_discard(z);
            throw Exception("cannot read " + std::string(st.name));
        }
        zip_fclose(f);
        const std::string name = st.name;
        const uint64_t size = name == Name ? Stated : st.size;
        const bool wide = size >= 0xFFFFFFFFu;
        // Both sizes in the 64-bit field, which then holds them in the local header and the directory alike.
        std::string extra;
        if (wide) {
            Put(extra, 0x0001, 2);
            Put(extra, 16, 2);
            Put(extra, size, 8);
            Put(extra, data.size(), 8);
        }
        const uint64_t offset = out.size();
        auto common = [&](std::string& h) {
            Put(h, wide ? 45 : 20, 2); // version needed
            Put(h, 0, 2);             // flags
            Put(h, st.comp_method, 2);
            Put(h, 0, 2); // time
            Put(h, 0x21, 2); // date: 1 Jan 1980
            Put(h, st.crc, 4);
            Put(h, wide ? 0xFFFFFFFFu : data.size(), 4);
            Put(h, wide ? 0xFFFFFFFFu : size, 4);
            Put(h, name.size(), 2);
            Put(h, extra.size(), 2);
        };
        Put(out, 0x04034b50, 4);
        common(out);
        out += name + extra + data;
        Put(directory, 0x02014b50, 4);
        Put(directory, 0x031E, 2); // made by: Unix
        common(directory);
        Put(directory, 0, 2); // comment
        Put(directory, 0, 2); // disk
        Put(directory, 0, 2); // internal attributes
        Put(directory, 0100644u << 16, 4);
        Put(directory, offset, 4);
        directory += name + extra;
    }
    zip_discard(z);
    const uint64_t at = out.size();
    out += directory;
    Put(out, 0x06054b50, 4);
    Put(out, 0, 4); // this disk, the directory's disk
    Put(out, uint64_t(count), 2);
    Put(out, uint64_t(count), 2);
    Put(out, directory.size(), 4);
    Put(out, at, 4);
    Put(out, 0, 2);
    WriteBytes(To, out);
}

// The size the archive File's directory states for its member Name; 0 when there is none.
inline uint64_t StatedSize(const std::string& File, const std::string& Name)
{
    int err = 0;
    zip_t* z = zip_open(File.c_str(), ZIP_RDONLY, &err);
    zip_stat_t st;
    const uint64_t size = z && zip_stat(z, Name.c_str(), 0, &st) == 0 ? st.size : 0;
    if (z)
        zip_discard(z);
    return size;
}
