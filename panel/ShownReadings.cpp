// The readings on show: every page's values and the value fields below the panel go together.
#include "components/controls/Voduriz.h"
#include "panel/PanelForm.h"
#include "panel/PanelPictures.h"
#include "panel/PanelPublic.h"
#include "platform/forms/Image.h"
#include "platform/forms/StaticText.h"

using namespace panel;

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
        Show(c, secondary != nullptr);
    }
    for (TControl* c :
         std::initializer_list<TControl*>{f.MeasDispFunc2ValueSta, f.EnlaDispFunc2ValueSta, f.BinMeasFunc2ValueSta})
        SetText(c, "");

    const struct {
        int Code;
        TImage* Units[2];
        TControl* Values[2];
    } mons[] = {
        {f.Monitor1, {f.MeasDispMon1UnitIma, f.EnlaDispMon1UnitIma}, {f.MeasDispMon1ValueSta, f.EnlDispMon1ValueSta}},
        {f.Monitor2, {f.MeasDispMon2UnitIma, f.EnlaDispMon2UnitIma}, {f.MeasDispMon2ValueSta, f.EnlDispMon2ValueSta}}};
    for (const auto& m : mons) {
        AnsiString unit;
        switch (m.Code) {
        case 1: case 10: case 11: unit = "MonUnitohm_ohm.bmp"; break;
        case 4: unit = "MonUnitVac_V.bmp"; break;
        case 5: unit = "MonUnitIac_A.bmp"; break;
        case 6: unit = fn <= 4 ? "MonUnitC_F.bmp" : fn <= 8 ? "MonUnitL_H.bmp" : "MonUnitohm_ohm.bmp"; break;
        case 7: unit = "MonUnitREL.bmp"; break;
        case 8: unit = "MonUnit8r_r.bmp"; break;
        case 9: unit = "MonUnit8d_0.bmp"; break;
        case 12: case 13: case 14: unit = "MonUnitBG_S.bmp"; break;
        }
        const bool showUnit = m.Code != 0 && m.Code != 2 && m.Code != 3 && fn != 12;
        for (TImage* c : m.Units) {
            if (showUnit)
                LoadPanelPicture(c, unit);
            Show(c, showUnit);
        }
        for (TControl* c : m.Values) {
            if (m.Code != 0)
                SetText(c, "");
            else
                Show(c, false);
        }
    }
}
