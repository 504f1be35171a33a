// Which settings a list step sends, and the Start refusal of a step that would send one it
// has no value for: that step would be measured on whatever the instrument last had.
#include "list/ListStepSends.h"

#include "components/grid/Ravgrid.h"
#include "list/ListPublic.h"
#include "main/Lcr.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/IntConvert.h"
#include "platform/core/StringUtils.h"

TStepSettings StepSettings(int Step)
{
    TLCRForm* f = LCRForm;
    TRavArodozIdad* g = f->ListSetupGrid;
    TStepSettings s;
    if (Step < 1 || Step > 1000)
        return s;
    s.Function = g->GetCellEx(1, Step);
    s.FreqType = g->GetCellEx(2, Step);
    s.FreqValue = g->GetCellEx(3, Step);
    s.LevelType = g->GetCellEx(4, Step);
    s.LevelValue = g->GetCellEx(5, Step);
    s.Mon1 = g->GetCellEx(16, Step);
    s.Mon2 = g->GetCellEx(17, Step);
    s.Nominal = f->StepNominal[Step];
    s.NominalUnit = f->StepNominalUnit[Step];
    return s;
}

TStepSends WhatStepSends(int Step, bool Anew)
{
    const TStepSettings s = StepSettings(Step);
    const TStepSettings p = StepSettings(Anew ? 0 : Step - 1);
    TStepSends w;
    w.Function = s.Function != p.Function;
    w.Mon1 = s.Mon1 != p.Mon1;
    w.Mon2 = s.Mon2 != p.Mon2;
    // The first step of a loop cannot rely on what the instrument kept from the last one.
    const bool nominalUsed = s.Mon1 == "ABS" || s.Mon1 == "REL" || s.Mon2 == "ABS" || s.Mon2 == "REL";
    w.Nominal = nominalUsed && (Step == 1 || Anew || s.Nominal != p.Nominal || s.NominalUnit != p.NominalUnit);
    w.Freq = s.FreqType != p.FreqType || s.FreqValue != p.FreqValue;
    w.Level = s.LevelType != p.LevelType || s.LevelValue != p.LevelValue;
    return w;
}

namespace {

// Why a value to be sent cannot go; empty when it can.
AnsiString ValueFault(const AnsiString& Cell, bool Number)
{
    const AnsiString text = Trim(Cell);
    double value = 0;
    if (text.empty())
        return "is blank !";
    if (Number && !TryStrToFloat(text, value))
        return "is not a number !";
    return {};
}

} // namespace

AnsiString ListStepsRefusal()
{
    TRavArodozIdad* g = LCRForm->ListSetupGrid;
    const int steps = g->GetRowCountEx() - 1;
    for (int step = 1; step <= steps; ++step) {
        const TStepSettings s = StepSettings(step);
        if (s.Function.empty())
            return "Step" + IntToStr(step) + " is blank !";
        if (s.Function == "DCR")
            continue;
        const TStepSends w = WhatStepSends(step);
        // In the table's order: the first field the user finds is the one named.
        const struct { bool Sent; const AnsiString& Value; bool Number; const char* Name; } fields[] = {
            {w.Freq, s.FreqValue, true, "Freq_Value"},
            {w.Level, s.LevelValue, true, "Level_Value"},
            {w.Mon1, s.Mon1, false, "Monitor(1)"},
            {w.Mon2, s.Mon2, false, "Monitor(2)"},
        };
        for (const auto& f : fields) {
            const AnsiString fault = f.Sent ? ValueFault(f.Value, f.Number) : AnsiString();
            if (!fault.empty())
                return "Step" + IntToStr(step) + " ''" + f.Name + "'' " + fault;
        }
    }
    return {};
}
