/*
 * Decodes picture files into one premultiplied QImage, draws it, and converts it to PNG bytes or
 * to a TBitmap. Loading and assigning end in that single format, so the drawing code needs no
 * cases. Two free functions work without a TImageFile: ImageFormatOf names the format of some
 * bytes, and EncodeBitmap writes a bitmap in a chosen format. Qt does the decoding and encoding
 * except for BMP, which goes through the bitmap code.
 */
#include "platform/graphics/ImageFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "platform/core/Exceptions.h"
#include "platform/core/StringUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpFile_p.h"
#include "platform/graphics/CanvasImpl_p.h"
#include "platform/graphics/Icon.h"

using namespace zvqt;

struct TImageFile::Impl {
    QImage image; // ARGB32 premultiplied
};

namespace {

QByteArray Bytes(const std::vector<Byte>& Data)
{
    return QByteArray(reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(Data.size()));
}

} // namespace

TImageFile::TImageFile() : FImpl(std::make_unique<Impl>()) {}
TImageFile::~TImageFile() = default;

bool TImageFile::Empty() const { return FImpl->image.isNull(); }
int TImageFile::Width() const { return FImpl->image.isNull() ? 0 : FImpl->image.width(); }
int TImageFile::Height() const { return FImpl->image.isNull() ? 0 : FImpl->image.height(); }

void TImageFile::Assign(TPersistent* Source)
{
    if (Source == this)
        return;
    // Null empties the picture. A bitmap is converted to the premultiplied format, while an icon's
    // image already has it and is taken as it is.
    if (!Source)
        FImpl->image = QImage();
    else if (auto* i = dynamic_cast<TImageFile*>(Source))
        FImpl->image = i->FImpl->image;
    else if (auto* b = dynamic_cast<TBitmap*>(Source))
        FImpl->image = BitmapImage(b).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else if (auto* c = dynamic_cast<TIcon*>(Source))
        FImpl->image = IconImage(c);
    else {
        TGraphic::Assign(Source);
        return;
    }
    Changed();
}

void TImageFile::LoadFromData(const std::vector<Byte>& Data)
{
    QImage img;
    if (Data.size() >= 2 && Data[0] == 'B' && Data[1] == 'M') {
        int bits = 0;
        img = ReadBmp(Data, bits); // read as a bitmap reads it
    } else {
        QByteArray bytes = Bytes(Data);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf);
        img = reader.read();
    }
    // Until this check passes the old picture stays, so a failed load changes nothing.
    if (img.isNull())
        throw EInvalidGraphic("Could not load image. Invalid format");
    FImpl->image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Changed();
}

std::vector<Byte> TImageFile::SaveToData() const
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (FImpl->image.isNull() || !FImpl->image.save(&buf, "PNG"))
        throw EInvalidGraphicOperation("Cannot save an empty picture");
    return std::vector<Byte>(bytes.begin(), bytes.end());
}

void TImageFile::DrawOn(TCanvas* ACanvas, const TRect& R)
{
    if (Empty() || !ACanvas)
        return;
    ImplOf(ACanvas)->DrawImage(ToQRect(R), FImpl->image);
}

void TImageFile::ToBitmap(TBitmap* Bitmap) const
{
    if (!Bitmap)
        return;
    // For an empty picture this asks for 0 x 0, and the return below keeps a painter from being
    // opened on it.
    Bitmap->SetSize(Width(), Height());
    if (Empty())
        return;
    QImage& dst = BitmapImage(Bitmap);
    // White goes down first and the picture is blended over it, so a half see-through black pixel
    // comes out mid grey.
    dst.fill(Qt::white);
    QPainter p(&dst);
    p.drawImage(0, 0, FImpl->image);
    // The painter has to let go of dst before OnChange handlers may read the bitmap.
    p.end();
    Bitmap->Changed();
}

AnsiString ImageFormatOf(const std::vector<Byte>& Data)
{
    QByteArray bytes = Bytes(Data);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    const QByteArray f = QImageReader::imageFormat(&buf).toLower();
    for (const char* known : {"png", "gif", "jpeg", "bmp", "ico"})
        if (f == known)
            return known;
    // Both names for JPEG come out as one; a format outside the list gives an empty result.
    if (f == "jpg")
        return "jpeg";
    return {};
}

std::vector<Byte> EncodeBitmap(const TBitmap* Bitmap, const AnsiString& Format)
{
    // Upper case makes the test ignore case, so "png" and "PNG" both pass; a null Bitmap gets the
    // same error as an unknown format.
    const AnsiString f = UpperCase(Format);
    if (!Bitmap || (f != "BMP" && f != "PNG" && f != "JPG" && f != "JPEG" && f != "ICO"))
        throw EInvalidGraphic("Cannot write pictures of format " + Format);
    if (f == "BMP")
        return Bitmap->SaveToData(); // as the bitmap saves itself
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, QByteArray(f == "JPG" ? "JPEG" : f.c_str()));
    if (f == "JPG" || f == "JPEG")
        writer.setQuality(100);
    if (!writer.write(BitmapImage(Bitmap)))
        throw EInvalidGraphic("Cannot write the picture as " + Format);
    return std::vector<Byte>(bytes.begin(), bytes.end());
}
