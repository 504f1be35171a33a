#pragma once
// Private to the platform layer: what of a text refreshed many times a second has to be
// painted again. Such a text mostly changes a few characters; the rest of its picture stays.
#include <QFontMetrics>
#include <algorithm>

namespace zvforms {

// How many characters at the start and at the end of a text stay when Before becomes After,
// less two either side: a ligature or a kerning pair with a changed character can reshape
// or move its neighbours.
struct TUnchangedEnds {
    int Head = 0, Tail = 0;
};

template <class S>
TUnchangedEnds UnchangedEnds(const S& Before, const S& After)
{
    const int b = static_cast<int>(Before.size()), a = static_cast<int>(After.size());
    int head = 0;
    while (head < b && head < a && Before[head] == After[head])
        ++head;
    int tail = 0;
    while (tail < b - head && tail < a - head && Before[b - 1 - tail] == After[a - 1 - tail])
        ++tail;
    return {std::max(0, head - 2), std::max(0, tail - 2)};
}

// How far a glyph of the font can reach beyond its place: its bearing, a kerning pair, the
// smoothing.
inline int GlyphReach(const QFontMetrics& Fm)
{
    return std::max({0, -Fm.minLeftBearing(), -Fm.minRightBearing()}) + Fm.height() / 8 + 1;
}

} // namespace zvforms
