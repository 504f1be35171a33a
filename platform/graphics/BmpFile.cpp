#include "platform/graphics/BmpFile_p.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>

namespace zvqt {

namespace {

std::uint32_t Get32(const std::vector<Byte>& v, size_t at)
{
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<std::uint32_t>(v[at + 3]) << 24);
}
unsigned Get16(const std::vector<Byte>& v, size_t at) { return v[at] | (v[at + 1] << 8); }

void Put16(std::vector<Byte>& v, size_t at, unsigned x)
{
    v[at] = static_cast<Byte>(x & 0xFF);
    v[at + 1] = static_cast<Byte>((x >> 8) & 0xFF);
}
void Put32(std::vector<Byte>& v, size_t at, std::uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + static_cast<size_t>(i)] = static_cast<Byte>((x >> (8 * i)) & 0xFF);
}

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

struct THeader {
    std::uint32_t size = 0; // of the info header
    std::uint64_t width = 0, height = 0;
    bool topDown = false;
    unsigned bits = 0;
    std::uint32_t compression = kBiRgb;
};

// The run-length coded pixels as a picture of the file's palette; null when the stream ends
// before the picture does (neither the end-of-bitmap code nor every row written), so that a
// cut file is refused. Pixels the stream skips (moves, rows ended early) are palette entry 0,
// and runs past a row's end are cut there. Decoded here, not by Qt, whose reader leaves the
// skipped pixels unset.
QImage ReadRle(const std::vector<Byte>& Data, const THeader& H)
{
    // The size the toolkit's own reader allows, so a tiny file cannot claim gigabytes.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::max(0, QImageReader::allocationLimit())) << 20;
    if (H.width > INT32_MAX || H.height > INT32_MAX || H.width * H.height > limit / 4)
        return {};
    const int w = static_cast<int>(H.width), h = static_cast<int>(H.height);
    QImage img(w, h, QImage::Format_Indexed8);
    if (img.isNull())
        return {};
    img.fill(0);
    QList<QRgb> colors(256, qRgb(0, 0, 0));
    const size_t offset = Get32(Data, 10);
    const std::uint32_t used = Data.size() >= 50 ? Get32(Data, 46) : 0;
    const size_t entries = std::min<size_t>(used ? used : (size_t(1) << H.bits), 256);
    for (size_t i = 0, at = 14 + H.size; i < entries && at + 4 <= std::min(offset, Data.size()); ++i, at += 4)
        colors[static_cast<qsizetype>(i)] = qRgb(Data[at + 2], Data[at + 1], Data[at]);
    img.setColorTable(colors);

    const bool fourBits = H.compression == kBiRle4;
    std::uint64_t x = 0, y = 0;
    const auto put = [&](unsigned Index) {
        if (x < H.width && y < H.height)
            img.scanLine(static_cast<int>(H.topDown ? y : H.height - 1 - y))[x] = static_cast<uchar>(Index);
        ++x;
    };
    size_t at = offset;
    while (y < H.height && at < Data.size() && Data.size() - at >= 2) {
        const unsigned count = Data[at], code = Data[at + 1];
        at += 2;
        if (count > 0) { // a run of one value (or, in 4 bits, a pair of them)
            for (unsigned i = 0; i < count; ++i)
                put(fourBits ? (i % 2 ? code & 0x0F : code >> 4) : code);
            continue;
        }
        if (code == 0) { // end of line
            x = 0;
            ++y;
        } else if (code == 1) { // end of bitmap
            return img;
        } else if (code == 2) { // a move right and up
            if (Data.size() - at < 2)
                return {};
            x += Data[at];
            y += Data[at + 1];
            at += 2;
        } else { // literal pixels, padded to a whole word
            const size_t bytes = fourBits ? (code + 1) / 2 : code;
            if (Data.size() - at < bytes)
                return {};
            for (unsigned i = 0; i < code; ++i)
                put(fourBits ? (i % 2 ? Data[at + i / 2] & 0x0F : Data[at + i / 2] >> 4) : Data[at + i]);
            at += (bytes + 1) / 2 * 2;
        }
    }
    return y >= H.height || (y + 1 == H.height && x >= H.width) ? img : QImage();
}

// Whether the header is sane and the file holds every pixel row it promises (run-length
// coded ones too; other compressed data is checked by the reader). Hostile sizes are
// refused before any arithmetic on them.
bool ReadHeader(const std::vector<Byte>& Data, THeader& H)
{
    if (Data.size() < 30 || Data[0] != 'B' || Data[1] != 'M')
        return false;
    H.size = Get32(Data, 14);
    if (H.size == 12) {
        H.width = Get16(Data, 18);
        H.height = Get16(Data, 20);
        H.bits = Get16(Data, 24);
    } else {
        if (Data.size() < 34)
            return false;
        const std::int32_t w = static_cast<std::int32_t>(Get32(Data, 18));
        const std::int32_t h = static_cast<std::int32_t>(Get32(Data, 22));
        // Rows run bottom-up or, with a negative height, top-down; the width is never negative.
        if (w <= 0 || h == 0 || h == INT32_MIN)
            return false;
        H.width = static_cast<std::uint64_t>(w);
        H.height = static_cast<std::uint64_t>(h < 0 ? -h : h);
        H.topDown = h < 0;
        H.bits = Get16(Data, 28);
        H.compression = Get32(Data, 30);
    }
    if (H.bits == 0 || H.bits > 32)
        return false;
    if (H.compression == kBiRle8 || H.compression == kBiRle4)
        return H.bits == (H.compression == kBiRle8 ? 8u : 4u); // the pixels are checked as they are read
    if (H.compression != kBiRgb && H.compression != kBiBitfields)
        return true;
    // At most 2^31 pixels of 32 bits: a row fits 2^34 bytes, so nothing below overflows.
    const std::uint64_t rowBytes = (H.width * H.bits + 31) / 32 * 4;
    const std::uint64_t offset = Get32(Data, 10);
    if (rowBytes == 0 || offset > Data.size())
        return false;
    return H.height <= (Data.size() - offset) / rowBytes;
}

// One colour field of a 16-bit pixel, spread over 0..255: the field's largest value is
// white, not 8 levels short of it. Rounded v * 255 / max gives the nearest level for a
// field of any width, which bit fields may have.
struct TField {
    unsigned mask = 0, shift = 0, max = 0;
    explicit TField(std::uint32_t Mask) : mask(Mask & 0xFFFF)
    {
        if (mask) {
            shift = static_cast<unsigned>(std::countr_zero(mask));
            max = mask >> shift;
        }
    }
    int Of(unsigned Pixel) const { return max ? static_cast<int>((((Pixel & mask) >> shift) * 255 + max / 2) / max) : 0; }
};

// 5-5-5 without bit fields, else the file's masks (after a 40-byte header, or inside a
// longer one: at the same place).
QImage Read16(const std::vector<Byte>& Data, const THeader& H)
{
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (H.compression == kBiBitfields) {
        if (Data.size() < 14 + 40 + 12)
            return {};
        for (int i = 0; i < 3; ++i)
            masks[i] = Get32(Data, 14 + 40 + 4 * static_cast<size_t>(i));
    }
    const TField r(masks[0]), g(masks[1]), b(masks[2]);
    const int w = static_cast<int>(H.width), h = static_cast<int>(H.height);
    QImage img(w, h, QImage::Format_RGB32);
    if (img.isNull())
        return {};
    const size_t stride = (H.width * 16 + 31) / 32 * 4;
    const size_t offset = Get32(Data, 10);
    for (int y = 0; y < h; ++y) {
        const Byte* row = Data.data() + offset + stride * static_cast<size_t>(H.topDown ? y : h - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const unsigned p = row[2 * x] | (row[2 * x + 1] << 8);
            line[x] = qRgb(r.Of(p), g.Of(p), b.Of(p));
        }
    }
    return img;
}

// The 16 colours of the classic 4-bit palette, then a 6x6x6 colour cube and 24 greys
// between its levels: the palette of a picture with more colours than its bits hold.
std::vector<QRgb> StandardPalette(int Bits)
{
    std::vector<QRgb> p = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    if (Bits == 8) {
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p.push_back(qRgb(r * 51, g * 51, b * 51) & 0xFFFFFF);
        for (int k = 0; k < 24; ++k)
            p.push_back(qRgb(8 + 10 * k, 8 + 10 * k, 8 + 10 * k) & 0xFFFFFF);
    }
    return p;
}

// The palette for Image at Bits (4 or 8) and each pixel's index in it, row by row.
std::vector<QRgb> MakePalette(const QImage& Image, int Bits, std::vector<Byte>& Index)
{
    const size_t limit = size_t(1) << Bits;
    const int w = Image.width(), h = Image.height();
    std::unordered_map<QRgb, Byte> index;
    std::vector<QRgb> palette;
    for (int y = 0; y < h && palette.size() <= limit; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
        for (int x = 0; x < w && palette.size() <= limit; ++x)
            if (index.try_emplace(line[x] & 0xFFFFFF, 0).second) // allocates for new colours only
                palette.push_back(line[x] & 0xFFFFFF);
    }
    if (palette.size() <= limit) {
        std::sort(palette.begin(), palette.end());
        for (size_t i = 0; i < palette.size(); ++i)
            index[palette[i]] = static_cast<Byte>(i);
    } else {
        palette = StandardPalette(Bits);
        index.clear();
    }
    auto nearest = [&](QRgb c) {
        size_t best = 0;
        int bestDistance = INT32_MAX;
        for (size_t i = 0; i < palette.size(); ++i) {
            const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                      db = qBlue(c) - qBlue(palette[i]);
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return static_cast<Byte>(best);
    };
    Index.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] & 0xFFFFFF;
            auto it = index.find(c);
            if (it == index.end())
                it = index.emplace(c, nearest(c)).first;
            Index[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = it->second;
        }
    }
    if (palette.empty())
        palette.push_back(0); // an empty picture: a palette of no entries would mean a full one
    return palette;
}

} // namespace

QImage ReadBmp(const std::vector<Byte>& Data, int& Bits)
{
    THeader h;
    if (!ReadHeader(Data, h))
        return {};
    Bits = static_cast<int>(h.bits);
    if (h.compression == kBiRle8 || h.compression == kBiRle4) {
        const QImage img = ReadRle(Data, h);
        return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
    }
    // Qt scales 16-bit fields short of white; those are read here.
    if (h.bits == 16 && h.size >= 40 && (h.compression == kBiRgb || h.compression == kBiBitfields))
        return Read16(Data, h);
    QByteArray bytes(reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(Data.size()));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "BMP");
    const QImage img = reader.read();
    return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
}

std::vector<Byte> WriteBmp(const QImage& Image, int Bits)
{
    const int w = Image.isNull() ? 0 : Image.width(), h = Image.isNull() ? 0 : Image.height();
    std::vector<QRgb> palette;
    std::vector<Byte> index;
    if (Bits == 1)
        palette = {0x000000, 0xFFFFFF};
    else if (Bits == 4 || Bits == 8)
        palette = MakePalette(Image, Bits, index);
    const size_t stride = static_cast<size_t>(((w * Bits + 31) / 32) * 4);
    const size_t offset = 14 + 40 + 4 * palette.size();
    std::vector<Byte> out(offset + stride * static_cast<size_t>(h), 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 10, static_cast<std::uint32_t>(offset));
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<std::uint32_t>(w));
    Put32(out, 22, static_cast<std::uint32_t>(h));
    Put16(out, 26, 1);
    Put16(out, 28, static_cast<unsigned>(Bits));
    Put32(out, 34, static_cast<std::uint32_t>(stride * static_cast<size_t>(h)));
    Put32(out, 38, 3780); // 96 dpi
    Put32(out, 42, 3780);
    Put32(out, 46, static_cast<std::uint32_t>(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i)
        Put32(out, 54 + 4 * i, palette[i]); // B, G, R, 0
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
        const size_t first = static_cast<size_t>(y) * static_cast<size_t>(w); // of the row in index (4 and 8 bits)
        Byte* row = out.data() + offset + stride * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            switch (Bits) {
            case 1:
                if ((p & 0xFFFFFF) == 0xFFFFFF)
                    row[x / 8] = static_cast<Byte>(row[x / 8] | (0x80 >> (x % 8)));
                break;
            case 4:
                row[x / 2] = static_cast<Byte>(row[x / 2] | (x % 2 ? index[first + x] : index[first + x] << 4));
                break;
            case 8:
                row[x] = index[first + x];
                break;
            case 24:
                row[x * 3] = static_cast<Byte>(qBlue(p));
                row[x * 3 + 1] = static_cast<Byte>(qGreen(p));
                row[x * 3 + 2] = static_cast<Byte>(qRed(p));
                break;
            default:
                row[x * 4] = static_cast<Byte>(qBlue(p));
                row[x * 4 + 1] = static_cast<Byte>(qGreen(p));
                row[x * 4 + 2] = static_cast<Byte>(qRed(p));
                row[x * 4 + 3] = 0;
            }
        }
    }
    return out;
}

} // namespace zvqt
