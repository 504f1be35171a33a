// The readings on show: every page's values and the value fields below the panel go together.
#include "components/controls/Voduriz.h"
#include "panel/PanelForm.h"
#include "panel/PanelPictures.h"
#include "panel/PanelPublic.h"
#include "platform/forms/Image.h"
#include "platform/forms/StaticText.h"

using namespace panel;

namespace {

// A monitor's values on every page taken off; its unit pictures show the bare unit of Code
// under Function.
void BlankMonitor(bool First, int Code, int Function)
{
    // Each array pairs the measuring page's control with the enlarged display's, so a change made
    // in one loop reaches both pages.
    auto& f = Form();
    TImage* const units[2] = {First ? f.MeasDispMon1UnitIma : f.MeasDispMon2UnitIma,
                              First ? f.EnlaDispMon1UnitIma : f.EnlaDispMon2UnitIma};
    TControl* const values[2] = {First ? f.MeasDispMon1ValueSta : f.MeasDispMon2ValueSta,
                                 First ? f.EnlDispMon1ValueSta : f.EnlDispMon2ValueSta};
    AnsiString unit;
    switch (Code) {
    case 1: case 10: case 11: unit = "MonUnitohm_ohm.bmp"; break;
    case 4: unit = "MonUnitVac_V.bmp"; break;
    case 5: unit = "MonUnitIac_A.bmp"; break;
    case 6:
        // Code 6 takes its unit from the function's group: function 3 gives MonUnitC_F.bmp, 7
        // gives MonUnitL_H.bmp and 11 gives MonUnitohm_ohm.bmp.
        unit = Function <= 4 ? "MonUnitC_F.bmp" : Function <= 8 ? "MonUnitL_H.bmp" : "MonUnitohm_ohm.bmp";
        break;
    case 7: unit = "MonUnitREL.bmp"; break;
    case 8: unit = "MonUnit8r_r.bmp"; break;
    case 9: unit = "MonUnit8d_0.bmp"; break;
    case 12: case 13: case 14: unit = "MonUnitBG_S.bmp"; break;
    }
    // Codes 0, 2 and 3 have no case above, so their name is still empty and must not be loaded.
    // Function 12 hides the unit whatever the code.
    const bool showUnit = Code != 0 && Code != 2 && Code != 3 && Function != 12;
    for (TImage* c : units) {
        if (showUnit)
            LoadPanelPicture(c, unit);
        Show(c, showUnit);
    }
    for (TControl* c : values) {
        SetText(c, "");
        // Only code 0 hides the value field. Other codes empty it and leave its visibility as it
        // was.
        if (Code == 0)
            Show(c, false);
    }
}

} // namespace

// ValueFields also empties the four edits below the panel. When it is false they keep their text,
// though the stored texts are cleared all the same.
void BlankReadings(int Function, bool ValueFields)
{
    auto& f = Form();
    if (ValueFields)
        for (TVodUriz* e : {f.PrimaryEdit, f.SecondEdit, f.Mon1Edit, f.Mon2Edit})
            e->SetText("");
    for (int k = 0; k < 4; ++k)
        f.MeasValueText[k].clear();

    const int fn = Function;
    const char* primary = fn <= 4 ? "FuncUnitF.bmp" : fn <= 8 ? "FuncUnitL_H.bmp" : "FuncUnitohm_ohm.bmp";
    for (TImage* c : {f.MeasDispFunc1UnitIma, f.EnlaDispFunc1UnitIma, f.BinMeasFunc1UnitIma})
        LoadPanelPicture(c, primary);
    for (TControl* c :
         std::initializer_list<TControl*>{f.MeasDispFunc1ValueSta, f.EnlaDispFunc1ValueSta, f.BinMeasFunc1ValueSta})
        SetText(c, "");
    const char* secondary = nullptr;
    if (fn == 1 || fn == 3 || fn == 5 || fn == 7 || fn == 11)
        secondary = "FuncUnitohm_ohm.bmp";
    else if (fn == 13)
        secondary = "FuncUnit8r_r.bmp";
    else if (fn == 14)
        secondary = "FuncUnit8d_0.bmp";
    for (TImage* c : {f.MeasDispFunc2UnitIma, f.EnlaDispFunc2UnitIma, f.BinMeasFunc2UnitIma}) {
        if (secondary)
            LoadPanelPicture(c, secondary);
        // Without a secondary unit the old picture stays loaded and is only hidden.
        Show(c, secondary != nullptr);
    }
    for (TControl* c :
         std::initializer_list<TControl*>{f.MeasDispFunc2ValueSta, f.EnlaDispFunc2ValueSta, f.BinMeasFunc2ValueSta})
        SetText(c, "");

    BlankMonitor(true, f.Monitor1, fn);
    BlankMonitor(false, f.Monitor2, fn);
}

// Code comes from the caller, not from Monitor1 or Monitor2, so the unit can be that of a code the
// form does not hold yet.
void BlankMonitorReading(bool First, int Code)
{
    auto& f = Form();
    (First ? f.Mon1Edit : f.Mon2Edit)->SetText("");
    // Slots 2 and 3 of MeasValueText belong to the two monitors.
    f.MeasValueText[First ? 2 : 3].clear();
    BlankMonitor(First, Code, f.MeasFunction);
}
