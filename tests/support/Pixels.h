#pragma once
// Looking at what a drawing left in a bitmap.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/graphics/Bitmap.h"

// The bounding box of the pixels whose colour Ink takes (empty when there are none).
template <typename F>
TRect InkWhere(TBitmap* B, F Ink)
{
    TRect r(B->Width(), B->Height(), -1, -1);
    for (int y = 0; y < B->Height(); ++y)
        for (int x = 0; x < B->Width(); ++x)
            if (Ink(B->Canvas()->Pixels(x, y)))
                r = TRect(std::min<int>(r.Left, x), std::min<int>(r.Top, y), std::max<int>(r.Right, x + 1),
                          std::max<int>(r.Bottom, y + 1));
    return r.Right < 0 ? TRect(0, 0, 0, 0) : r;
}

// The bounding box of the pixels of Colour.
inline TRect InkOf(TBitmap* B, TColor Colour)
{
    return InkWhere(B, [Colour](TColor c) { return c == Colour; });
}

// The bounding box of the pixels nearer to Ink than to Paper: text with its smoothed edges.
inline TRect InkNear(TBitmap* B, TColor Ink, TColor Paper)
{
    auto distance = [](TColor a, TColor b) {
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        return d;
    };
    return InkWhere(B, [&](TColor c) { return distance(c, Ink) < distance(c, Paper); });
}

// Every pixel's colour, row by row.
inline std::vector<TColor> PixelsOf(TBitmap* B)
{
    std::vector<TColor> p;
    for (int y = 0; y < B->Height(); ++y)
        for (int x = 0; x < B->Width(); ++x)
            p.push_back(B->Canvas()->Pixels(x, y));
    return p;
}

// Two pictures of the same size with the same pixels.
inline bool SamePixels(TBitmap* A, TBitmap* B)
{
    if (A->Width() != B->Width() || A->Height() != B->Height())
        return false;
    for (int y = 0; y < A->Height(); ++y)
        for (int x = 0; x < A->Width(); ++x)
            if (A->Canvas()->Pixels(x, y) != B->Canvas()->Pixels(x, y))
                return false;
    return true;
}
