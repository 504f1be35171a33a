/*
 * Makes pictures of controls in two ways. RenderControl has the control paint itself into a bitmap
 * and then lays its open pop-ups over it; SaveControlToPng writes that result to a file.
 * ScreenPicture instead cuts the control's area out of a grab of its window, so it shows what was
 * last painted.
 */
#include "platform/forms/Render.h"

#include <QApplication>
#include <QScreen>

#include "platform/forms/Form.h"
#include "platform/forms/FormsImpl_p.h"

using namespace zvqt;

void RenderControl(TControl* Control, TBitmap* Bitmap)
{
    if (!Control || !Bitmap)
        return;
    Bitmap->SetSize(Control->Width(), Control->Height());
    Bitmap->Canvas()->Brush()->SetColor(clBtnFace);
    Bitmap->Canvas()->FillRect(TRect(0, 0, Control->Width(), Control->Height()));
    Control->PaintTo(Bitmap->Canvas(), 0, 0);
    // What a user sees over the control: open pop-ups (a dropped combo list) that belong to it.
    auto* wc = dynamic_cast<TWinControl*>(Control);
    // Without a window there are no pop-ups to look for; the control's own painting is already in
    // the bitmap.
    if (!wc || !wc->HandleAllocated())
        return;
    QWidget* own = zvforms::ImplOf(wc)->widget;
    // A form's widget is its client area; the picture starts at its frame and caption.
    QPoint origin = own->mapToGlobal(QPoint(0, 0));
    if (auto* form = dynamic_cast<TCustomForm*>(Control)) {
        const TPoint client = form->ClientOrigin();
        // With the form at (100, 100) and its client area at (104, 123), the origin moves 4 left
        // and 23 up, to the frame's corner.
        origin -= QPoint(client.x - form->Left(), client.y - form->Top());
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Qt::Popup includes the bit for a plain window, so the whole value is compared; a bare &
        // would let ordinary windows through.
        if (!top->isVisible() || (top->windowFlags() & Qt::Popup) != Qt::Popup)
            continue;
        bool ours = false;
        // Climbs the parents until one is the control's widget or lies inside it.
        for (QWidget* p = top->parentWidget(); p && !ours; p = p->parentWidget())
            ours = p == own || own->isAncestorOf(p);
        // A pop-up window without a parent (TPopupWindow) belongs to the control that owns it.
        if (auto* link = dynamic_cast<zvforms::ControlLink*>(top); !ours && link && link->ctl)
            for (TComponent* o = link->ctl->Owner(); o && !ours; o = o->Owner())
                if (auto* oc = dynamic_cast<TControl*>(o))
                    ours = oc == Control || wc->ContainsControl(oc);
        if (!ours)
            continue;
        // Only what its region lets through.
        QImage img(top->size(), QImage::Format_ARGB32_Premultiplied);
        // Parts outside the mask stay transparent and let the control's picture show.
        img.fill(Qt::transparent);
        top->render(&img, QPoint(), top->mask());
        // Screen position less the picture's origin gives the place in the bitmap; it may lie
        // partly outside.
        const QPoint at = top->mapToGlobal(QPoint(0, 0)) - origin;
        DrawImageOn(Bitmap->Canvas(), QRect(at, img.size()), img);
    }
}

void ScreenPicture(TControl* Control, TBitmap* Bitmap)
{
    if (!Control || !Bitmap)
        return;
    // Emptied first, so that each early return below leaves an empty bitmap and not an older
    // picture.
    Bitmap->SetSize(0, 0);
    // A graphic control shows on its parent's window.
    auto* wc = dynamic_cast<TWinControl*>(Control);
    TWinControl* host = wc ? wc : Control->Parent();
    if (!host || !host->HandleAllocated())
        return;
    QWidget* w = zvforms::ImplOf(host)->widget;
    if (!w->isVisible())
        return;
    QPoint at(0, 0);
    // Left and Top count from the parent's client area, so its offset inside the widget is added.
    if (!wc)
        at = zvforms::ImplOf(host)->ClientOffset() + QPoint(Control->Left(), Control->Top());
    QWidget* top = w->window();
    const QRect area(w->mapTo(top, at), QSize(Control->Width(), Control->Height()));
    QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    // Grabs the whole top-level window; area, in that window's coordinates, is cut out below.
    const QImage shown = screen->grabWindow(top->winId()).toImage();
    if (shown.isNull())
        return;
    Bitmap->SetSize(area.width(), area.height());
    DrawImageOn(Bitmap->Canvas(), QRect(QPoint(0, 0), area.size()), shown.copy(area));
}

bool SaveControlToPng(TControl* Control, const AnsiString& FileName)
{
    TBitmap bmp;
    RenderControl(Control, &bmp);
    // Also the way out for a null Control, since RenderControl then leaves the bitmap untouched.
    if (bmp.Empty())
        return false;
    return BitmapImage(&bmp).save(ToQString(FileName), "PNG");
}
