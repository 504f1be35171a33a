/*
 * Holds a picture as a 32-bit QImage and lets it be resized, recoloured, drawn on through a
 * canvas, copied, loaded and saved. Pixel access goes through BitmapImage, which flushes the
 * canvas before handing out the image. A method that replaces the image or changes the pixel
 * format then binds an existing canvas again, and only after that calls Changed, so listeners find
 * image, format and canvas in agreement. The pixel format does not alter the storage: it picks the
 * depth for saving, and pf1bit also puts the canvas in its monochrome mode.
 */
#include "platform/graphics/Bitmap.h"

#include <cstdlib>

#include "platform/core/Exceptions.h"
#include "platform/graphics/BmpFile_p.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasImpl_p.h"
#include "platform/graphics/Icon.h"

using namespace zvqt;

struct TBitmap::Impl {
    QImage image;
    // Declared after image so that it is destroyed first, while the image it is bound to still
    // exists.
    std::unique_ptr<TCanvas> canvas;
    // The size asked for while the image is empty (one side zero), kept for the other side.
    int emptyWidth = 0, emptyHeight = 0;
};

namespace {

// The format matters: the loops in this class cast rows to QRgb, which needs 32 bits a pixel.
QImage NewImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// There is no brightness threshold: only exact white stays white, so 0xFEFEFE turns black. The
// mask leaves the unused top byte out of the comparison.
void MakeMonochrome(QImage& img)
{
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = (line[x] & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u;
    }
}

} // namespace

namespace zvqt {

// The reference is to the bitmap's own image, so assigning to it replaces the picture; the caller
// must then rebind the canvas and call Changed.
QImage& BitmapImage(TBitmap* b)
{
    FlushCanvas(zvqt::ImplOf(b)->canvas.get());
    return zvqt::ImplOf(b)->image;
}

const QImage& BitmapImage(const TBitmap* b)
{
    FlushCanvas(zvqt::ImplOf(b)->canvas.get());
    return zvqt::ImplOf(b)->image;
}

} // namespace zvqt

TBitmap::TBitmap() : FImpl(std::make_unique<Impl>()) {}

TBitmap::~TBitmap()
{
    if (FImpl->canvas)
        FlushCanvas(FImpl->canvas.get());
}

// Made on first use, so a bitmap that is never drawn on has none and other methods must test for
// it. The bitmap owns the canvas, which keeps the captured this valid in OnChange.
TCanvas* TBitmap::Canvas() const
{
    if (!FImpl->canvas) {
        FImpl->canvas = std::make_unique<TCanvas>();
        BindCanvas(FImpl->canvas.get(), &FImpl->image, FPixelFormat == pf1bit);
        FImpl->canvas->OnChange = [this](TObject*) { const_cast<TBitmap*>(this)->Changed(); };
    }
    return FImpl->canvas.get();
}

bool TBitmap::Empty() const { return FImpl->image.isNull() || FImpl->image.width() == 0 || FImpl->image.height() == 0; }
int TBitmap::Width() const { return FImpl->image.isNull() ? FImpl->emptyWidth : FImpl->image.width(); }
int TBitmap::Height() const { return FImpl->image.isNull() ? FImpl->emptyHeight : FImpl->image.height(); }
void TBitmap::SetWidth(int v) { SetSize(v, Height()); }
void TBitmap::SetHeight(int v) { SetSize(Width(), v); }

void TBitmap::SetSize(int AWidth, int AHeight)
{
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    // Compared before emptyWidth and emptyHeight are overwritten, since Width() and Height() read
    // them while the image is null.
    if (AWidth == Width() && AHeight == Height())
        return;
    QImage& cur = BitmapImage(this);
    FImpl->emptyWidth = AWidth;
    FImpl->emptyHeight = AHeight;
    // A bitmap can be sized one side at a time: from 0x0, SetWidth(100) leaves the image null but
    // remembers 100, and SetHeight(50) then arrives here as 100x50 and creates the pixels.
    if (AWidth == 0 || AHeight == 0) {
        cur = QImage();
    } else {
        QImage img = NewImage(AWidth, AHeight);
        if (!cur.isNull()) {
            QPainter p(&img);
            // Drawn unscaled at the top left: going from 4x4 to 6x3 keeps a 4x3 part and leaves
            // two white columns on the right.
            p.drawImage(0, 0, cur);
        }
        cur = img;
    }
    if (FImpl->canvas)
        BindCanvas(FImpl->canvas.get(), &FImpl->image, FPixelFormat == pf1bit);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat v)
{
    if (v == FPixelFormat)
        return;
    FPixelFormat = v;
    QImage& img = BitmapImage(this);
    // Only pf1bit touches the pixels, and the colours it drops do not return when another format
    // is set later.
    if (v == pf1bit && !img.isNull())
        MakeMonochrome(img);
    if (FImpl->canvas)
        BindCanvas(FImpl->canvas.get(), &FImpl->image, v == pf1bit);
    Changed();
}

// Switching off affects only a pf1bit bitmap; one in pf8bit, say, keeps its format.
void TBitmap::SetMonochrome(bool v)
{
    if (v)
        SetPixelFormat(pf1bit);
    else if (FPixelFormat == pf1bit)
        SetPixelFormat(pfDevice);
}

TColor TBitmap::TransparentColor() const
{
    // A fixed mode whose colour is still clDefault falls through to the corner pixel, as tmAuto
    // does.
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
        return FTransparentColor;
    if (Empty())
        return clDefault;
    // QImage counts rows from the top, so the bottom row is Height() - 1.
    return FromQRgb(BitmapImage(this).pixel(0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor v)
{
    if (v == FTransparentColor && FTransparentMode == tmFixed)
        return;
    FTransparentColor = v;
    // Setting clDefault is the way back to the automatic colour.
    FTransparentMode = v == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode v)
{
    if (v == FTransparentMode)
        return;
    if (v == tmAuto) {
        FTransparentColor = clDefault;
        FTransparentMode = tmAuto;
    } else {
        // Fixing the mode keeps the colour that was in use.
        FTransparentColor = TransparentColor();
        FTransparentMode = tmFixed;
    }
    Changed();
}

// With red as the colour, red pixels become white and the rest black, including those that were
// white before. The format is set directly because the pixels are already pure black and white.
void TBitmap::Mask(TColor TransparentColor)
{
    QImage& img = BitmapImage(this);
    const QRgb key = ToQRgb(TransparentColor) & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = (line[x] & 0xFFFFFF) == key ? 0xFFFFFFFFu : 0xFF000000u;
    }
    FPixelFormat = pf1bit;
    if (FImpl->canvas)
        BindCanvas(FImpl->canvas.get(), &FImpl->image, true);
    Changed();
}

// The canvas is flushed before the pointer is taken. Writing through it notifies nobody.
void* TBitmap::ScanLine(int Row)
{
    if (Row < 0 || Row >= Height())
        throw EInvalidGraphicOperation("Scan line index out of range");
    return BitmapImage(this).scanLine(Row);
}

void TBitmap::Changed() { TGraphic::Changed(); }

void TBitmap::Assign(TPersistent* Source)
{
    if (Source == this)
        return;
    if (!Source) {
        BitmapImage(this) = QImage();
        FImpl->emptyWidth = FImpl->emptyHeight = 0;
        if (FImpl->canvas)
            BindCanvas(FImpl->canvas.get(), &FImpl->image, FPixelFormat == pf1bit);
        Changed();
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        // A deep copy, so the two bitmaps share no pixels afterwards.
        QImage copy = BitmapImage(b).copy();
        BitmapImage(this) = copy;
        FImpl->emptyWidth = b->FImpl->emptyWidth;
        FImpl->emptyHeight = b->FImpl->emptyHeight;
        FPixelFormat = b->FPixelFormat;
        FTransparentMode = b->FTransparentMode;
        FTransparentColor = b->FTransparentColor;
        TGraphic::SetTransparent(b->Transparent());
        if (FImpl->canvas)
            BindCanvas(FImpl->canvas.get(), &FImpl->image, FPixelFormat == pf1bit);
        Changed();
        return;
    }
    // Unlike a copy from another bitmap, this keeps the target's own pixel format and transparency
    // settings.
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        // Another kind of picture is drawn onto a bitmap of its size.
        QImage img = NewImage(std::max(0, g->Width()), std::max(0, g->Height()));
        BitmapImage(this) = g->Empty() ? QImage() : img;
        FImpl->emptyWidth = std::max(0, g->Width());
        FImpl->emptyHeight = std::max(0, g->Height());
        if (FImpl->canvas)
            BindCanvas(FImpl->canvas.get(), &FImpl->image, FPixelFormat == pf1bit);
        // Must follow the new image and the rebinding, since the drawing goes through the canvas
        // into that image.
        if (!g->Empty())
            Canvas()->Draw(0, 0, g);
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}

void TBitmap::LoadFromData(const std::vector<Byte>& Data)
{
    int bits = 0;
    QImage img = ReadBmp(Data, bits);
    // Thrown before any member is changed, so a failed load leaves the old picture in place.
    if (img.isNull())
        throw EInvalidGraphic("Bitmap image is not valid");
    const TPixelFormat pf = bits == 1 ? pf1bit : bits == 4 ? pf4bit : bits == 8 ? pf8bit : bits == 16 ? pf16bit
                            : bits == 32 ? pf32bit : pf24bit;
    BitmapImage(this) = img;
    FPixelFormat = pf;
    if (FImpl->canvas)
        BindCanvas(FImpl->canvas.get(), &FImpl->image, pf == pf1bit);
    Changed();
}

std::vector<Byte> TBitmap::SaveToData() const
{
    // Formats without a case here are written with 24 bits, so a file loaded as pf16bit is saved
    // as a 24-bit one.
    const int bits = FPixelFormat == pf1bit ? 1 : FPixelFormat == pf4bit ? 4 : FPixelFormat == pf8bit ? 8
                     : FPixelFormat == pf32bit ? 32 : 24;
    return WriteBmp(BitmapImage(this), bits);
}

void TBitmap::DrawOn(TCanvas* ACanvas, const TRect& R)
{
    if (Empty() || !ACanvas || R.IsEmpty())
        return;
    auto* ci = zvqt::ImplOf(ACanvas);
    const QImage& img = BitmapImage(this);
    if (Transparent()) {
        // Works on a converted copy with an alpha channel; the bitmap's own pixels stay as they
        // are. Matching pixels become 0, fully transparent, wherever they lie, not just around the
        // edge. This path does not consult CopyMode.
        QImage a = img.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = ToQRgb(TransparentColor()) & 0xFFFFFF;
        for (int y = 0; y < a.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(a.scanLine(y));
            for (int x = 0; x < a.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
        }
        ci->DrawImage(ToQRect(R), a);
        return;
    }
    if (ACanvas->CopyMode() == cmSrcCopy && !ci->mono) {
        ci->DrawImage(ToQRect(R), img);
        return;
    }
    QImage part = img;
    // Blit gets a picture already at the target's size. Fast scaling picks existing pixels rather
    // than blending them, so a black and white picture gains no greys.
    if (part.size() != QSize(R.Width(), R.Height()))
        part = part.scaled(R.Width(), R.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    ci->Blit(part, ci->ToDevice(ToQRect(R)), ACanvas->CopyMode(),
             FImpl->canvas ? FImpl->canvas->Brush()->Color() : clWhite);
}
