/*
 * Shows and hides the list and sweep tabs, working on the global LCRForm with no state of its own.
 * What may start and which hints show hangs on two of its flags, Connected and RunSetupLost, read
 * at each call, so both must be up to date before KeepMeasuredTabs or ShowStartHints runs. The
 * hint labels must exist by then.
 */
#include "main/RunTabs.h"

#include "components/grid/Ravgrid.h"
#include "list/ListButtons.h"
#include "main/Lcr.h"
#include "main/FormBuilder.h"
#include "platform/forms/Label.h"
#include "platform/forms/PageControl.h"

namespace {

bool ListMeasured()
{
    return !LCRForm->ListMeasGrid->GetCellEx(1, 1).empty();
}

bool SweepMeasured()
{
    TRavArodozIdad* g = LCRForm->SweepResultGrid;
    // Row 0 is skipped; one filled cell in columns 4 to 7 is enough, so a sweep broken off early
    // still counts as measured.
    for (int r = 1; r < g->GetRowCountEx(); ++r)
        for (int c = 4; c <= 7; ++c)
            if (!g->GetCellEx(c, r).empty())
                return true;
    return false;
}

} // namespace

bool RunMayStart()
{
    return LCRForm->Connected && !LCRForm->RunSetupLost;
}

void ShowFrontPanelOnly()
{
    TLCRForm* f = LCRForm;
    f->LCRPag->SetActivePageIndex(0);
    f->MainViewTab->SetTabVisible(true);
    for (TTabSheet* t : {f->ListMeasTab, f->ListSetupTab, f->SweepGraphTab, f->GraphReportTab})
        t->SetTabVisible(false);
}

void KeepMeasuredTabs()
{
    TLCRForm* f = LCRForm;
    // A tab already up stays up without results, and one put away comes back when its grid holds
    // some.
    const bool list = f->ListMeasTab->TabVisible() || ListMeasured();
    const bool sweep = f->SweepGraphTab->TabVisible() || SweepMeasured();
    f->MainViewTab->SetTabVisible(true);
    f->ListMeasTab->SetTabVisible(list);
    f->ListSetupTab->SetTabVisible(list);
    f->SweepGraphTab->SetTabVisible(sweep);
    ButtonControl(f->ListMeasStartBtn)->SetEnabled(false);
    ButtonControl(f->SweepGraphStartBtn)->SetEnabled(false);
    ShowStartHints();
}

void ShowStartHints()
{
    TLCRForm* f = LCRForm;
    // Off line the status bar says what is wrong; POWER can do nothing yet.
    const bool waiting = f->Connected && f->RunSetupLost;
    for (TLabel* l : {f->ListMeasStartHintLab, f->SweepGraphStartHintLab})
        l->SetVisible(waiting);
}

void MakeStartHint(TLabel*& Hint, TComponent* Owner, TWinControl* Parent, const AnsiString& Name, int Left,
    int Top, int Width, int Height, const AnsiString& Caption)
{
    Make(Hint, Owner, Parent, Name, Left, Top, Width, Height);
    Hint->SetAutoSize(false);
    Hint->SetWordWrap(true);
    Hint->SetBounds(Left, Top, Width, Height); // as placed, not as fitted to no text
    Hint->SetCaption(Caption);
    Hint->SetVisible(false);
}
