#include "platform/forms/PopupWindow.h"

#include <QPolygon>
#include <QRegion>

#include "platform/forms/Form.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/Screen.h"

using namespace zvforms;

TPopupWindow::TPopupWindow(TComponent* AOwner) : TCustomControl(AOwner) {}

void TPopupWindow::CreateWidget()
{
    auto* w = new WindowWidget(this, nullptr);
    // Placed exactly where asked, over everything, and never the window that is typed
    // into or clicked: the mouse goes on to what lies under it.
    w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                      Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    FImpl->widget = w;
    FImpl->native = false;
    ApplyRegion();
}

TPoint TPopupWindow::FormShift() const
{
    TCustomForm* form = nullptr;
    for (TComponent* o = Owner(); o && !form; o = o->Owner())
        if (auto* c = dynamic_cast<TControl*>(o))
            form = GetParentForm(c);
    if (!form || !form->HandleAllocated() || !ImplOf(form)->widget->isVisible())
        return TPoint(0, 0);
    const QPoint real = ImplOf(form)->widget->mapToGlobal(QPoint(0, form->MenuHeight()));
    const TPoint meant = form->ClientOrigin();
    return TPoint(real.x() - meant.x, real.y() - meant.y);
}

TRect TPopupWindow::ScreenArea() const
{
    const TPoint s = FormShift();
    const int w = Screen ? Screen->Width() : 0, h = Screen ? Screen->Height() : 0;
    return TRect(-s.x, -s.y, w - s.x, h - s.y);
}

void TPopupWindow::BoundsChanged()
{
    if (!HandleAllocated())
        return;
    const TPoint s = FormShift();
    FImpl->widget->setGeometry(FLeft + s.x, FTop + s.y, FWidth, FHeight);
}

void TPopupWindow::SetVisible(bool v)
{
    TCustomControl::SetVisible(v);
    if (v) {
        HandleNeeded();
        BoundsChanged();
        // Shown last, it lies on top; its flags keep it there.
        FImpl->widget->show();
    } else if (HandleAllocated()) {
        FImpl->widget->hide();
    }
}

void TPopupWindow::SetWindowRegion(const std::vector<TPoint>& Polygon)
{
    FRegion = Polygon;
    ApplyRegion();
}

void TPopupWindow::ApplyRegion()
{
    if (!HandleAllocated())
        return;
    if (FRegion.empty()) {
        FImpl->widget->clearMask();
        return;
    }
    QPolygon p;
    for (const TPoint& t : FRegion)
        p << QPoint(t.x, t.y);
    FImpl->widget->setMask(QRegion(p, Qt::WindingFill));
}
