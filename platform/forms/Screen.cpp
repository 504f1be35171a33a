/*
 * Keeps the program-wide screen state: the override cursor, the numbered cursors, the list of
 * forms and the active one; it also works out where the pointer is. SetCursor and SetBusyCursor
 * record what is wanted, and ShowCursor turns both into one entry on Qt's cursor stack, with
 * FShown remembering what lies there. Forms are held as bare pointers, so a form must go through
 * RemoveForm before it is destroyed.
 */
#include "platform/forms/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <optional>

#include "platform/forms/FormsImpl_p.h"
#include "platform/forms/TestPointer_p.h"
#include "platform/graphics/Bitmap.h"

TScreen* Screen = nullptr;

namespace {
std::vector<void (*)(TScreen*)>& Initializations()
{
    static std::vector<void (*)(TScreen*)> list; // made on first use: static initializers call in
    return list;
}
} // namespace

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner)
{
    // Each function gets this object as its argument, because the global Screen is not yet set to
    // it while the constructor runs.
    for (auto init : Initializations())
        init(this);
}

bool TScreen::AddInitialization(void (*Init)(TScreen* S))
{
    Initializations().push_back(Init);
    // Screen is constant-initialized to null before any static initializer runs, so this test
    // holds whatever order the source files start in.
    if (Screen)
        Init(Screen);
    return true;
}

TScreen::~TScreen()
{
    if (FShown != crDefault && QGuiApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}

int TScreen::Width() const
{
    if (QGuiApplication::instance() && QGuiApplication::primaryScreen())
        return QGuiApplication::primaryScreen()->geometry().width();
    return 1024;
}

int TScreen::Height() const
{
    if (QGuiApplication::instance() && QGuiApplication::primaryScreen())
        return QGuiApplication::primaryScreen()->geometry().height();
    return 768;
}

void TScreen::SetCursor(TCursor v)
{
    if (v == FCursor)
        return;
    FCursor = v;
    ShowCursor();
}

void TScreen::SetBusyCursor(bool Busy)
{
    if (Busy == FBusy)
        return;
    FBusy = Busy;
    ShowCursor();
}

void TScreen::ShowCursor()
{
    const TCursor v = FBusy ? crHourGlass : FCursor;
    if (v == FShown || !QGuiApplication::instance())
        return;
    // The stack holds at most one entry of ours: pushed when leaving crDefault, replaced while
    // another cursor shows, popped on return. With FCursor at crDefault, SetBusyCursor(true)
    // pushes the hour-glass and SetBusyCursor(false) pops it.
    if (v == crDefault)
        QGuiApplication::restoreOverrideCursor();
    else if (FShown == crDefault)
        QGuiApplication::setOverrideCursor(zvforms::CursorOf(v));
    else
        QGuiApplication::changeOverrideCursor(zvforms::CursorOf(v));
    FShown = v;
}

void TScreen::SetCursors(int Index, TCursor Shape)
{
    FCursorMap[Index] = Shape;
    // A number has either a shape or a picture; the setter called last removes the other kind.
    FCursorImages.erase(Index);
}

void TScreen::SetCursorImage(int Index, const TBitmap* Image, int HotX, int HotY)
{
    auto copy = std::make_shared<TBitmap>();
    copy->Assign(const_cast<TBitmap*>(Image));
    FCursorImages[Index] = TCursorImage{copy, TPoint(HotX, HotY)};
    FCursorMap.erase(Index);
}

const TBitmap* TScreen::CursorImage(int Index, TPoint& HotSpot) const
{
    const auto it = FCursorImages.find(Index);
    if (it == FCursorImages.end())
        return nullptr;
    // HotSpot is written only when a picture exists. The returned bitmap stays owned by the map.
    HotSpot = it->second.HotSpot;
    return it->second.Image.get();
}

TCursor TScreen::Cursors(int Index) const
{
    const auto it = FCursorMap.find(Index);
    return it == FCursorMap.end() ? crDefault : it->second;
}

TCustomForm* TScreen::ActiveForm() const { return FActiveForm; }

TWinControl* TScreen::ActiveControl() const { return FActiveForm ? FActiveForm->ActiveControl() : nullptr; }

void TScreen::AddForm(TCustomForm* F)
{
    if (std::find(FForms.begin(), FForms.end(), F) == FForms.end())
        FForms.push_back(F);
}

void TScreen::RemoveForm(TCustomForm* F)
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), F), FForms.end());
    if (FActiveForm == F)
        FActiveForm = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* F) { FActiveForm = F; }

namespace {
std::optional<TPoint>& TestPointer()
{
    static std::optional<TPoint> p;
    return p;
}
} // namespace

void zvforms::SetTestPointer(const TPoint& Screen) { TestPointer() = Screen; }

TPoint GetCursorPos()
{
    if (TestPointer())
        return *TestPointer();
    // The window system's point, told in the controls' own screen coordinates (which place a
    // form by its classic frame) through the control under the pointer.
    const QPoint p = QCursor::pos();
    // Climbs from the innermost widget to the first one with a control. A widget-local point (30,
    // 40) with a client offset of (4, 23) becomes client point (26, 17) before ClientToScreen.
    for (QWidget* w = QApplication::widgetAt(p); w; w = w->parentWidget())
        if (auto* l = dynamic_cast<zvforms::ControlLink*>(w); l && l->ctl) {
            const QPoint local = w->mapFromGlobal(p) - zvforms::ImplOf(l->ctl)->ClientOffset();
            return l->ctl->ClientToScreen(TPoint(local.x(), local.y()));
        }
    return TPoint(p.x(), p.y());
}
