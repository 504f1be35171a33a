// The setters of the measurement settings: each stores its value, redraws it on every page
// that shows it (shown or not) and sends it with its read-back.
#include <algorithm>
#include <cmath>

#include "components/comm/Sercomm.h"
#include "main/Public.h"
#include "panel/PanelPublic.h"
#include "panel/PanelForm.h"
#include "panel/PanelPictures.h"
#include "panel/PanelRules.h"
#include "platform/core/IntConvert.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/Timer.h"
#include "platform/win/Timing.h"

using namespace panel;

namespace {

// One row per function code. Word is both what follows "FUNC " to the instrument and what FUNC?
// must answer, so its spelling is part of the protocol; Primary and Secondary name the two value
// lines. Rows 13 and 14 have no Secondary because SetFunction draws a picture there.
struct TFunctionNames {
    const char* Word;
    const char* Primary;
    const char* Secondary;
};
// Codes 1-16, and 17 for the display of automatic LCZ selection.
const TFunctionNames kFunctions[18] = {
    {"", "", ""},          {"Cs-Rs", "Cs", "Rs"}, {"Cs-D", "Cs", "D"},   {"Cp-Rp", "Cp", "Rp"},
    {"Cp-D", "Cp", "D"},   {"Lp-Rp", "Lp", "Rp"}, {"Lp-Q", "Lp", "Q"},   {"Ls-Rs", "Ls", "Rs"},
    {"Ls-Q", "Ls", "Q"},   {"Rs-Q", "Rs", "Q"},   {"Rp-Q", "Rp", "Q"},   {"R-X", "R", "X"},
    {"DCR", "DCR", ""},    {"Z-thr", "Z", ""},    {"Z-thd", "Z", ""},    {"Z-D", "Z", "D"},
    {"Z-Q", "Z", "Q"},     {"AUTO_LCZ", "Lp", "Q"}};

// Indexed by monitor code and used both as command and as expected answer. SetMonitor rejects
// codes outside 0 to 14 before it reads the table; the labels say Vac and Iac for codes 4 and 5.
const char* const kMonitorCommandWords[15] = {"OFF", "Z", "D", "Q", "VAC", "IAC", "ABS", "PER",
                                       "THR", "THD", "R", "X", "G", "B", "Y"};

bool MonUsesNominal(int code)
{
    return code == 6 || code == 7;
}

bool AnyMonUsesNominal()
{
    return MonUsesNominal(Form().Monitor1) || MonUsesNominal(Form().Monitor2);
}

const char* SrcWord(int v)
{
    return v == 1 ? "SRC30" : v == 2 ? "SRC50" : "SRC100";
}

// Picture names differ from the command words: code 7 is sent as PER but drawn as REL. Callers
// check for 6 to 9 first.
const char* MonPictureWord(int code)
{
    switch (code) {
    case 6: return "ABS";
    case 7: return "REL";
    case 8: return "0r";
    case 9: return "0d";
    }
    return "";
}

// The DCR layout moves the primary value down into the room of the secondary line.
constexpr int kDcrShiftMeas = 32;
constexpr int kDcrShiftEnla = 38;

// Moves relative to the present Top, so each +1 needs exactly one -1 after it; two in a row would
// leave the measured value 64 down instead of 32. DcrLayout keeps the calls paired.
void ShiftPrimary(int sign)
{
    auto& f = Form();
    for (TControl* c : {static_cast<TControl*>(f.MeasDispFunc1ValueSta), static_cast<TControl*>(f.MeasDispFunc1UnitIma)})
        if (c)
            c->SetTop(c->Top() + sign * kDcrShiftMeas);
    for (TControl* c : {static_cast<TControl*>(f.EnlaDispFunc1ValueSta), static_cast<TControl*>(f.EnlaDispFunc1UnitIma)})
        if (c)
            c->SetTop(c->Top() + sign * kDcrShiftEnla);
}

// The labels that do not apply to DCR.
std::vector<TControl*> DcrGreyLabels()
{
    // LayOutDcr greys this list and LeaveDcr turns the same list lime, so a label added here is
    // treated in both directions.
    auto& f = Form();
    return {f.MeasDispFreqLab, f.MeasDispLevelLab, f.MeasSetupFreqLab, f.MeasSetupLevelLab, f.MeasSetupBiasLab,
            f.MeasSetupLczLab, f.MeasSetupAlcLab,  f.BinSetupAuxLab,   f.BinSetupOpenLab,   f.BinSetupLab2nd,
            f.BinSetupLowLab2nd, f.BinSetupUpLab2nd, f.BinMeasFreqLab, f.BinMeasLevelLab, f.BinMeasAuxLab};
}

void LayOutDcr()
{
    auto& f = Form();
    // SetFunction calls this each time it is given code 12, so the old flag is read before it is
    // set and the shift happens only on the first call.
    const bool already = f.DcrLayout;
    f.DcrLayout = true;
    f.DcrSettlePending = true;
    if (!already)
        ShiftPrimary(+1);
    for (TControl* c : std::initializer_list<TControl*>{
             f.MeasDispFunc2Ima, f.MeasDispFunc2Lab, f.MeasDispFunc2ValueSta, f.MeasDispFunc2UnitIma,
             f.EnlaDispFunc2Ima, f.EnlaDispFunc2Lab, f.EnlaDispFunc2ValueSta, f.EnlaDispFunc2UnitIma,
             f.MeasDispMon1Ima,  f.MeasDispMon1Lab,  f.MeasDispMon1ValueSta,  f.MeasDispMon1UnitIma,
             f.EnlaDispMon1Ima,  f.EnlaDispMon1Lab,  f.EnlDispMon1ValueSta,   f.EnlaDispMon1UnitIma,
             f.MeasDispMon2Ima,  f.MeasDispMon2Lab,  f.MeasDispMon2ValueSta,  f.MeasDispMon2UnitIma,
             f.EnlaDispMon2Ima,  f.EnlaDispMon2Lab,  f.EnlDispMon2ValueSta,   f.EnlaDispMon2UnitIma,
             f.BinMeasFunc2ValueSta, f.BinMeasFunc2UnitIma})
        Show(c, false);
    for (TControl* c : DcrGreyLabels())
        SetFontColor(c, kGrey);
    // BG is the variant of the source resistance and monitor pictures while the DCR layout stands,
    // whether or not the field is selected.
    LoadPanelPicture(f.MeasSetupSRCIma, FieldPicture(SrcWord(f.SourceRes), "BG"));
    const struct {
        int Code;
        TImage* Ima;
        TControl* Lab;
    } mons[] = {{f.Monitor1, f.MeasSetupMon1Ima, f.MeasSetupMon1Lab}, {f.Monitor2, f.MeasSetupMon2Ima, f.MeasSetupMon2Lab}};
    for (const auto& m : mons) {
        // These codes are drawn as pictures, which take no font colour, so they are greyed by
        // loading another picture.
        if (m.Code >= 6 && m.Code <= 9) {
            Show(m.Ima, true);
            Show(m.Lab, false);
            LoadPanelPicture(m.Ima, FieldPicture(MonPictureWord(m.Code), "BG"));
        } else {
            Show(m.Ima, false);
            Show(m.Lab, true);
            SetFontColor(m.Lab, kGrey);
        }
    }
    if (AnyMonUsesNominal()) {
        SetFontColor(f.MeasSetupNomLab, kGrey);
        static const char* const dcrUnits[5] = {"DCRmohm", "DCRmohm", "ohm", "Kohm", "Mohm"};
        // The unit is held to 1 to 4 before indexing, so 0 reads as 1 and anything above 4 as
        // Mohm; unit 2 gives ohm.
        LoadPanelPicture(f.MeasSetupNomIma, FieldPicture(dcrUnits[std::clamp(f.NominalUnit, 1, 4)], "BG"));
    }
}

void LeaveDcr()
{
    auto& f = Form();
    ShiftPrimary(-1);
    // The flag falls before SetMonitor is called below, because SetMonitor would otherwise load
    // the BG pictures again.
    f.DcrLayout = false;
    // Shows more than may be wanted: SetFunction hides the label or the picture of the secondary
    // name right after, and SetMonitor below hides the lines of a monitor that is off.
    for (TControl* c : std::initializer_list<TControl*>{
             f.MeasDispFunc2ValueSta, f.MeasDispFunc2UnitIma, f.EnlaDispFunc2ValueSta, f.EnlaDispFunc2UnitIma,
             f.MeasDispMon2ValueSta, f.MeasDispMon2UnitIma, f.EnlDispMon2ValueSta, f.EnlaDispMon2UnitIma,
             f.BinMeasFunc2Lab, f.BinMeasFunc2Ima, f.BinMeasFunc2ValueSta, f.BinMeasFunc2UnitIma})
        Show(c, true);
    auto lime = DcrGreyLabels();
    // The monitor labels are not in the shared list because LayOutDcr greys them only when the
    // code has no picture.
    lime.push_back(f.MeasSetupMon1Lab);
    lime.push_back(f.MeasSetupMon2Lab);
    for (TControl* c : lime)
        SetFontColor(c, kLime);
    LoadPanelPicture(f.MeasSetupSRCIma, FieldPicture(SrcWord(f.SourceRes), "B"));
    // Besides restoring the drawing, these calls send both monitor settings again.
    SetMonitor("Mon1", f.Monitor1);
    SetMonitor("Mon2", f.Monitor2);
}

// The same pages and field numbers as the function field in HighlightField; the two tests have to
// change together.
bool FunctionFieldSelected()
{
    auto& f = Form();
    return ((f.PageId == 1 || f.PageId == 2 || f.PageId == 4) && f.CursorField == 1)
        || (f.PageId == 5 && f.CursorField == 16);
}

// ---- frequency ----

const int kFreqPresets[16] = {0,       1000,     5000,     6000,     10000,    12000,    100000,   1000000,
                              2000000, 4000000,  5000000,  10000000, 20000000, 30000000, 200000,   25000000};

// Reads the last letter of a four or five character model name with the right prefix. Any other
// name gives 0, which falls into the defaults below: 300 kHz and preset 13.
int ModelLetter()
{
    const AnsiString& m = Form().ModelName;
    if (m.size() == 4 && m.compare(0, 3, "ZV-") == 0)
        return m[3];
    if (m.size() == 5 && m.compare(0, 4, "ZV-X") == 0)
        return m[4];
    return 0;
}

// In hundredths of a hertz like Frequency, so 200000 is 2 kHz and 30000000 is 300 kHz.
int ModelMaxFrequency()
{
    switch (ModelLetter()) {
    case 'A': return 200000;
    case 'B': return 2000000;
    case 'C': return 10000000;
    case 'D': return 20000000;
    }
    return 30000000;
}

} // namespace

// The same limits as ModelMaxFrequency, as preset numbers: 14 for letter A is 2 kHz, since presets
// 14 and 15 (2 and 250 kHz) stand after 300 kHz in the table and not in order of size.
int ModelTopPreset()
{
    switch (ModelLetter()) {
    case 'A': return 14;
    case 'B': return 8;
    case 'C': return 11;
    case 'D': return 12;
    }
    return 13;
}

namespace {

// A preset above what the model reaches makes the kHz display find the preset again.
bool PresetAboveModel(int arg)
{
    // Preset 14 is excepted for the higher models because its number is large but its 2 kHz is
    // within their reach. For letter A it passes the test, and KHzStep maps 2 kHz back to 14.
    switch (ModelLetter()) {
    case 'A': return arg > 6;
    case 'B': return arg > 8 && arg != 14;
    case 'C': return arg > 11 && arg != 14;
    case 'D': return arg > 12 && arg != 14;
    case 'E': return arg > 13 && arg != 14 && arg != 15;
    }
    return false;
}

// Gives a preset number, not a frequency: 15 kHz gives 7, the 10 kHz preset, and 3 kHz gives 14,
// the 2 kHz one.
int KHzStep(double x, int old)
{
    if (x >= 250) return 13;
    if (x >= 200) return 15;
    if (x >= 100) return 11;
    if (x >= 50) return 10;
    if (x >= 40) return 9;
    if (x >= 20) return 8;
    if (x >= 10) return 7;
    if (x >= 2) return 14;
    if (x >= 1) return 6;
    return old;
}

int HzStep(double x)
{
    return x < 50 ? 1 : x < 60 ? 2 : x < 100 ? 3 : x < 120 ? 4 : 5;
}

void ApplyFrequency(int v, bool isValue, int arg)
{
    auto& f = Form();
    f.Frequency = v;
    AnsiString command;
    AnsiString label;
    AnsiString number;
    // v is in hundredths of a hertz and 100000 is 1 kHz, where the unit changes. 12000 is sent as
    // 120 with one decimal, 1000000 as 10 with two decimals and a k.
    if (v < 100000) {
        const double x = v / 100.0;
        number = FixedText(x, 5, x < 10 ? 3 : x < 100 ? 2 : 1);
        if (isValue)
            f.FreqStep = HzStep(x);
        command = "FREQ " + number;
        label = " " + number + "  Hz";
    } else {
        const double x = v / 100000.0;
        number = FixedText(x, 5, x < 10 ? 3 : x < 100 ? 2 : 1);
        if (isValue || PresetAboveModel(arg))
            f.FreqStep = KHzStep(x, f.FreqStep);
        command = "FREQ " + number + "k";
        label = " " + number + " kHz";
    }
    SetText(f.MeasDispFreqLab, label);
    SetText(f.MeasSetupFreqLab, label);
    SetText(f.BinMeasFreqLab, label);
    VerifySetting("frequency", command, "FREQ?", number);
}

// ---- level ----

const int kVoltPresets[8] = {0, 1000, 10000, 30000, 50000, 100000, 150000, 200000};
// Two encodings in one table: entries 1 and 2 are 100 and 500 uA in hundred-thousandths of a
// microamp, the rest are 1 to 20 mA in hundredths of a milliamp. ApplyLevel tells them apart by
// size.
const int kCurrentPresets[7] = {0, 10000000, 50000000, 100, 500, 1000, 2000};

void ApplyLevel(int v, bool isValue, const AnsiString& mode)
{
    // The mode decides only whether the level is sent; storing and drawing happen either way, and
    // so does the ALC query further down.
    auto& f = Form();
    f.Level = v;
    AnsiString label;
    if (f.LevelIsCurrent) {
        AnsiString text;
        AnsiString unit = " mA";
        double mA = 0;
        // Large numbers are microamps: 15000000 is 150 uA. Small ones are milliamps: 500 is 5 mA,
        // and 25 is drawn as 250 uA.
        if (v >= 10000000 && v <= 2000000000) {
            const double uA = v / 100000.0;
            mA = uA / 1000;
            if (uA >= 1000) {
                text = FixedText(mA, 5, 2);
            } else {
                text = FixedText(uA, 5, 1);
                unit = " uA";
            }
        } else if (v >= 1 && v <= 2000) {
            mA = v / 100.0;
            if (mA < 1) {
                text = FixedText(mA * 1000, 5, 1);
                unit = " uA";
            } else {
                text = FixedText(mA, 5, 2);
            }
        }
        if (isValue && unit == " uA") {
            const double uA = mA * 1000;
            if (uA >= 100 && uA < 1000)
                f.LevelStep = uA < 500 ? 1 : 2;
        } else if (isValue && !text.empty()) {
            f.LevelStep = mA < 5 ? 3 : mA < 10 ? 4 : mA < 20 ? 5 : 6;
        }
        label = " " + text + unit;
        // The instrument gets milliamps with two decimals whatever unit the label shows, so 150 uA
        // goes out as 0.15m.
        if (IsSend(mode)) {
            const AnsiString number = FixedText(mA, 5, 2);
            VerifySetting("test current", "LEV:CURR " + number + "m", "LEV:CURR?", number);
        }
    } else {
        AnsiString text;
        AnsiString command;
        // Both voltage branches share one scale, hundredths of a millivolt: 50000 is 500 mV and
        // 150000 is 1.5 V. In volts the step needs no isValue test, because presets 5 to 7 come
        // out as their own numbers.
        if (v >= 100000) {
            const double x = v / 100000.0;
            text = FixedText(x, 4, 2);
            label = " " + text + " V";
            command = "LEV:VOLT " + text;
            f.LevelStep = x < 1.5 ? 5 : x < 2 ? 6 : 7;
        } else {
            const double x = v / 100.0;
            text = FixedText(x, 4, x >= 100 ? 1 : 2);
            label = " " + text + " mV";
            command = "LEV:VOLT " + text + "m";
            if (isValue)
                f.LevelStep = x < 100 ? 1 : x < 300 ? 2 : x < 500 ? 3 : 4;
        }
        if (IsSend(mode))
            VerifySetting("test voltage", command, "VOLT?", text);
    }
    // With ALC on, even a redraw that sends no level asks the instrument for its display line; any
    // answer but NULL brings up the error label.
    if (f.AlcOn == 1) {
        label += "*";
        SendCommand("DISP:LINE?");
        Show(f.ALCErrorLab, ReadReply("DISP:LINE?") != "NULL");
    } else {
        Show(f.ALCErrorLab, false);
    }
    SetText(f.MeasDispLevelLab, label);
    SetText(f.MeasSetupLevelLab, label);
    SetText(f.BinMeasLevelLab, label);
}

// ---- range ----

const char* RangeWord(int n, bool dcr)
{
    static const char* const words[9] = {"Range100K", "Range30K", "Range10K", "Range3K", "Range1K",
                                         "Range300",  "Range100", "Range30",  "Range10"};
    // DCR uses the same range numbers, but 7 and 8 have other pictures; any other n is held to 0
    // to 8.
    if (dcr && n == 7)
        return "RangeDCR10";
    if (dcr && n == 8)
        return "Range1";
    return words[std::clamp(n, 0, 8)];
}

} // namespace

void VerifySetting(const AnsiString& Setting, const AnsiString& Command, const AnsiString& Query,
                   const AnsiString& Expected)
{
    SendAndVerify(Command, Query, Expected, Setting);
}

void SetFunction(int Code)
{
    auto& f = Form();
    if (Code < 1 || Code > 17)
        return;
    // Compared with DrawnFunction because MeasFunction is not written here. A redraw of the same
    // code, as when the cursor passes over the field, therefore leaves the readings standing.
    const bool changed = Code != f.DrawnFunction;
    f.DrawnFunction = Code;
    // Must come before the Show calls below, which pick label or picture among controls that
    // LeaveDcr has just shown together.
    if (Code == 12)
        LayOutDcr();
    else if (f.DcrLayout)
        LeaveDcr();

    const bool theta = Code == 13 || Code == 14;
    // Codes 13 and 14 have their name as a picture, but with automatic selection the text label
    // stays.
    const bool namePicture = theta && f.AutoLcz != 1;
    for (TControl* c : std::initializer_list<TControl*>{f.MeasDispFunc2Ima, f.EnlaDispFunc2Ima, f.BinMeasFunc2Ima})
        Show(c, theta);
    for (TControl* c : std::initializer_list<TControl*>{f.MeasDispFunc2Lab, f.EnlaDispFunc2Lab, f.BinMeasFunc2Lab})
        Show(c, !theta);
    for (TControl* c : std::initializer_list<TControl*>{f.MeasDispFuncIma, f.MeasSetupFuncIma, f.BinMeasFuncIma,
                                                        f.BinCountFuncIma})
        Show(c, namePicture);
    for (TControl* c : std::initializer_list<TControl*>{f.MeasDispFuncLab, f.MeasSetupFuncLab, f.BinMeasFuncLab,
                                                        f.BinCountFuncLab})
        Show(c, !namePicture);
    Show(f.BinSetupFuncIma, theta);
    Show(f.BinSetupFuncLab, !theta);

    const TFunctionNames& names = kFunctions[Code];
    if (theta) {
        for (TControl* c : std::initializer_list<TControl*>{f.MeasDispFunc1Lab, f.EnlaDispFunc1Lab, f.BinMeasFunc1Lab})
            SetText(c, "Z");
        for (TImage* c : {f.MeasDispFunc2Ima, f.EnlaDispFunc2Ima, f.BinMeasFunc2Ima})
            LoadPanelPicture(c, "MeasDispFunc8.bmp");
        const AnsiString word = Code == 13 ? "Z_0r" : "Z_0d";
        if (f.AutoLcz != 1) {
            const AnsiString pic = FieldPicture(word, FunctionFieldSelected() ? "G" : "B");
            for (TImage* c : {f.MeasDispFuncIma, f.MeasSetupFuncIma, f.BinMeasFuncIma, f.BinSetupFuncIma})
                LoadPanelPicture(c, pic);
            LoadPanelPicture(f.BinCountFuncIma, FieldPicture(word, "WB"));
        }
    } else {
        // Row 17 shows Lp and Q, so the function behind it is set to 6, the Lp-Q row.
        if (Code == 17)
            f.AutoLczFunction = 6;
        for (TControl* c : std::initializer_list<TControl*>{f.MeasDispFunc1Lab, f.EnlaDispFunc1Lab, f.BinMeasFunc1Lab})
            SetText(c, names.Primary);
        for (TControl* c : std::initializer_list<TControl*>{f.MeasDispFunc2Lab, f.EnlaDispFunc2Lab, f.BinMeasFunc2Lab})
            SetText(c, names.Secondary);
        SetText(f.BinSetupFuncLab, AnsiString(" ") + names.Word);
        SetText(f.BinCountFuncLab, AnsiString(" ") + names.Word);
        // SetLczOrAlc calls with 17 before it sets AutoLcz, so these labels receive AUTO_LCZ then;
        // calls made while it is 1 leave that text alone.
        if (f.AutoLcz != 1)
            for (TControl* c : std::initializer_list<TControl*>{f.MeasDispFuncLab, f.MeasSetupFuncLab, f.BinMeasFuncLab})
                SetText(c, AnsiString(" ") + names.Word);
    }

    // Readings of the function before never stand under this one's names, not even while it
    // is confirmed behind a slow reading.
    if (changed)
        BlankReadings(Code == 17 ? f.AutoLczFunction : Code, true);

    if (Code != 17 && f.AutoLcz != 1)
        VerifySetting("function", AnsiString("FUNC ") + names.Word, "FUNC?", names.Word);

    // The nominal's unit list follows the function: it is drawn and sent again, once.
    if (Code != 12 && AnyMonUsesNominal())
        SetFontColor(f.MeasSetupNomLab, kLime);
    if (f.AutoLcz == 1)
        return;
    // One of the two nominal fields carries the Send and the other is called with an empty mode:
    // field 15 on page 2, field 14 elsewhere and for DCR.
    if (Code != 12 && f.PageId == 2) {
        SetCompValue(f.NominalValue, f.NominalUnit, 15, "", "Send");
        SetCompValue(f.NominalValue, f.NominalUnit, 14, "", "");
    } else {
        SetCompValue(f.NominalValue, f.NominalUnit, 15, "", "");
        SetCompValue(f.NominalValue, f.NominalUnit, 14, "", "Send");
    }
    // So do the unit pictures of the shown limits (bin 1 and the secondary parameter) on BIN SETUP
    // and BIN COUNT, whichever page the function was chosen on; nothing is sent.
    for (int field : {4, 19, 13, 28})
        RedrawLimit(field, f.PageId == 5 && f.CursorField == field ? "Now" : "", "");
}

void SetFrequency(int Arg)
{
    auto& f = Form();
    // One number serves two meanings: 1 to 15 is a preset, above that a value in hundredths of a
    // hertz.
    if (Arg >= 1 && Arg <= 15) {
        ApplyFrequency(kFreqPresets[Arg], false, Arg);
        return;
    }
    if (Arg <= 0) {
        // A typed entry out of range.
        ApplyFrequency(f.FreqEntryKHz ? ModelMaxFrequency() : 1000, true, Arg);
        return;
    }
    SetFrequencyValue(Arg);
}

void SetFrequencyValue(double Value)
{
    // Limited while still a double, so a huge entry cannot overflow the int. 16 is passed on as a
    // number no preset has.
    const double v = std::clamp(Value, 1000.0, double(ModelMaxFrequency()));
    ApplyFrequency(static_cast<int>(v), true, 16);
}

void SetLevel(int Arg, const AnsiString& Mode)
{
    auto& f = Form();
    if (Arg >= 1 && Arg <= 7) {
        // 7 is taken before the tables because kCurrentPresets ends at index 6.
        const int v = Arg == 7 ? 200000 : f.LevelIsCurrent ? kCurrentPresets[Arg] : kVoltPresets[Arg];
        ApplyLevel(v, false, Mode);
        return;
    }
    SetLevelValue(Arg, Mode);
}

void SetLevelValue(double Value, const AnsiString& Mode)
{
    auto& f = Form();
    double v = Value;
    // 50 uA arrives as 5000000 and is raised to 10000000, which is 100 uA; 50 mA arrives as 5000
    // and is lowered to 2000, which is 20 mA. Both fall in the gap between the encodings, so
    // LevelEntryMicroAmp decides, and the caller may clear it only afterwards.
    if (f.LevelIsCurrent) {
        // 100 uA .. 20 mA, in either encoding; nothing below 100 uA, nothing between the two.
        if (v > 2000000000.0)
            v = 2000000000.0;
        else if (v > 2000 && v < 10000000)
            v = f.LevelEntryMicroAmp ? 10000000 : 2000;
        else if (v < 10)
            v = 10000000;
    } else {
        v = std::clamp(v, 1000.0, 200000.0);
    }
    ApplyLevel(static_cast<int>(v), true, Mode);
}

void SetRange(int Code, const AnsiString& Mode)
{
    auto& f = Form();
    // The last digit is the range and the tens digit the kind: 13 is AUTO on range 3 and reads [3]
    // AUTO, 4 is fixed range 4, 31 is HOLD on range 1.
    const int n = Code % 10;
    const int kind = Code / 10; // 0 fixed, 1 AUTO, 2 NOM, 3 HOLD
    TControl* labels[3] = {f.MeasDispRangeLab, f.MeasSetupRangeLab, f.BinMeasRangeLab};
    TImage* pictures[3] = {f.MeasDispRangeIma, f.MeasSetupRangeIma, f.BinMeasRangeIma};
    AnsiString command;
    AnsiString query = "FUNC:RANG:AUTO?";
    AnsiString expected;
    if (kind == 0 || kind == 3) {
        const bool dcr = f.MeasFunction == 12;
        const int pages[3] = {1, 2, 4};
        const bool selected = f.CursorField == 5 || f.CursorField == 9;
        for (int i = 0; i < 3; ++i) {
            Show(labels[i], false);
            Show(pictures[i], true);
            // Every page keeps its picture up to date; the shown page's may be the selected one.
            LoadPanelPicture(pictures[i], FieldPicture(RangeWord(n, dcr), f.PageId == pages[i] && selected ? "G" : "B"));
        }
        if (kind == 0) {
            command = (dcr ? "FUNC:DCR:RANG " : "FUNC:IMP:RANG ") + IntToStr(n);
            query = dcr ? "FUNC:DCR:RANG?" : "FUNC:IMP:RANG?";
            expected = IntToStr(n);
        } else {
            command = "FUNC:IMP:RANG:AUTO HOLD";
            expected = "HOLD";
        }
    } else {
        expected = kind == 1 ? "AUTO" : "NOM";
        const AnsiString label = " [" + IntToStr(n) + "]  " + expected;
        for (int i = 0; i < 3; ++i) {
            Show(labels[i], true);
            SetText(labels[i], label);
            Show(pictures[i], false);
        }
        command = "FUNC:IMP:RANG:AUTO " + expected;
    }
    if (IsSend(Mode))
        VerifySetting("range", command, query, expected);
}

namespace {

AnsiString TriggerWord(int Source)
{
    static const char* const words[5] = {"", "INT", "MAN", "EXT", "BUS"};
    return Source >= 1 && Source <= 4 ? words[Source] : "";
}

// The source sent and confirmed, the polling started or stopped by it; the trigger field is the
// caller's.
void SendTriggerSource(int Source)
{
    auto& f = Form();
    const AnsiString word = TriggerWord(Source);
    // ALCTimer is stopped before the exchange and started again below only for a source other than
    // INT with the ALC error label showing.
    f.ALCTimer->SetEnabled(false);
    f.AlcErrorTicks = 1;
    VerifySetting("trigger source", "TRIG:SOUR " + word, "TRIG:SOUR?", word);
    f.TrigSource = Source;
    if (Source == 1) {
        if (f.PageId != 2) {
            f.LCRTimer->SetEnabled(true);
            f.ReplyReady = true;
        }
        return;
    }
    if (f.ALCErrorLab->Visible() && !f.ALCTimer->Enabled())
        f.ALCTimer->SetEnabled(true);
    f.LCRTimer->SetEnabled(false);
    SetFontColor(f.BinMeasMessage1, kLime);
    SetFontColor(f.BinMeasMessage3, kLime);
    SetFontColor(f.BinMeasMessage2, kOrange);
    for (TControl* c : std::initializer_list<TControl*>{f.BinMeasMessage1, f.BinMeasMessage2, f.BinMeasMessage3})
        SetText(c, "");

    // No reading comes until a trigger: the last one shown is taken off.
    BlankReadings(f.MeasFunction, false);
}

} // namespace

void SetTriggerSource(int Source)
{
    auto& f = Form();
    for (TControl* c : std::initializer_list<TControl*>{f.MeasDispTrigLab, f.MeasSetupTrigLab, f.BinMeasTrigLab})
        SetText(c, " " + TriggerWord(Source));
    SendTriggerSource(Source);
}

void HoldTriggerSource()
{
    // Sends BUS without touching the three trigger labels, which go on showing the chosen source;
    // TrigSource does become 4.
    SendTriggerSource(4);
}

void SetSpeed(int Speed)
{
    auto& f = Form();
    static const char* const words[4] = {"", "SLOW", "MED", "FAST"};
    const AnsiString word = Speed >= 1 && Speed <= 3 ? words[Speed] : "";
    for (TControl* c : std::initializer_list<TControl*>{f.MeasDispSpeedLab, f.MeasSetupSpeedLab, f.BinMeasSpeedLab})
        SetText(c, " " + word);
    VerifySetting("speed", "APER " + word, "APER:RATE?", word);
    f.Speed = Speed;
    const Cardinal interval = Speed == 1 ? 200 : Speed == 2 ? 150 : 100;
    // While polling on page 1 or 4 the timer is off during the wait, so no tick falls into it.
    // Elsewhere only the interval changes, and the timer is neither stopped nor started.
    if (f.TrigSource == 1 && (f.PageId == 1 || f.PageId == 4)) {
        f.LCRTimer->SetEnabled(false);
        f.LCRTimer->SetInterval(interval);
        WaitMeasureTime();
        f.LCRTimer->SetEnabled(true);
    } else {
        f.LCRTimer->SetInterval(interval);
    }
}

void SetSourceResistance(int Value, const AnsiString& Mode)
{
    auto& f = Form();
    const int v = std::clamp(Value, 1, 3);
    const AnsiString text = v == 1 ? "30" : v == 2 ? "50" : "100";
    const char* variant = f.DcrLayout ? "BG" : f.PageId == 2 && f.CursorField == 4 ? "G" : "B";
    if (IsSend(Mode))
        VerifySetting("source resistance", "VOLT:SRES " + text, "LEV:SRES?", text);
    LoadPanelPicture(f.MeasSetupSRCIma, FieldPicture(SrcWord(v), variant));
    f.SourceRes = v;
}

void SetBias(int Arg)
{
    static const int presets[5] = {0, 200, 150, -150, -200};
    // 0 to 4 are presets, so 1 means 2.00 V and not 0.01 V; a small value has to go to
    // SetBiasValue directly.
    SetBiasValue(Arg >= 0 && Arg <= 4 ? presets[Arg] : Arg);
}

void SetBiasValue(int Value)
{
    auto& f = Form();
    f.Bias = Value;
    AnsiString label = " OFF";
    AnsiString expected = "OFF";
    if (Value != 0) {
        const AnsiString number = FixedText(Value / 100.0, 5, 2);
        // The expected answer carries a plus that the command does not: 150 is sent as 1.50V and
        // must come back as +1.50.
        expected = Value > 0 ? "+" + number : number;
        label = " " + number + "V";
    }
    SetText(f.MeasSetupBiasLab, label);
    // The label's leading blank separates the command word from the value, so changing the label
    // text changes what is sent.
    VerifySetting("bias", "BIAS" + label, "BIAS?", expected);
}

namespace {

void StoreAlc(int Value)
{
    auto& f = Form();
    SetText(f.MeasSetupAlcLab, Value == 1 ? " ON" : " OFF");
    // AlcOn is stored before SetLevel, which reads it to add or drop the star. SetLevelValue lets
    // no level below 10 through, so the stored one is not taken for a preset here.
    f.AlcOn = Value;
    SetLevel(f.Level, "");
}

} // namespace

void SetLczOrAlc(const AnsiString& Selector, int Value)
{
    auto& f = Form();
    const AnsiString word = Value == 1 ? "ON" : "OFF";
    if (Selector == "LCZ") {
        if (Value == 1)
            SetFunction(17);
        SetText(f.MeasSetupLczLab, " " + word);
        f.AutoLcz = Value;
        VerifySetting("automatic LCZ selection", "FUNC:IMP:AUTO " + word, "FUNC:IMP:AUTO?", word);
        // The instrument now chooses the function itself, so the one in force has to be asked for.
        if (f.AutoLcz == 1)
            QueryFunction();
        return;
    }
    if (Selector != "ALC")
        return;
    // Switching off is stored whatever the answer; only switching on waits for confirmation.
    if (Value == 0) {
        VerifySetting("ALC", "LEV:ALC 0", "LEV:ALC?", "OFF");
        StoreAlc(0);
        return;
    }
    // Switching ALC on is stored only once the instrument says it is on; the tries after the
    // first write "LEV:ALC ON". Where it answers nothing the switch is owed with its tries, as
    // any setting, and stored once confirmed (AlcOnConfirmed).
    if (SendAndVerify(AlcOnSetting()))
        StoreAlc(1);
}

TOwedSetting AlcOnSetting()
{
    return {"LEV:ALC ON", "LEV:ALC?", "ON", "ALC", "LEV:ALC 1"};
}

void AlcOnConfirmed()
{
    StoreAlc(1);
}

void SetTriggerDelay(int Ms)
{
    auto& f = Form();
    const double s = std::clamp(Ms / 1000.0, 0.0, 60.0);
    // From 10 seconds on one more place is needed before the point: 9.500 is five characters,
    // 12.500 six.
    const AnsiString seconds = FixedText(s, s < 10 ? 5 : 6, 3);
    // Below a second the delay reads in whole milliseconds, whatever unit it was typed in.
    const AnsiString label = Ms < 1000 ? " " + IntToStr(std::max(Ms, 0)) + " mS" : " " + seconds + " S";
    f.TrigDelay = Ms;
    SetText(f.MeasSetupDelayLab, label);
    // The command is in seconds even when the label reads milliseconds: 500 shows 500 mS and sends
    // 0.500, and the answer must be 0.500S.
    VerifySetting("trigger delay", "TRIG:DLY " + seconds, "TRIG:DLY?", seconds + "S");
}

void SetAverage(int Count)
{
    auto& f = Form();
    const AnsiString text = IntToStr(Count);
    // The count is taken as it comes; typed ones were limited to 1 to 256 in CommitEntry.
    f.AverageCount = Count;
    SetText(f.MeasSetupAvgLab, " " + text);
    VerifySetting("averaging", "APER " + text, "APER:AVG?", text);
}

void SetMonitor(const AnsiString& Selector, int Code)
{
    auto& f = Form();
    const bool first = Selector == "Mon1";
    if (Code < 0 || Code > 14)
        return;
    // Read before the new code is stored near the end; a redraw with the same code keeps the
    // reading.
    const bool changed = Code != (first ? f.Monitor1 : f.Monitor2);
    TImage* dispIma = first ? f.MeasDispMon1Ima : f.MeasDispMon2Ima;
    TImage* setupIma = first ? f.MeasSetupMon1Ima : f.MeasSetupMon2Ima;
    TImage* enlaIma = first ? f.EnlaDispMon1Ima : f.EnlaDispMon2Ima;
    TControl* dispLab = first ? f.MeasDispMon1Lab : f.MeasDispMon2Lab;
    TControl* setupLab = first ? f.MeasSetupMon1Lab : f.MeasSetupMon2Lab;
    TControl* enlaLab = first ? f.EnlaDispMon1Lab : f.EnlaDispMon2Lab;
    TControl* dispValue = first ? f.MeasDispMon1ValueSta : f.MeasDispMon2ValueSta;
    TControl* dispUnit = first ? f.MeasDispMon1UnitIma : f.MeasDispMon2UnitIma;
    TControl* enlaValue = first ? f.EnlDispMon1ValueSta : f.EnlDispMon2ValueSta;
    TControl* enlaUnit = first ? f.EnlaDispMon1UnitIma : f.EnlaDispMon2UnitIma;
    const bool picture = Code >= 6 && Code <= 9;
    // OFF hides the monitor on the measuring and enlarged pages, but its setup label stays, so
    // that it can read OFF and be selected.
    if (Code == 0) {
        for (TControl* c : {static_cast<TControl*>(dispIma), dispLab, dispValue, dispUnit, static_cast<TControl*>(enlaIma),
                            enlaLab, enlaValue, enlaUnit})
            Show(c, false);
        Show(setupIma, false);
        Show(setupLab, true);
    } else {
        for (TControl* c : {static_cast<TControl*>(dispIma), static_cast<TControl*>(setupIma), static_cast<TControl*>(enlaIma)})
            Show(c, picture);
        for (TControl* c : {dispLab, setupLab, enlaLab})
            Show(c, !picture);
        for (TControl* c : {dispValue, dispUnit, enlaValue, enlaUnit})
            Show(c, true);
    }
    const AnsiString word = kMonitorCommandWords[Code];
    const AnsiString prefix = first ? "FUNC:MON1 " : "FUNC:MON2 ";
    if (picture) {
        const bool selected = f.PageId == 2 && f.CursorField == (first ? 13 : 14);
        LoadPanelPicture(setupIma, FieldPicture(MonPictureWord(Code), f.DcrLayout ? "BG" : selected ? "G" : "B"));
        static const char* const disp[4] = {"MeasDispMonABS.bmp", "MeasDispMonREL.bmp", "MeasDispFunc8.bmp",
                                            "MeasDispFunc8.bmp"};
        static const char* const enla[4] = {"EnlaDispMonABS.bmp", "EnlaDispMonREL.bmp", "BinEnlaDispFunc8.bmp",
                                            "BinEnlaDispFunc8.bmp"};
        LoadPanelPicture(dispIma, disp[Code - 6]);
        LoadPanelPicture(enlaIma, enla[Code - 6]);
    } else {
        const AnsiString text = Code == 4 ? "Vac" : Code == 5 ? "Iac" : word;
        for (TControl* c : {setupLab, dispLab, enlaLab})
            SetText(c, " " + text);
    }
    // The reading of the monitor before never stands under this one's name, not even while it is
    // confirmed; the other monitor's and the main values stay.
    if (changed)
        BlankMonitorReading(first, Code);
    VerifySetting(first ? "monitor 1" : "monitor 2", prefix + word, first ? "FUNC:MON1?" : "FUNC:MON2?", word);
    (first ? f.Monitor1 : f.Monitor2) = Code;

    // Asks about both monitors, so it must follow the store above: switching monitor 1 from ABS to
    // Z hides the nominal field only if monitor 2 does not need it either.
    if (AnyMonUsesNominal()) {
        if (!f.MeasSetupNomLab1->Visible())
            for (TControl* c : std::initializer_list<TControl*>{f.MeasSetupNomLab1, f.MeasSetupNomLab, f.MeasSetupNomIma})
                Show(c, true);
        SetCompValue(f.NominalValue, f.NominalUnit, 15, "", "");
        SetFontColor(f.MeasSetupNomLab, f.DcrLayout ? kGrey : kLime);
    } else {
        for (TControl* c : std::initializer_list<TControl*>{f.MeasSetupNomLab1, f.MeasSetupNomLab, f.MeasSetupNomIma})
            Show(c, false);
    }
}
