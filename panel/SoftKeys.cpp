// The five soft keys: what they show and do for the page and the selected field, the menus of
// the function and the monitors, and the keys of the value fields.
#include <algorithm>
#include <array>
#include <functional>
#include <tuple>

#include "list/ListPublic.h"
#include "main/Public.h"
#include "main/RunTabs.h"
#include "panel/PanelForm.h"
#include "panel/PanelPictures.h"
#include "panel/PanelPublic.h"
#include "platform/core/IntConvert.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Image.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Panel.h"
#include "platform/forms/Timer.h"

using namespace panel;

namespace {

using TKeyPictures = std::array<AnsiString, 5>;

// The control is found by its built name, key 3 giving "View3Ima". The lookup also leaves it in
// CurViewIma, so after LoadKeys that points at key 5's picture.
TImage* KeyImage(int key)
{
    return Form().CurViewIma = Find<TImage>("View" + IntToStr(key) + "Ima");
}

// All five pictures are replaced, so a handler that wants a key to keep its present picture has to
// return false and skip this call.
void LoadKeys(const TKeyPictures& pics)
{
    for (int k = 1; k <= 5; ++k)
        LoadPanelPicture(KeyImage(k), pics[k - 1]);
}

// The starting point for the field handlers: a key they do not fill is drawn empty.
TKeyPictures EmptyKeys()
{
    TKeyPictures p;
    p.fill(kEmptyKey);
    return p;
}

// Choice pictures of Words on keys 1.., the key Marked (1-based, 0 none) in its "_R" form.
void Choices(TKeyPictures& pics, std::initializer_list<const char*> words, int marked)
{
    // The index is not checked against the five places, so Words may hold five at most. Keys past
    // the last word keep what pics already held.
    int k = 1;
    for (const char* w : words) {
        pics[k - 1] = ChoicePicture(w, k == marked);
        ++k;
    }
}

// Commits the typed value as Enter does, with the unit that SetUnit chooses; false when it was
// refused and the entry stays open (its unit keys then stay as they are). A refused entry leaves
// the units as they were, so that neither the next entry nor the level's kind takes them over.
bool Commit(const std::function<void()>& SetUnit = {})
{
    auto& f = Form();
    // The tie holds references to the form's fields, so the same lambda serves both to read the
    // units and to write them back.
    const auto units = [&] {
        return std::tie(f.FreqEntryKHz, f.LevelIsCurrent, f.LevelEntryMilliVolt, f.LevelEntryMicroAmp,
                        f.DelayEntryMs, f.EntryUnit);
    };
    // The spelled-out value types make this a copy. With auto it would hold references, follow
    // SetUnit's changes and restore nothing.
    const std::tuple<bool, bool, bool, bool, bool, int> before = units();
    if (SetUnit)
        SetUnit();
    // The unit has to be in the form before the key is sent, as the entry is evaluated with it.
    KeypadKey(15);
    // An entry still open after Enter is the sign that it was refused.
    if (!Typing())
        return true;
    units() = before;
    return false;
}

// The places where the function is chosen. HandleSoftKey sends their keys to FunctionMenuKey,
// which draws its own pictures.
bool FunctionField(int page, int field)
{
    return ((page == 1 || page == 2 || page == 4) && field == 1) || (page == 5 && field == 16);
}

// ---- title keys ----

void OpenTab(int tab)
{
    auto& f = Form();
    f.MainViewTab->SetTabVisible(false);
    // Tab 9 is the sweep graph. 7 and 8 are the list's measuring and setup tabs, which become
    // visible together whichever of them is opened.
    const bool list = tab != 9;
    f.ListMeasTab->SetTabVisible(list);
    f.ListSetupTab->SetTabVisible(list);
    f.SweepGraphTab->SetTabVisible(!list);
    f.LCRTimer->SetEnabled(false);
    f.LCRPag->SetActivePage(tab == 8 ? f.ListSetupTab : tab == 7 ? f.ListMeasTab : f.SweepGraphTab);
    f.PageId = tab;
    StoreOrRestoreMeasSetup();
    f.RunSetupLost = false;
    ShowStartHints();
    SetListMeasState("Default");
    ShowPage("Send");
}

void GoToPage(int page)
{
    auto& f = Form();
    f.PageId = page;
    ShowPage("Send");
    // The comparator mode is applied again once page 5 is shown.
    if (page == 5)
        SetCompMode(f.CompMode, "Send");
}

// Returns false when the call ends early (nothing more is drawn).
bool TitleKeys(int key, TKeyPictures& pics)
{
    auto& f = Form();
    const int page = f.PageId;
    if (page != 1 && page != 2 && page != 4 && page != 5 && page != 6)
        return false;
    // Key 0 is no press: it only asks for the pictures of the field. The fifth key stays empty
    // here.
    if (key == 0) {
        for (int k = 0; k < 4; ++k)
            pics[k] = TitleKeyPicture(page, k + 1);
        return true;
    }
    if (key > 4)
        return false;
    // From page 1, key 1 leads to page 2, and keys 2, 3 and 4 open tabs 8, 7 and 9.
    if (page == 1) {
        if (key == 1)
            GoToPage(2);
        else
            OpenTab(key == 2 ? 8 : key == 3 ? 7 : 9);
        // False although the key has done its work: pics is still blank, and loading it would
        // empty the keys after the change of page.
        return false;
    }
    if (key == 1) {
        if (f.EnlargeMode)
            ShowEnlargedDisplay();
        else
            GoToPage(1);
        return false;
    }
    // Each key leads to the page its picture names.
    static const int targets[7][5] = {{}, {}, {0, 0, 5, 4, 6}, {}, {0, 0, 2, 5, 6}, {0, 0, 2, 4, 6}, {0, 0, 2, 5, 4}};
    // Rows are the present page, columns the key; page 5 with key 3 gives page 4. The zero entries
    // are not reached, since key 1 and the pages with empty rows have returned above.
    GoToPage(targets[page][key]);
    return false;
}

// ---- choice fields ----

struct TChoiceField {
    std::initializer_list<const char*> Words;
    int Current; // the key of the current choice
};

// Frequency presets in the order of the Incr and Decl keys.
constexpr int kFreqOrder[15] = {1, 2, 3, 4, 5, 6, 14, 7, 8, 9, 10, 11, 12, 15, 13};

// The position of a preset in kFreqOrder, or -1 for a number that is not in it. Preset 14 is at
// position 6.
int FreqOrderIndex(int preset)
{
    for (int i = 0; i < 15; ++i)
        if (kFreqOrder[i] == preset)
            return i;
    return -1;
}

// The next preset in the Incr (+1) or Decl (-1) direction, or 0 at the end. 250 kHz lies on
// the path of the 300 kHz models only.
int StepFrequency(int preset, int direction)
{
    const int top = ModelTopPreset();
    int i = FreqOrderIndex(preset);
    if (i < 0)
        return 0;
    // Positions are compared, not preset numbers, because 14 lies between 6 and 7: from 14 a step
    // up gives 7 and a step down gives 6.
    if (direction > 0 && i >= FreqOrderIndex(top))
        return 0;
    // Preset 15 is passed over unless the top is 13. With that top, going up from 12 gives 15 and
    // then 13.
    do {
        i += direction;
    } while (i >= 0 && i < 15 && kFreqOrder[i] == 15 && top != 13);
    if (i < 0 || i >= 15)
        return 0;
    return kFreqOrder[i];
}

bool FrequencyKeys(int key, TKeyPictures& pics)
{
    auto& f = Form();
    // During typing the keys carry units and close the entry; otherwise they step through the
    // presets.
    if (Typing()) {
        if (key == 0) {
            pics[0] = UnitKeyPicture("Hz");
            pics[1] = UnitKeyPicture("kHz");
            return true;
        }
        if (key > 2)
            return false;
        // These are the pictures for after the entry. If Commit refuses it, they are not loaded
        // and the unit keys remain.
        Choices(pics, {"Incr", "Decl"}, 0);
        return Commit([&] { f.FreqEntryKHz = key == 2; });
    }
    Choices(pics, {"Incr", "Decl"}, key <= 2 ? key : 0);
    if (key == 0)
        return true;
    if (key > 2 || (key == 2 && f.FreqStep <= 1))
        return false;
    // At either end nothing is sent, and the false result also keeps the pressed key from being
    // drawn as marked.
    const int next = StepFrequency(f.FreqStep, key == 1 ? 1 : -1);
    if (next == 0)
        return false;
    f.FreqStep = next;
    SetFrequency(next);
    return true;
}

bool LevelKeys(int key, TKeyPictures& pics)
{
    auto& f = Form();
    if (Typing()) {
        if (key == 0) {
            for (int k = 0; k < 4; ++k)
                pics[k] = UnitKeyPicture(k == 0 ? "mV" : k == 1 ? "V" : k == 2 ? "uA" : "mA");
            return true;
        }
        if (key > 4)
            return false; // no unit on key 5
        Choices(pics, {"Incr", "Decl", "AlcOn", "AlcOff"}, 0);
        return Commit([&] {
            // Keys 1 and 2 are mV and V, keys 3 and 4 uA and mA. The pair decides whether the
            // level is a voltage or a current, the key within it the scale.
            if (key <= 2) {
                f.LevelEntryMilliVolt = key == 1;
                f.LevelIsCurrent = false;
            } else {
                f.LevelEntryMicroAmp = key == 3;
                f.LevelIsCurrent = true;
            }
        });
    }
    if (key == 0) {
        // Only a switched-on ALC is marked when the field is opened; with it off no key is.
        Choices(pics, {"Incr", "Decl", "AlcOn", "AlcOff"}, f.AlcOn == 1 ? 3 : 0);
        return true;
    }
    if (key > 4)
        return false;
    Choices(pics, {"Incr", "Decl", "AlcOn", "AlcOff"}, key);
    switch (key) {
    case 1:
        // A current level has six steps, a voltage level seven. The steps count from 1.
        if (f.LevelStep >= (f.LevelIsCurrent ? 6 : 7))
            return false;
        // LevelStep moves before the call, so from step 3 SetLevel is given 4.
        SetLevel(++f.LevelStep, "Send");
        break;
    case 2:
        if (f.LevelStep <= 1)
            return false;
        SetLevel(--f.LevelStep, "Send");
        break;
    case 3: SetLczOrAlc("ALC", 1); break;
    case 4: SetLczOrAlc("ALC", 0); break;
    }
    return true;
}

bool RangeKeys(int key, TKeyPictures& pics)
{
    auto& f = Form();
    Choices(pics, {"AutoRange", "HoldRange", "NominalRange", "Incr", "Decl"}, key);
    if (key == 0)
        return true;
    // The last digit is the range and the tens are the mode: 10 for AutoRange, 20 for
    // NominalRange, 30 for HoldRange. From 14, key 2 gives 34, while key 4 drops the mode and
    // gives 5.
    int code = f.RangeCode;
    // Must be read before the tens are cut off. It lets Incr turn 18 into a plain 8, while a plain
    // 8 is refused.
    const bool modeRemoved = code >= 10;
    code %= 10;
    switch (key) {
    case 1: code += 10; break;
    case 2: code += 30; break;
    case 3: code += 20; break;
    case 4:
        // At the end of the ranges Incr only leaves the mode.
        if (code < 8)
            ++code;
        else if (!modeRemoved)
            return false;
        break;
    // The lower end mirrors Incr: 10 becomes 0, and a plain 0 is refused.
    case 5:
        if (code > 0)
            --code;
        else if (!modeRemoved)
            return false;
        break;
    }
    f.RangeCode = code;
    SetRange(code, "Send");
    return true;
}

bool BiasKeys(int key, TKeyPictures& pics)
{
    auto& f = Form();
    static const std::initializer_list<const char*> words = {"Off", "2V", "1_5V", "_1_5V", "_2V"};
    if (Typing()) {
        if (key == 0) {
            pics[0] = UnitKeyPicture("V");
            return true;
        }
        if (key != 1)
            return false; // only key 1 carries a unit
        Choices(pics, words, 0);
        // With a single unit there is nothing to choose, so Commit runs without SetUnit.
        return Commit();
    }
    if (key == 0) {
        // Bias is held in hundredths of a volt, in the order of the words. A bias of 150 is found
        // at index 2, so key 3 is marked and SetBias gets 2.
        static const int presets[5] = {0, 200, 150, -150, -200};
        const int* at = std::find(presets, presets + 5, f.Bias);
        const int current = at == presets + 5 ? 0 : int(at - presets) + 1;
        Choices(pics, words, current);
        // Opening the field applies a matching preset again. A bias that is no preset marks no key
        // and is left alone.
        if (current)
            SetBias(current - 1);
        return true;
    }
    Choices(pics, words, key);
    SetBias(key - 1);
    return true;
}

bool AverageKeys(int key, TKeyPictures& pics)
{
    auto& f = Form();
    if (Typing()) {
        Choices(pics, {"Incr", "Decl"}, 0);
        // An average has no unit, so while it is typed keys 1 and 2 both simply close the entry.
        return key == 0 || ((key == 1 || key == 2) && Commit());
    }
    Choices(pics, {"Incr", "Decl"}, key <= 2 ? key : 0);
    if (key == 0)
        return true;
    if (key == 1) {
        if (f.AverageCount >= 256)
            return false;
        // Doubling is capped: 128 and 200 both go to 256, from where a further press is refused.
        SetAverage(std::min(f.AverageCount * 2, 256));
    } else if (key == 2) {
        if (f.AverageCount <= 1)
            return false;
        // Whole-number halving, so 5 goes to 2 and then to 1, where Decl stops.
        SetAverage(f.AverageCount / 2);
    } else {
        return false;
    }
    return true;
}

bool DelayKeys(int key, TKeyPictures& pics)
{
    auto& f = Form();
    // Without an open entry this field has no keys: key 0 draws all five empty and a press does
    // nothing.
    if (!Typing())
        return key == 0;
    if (key == 0) {
        pics[0] = UnitKeyPicture("mS");
        pics[1] = UnitKeyPicture("S");
        return true;
    }
    if (key > 2)
        return false;
    // pics is still empty here, so an accepted entry takes the unit pictures off the keys.
    return Commit([&] { f.DelayEntryMs = key == 1; });
}

// The unit words the keys of a comparator value offer while it is typed.
std::vector<const char*> CompUnitKeys(int field)
{
    const int fn = Form().MeasFunction;
    const bool nominal = field == 14 || field == 15;
    // Fields 13 and 28 take the units of the secondary value, which depend on the function. For
    // functions without one the list is empty and no key closes the entry.
    if (field == 13 || field == 28) {
        if (fn == 1 || fn == 3 || fn == 5 || fn == 7 || fn == 11)
            return {"ohm", "Kohm", "Mohm"};
        if (fn == 13)
            return {"0rr"};
        if (fn == 14)
            return {"0d0"};
        return {};
    }
    if (fn >= 1 && fn <= 4)
        return {"pF", "nF", "uF", "mF"};
    if (fn >= 5 && fn <= 8)
        return {"uH", "mH", "H", "KH"};
    // For function 12 the nominal fields offer no Mohm.
    if (fn == 12)
        return nominal ? std::vector<const char*>{"DCRmohm", "ohm", "Kohm"}
                       : std::vector<const char*>{"DCRmohm", "ohm", "Kohm", "Mohm"};
    return {"ohm", "Kohm", "Mohm"};
}

// Keys 2 and 4 are not set and stay empty. A Pressed of 0 draws the three commands unmarked.
void BinTableKeys(TKeyPictures& pics, int pressed)
{
    pics[0] = ChoicePicture("Delete", pressed == 1);
    pics[2] = ChoicePicture("DeleteLine", pressed == 3);
    pics[4] = ChoicePicture("ClearTable", pressed == 5);
}

bool CompValueKeys(int key, int field, TKeyPictures& pics)
{
    auto& f = Form();
    const bool nominal = field == 14 || field == 15;
    if (Typing()) {
        const auto units = CompUnitKeys(field);
        if (key == 0) {
            for (size_t k = 0; k < units.size(); ++k)
                pics[k] = UnitKeyPicture(units[k]);
            return true;
        }
        if (key > int(units.size()))
            return false; // a key without a unit does nothing
        // With function 2, key 3 stands for "uF" and stores 3. Commit puts the former unit back if
        // the value is refused.
        if (!Commit([&] { f.EntryUnit = key; }))
            return false;
        // Nominal fields are not lines of the bin table, so after their entry the keys are drawn
        // empty.
        if (!nominal)
            BinTableKeys(pics, 0);
        return true;
    }
    if (nominal)
        return key == 0;
    BinTableKeys(pics, key);
    switch (key) {
    case 0: return true;
    case 1: EditBinTable("Delete"); return true;
    case 3: EditBinTable("Delete_Line"); return true;
    case 5: EditBinTable("Clear_Table"); return true;
    }
    // The empty keys 2 and 4 end here, and the pictures already shown stay.
    return false;
}

// Draws only; the caller applies the choice after a true result. Current is 1-based like the keys,
// so settings that start at 0 are passed plus one. A press marks its own key before the setting is
// made.
bool ChoiceKeys(int key, TKeyPictures& pics, std::initializer_list<const char*> words, int current)
{
    if (key > int(words.size()))
        return false;
    Choices(pics, words, key == 0 ? current : key);
    return true;
}

bool LogKeys(int key, TKeyPictures& pics)
{
    auto& f = Form();
    if (key == 0) {
        pics[0] = f.LogRunning ? "ViewStopLog_Y.bmp" : "ViewStartLog.bmp";
        return true;
    }
    if (key != 1)
        return false;
    if (f.LogRunning) {
        pics[0] = "ViewStartLog.bmp";
        StopLiveLog();
        return true;
    }
    f.LogRunning = 1;
    f.LiveLogRecordCount = 0;
    // Emptied first, so that the test after StartLiveLog cannot mistake an earlier log's path for
    // a new one.
    f.LiveLogPath = "";
    StartLiveLog();
    // A log whose file cannot be made has not started, nor one whose user kept the file of its
    // name (Cancel at the overwrite question).
    if (f.LiveLogPath.empty())
        f.LogRunning = 0;
    pics[0] = f.LogRunning ? "ViewStopLog_Y.bmp" : "ViewStartLog.bmp";
    ShowSetupCaptionColors();
    return true;
}

bool CountKeys(int key, TKeyPictures& pics)
{
    auto& f = Form();
    // Opening the field acts like pressing the key of the present state, so it also sets polling
    // and the count display again.
    if (key == 0)
        key = f.BinCounts[0] == 1 ? 1 : 2;
    // Counts can be reset only while counting is on. The false result leaves the On and Off
    // pictures as they are.
    if (key == 5) {
        if (f.BinCounts[0] != 1)
            return false;
        PollingOn();
        ShowBinCounts(5);
        return false;
    }
    if (key != 1 && key != 2)
        return false;
    pics[0] = ChoicePicture("CountOn", key == 1);
    pics[1] = ChoicePicture("CountOff", key == 2);
    pics[4] = "ViewResetCount.bmp";
    if (key == 1) {
        PollingOn();
        ShowBinCounts(1);
    } else {
        f.LCRTimer->SetEnabled(false);
        ShowBinCounts(2);
    }
    return true;
}

// The handler of the selected field; false when the call ends early.
bool FieldKeys(int key, TKeyPictures& pics)
{
    // The same field number means different things on different pages, so the tests go by page and
    // field together. Range, for example, is field 5 on pages 1 and 4 but field 9 on page 2.
    auto& f = Form();
    const int page = f.PageId;
    const int field = f.CursorField;
    const bool meas = page == 1 || page == 4;
    if (field == 0)
        return TitleKeys(key, pics);
    if ((meas || page == 2) && field == 2)
        return FrequencyKeys(key, pics);
    if ((meas || page == 2) && field == 3)
        return LevelKeys(key, pics);
    if ((meas && field == 5) || (page == 2 && field == 9))
        return RangeKeys(key, pics);
    if ((meas && field == 6) || (page == 2 && field == 10)) {
        if (!ChoiceKeys(key, pics, {"Int", "Man", "Ext", "Bus"}, f.TrigSource))
            return false;
        // Key 0 only shows the present choice. This test, repeated in the branches below, keeps
        // the mere selection of a field from changing the setting.
        if (key)
            SetTriggerSource(key);
        return true;
    }
    if ((meas && field == 7) || (page == 2 && field == 11)) {
        if (!ChoiceKeys(key, pics, {"Slow", "Med", "Fast"}, f.Speed))
            return false;
        if (key)
            SetSpeed(key);
        return true;
    }
    if (meas && field == 4)
        return LogKeys(key, pics);
    if (page == 2) {
        switch (field) {
        case 4:
            if (!ChoiceKeys(key, pics, {"30ohm", "50ohm", "100ohm"}, f.SourceRes))
                return false;
            if (key)
                SetSourceResistance(key, "Send");
            return true;
        case 5: return BiasKeys(key, pics);
        case 6:
            if (!ChoiceKeys(key, pics, {"Off", "On"}, f.AutoLcz + 1))
                return false;
            if (key) {
                SetLczOrAlc("LCZ", key - 1);
                // Switching the automatic choice off applies the stored function again.
                if (key == 1)
                    SetFunction(f.MeasFunction);
            }
            return true;
        case 7: return DelayKeys(key, pics);
        case 8:
            if (!ChoiceKeys(key, pics, {"Off", "On"}, f.AlcOn + 1))
                return false;
            if (key) {
                SetLczOrAlc("ALC", key - 1);
                // ChoiceKeys has already marked the pressed key. If ALC is still off after a press
                // of On, the mark goes back to Off.
                if (f.AlcOn == 0)
                    Choices(pics, {"Off", "On"}, 1);
            }
            return true;
        case 12: return AverageKeys(key, pics);
        case 15: return CompValueKeys(key, field, pics);
        }
        return false;
    }
    if ((page == 5 && field == 1) || (page == 4 && field == 8)) {
        if (!ChoiceKeys(key, pics, {"Off", "On"}, f.CompOn + 1))
            return false;
        if (key)
            SetCompSwitch("COMP", key - 1);
        return true;
    }
    if ((page == 5 && field == 15) || (page == 4 && field == 9)) {
        // With the comparator off, AUX is shown but cannot be switched.
        if (key && f.CompOn == 0)
            return false;
        if (!ChoiceKeys(key, pics, {"Off", "On"}, f.AuxOn + 1))
            return false;
        if (key)
            SetCompSwitch("AUX", key - 1);
        return true;
    }
    if (page == 5) {
        if (field == 2) {
            if (!ChoiceKeys(key, pics, {"AbsW", "PerW", "Seq"}, f.CompMode))
                return false;
            // Opening the field applies the present mode too, but with an empty second argument in
            // place of "Send".
            SetCompMode(key ? key : f.CompMode, key ? "Send" : "");
            return true;
        }
        if (field == 17) {
            if (!ChoiceKeys(key, pics, {"Off", "Pass", "Fail"}, f.BeepMode + 1))
                return false;
            SetBeep(key ? key - 1 : f.BeepMode);
            return true;
        }
        // The gap from 15 to 18 holds the AUX, function, beep and open-menu fields, which are
        // handled elsewhere.
        if ((field >= 4 && field <= 14) || (field >= 19 && field <= 28))
            return CompValueKeys(key, field, pics);
        return false;
    }
    if (page == 6 && field == 1)
        return CountKeys(key, pics);
    return false;
}

void SoftKeyClick(int key)
{
    auto& f = Form();
    f.PressedSoftKey = key;
    // PressedSoftKey is set only while the key is handled. Clearing it in a destructor covers each
    // way out, an exception included.
    struct TRelease {
        ~TRelease() { Form().PressedSoftKey = 0; }
    } release;
    HandleSoftKey(key);
}

} // namespace

// Key 0 draws the keys of the selected field; 1 to 5 are presses. Menus that load their own
// pictures are served first, and the other fields fill pics and report whether it is to be loaded.
void HandleSoftKey(int Key)
{
    auto& f = Form();
    if (!f.Connected)
        return;
    const int page = f.PageId;
    const int field = f.CursorField;
    // Only keys 1 to 4 lead away from the page, so key 0 can still draw the title keys while a log
    // runs.
    if ((page == 1 || page == 4) && field == 0 && f.LogRunning != 0 && Key >= 1 && Key <= 4) {
        ShowMessageBox("Must stop log before switching page !", "Warning", MB_OK | MB_ICONWARNING);
        return;
    }
    if (FunctionField(page, field)) {
        FunctionMenuKey(Key);
        return;
    }
    if (page == 2 && (field == 13 || field == 14)) {
        MonitorMenuKey(Key);
        return;
    }
    if (page == 5 && field == 18) {
        OpenMenuKey(Key);
        return;
    }
    TKeyPictures pics = EmptyKeys();
    if (page == 5 && field == 3) {
        if (Key == 0) {
            pics[0] = "View1Bins_R.bmp";
            LoadKeys(pics);
        }
        return;
    }
    // After a false result the keys keep the pictures they had.
    if (FieldKeys(Key, pics))
        LoadKeys(pics);
}

void FunctionMenuKey(int Key)
{
    auto& f = Form();
    // The 16 functions lie four to a menu page. The clamp keeps a function outside 1 to 16 from
    // indexing past kFunctionWords.
    int mark = std::clamp(f.MeasFunction, 1, 16);
    bool marked = true;
    int chosen = 0;
    if (Key >= 1 && Key <= 4) {
        if (f.FunctionKeyPage < 1)
            return;
        // On menu page 2, key 3 gives 4 * 2 - 4 + 3 = 7.
        chosen = 4 * f.FunctionKeyPage - 4 + Key;
        if (chosen == f.MeasFunction)
            return;
        f.MeasFunction = mark = chosen;
    } else if (Key == 5) {
        // With automatic LCZ on, the function it found is the one to mark, not the one set by
        // hand.
        const int start = f.AutoLcz == 1 ? f.AutoLczFunction : f.MeasFunction;
        const int page = f.FunctionKeyPage >= 4 ? 1 : f.FunctionKeyPage + 1;
        if (start >= 4 * page - 3 && start <= 4 * page) {
            mark = start;
        } else {
            // The current function is not on the new menu page, so mark only carries the page
            // number and no key is shown as chosen.
            mark = 4 * page - 3;
            marked = false;
        }
    } else if (Key != 0) {
        return;
    }
    // Turns a function back into its menu page: 7 gives 6 / 4 + 1 = 2.
    const int page = (mark - 1) / 4 + 1;
    f.FunctionKeyPage = page;
    TKeyPictures pics;
    for (int k = 1; k <= 4; ++k) {
        const int code = 4 * page - 4 + k;
        pics[k - 1] = ChoicePicture(kFunctionWords[code - 1], marked && code == mark);
    }
    pics[4] = "ViewMore" + IntToStr(page) + ".bmp";
    LoadKeys(pics);
    if (chosen) {
        // A function chosen by hand ends the automatic choice, and does so before the new function
        // is set.
        if (f.AutoLcz == 1)
            SetLczOrAlc("LCZ", 0);
        SetFunction(chosen);
        // On the pages with comparator fields a new function also empties the bin table.
        if (f.PageId == 4 || f.PageId == 5)
            EditBinTable("Clear_Table_No_Message");
    }
}

// Works like FunctionMenuKey, but monitor codes count from 0, so each formula is one lower. The
// references make one body serve both monitors and their separate menu pages.
void MonitorMenuKey(int Key)
{
    auto& f = Form();
    const bool first = f.CursorField == 13;
    int& monitor = first ? f.Monitor1 : f.Monitor2;
    int& keyPage = first ? f.Monitor1KeyPage : f.Monitor2KeyPage;
    int mark = std::clamp(monitor, 0, 14);
    bool marked = true;
    int chosen = -1;
    if (Key >= 1 && Key <= 4) {
        // The 15 codes leave the last key of menu page 4 empty, and pressing it does nothing.
        if (keyPage < 1 || (keyPage == 4 && Key == 4))
            return;
        // On menu page 2, key 1 gives 4 * 2 + 1 - 5 = 4, the first code of that page.
        chosen = 4 * keyPage + Key - 5;
        if (chosen == monitor)
            return;
        // Stored by SetMonitor, which tells the change by the monitor before.
        mark = chosen;
    } else if (Key == 5) {
        const int page = keyPage >= 4 ? 1 : keyPage + 1;
        if (monitor >= 4 * page - 4 && monitor <= 4 * page - 1) {
            mark = monitor;
        } else {
            mark = 4 * page - 4;
            marked = false;
        }
    } else if (Key != 0) {
        return;
    }
    const int page = mark / 4 + 1;
    keyPage = page;
    TKeyPictures pics;
    for (int k = 1; k <= 4; ++k) {
        const int code = 4 * page - 5 + k;
        pics[k - 1] = code > 14 ? AnsiString(kEmptyKey) : ChoicePicture(kMonitorWords[code], marked && code == mark);
    }
    pics[4] = "ViewMore" + IntToStr(page) + ".bmp";
    LoadKeys(pics);
    // -1 stands for no choice, because 0 is a real code.
    if (chosen >= 0)
        SetMonitor(first ? "Mon1" : "Mon2", chosen);
}

// The buttons go through SoftKeyClick rather than straight to HandleSoftKey, so that
// PressedSoftKey is set during a real press.
void TLCRForm::View1BtnClick(TObject*) { SoftKeyClick(1); }
void TLCRForm::View2BtnClick(TObject*) { SoftKeyClick(2); }
void TLCRForm::View3BtnClick(TObject*) { SoftKeyClick(3); }
void TLCRForm::View4BtnClick(TObject*) { SoftKeyClick(4); }
void TLCRForm::View5BtnClick(TObject*) { SoftKeyClick(5); }
