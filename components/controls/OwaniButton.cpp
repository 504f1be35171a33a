// The animated button.
#include "components/controls/Owbuttons.h"
#include "components/controls/Owsystem.h"
#include "components/controls/Owsysutils.h"
#include "components/controls/Owthreads.h"
#include "platform/graphics/Canvas.h"

// Starts as a 30 by 30 button with its timer off; MouseDown turns the timer on and TimerEvent
// turns it off when the run ends. The link's handler measures the strip again when the bitmap list
// reports a change.
TOwAniButton::TOwAniButton(TComponent* AOwner)
    : TOwGraphicImageControl(AOwner), FTimer(std::make_unique<TOwTimer>(nullptr)), FLink(std::make_unique<TOwChangeLink>())
{
    SetControlStyle(ControlStyle() | csOpaque | csReplicatable);
    SetBounds(0, 0, 30, 30);
    SetColor(clBtnFace);
    SetParentColor(false);
    SetTransparent(false);
    FTimer->OnTimer = [this](TObject*) { TimerEvent(); };
    FTimer->SetEnabled(false);
    FLink->OnChange = [this](TObject*) { UpdateImage(); };
}

TOwAniButton::~TOwAniButton()
{
    FTimer.reset(); // the worker ends before the button goes
    // The list refers to the link, which is destroyed with the button, so it has to be taken out
    // first.
    if (FBitmapList)
        FBitmapList->RemoveLink(FLink.get());
}

TBitmap* TOwAniButton::ListBitmap(int Index) const { return FBitmapList ? FBitmapList->GetBitmap(Index) : nullptr; }

void TOwAniButton::SetBitmapList(TOwBitmapList* v)
{
    // Unlinking comes first, so setting the same list again leaves the link in it only once.
    // FreeNotification below makes the list's destruction reach Notification, which drops the
    // pointer.
    if (FBitmapList)
        FBitmapList->RemoveLink(FLink.get());
    FBitmapList = v;
    if (v) {
        v->InsertLink(FLink.get());
        v->FreeNotification(this);
    }
    // During loading other properties may still be missing; Loaded makes up for the skipped
    // update.
    if (!Loading())
        UpdateImage();
}

void TOwAniButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TOwGraphicImageControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FBitmapList) {
        FBitmapList = nullptr;
        UpdateImage();
    }
}

void TOwAniButton::SetImageCount(int v)
{
    if (v == FImageCount)
        return;
    FImageCount = v;
    UpdateImage();
}

void TOwAniButton::SetBitmapIndex(int v)
{
    if (v == FBitmapIndex)
        return;
    FBitmapIndex = v;
    UpdateImage();
}

void TOwAniButton::SetMaskIndex(int v)
{
    if (v == FMaskIndex)
        return;
    FMaskIndex = v;
    UpdateImage();
}

Cardinal TOwAniButton::Interval() const { return FTimer->Interval(); }
void TOwAniButton::SetInterval(Cardinal v) { FTimer->SetInterval(v); }
bool TOwAniButton::Threaded() const { return FTimer->TimerType() == ttThread; }
void TOwAniButton::SetThreaded(bool v) { FTimer->SetTimerType(v ? ttThread : ttSystem); }
bool TOwAniButton::Running() const { return FTimer->Enabled(); }

void TOwAniButton::SetSwitchStyle(bool v)
{
    if (v == FSwitchStyle)
        return;
    FSwitchStyle = v;
    // Without switch style there is no held-down position, so the button returns to frame 0.
    if (!v && !Loading())
        SetDown(false);
}

void TOwAniButton::SetDown(bool v)
{
    if (v && !FSwitchStyle)
        return;
    // The phase is the direction of the next run: backward from down, forward from up. With 5
    // images, down rests on frame 4; max keeps the frame at 0 when there are no images.
    FPhase = v ? phBackward : phForward;
    FFrame = v ? std::max(0, FImageCount - 1) : 0;
    Invalidate();
}

void TOwAniButton::Loaded()
{
    TOwGraphicImageControl::Loaded();
    UpdateImage();
}

void TOwAniButton::UpdateImage()
{
    const bool down = Down();
    // The frame goes to a rest position, 0 here or the last one further down, because the old
    // index may lie beyond a new image count.
    if (!down)
        FFrame = 0;
    // A zero size tells Paint and CanAutoSize that there is no frame. The early return below keeps
    // it so, and also avoids dividing by an image count of 0.
    FFrameWidth = FFrameHeight = 0;
    TBitmap* strip = ListBitmap(FBitmapIndex);
    if (!strip || FImageCount <= 0) {
        Invalidate();
        return;
    }
    if (down)
        FFrame = FImageCount - 1;
    // Whole pixels only: a strip 100 wide with 3 images gives frames of 33, and the last column is
    // not shown.
    FFrameWidth = strip->Width() / FImageCount;
    FFrameHeight = strip->Height();
    UpdateControlBounds();
}

bool TOwAniButton::CanAutoSize(int& NewWidth, int& NewHeight)
{
    // The frame sets the width only where the alignment leaves it free; a button aligned to top or
    // bottom takes just its height from the frame.
    if (FFrameWidth > 0 && (Align() == alNone || Align() == alLeft || Align() == alRight))
        NewWidth = FFrameWidth;
    if (FFrameHeight > 0 && (Align() == alNone || Align() == alTop || Align() == alBottom))
        NewHeight = FFrameHeight;
    return true;
}

void TOwAniButton::Paint()
{
    ClearBitmapCanvas();
    TCanvas* c = BitmapCanvas();
    TBitmap* strip = ListBitmap(FBitmapIndex);
    if (strip && FFrameWidth > 0) {
        // Frames lie side by side: at a width of 30, frame 2 covers columns 60 to 89.
        const TRect source(FFrame * FFrameWidth, 0, FFrame * FFrameWidth + FFrameWidth, FFrameHeight);
        const int x = (Width() - FFrameWidth) / 2, y = (Height() - FFrameHeight) / 2;
        const TRect dest(x, y, x + FFrameWidth, y + FFrameHeight);
        if (Transparent()) {
            c->Brush()->SetStyle(bsClear);
            c->BrushCopy(dest, strip, source, Color());
        } else {
            c->Brush()->SetStyle(bsSolid);
            c->CopyRect(dest, strip->Canvas(), source);
        }
    }
    ShowDesignFrame(c);
    TOwGraphicImageControl::Paint();
}

bool TOwAniButton::InControl(int X, int Y) const
{
    TBitmap* mask = ListBitmap(FMaskIndex);
    if (!mask)
        return true;
    // Moves the point into the mask, which is centred in the control. A 20-wide mask in a 30-wide
    // button starts at 5, so X = 12 tests mask column 7. Points outside the mask miss, and inside
    // it only colour 0 (black) is a hit.
    const int x = X - (Width() - mask->Width()) / 2, y = Y - (Height() - mask->Height()) / 2;
    if (x < 0 || y < 0 || x >= mask->Width() || y >= mask->Height())
        return false;
    return mask->Canvas()->Pixels(x, y) == 0;
}

void TOwAniButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TOwGraphicImageControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && InControl(X, Y)) {
        FPressed = true;
        FTimer->SetEnabled(true);
    }
}

void TOwAniButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FPressed) {
        // Cleared before the event, so code run by OnClick does not find the press still pending.
        // The click does not wait for the animation to end.
        FPressed = false;
        FireEvent(OnClick, this);
    }
    TOwGraphicImageControl::MouseUp(Button, Shift, X, Y);
}

// The press's run of frames goes on; only its click is dropped.
void TOwAniButton::MouseCaptureCancelled() { FPressed = false; }

// One tick makes one step. With 3 images and no switch style, a press shows frames 1, 2, 1, 0 on
// four ticks; the fifth enters phFinishing and the sixth stops the timer. With switch style the
// third tick stops the run on frame 2, and the next press shows 1, 0 and stops one tick later.
void TOwAniButton::TimerEvent()
{
    if (FPhase == phForward) {
        if (FFrame < FImageCount - 1) {
            ++FFrame;
            Invalidate();
            return;
        }
        // Without switch style this same tick goes on into the backward branch, so the last frame
        // is not held for an extra tick.
        FPhase = phBackward;
        if (FSwitchStyle) {
            FTimer->SetEnabled(false);
            return;
        }
    }
    if (FPhase == phBackward) {
        if (FFrame >= 1) {
            --FFrame;
            Invalidate();
            return;
        }
        if (FSwitchStyle) {
            FPhase = phForward;
            FTimer->SetEnabled(false);
        } else {
            FPhase = phFinishing;
        }
        return;
    }
    FPhase = phForward;
    FTimer->SetEnabled(false);
}
