// An instrument whose readings come late from POWER on, the program never having seen one come
// sooner: the measurement display and its live log, driven with the panel's keys.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "main/Public.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Timer.h"
#include "platform/win/Paths.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/SlowReadings.h"
#include "tools/instrument-sim/DeviceUnderTest.h"

namespace {

// D of the simulated instrument's part (100 nF in series with 2 ohm) at KHz.
double PartD(double KHz)
{
    const TDeviceUnderTest part;
    return 2 * M_PI * KHz * 1e3 * part.Resistance * part.Capacitance;
}

// Every record of the live log at Path holds D of the part at KHz. Gives how many there are.
int ExpectEveryRecordAt(const AnsiString& Path, double KHz)
{
    std::ifstream in(Path);
    bool records = false;
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find("Record_No") != std::string::npos) {
            records = true;
            continue;
        }
        std::istringstream fields(line);
        int record = 0;
        std::string primary, unit, d;
        if (!records || !(fields >> record >> primary >> unit >> d))
            continue;
        EXPECT_NEAR(std::stod(d), PartD(KHz), PartD(KHz) * 0.05) << line << " logged at " << KHz << " kHz";
        ++checked;
    }
    return checked;
}

// The polling's timer ticks at real time (every 0.1 s): on the test's usual clock only every
// 2 program s, which hides how soon the program asks again after a late reading.
constexpr double kTimerPaceClockSpeed = 10;

} // namespace

class LateFromTheStart : public MainWindowFixture {
protected:
    // A frequency typed on the keypad with the kHz key, from the display's title field.
    void TypeFrequencyKHz(const char* Digits)
    {
        ClickKey(Form->DownBtn);
        ClickKey(Form->DownBtn);
        ASSERT_EQ(Form->CursorField, 2);
        KeypadDigits(Digits);
        SoftKey(2);
        ClickKey(Form->UpBtn);
        ClickKey(Form->UpBtn);
        ASSERT_EQ(Form->CursorField, 0);
    }
    // START LOG or STOP LOG from the title field, back there after it.
    void LogKey()
    {
        ClickKey(Form->RightBtn);
        ASSERT_EQ(Form->CursorField, 4);
        SoftKey(1);
        ClickKey(Form->LeftBtn);
        ASSERT_EQ(Form->CursorField, 0);
    }
};

// Readings 6 or 12 s late from POWER on, the live log started at once: the first is shown and
// logged as it comes, and readings go on coming at the pace the lateness allows. After a minute
// the log is stopped, a frequency typed while a reading is on its way, and the log started again
// for a minute more: each log holds only readings of its own frequency, the setting is confirmed,
// and once a reading has come the status bar never calls one missing.
TEST_F(LateFromTheStart, ReadingsLateFromPowerOnAreShownAndLoggedEachAtItsOwnSetting)
{
    // AtLeast: records in the two minutes. The polling asks again about 2 s after a reading
    // came, so the lateness allows 15 and 8; one goes by while the setting waits for it.
    const struct { int LateMs; int AtLeast; } cases[] = {{6000, 12}, {12000, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.LateMs) + " ms late");
        NewForm();
        StartSim();
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        SetClockSpeed(kTimerPaceClockSpeed);
        MakeReadingsLate(*Sim, c.LateMs);
        // A folder of this case's own: no log of another is there to be overwritten.
        Form->LiveLogFolder += "\\LateFromPower" + std::to_string(c.LateMs);
        ClickKey(Form->PowerBtn);
        ASSERT_TRUE(Form->PowerOn);
        const std::uint64_t powered = ClockMilliseconds();
        ASSERT_TRUE(Form->PrimaryEdit->GetText().empty());
        std::uint64_t firstShownAt = 0;
        std::vector<AnsiString> missing;
        const auto look = [&] {
            if (Form->PrimaryEdit->GetText().empty())
                return;
            if (firstShownAt == 0)
                firstShownAt = ClockMilliseconds();
            const AnsiString status = Form->StatusBar->SimpleText();
            if (status.find("missing") != AnsiString::npos && (missing.empty() || missing.back() != status))
                missing.push_back(status);
        };
        RecordProgramWaits(look);
        // The frequency POWER set, then one typed after a minute.
        const struct { const char* Typed; double KHz; const char* Shown; } settings[] = {
            {nullptr, 1.0, " 1.000 kHz"}, {"10", 10.0, " 10.00 kHz"}};
        int logged = 0;
        for (const auto& s : settings) {
            SCOPED_TRACE(std::to_string(s.KHz) + " kHz");
            if (s.Typed) {
                // Just after a reading was asked for: the read-back queues behind that reading.
                ASSERT_TRUE(RunUntil([&] { return Sim->Lines().back().rfind("FETC", 0) == 0; }, 30000));
                TypeFrequencyKHz(s.Typed);
                EXPECT_EQ(Form->UnconfirmedNotice, "");
                EXPECT_EQ(Form->StatusBar->SimpleText().find("did not confirm"), AnsiString::npos)
                    << Form->StatusBar->SimpleText();
            }
            EXPECT_EQ(Form->MeasDispFreqLab->Caption(), s.Shown);
            LogKey();
            ASSERT_EQ(Form->LogRunning, 1);
            const AnsiString path = MapWindowsPath(Form->LiveLogPath);
            const std::uint64_t until = powered + (s.Typed ? 120000 : 60000);
            RunUntilWithin(until - std::min(until, ClockMilliseconds()), [&] {
                look();
                return false;
            });
            LogKey();
            ASSERT_EQ(Form->LogRunning, 0);
            logged += ExpectEveryRecordAt(path, s.KHz);
        }
        RecordProgramWaits();
        // The first reading shown as it came, not asked again after it.
        EXPECT_GT(firstShownAt, 0u) << "no reading shown";
        if (firstShownAt > 0) {
            EXPECT_LE(firstShownAt - powered, 2 * static_cast<std::uint64_t>(c.LateMs)) << "the first reading shown after POWER";
        }
        EXPECT_GE(logged, c.AtLeast) << "in " << (ClockMilliseconds() - powered) << " program ms";
        EXPECT_TRUE(missing.empty()) << missing.front();
        RecordProperty("logged_at_" + std::to_string(c.LateMs / 1000) + "s_late", std::to_string(logged));
        Form->LCRTimer->SetEnabled(false);
        SetClockSettleHook(nullptr);
        Form.reset();
        Sim->Stop();
    }
}
