// What saving a large bitmap allocates. A program of its own: it counts every allocation
// the program makes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include "tests/support/Pixels.h"
#include "tests/support/RleBitmap.h"

namespace {
std::atomic<long> gAllocations{0};
} // namespace

void* operator new(std::size_t Size)
{
    ++gAllocations;
    if (void* p = std::malloc(Size ? Size : 1))
        return p;
    throw std::bad_alloc();
}
// Not inlined: the compiler would take free() after an inlined new for a mismatch.
[[gnu::noinline]] void operator delete(void* P) noexcept { std::free(P); }
[[gnu::noinline]] void operator delete(void* P, std::size_t) noexcept { std::free(P); }

// Saving a large picture at its 8 bits builds the palette with an allocation per colour,
// not per pixel, and keeps every pixel. The picture: rows of white and red by turns, run-length
// coded (a file of 10 kB for a million pixels).
TEST(BitmapAllocations, SavingAPalettedPictureAllocatesPerColourNotPerPixel)
{
    const int side = 1000;
    std::vector<Byte> stream;
    for (int row = 0; row < side; ++row) { // bottom-up
        const auto colour = static_cast<Byte>(row % 2);
        stream.insert(stream.end(), {255, colour, 255, colour, 255, colour, 235, colour, 0, 0});
    }
    stream.insert(stream.end(), {0, 1});
    TBitmap b;
    b.LoadFromData(RleBitmapFile(side, side, 8, {0xFFFFFF, 0xFF0000}, stream));
    ASSERT_EQ(b.Width(), side);
    const long before = gAllocations;
    const std::vector<Byte> saved = b.SaveToData();
    EXPECT_LT(gAllocations - before, 100);

    TBitmap back;
    back.LoadFromData(saved);
    EXPECT_EQ(back.PixelFormat(), pf8bit);
    const struct {
        int x, y;
        TColor colour;
    } samples[] = {{0, side - 1, clWhite}, {side - 1, side - 2, clRed}, {500, 0, clRed}, {999, 1, clWhite}};
    for (const auto& s : samples)
        EXPECT_EQ(back.Canvas()->Pixels(s.x, s.y), s.colour) << s.x << "," << s.y;
    EXPECT_TRUE(SamePixels(&b, &back));
}
