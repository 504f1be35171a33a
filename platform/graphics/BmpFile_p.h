#pragma once
// Private to platform/graphics: Windows bitmap files to and from Qt images, the one
// reader and writer of BMP bytes for bitmaps and decoded pictures.
#include <QImage>
#include <vector>

#include "platform/core/Types.h"

namespace zvqt {

// The pixels of a Windows bitmap file (RGB32) and its bits per pixel; a null image for
// bytes that are not a whole one.
QImage ReadBmp(const std::vector<Byte>& Data, int& Bits);

// A bottom-up Windows bitmap with a 40-byte header of 1, 4 or 8 bits with a palette, 24
// or 32 bits. One bit keeps white pixels white and makes all others black; four and eight
// bits hold the picture's own colours while there are few enough of them, else each
// pixel takes the nearest of the standard palette.
std::vector<Byte> WriteBmp(const QImage& Image, int Bits);

} // namespace zvqt
