#include "main/RunTabs.h"

#include "components/grid/Ravgrid.h"
#include "list/ListButtons.h"
#include "main/Lcr.h"
#include "platform/forms/PageControl.h"

namespace {

bool ListMeasured()
{
    return !LCRForm->ListMeasGrid->GetCellEx(1, 1).empty();
}

bool SweepMeasured()
{
    TRavArodozIdad* g = LCRForm->SweepResultGrid;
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
    const bool list = f->ListMeasTab->TabVisible() || ListMeasured();
    const bool sweep = f->SweepGraphTab->TabVisible() || SweepMeasured();
    f->MainViewTab->SetTabVisible(true);
    f->ListMeasTab->SetTabVisible(list);
    f->ListSetupTab->SetTabVisible(list);
    f->SweepGraphTab->SetTabVisible(sweep);
    ButtonControl(f->ListMeasStartBtn)->SetEnabled(false);
    ButtonControl(f->SweepGraphStartBtn)->SetEnabled(false);
}
