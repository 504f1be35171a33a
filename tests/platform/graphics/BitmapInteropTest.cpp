// Windows bitmap files shared with another program (python3-pil): 16-bit files it lays
// out are read to the full colour range, and the paletted files we write it reads with
// the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

namespace {

std::string TestPath(const std::string& Name) { return (TestDir("bitmap-interop") / Name).string(); }

bool HavePil() { return std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0; }

// Runs a Python script with the arguments; its standard output, or "" when it failed.
std::string Python(const std::string& Name, const std::string& Script, const std::string& Args)
{
    const std::string script = TestPath(Name + ".py"), out = TestPath(Name + ".out");
    WriteBytes(script, Script);
    if (std::system(("/usr/bin/python3 " + script + " " + Args + " > " + out).c_str()) != 0)
        return "";
    return ReadBytes(out);
}

// "r g b" per pixel, row by row, as PIL reads the file.
const char* const kPilPixels = "import sys\n"
                               "from PIL import Image\n"
                               "im = Image.open(sys.argv[1])\n"
                               "print(im.mode, len(im.getcolors(1 << 16) or []))\n"
                               "for r, g, b in im.convert('RGB').getdata():\n"
                               "    print(r, g, b)\n";

struct TPilRead {
    std::string Mode;
    int Colors = 0;
    std::vector<TColor> Pixels;
};

TPilRead PilRead(const std::string& File)
{
    TPilRead r;
    std::istringstream in(Python("pixels", kPilPixels, File));
    in >> r.Mode >> r.Colors;
    for (int red, green, blue; in >> red >> green >> blue;)
        r.Pixels.push_back(RGB(red, green, blue));
    return r;
}

// Lays out a 16-bit file of 64 x 4 pixels: rows of every red, green and blue level, then
// white and black by turns. 5-6-5 with bit fields bottom-up, or 5-5-5 without them
// top-down. PIL has no writer for 16-bit bitmaps: the rows are its raw 16-bit encoding.
const char* const kWrite16 =
    "import struct, sys\n"
    "from PIL import Image\n"
    "path, layout = sys.argv[1], sys.argv[2]\n"
    "rb, gb = (5, 6) if layout == '565' else (5, 5)\n"
    "rs, gs = rb + gb, rb\n"
    "w, h = 64, 4\n"
    "top = (1 << rb) - 1\n"
    "white = (top << rs) | (((1 << gb) - 1) << gs) | top\n"
    "rows = [[min(x, top) << rs for x in range(w)],\n"
    "        [min(x, (1 << gb) - 1) << gs for x in range(w)],\n"
    "        [min(x, top) for x in range(w)],\n"
    "        [white if x % 2 == 0 else 0 for x in range(w)]]\n"
    "im = Image.new('I;16', (w, h))\n"
    "im.putdata([p for row in (rows if layout == '555' else rows[::-1]) for p in row])\n"
    "pixels = im.tobytes('raw', 'I;16')\n"
    "if layout == '565':\n"
    "    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 16, 3, len(pixels), 3780, 3780, 0, 0)\n"
    "    info += struct.pack('<III', 0xF800, 0x07E0, 0x001F)\n"
    "else:\n"
    "    info = struct.pack('<IiiHHIIiiII', 40, w, -h, 1, 16, 0, len(pixels), 3780, 3780, 0, 0)\n"
    "offset = 14 + len(info)\n"
    "with open(path, 'wb') as f:\n"
    "    f.write(b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + info + pixels)\n";

} // namespace

TEST(BitmapInterop, SixteenBitFieldsSpanTheWholeColourRange)
{
    if (!HavePil())
        GTEST_SKIP() << "python3-pil is not installed (scripts/setup.sh installs it): no other program's bitmaps";
    for (const char* layout : {"565", "555"}) {
        SCOPED_TRACE(layout);
        const std::string file = TestPath(std::string("sixteen") + layout + ".bmp");
        ASSERT_EQ(Python("write16", kWrite16, file + " " + layout), "");
        ASSERT_TRUE(std::filesystem::exists(file));
        TBitmap b;
        b.LoadFromFile(file);
        ASSERT_EQ(b.Width(), 64);
        ASSERT_EQ(b.Height(), 4);
        EXPECT_EQ(b.PixelFormat(), pf16bit);
        const int greenTop = layout == std::string("565") ? 63 : 31;
        auto level = [&](int Row, int X) {
            const TColor c = b.Canvas()->Pixels(X, Row);
            return int(Row == 0 ? GetRValue(c) : Row == 1 ? GetGValue(c) : GetBValue(c));
        };
        // The top of each field is full white, the middle the nearest 8-bit level.
        for (int row = 0; row < 3; ++row) {
            const int top = row == 1 ? greenTop : 31;
            EXPECT_EQ(level(row, 0), 0) << row;
            EXPECT_EQ(level(row, 1), top == 63 ? 4 : 8) << row;
            EXPECT_EQ(level(row, top / 2 + 1), top == 63 ? 130 : 132) << row;
            EXPECT_EQ(level(row, top), 255) << row;
            for (int x = 1; x <= top; ++x)
                EXPECT_GT(level(row, x), level(row, x - 1)) << row << "," << x;
        }
        EXPECT_EQ(b.Canvas()->Pixels(0, 3), clWhite);
        EXPECT_EQ(b.Canvas()->Pixels(1, 3), clBlack);
        // PIL reads the same file to within one level (it truncates where we round).
        const TPilRead pil = PilRead(file);
        const std::vector<TColor> ours = PixelsOf(&b);
        ASSERT_EQ(pil.Pixels.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i)
            for (int shift : {0, 8, 16}) {
                const int a = (ours[i] >> shift) & 0xFF, p = (pil.Pixels[i] >> shift) & 0xFF;
                EXPECT_LE(std::abs(a - p), 1) << "pixel " << i;
            }
    }
}

namespace {

// A picture of Count different colours (up to 512), pixel by pixel in turn.
void Colours(TBitmap& B, int Count, int Width, int Height)
{
    B.SetSize(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const int k = (y * Width + x) % Count;
            B.Canvas()->SetPixels(x, y, RGB((k * 37) % 256, (k * 91) % 256, (k * 13 + 5 + k / 256 * 100) % 256));
        }
}

int SquaredDistance(TColor A, TColor B)
{
    int d = 0;
    for (int shift : {0, 8, 16}) {
        const int c = int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF);
        d += c * c;
    }
    return d;
}

} // namespace

TEST(BitmapInterop, PalettedSavesAreReadWithTheirOwnColours)
{
    if (!HavePil())
        GTEST_SKIP() << "python3-pil is not installed (scripts/setup.sh installs it): no other program to read our bitmaps";
    const struct {
        TPixelFormat Format;
        int Bits, Colours, Width;
    } cases[] = {
        {pf8bit, 8, 256, 23}, {pf8bit, 8, 3, 5}, {pf4bit, 4, 16, 7}, {pf4bit, 4, 2, 9}, {pf4bit, 4, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Bits) + " bits, " + std::to_string(c.Colours) + " colours");
        TBitmap b;
        Colours(b, c.Colours, c.Width, 13);
        b.SetPixelFormat(c.Format);
        const std::string file = TestPath("paletted" + std::to_string(c.Bits) + "-" + std::to_string(c.Colours) + ".bmp");
        b.SaveToFile(file);
        const std::string bytes = ReadBytes(file);
        ASSERT_GT(bytes.size(), 54u);
        EXPECT_EQ(bytes[28], c.Bits);
        const TPilRead pil = PilRead(file);
        EXPECT_EQ(pil.Mode, "P");
        EXPECT_EQ(pil.Colors, c.Colours);
        EXPECT_EQ(pil.Pixels, PixelsOf(&b));
        TBitmap back;
        back.LoadFromFile(file);
        EXPECT_EQ(back.PixelFormat(), c.Format);
        EXPECT_EQ(PixelsOf(&back), PixelsOf(&b));
    }
}

// More colours than the bits hold: each pixel takes the nearest colour of the standard
// palette (the classic 16; with 8 bits also a colour cube and greys).
TEST(BitmapInterop, PalettedSavesOfManyColoursTakeTheNearestStandardColour)
{
    if (!HavePil())
        GTEST_SKIP() << "python3-pil is not installed (scripts/setup.sh installs it): no other program to read our bitmaps";
    TBitmap b;
    b.SetSize(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            b.Canvas()->SetPixels(x, y, RGB(x * 60 + y, y * 80 + 3, 255 - x * 50)); // 20 colours
    const struct {
        int X, Y;
        TColor Near4;
    } fours[] = {
        {0, 0, RGB(0, 0, 255)},     // 0, 3, 255: blue
        {4, 0, RGB(255, 0, 0)},     // 240, 3, 55: red
        {2, 2, RGB(128, 128, 128)}, // 122, 163, 155: grey
        {4, 3, RGB(255, 255, 0)},   // 243, 243, 55: yellow
    };
    b.SetPixelFormat(pf4bit);
    const std::string four = TestPath("many4.bmp");
    b.SaveToFile(four);
    const TPilRead pil4 = PilRead(four);
    EXPECT_EQ(pil4.Mode, "P");
    EXPECT_LE(pil4.Colors, 16);
    ASSERT_EQ(pil4.Pixels.size(), 20u);
    for (const auto& f : fours)
        EXPECT_EQ(pil4.Pixels[static_cast<size_t>(f.Y * 5 + f.X)], f.Near4) << f.X << "," << f.Y;

    // 300 colours into 8 bits: none further than the corner of a cube cell's half.
    TBitmap many;
    Colours(many, 300, 20, 15);
    many.SetPixelFormat(pf8bit);
    const std::string eight = TestPath("many8.bmp");
    many.SaveToFile(eight);
    const TPilRead pil8 = PilRead(eight);
    EXPECT_EQ(pil8.Mode, "P");
    const std::vector<TColor> before = PixelsOf(&many);
    ASSERT_EQ(pil8.Pixels.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LE(SquaredDistance(pil8.Pixels[i], before[i]), 3 * 26 * 26) << "pixel " << i;
}
