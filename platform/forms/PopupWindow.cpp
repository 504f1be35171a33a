#include "platform/forms/PopupWindow.h"

#include <QMouseEvent>
#include <QPolygon>
#include <QRegion>
#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/Screen.h"

using namespace zvforms;

namespace {

// The pop-up a helper of its window serves; nullptr once the window is left behind by its
// control (its deletion comes later).
TPopupWindow* PopupOf(QObject* Helper)
{
    auto* l = dynamic_cast<ControlLink*>(Helper->parent());
    return l ? static_cast<TPopupWindow*>(l->ctl) : nullptr;
}

// The sizing border of a pop-up's bottom-right corner: lies over the children there and
// drags the corner, the top-left staying where it is.
class CornerGrip : public QWidget {
public:
    static constexpr const char* kName = "zvCornerGrip";
    explicit CornerGrip(QWidget* parent) : QWidget(parent)
    {
        setObjectName(kName);
        setCursor(Qt::SizeFDiagCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        TPopupWindow* popup = PopupOf(this);
        if (!popup || e->button() != Qt::LeftButton)
            return;
        from = e->globalPosition().toPoint();
        size = QSize(popup->Width(), popup->Height());
        dragging = true;
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        TPopupWindow* popup = PopupOf(this);
        if (!popup || !dragging)
            return;
        const QPoint d = e->globalPosition().toPoint() - from;
        // Never smaller than the corner itself, so that it can be dragged out again.
        const int least = 2 * popup->SizingCorner();
        const int w = std::max(least, size.width() + d.x()), h = std::max(least, size.height() + d.y());
        Guard([&] { popup->SetBounds(popup->Left(), popup->Top(), w, h); }, popup);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            dragging = false;
    }

private:
    QPoint from;
    QSize size;
    bool dragging = false;
};

// Hides the pop-up when the form it belongs to hides (closed or minimised).
class FormWatch : public QObject {
public:
    static constexpr const char* kName = "zvFormWatch";
    explicit FormWatch(QWidget* parent) : QObject(parent) { setObjectName(kName); }
    QPointer<QWidget> form;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        TPopupWindow* popup = PopupOf(this);
        if (popup && o == form && e->type() == QEvent::Hide && popup->Visible())
            Guard([&] { popup->SetVisible(false); }, popup);
        return false;
    }
};

} // namespace

TPopupWindow::TPopupWindow(TComponent* AOwner, TPopupKind Kind) : TCustomControl(AOwner), FKind(Kind) {}

void TPopupWindow::CreateWidget()
{
    auto* w = new WindowWidget(this, nullptr);
    // Placed exactly where asked, over everything, and not the window that is typed into.
    Qt::WindowFlags flags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // Marks never take the mouse: it goes on to what lies under them.
    if (FKind == pkNoMouse)
        flags |= Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
    w->setWindowFlags(flags);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    if (FKind == pkNoMouse)
        w->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    FImpl->widget = w;
    FImpl->native = false;
    new FormWatch(w);
    ApplyRegion();
    PlaceCorner();
}

void TPopupWindow::SetSizingCorner(int Size)
{
    FSizingCorner = FKind == pkTakesMouse ? std::max(0, Size) : 0;
    PlaceCorner();
}

void TPopupWindow::PlaceCorner()
{
    if (!HandleAllocated())
        return;
    // Found by name: the helper classes carry no type information of Qt's own.
    auto* corner = static_cast<CornerGrip*>(
        FImpl->widget->findChild<QWidget*>(CornerGrip::kName, Qt::FindDirectChildrenOnly));
    if (FSizingCorner <= 0) {
        delete corner;
        return;
    }
    if (!corner)
        corner = new CornerGrip(FImpl->widget);
    corner->setGeometry(FWidth - FSizingCorner, FHeight - FSizingCorner, FSizingCorner, FSizingCorner);
    // Above the children made since.
    corner->raise();
    corner->show();
}

TCustomForm* TPopupWindow::OwnerForm() const
{
    TCustomForm* form = nullptr;
    for (TComponent* o = Owner(); o && !form; o = o->Owner())
        if (auto* c = dynamic_cast<TControl*>(o))
            form = GetParentForm(c);
    return form;
}

void TPopupWindow::FollowForm()
{
    TCustomForm* form = OwnerForm();
    auto* watch = static_cast<FormWatch*>(
        FImpl->widget->findChild<QObject*>(FormWatch::kName, Qt::FindDirectChildrenOnly));
    if (!form || !form->HandleAllocated() || !watch || watch->form == ImplOf(form)->widget)
        return;
    if (watch->form)
        watch->form->removeEventFilter(watch);
    watch->form = ImplOf(form)->widget;
    watch->form->installEventFilter(watch);
}

TPoint TPopupWindow::FormShift() const
{
    TCustomForm* form = OwnerForm();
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
    PlaceCorner();
    Realign();
}

void TPopupWindow::SetVisible(bool v)
{
    TCustomControl::SetVisible(v);
    if (v) {
        HandleNeeded();
        FollowForm();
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
