/*
 * Takes a layout's margins off its full page size, both in millimetres, and turns a failed test
 * into an exception.
 */
#include "platform/forms/PageRoom_p.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>

#include "platform/core/Exceptions.h"

bool RoomToPrint(const QPageLayout& Layout)
{
    // One pixel at 96 per inch, about 0.265 mm: a 210 mm width with margins of 105 each leaves 0
    // and fails.
    constexpr double PixelMm = 25.4 / 96;
    const QSizeF page = Layout.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF m = Layout.margins(QPageLayout::Millimeter);
    return page.width() - m.left() - m.right() >= PixelMm && page.height() - m.top() - m.bottom() >= PixelMm;
}

void CheckRoomToPrint(const QPageLayout& Layout)
{
    if (!RoomToPrint(Layout))
        throw EPrinter("The margins leave no room to print on the page");
}
