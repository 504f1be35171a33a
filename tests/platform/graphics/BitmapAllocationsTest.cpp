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

// A run-length coded file of a few bytes may declare millions of pixels (the end-of-bitmap
// code leaves the rest at the first colour). Saving it at its 8 bits builds the palette
// with an allocation per colour, not per pixel, and keeps every pixel.
TEST(BitmapAllocations, SavingAPalettedPictureAllocatesPerColourNotPerPixel)
{
    const int side = 1000;
    TBitmap b;
    b.LoadFromData(RleBitmapFile(side, side, 8, {0xFFFFFF, 0xFF0000}, {255, 1, 0, 1}));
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
    } samples[] = {{0, side - 1, clRed}, {254, side - 1, clRed}, {255, side - 1, clWhite}, {0, 0, clWhite},
                   {side - 1, 0, clWhite}};
    for (const auto& s : samples)
        EXPECT_EQ(back.Canvas()->Pixels(s.x, s.y), s.colour) << s.x << "," << s.y;
    EXPECT_TRUE(SamePixels(&b, &back));
}
