/*
 * Translates colours, text and fonts between the platform's types and Qt's. ToQFont looks a font
 * up in a small per-thread list and calls MakeQFont only for a new combination of name, height,
 * style and pitch.
 */
#include "platform/graphics/QtGraphics_p.h"

#include <cctype>
#include <vector>

#include "platform/core/CodePages.h"
#include "platform/core/StringUtils.h"

namespace zvqt {

QColor ToQColor(TColor c)
{
    const TColor v = ColorToRGB(c);
    return QColor(GetRValue(v), GetGValue(v), GetBValue(v));
}

TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QString ToQString(const AnsiString& s)
{
    if (IsValidUtf8(s))
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

AnsiString FromQString(const QString& s)
{
    // The result is UTF-8 even when ToQString read Latin-1: a lone byte E9 comes back as the two
    // bytes C3 A9.
    const QByteArray b = s.toUtf8();
    return AnsiString(b.constData(), static_cast<size_t>(b.size()));
}

namespace {

QFont MakeQFont(const TFont& f)
{
    // The Windows face names map onto the installed families by kind.
    const AnsiString name = LowerCase(f.Name());
    QFont q;
    if (name.find("courier") != AnsiString::npos || name.find("console") != AnsiString::npos
        || name.find("fixedsys") != AnsiString::npos || name == "terminal" || name.find("mono") != AnsiString::npos
        || f.Pitch() == fpFixed) {
        q.setFamily("DejaVu Sans Mono");
        q.setStyleHint(QFont::TypeWriter);
    } else if (name.find("times") != AnsiString::npos || name.find("serif") != AnsiString::npos
               || name.find("roman") != AnsiString::npos || name.find("georgia") != AnsiString::npos) {
        // Names such as "MS Sans Serif" contain "serif" too, so "sans" has to be looked for inside
        // this branch.
        if (name.find("sans") != AnsiString::npos) {
            q.setFamily("DejaVu Sans");
        } else {
            q.setFamily("DejaVu Serif");
            q.setStyleHint(QFont::Serif);
        }
    } else {
        q.setFamily("DejaVu Sans");
        q.setStyleHint(QFont::SansSerif);
    }
    // A negative height is the character size in pixels; a positive one includes the leading, so
    // four fifths are taken: 20 gives 16. Heights 0 and 1 both come to 0 and fall back to 11.
    int px = f.Height() < 0 ? -f.Height() : f.Height() * 4 / 5;
    if (px <= 0)
        px = 11;
    q.setPixelSize(px);
    q.setBold(f.Style() & fsBold);
    q.setItalic(f.Style() & fsItalic);
    q.setUnderline(f.Style() & fsUnderline);
    q.setStrikeOut(f.Style() & fsStrikeOut);
    q.setKerning(false);
    q.setHintingPreference(QFont::PreferFullHinting);
    return q;
}

} // namespace

QFont ToQFont(const TFont& f)
{
    // Copies of one QFont share the font engine it found; a QFont made anew looks the engine
    // up again on each measure and paint. A program uses a handful of fonts.
    struct TMade {
        // These four fields are what MakeQFont reads of a font; anything more it comes to read
        // must be kept and compared here too.
        AnsiString Name;
        int Height;
        TFontStyles Style;
        TFontPitch Pitch;
        QFont Font;
    };
    thread_local std::vector<TMade> made;
    for (const TMade& m : made)
        if (m.Height == f.Height() && m.Style == f.Style() && m.Pitch == f.Pitch() && m.Name == f.Name())
            return m.Font;
    // At 64 entries the one added first goes, however recently it was used.
    if (made.size() >= 64)
        made.erase(made.begin());
    made.push_back({f.Name(), f.Height(), f.Style(), f.Pitch(), MakeQFont(f)});
    return made.back().Font;
}

} // namespace zvqt
