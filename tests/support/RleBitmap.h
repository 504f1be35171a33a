#pragma once
// Windows bitmap files with run-length coded pixels, laid out by hand: Qt writes none.
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"

// A bottom-up file of Width x Height pixels at Bits (8: compression 1, 4: compression 2) with
// Palette (0xRRGGBB) and the coded Stream as its pixels.
inline std::vector<Byte> RleBitmapFile(std::uint32_t Width, std::uint32_t Height, unsigned Bits,
                                       const std::vector<std::uint32_t>& Palette, const std::vector<Byte>& Stream)
{
    std::vector<Byte> f;
    const auto put = [&f](std::uint32_t Value, int Bytes) {
        for (int i = 0; i < Bytes; ++i)
            f.push_back(static_cast<Byte>(Value >> (8 * i)));
    };
    const auto offset = static_cast<std::uint32_t>(14 + 40 + 4 * Palette.size());
    f.push_back('B');
    f.push_back('M');
    put(offset + static_cast<std::uint32_t>(Stream.size()), 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(Width, 4);
    put(Height, 4);
    put(1, 2);
    put(Bits, 2);
    put(Bits == 8 ? 1 : 2, 4);
    put(static_cast<std::uint32_t>(Stream.size()), 4);
    put(3780, 4); // 96 dpi
    put(3780, 4);
    put(static_cast<std::uint32_t>(Palette.size()), 4);
    put(0, 4);
    for (const std::uint32_t rgb : Palette)
        put(rgb, 4); // blue, green, red, 0
    f.insert(f.end(), Stream.begin(), Stream.end());
    return f;
}
