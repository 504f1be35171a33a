// The cable pulled out while the measurement display polls, a function and a frequency chosen
// with the panel's keys meanwhile, the cable plugged back: nothing reached the instrument, so
// both go out again before the display shows a reading under them, and the status bar says the
// instrument does not answer rather than counting tries that never went out.
#include <algorithm>
#include <atomic>
#include <map>

#include "components/controls/Owbuttons.h"
#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Memo.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestScreen.h"
#include "platform/forms/Timer.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/SilenceNamed.h"
#include "tools/instrument-sim/InstrumentState.h"

namespace {

using Lines = std::vector<AnsiString>;

// The polling's timer ticks at real time: on the usual test clock it would tick only every
// 2 program s, coarser than the markers' pace on a silent line.
constexpr double kTimerPaceClockSpeed = 4;

// The number a value field shows, before its prefix and unit.
double ShownNumber(const AnsiString& Text)
{
    return std::stod(Text);
}

// How many of Lines start with Head.
long Starting(const Lines& L, const AnsiString& Head)
{
    return static_cast<long>(std::count_if(L.begin(), L.end(), [&](const AnsiString& l) { return l.rfind(Head, 0) == 0; }));
}

} // namespace

class CutLine : public MainWindowFixture {
protected:
    // Connected, POWER pressed, the display showing Cs-D readings.
    void PowerOnAndMeasure()
    {
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        ClickKey(Form->PowerBtn);
        ASSERT_TRUE(Form->PowerOn);
        ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); })) << "no reading after POWER";
        ASSERT_EQ(Form->MeasFunction, 2) << "POWER leaves Cs-D";
    }

    // The cable plugged back: Cs-Rs, chosen during the cut, goes out before the next reading,
    // and the display shows Rs of the part (2 ohm in series), not D under the Rs label. Back:
    // the instrument's line count when the cable went back.
    void PlugBackAndExpectCsRsBeforeTheNextReading(size_t Back)
    {
        Form->SecondEdit->SetText("");
        Sim->SetCut(false);
        ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000))
            << "no reading after the cable came back; status:" << Form->StatusBar->SimpleText();
        const Lines all = Sim->Lines();
        const Lines after(all.begin() + static_cast<long>(Back), all.end());
        const auto firstFetch = std::find_if(after.begin(), after.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; });
        EXPECT_LT(std::find(after.begin(), after.end(), "FUNC Cs-Rs;:FUNC?"), firstFetch) << "Cs-Rs not sent before the next reading";
        EXPECT_EQ(SimFunctionWord(Sim->State().Function), "Cs-Rs");
        EXPECT_NEAR(ShownNumber(Form->SecondEdit->GetText()), 2.0, 0.1) << Form->SecondEdit->GetText();
    }

    // Runs the window for Ms of program time, looking at it at every wait of the program too.
    void RunProgramMs(std::uint64_t Ms, const std::function<void()>& Look)
    {
        RunUntilWithin(Ms, [&] {
            Look();
            return false;
        });
    }
};

TEST_F(CutLine, SettingsChosenOnTheDisplayGoOutWhenTheCableIsBackBeforeAnyReadingIsShown)
{
    StartSim();
    ASSERT_NO_FATAL_FAILURE(PowerOnAndMeasure());
    SetClockSpeed(kTimerPaceClockSpeed);

    // What the user sees while the cable is out: the bar's texts, and any reading shown.
    std::vector<AnsiString> bars;
    bool readingShown = false;
    const auto look = [&] {
        const AnsiString bar = Form->StatusBar->SimpleText();
        if (bars.empty() || bars.back() != bar)
            bars.push_back(bar);
        readingShown = readingShown || !Form->PrimaryEdit->GetText().empty() || !Form->SecondEdit->GetText().empty();
    };
    RecordProgramWaits(look);
    Sim->SetCut(true);
    const size_t before = Sim->LineCount();
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1);
    SoftKey(1); // Cs-Rs
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 2);
    KeypadDigits("10");
    SoftKey(2); // kHz
    RunProgramMs(20000, look);
    EXPECT_EQ(Sim->LineCount(), before) << "the cable took something";
    EXPECT_FALSE(readingShown) << "a reading shown under Cs-Rs at 10 kHz before the instrument had them";
    EXPECT_EQ(Form->MeasDispFreqLab->Caption(), " 10.00 kHz");
    const AnsiString cutBar = Form->StatusBar->SimpleText();
    EXPECT_NE(cutBar.find("The instrument does not answer: FUNC Cs-Rs"), AnsiString::npos) << cutBar;
    // Only a try that went out is counted; nothing is called unconfirmed.
    const Lines lost = Sim->LinesLostInCut();
    std::map<AnsiString, long> sent{{"FUNC Cs-Rs", Starting(lost, "FUNC Cs-Rs")}, {"FREQ ", Starting(lost, "FREQ ")}};
    for (const AnsiString& bar : bars) {
        EXPECT_EQ(bar.find("did not confirm"), AnsiString::npos) << bar;
        const size_t at = bar.find(": try ");
        if (at == AnsiString::npos)
            continue;
        const int tried = std::stoi(bar.substr(at + 6));
        for (const auto& [head, count] : sent) {
            if (bar.find("(" + head) != AnsiString::npos) {
                EXPECT_LE(tried, count) << bar << ": only " << count << " went out";
            }
        }
    }

    // The cable back: Cs-Rs and 10 kHz go out, confirmed, before the next reading is asked.
    const size_t back = Sim->LineCount();
    Sim->SetCut(false);
    ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000))
        << "no reading after the cable came back; status:" << Form->StatusBar->SimpleText();
    RecordProgramWaits();
    const Lines all = Sim->Lines();
    const Lines after(all.begin() + static_cast<long>(back), all.end());
    const auto firstFetch = std::find_if(after.begin(), after.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; });
    const auto function = std::find(after.begin(), after.end(), "FUNC Cs-Rs;:FUNC?");
    const auto frequency = std::find_if(after.begin(), after.end(), [](const AnsiString& l) { return l.rfind("FREQ 10", 0) == 0; });
    EXPECT_LT(function, firstFetch) << "Cs-Rs not sent before the next reading";
    EXPECT_LT(frequency, firstFetch) << "10 kHz not sent before the next reading";
    EXPECT_LT(function, frequency) << "sent in another order than chosen";
    const TInstrumentState state = Sim->State();
    EXPECT_EQ(SimFunctionWord(state.Function), "Cs-Rs");
    EXPECT_DOUBLE_EQ(state.Frequency, 10000.0);
    // Rs of the part (2 ohm in series), not D (0.0126 at 10 kHz) under the Rs label.
    EXPECT_NEAR(ShownNumber(Form->SecondEdit->GetText()), 2.0, 0.1) << Form->SecondEdit->GetText();
    const AnsiString bar = Form->StatusBar->SimpleText();
    EXPECT_EQ(bar.find("does not answer"), AnsiString::npos) << bar;
    EXPECT_EQ(bar.find("did not confirm"), AnsiString::npos) << bar;
}

// The cable pulled out just as a reading comes, a function chosen right then: the reading
// arrives, and every try of the function goes into the cut. What came before the first try
// shows nothing of whether the instrument took it: it stays owed, and goes out when the cable
// is back, before the display shows a reading under it.
TEST_F(CutLine, AReadingThatCameJustBeforeTheCutConfirmsNothingChosenAfterIt)
{
    StartSim();
    std::atomic<bool> armed{false}, cut{false};
    const TStopsInstrument stops{Sim};
    // Cut as the instrument sends the next reading: that reading still gets through.
    Sim->OnSend = [&](const AnsiString& Bytes) {
        if (armed && !Bytes.empty() && (Bytes[0] == '+' || Bytes[0] == '-')) {
            armed = false;
            Sim->SetCut(true);
            cut = true;
        }
    };
    ASSERT_NO_FATAL_FAILURE(PowerOnAndMeasure());
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1);
    armed = true;
    ASSERT_TRUE(RunUntil([&] { return cut.load(); }, 60000)) << "no reading came";
    SoftKey(1); // Cs-Rs, while the reading is on its way in
    const size_t back = Sim->LineCount();
    EXPECT_FALSE(Sim->LinesLostInCut().empty()) << "nothing went into the cut";
    const AnsiString cutBar = Form->StatusBar->SimpleText();
    EXPECT_NE(cutBar.find("The instrument does not answer: "), AnsiString::npos) << cutBar;
    EXPECT_EQ(cutBar.find("did not confirm"), AnsiString::npos) << cutBar;

    ASSERT_NO_FATAL_FAILURE(PlugBackAndExpectCsRsBeforeTheNextReading(back));
}

// A byte that answers nothing after a setting's first try went into the cut (the CR of a reply
// that ends LF CR, a byte as the cable goes, the rest of a line whose start came before): the
// instrument answered nothing, so the setting stays owed and goes out when the cable is back,
// never named not confirmed while the display shows D under the Rs label.
TEST_F(CutLine, AStrayByteAfterASettingsFirstTryIsNoAnswer)
{
    const struct { const char* Name; const char* Bytes; } strays[] = {
        {"a lone CR", "\r"}, {"a lone LF", "\n"}, {"a CR LF", "\r\n"}, {"a byte without a line end", "+1.2"}};
    for (const auto& s : strays) {
        SCOPED_TRACE(s.Name);
        StartSim();
        ASSERT_NO_FATAL_FAILURE(PowerOnAndMeasure());
        SetClockSpeed(kTimerPaceClockSpeed);
        bool sent = false;
        // The stray comes once the first try of Cs-Rs went into the cut.
        RecordProgramWaits([&] {
            if (sent)
                return;
            const Lines lost = Sim->LinesLostInCut();
            if (std::find(lost.begin(), lost.end(), "FUNC Cs-Rs;:FUNC?") == lost.end())
                return;
            // The program stands in its wait: nothing of its own crosses meanwhile.
            Sim->SetCut(false);
            Sim->SendRaw(s.Bytes);
            EXPECT_TRUE(Sim->Settle(0, 10000));
            Sim->SetCut(true);
            sent = true;
        });
        Sim->SetCut(true);
        ClickKey(Form->DownBtn);
        ASSERT_EQ(Form->CursorField, 1);
        SoftKey(1); // Cs-Rs
        RunProgramMs(5000, [] {});
        EXPECT_TRUE(sent);
        const AnsiString cutBar = Form->StatusBar->SimpleText();
        EXPECT_NE(cutBar.find("The instrument does not answer: FUNC Cs-Rs"), AnsiString::npos) << cutBar;
        RecordProgramWaits();

        const size_t back = Sim->LineCount();
        ASSERT_NO_FATAL_FAILURE(PlugBackAndExpectCsRsBeforeTheNextReading(back));
        const AnsiString bar = Form->StatusBar->SimpleText();
        EXPECT_EQ(bar.find("did not confirm"), AnsiString::npos) << bar;
        Form->LCRTimer->SetEnabled(false);
        Sim->Stop();
        NewForm();
    }
}

// The trigger set to MAN while the cable is out: the polling stops, so no fetch or TRIG of the
// program's sends what is owed. Once the cable is back the settings owed go out all the same,
// within seconds, without the TRIG key, and the bar no longer says the instrument does not answer.
TEST_F(CutLine, SettingsOwedGoOutWhenTheCableIsBackUnderAManualTrigger)
{
    StartSim();
    ASSERT_NO_FATAL_FAILURE(PowerOnAndMeasure());
    SetClockSpeed(kTimerPaceClockSpeed);
    ClickKey(Form->RightBtn); // the live log's row
    ClickKey(Form->DownBtn);
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 6) << "the trigger source";
    Sim->SetCut(true);
    SoftKey(2); // MAN
    RunProgramMs(10000, [] {});
    const AnsiString cutBar = Form->StatusBar->SimpleText();
    EXPECT_NE(cutBar.find("The instrument does not answer: TRIG:SOUR MAN"), AnsiString::npos) << cutBar;
    EXPECT_EQ(Sim->State().TrigSource, "INT");

    Sim->SetCut(false);
    const std::uint64_t back = ClockMilliseconds();
    RunUntilWithin(10000, [&] { return Sim->State().TrigSource == "MAN"; });
    EXPECT_EQ(Sim->State().TrigSource, "MAN") << Form->StatusBar->SimpleText();
    EXPECT_LT(ClockMilliseconds() - back, 5000u);
    RunProgramMs(1000, [] {});
    const AnsiString bar = Form->StatusBar->SimpleText();
    EXPECT_EQ(bar.find("does not answer"), AnsiString::npos) << bar;
    const Lines all = Sim->Lines();
    EXPECT_EQ(std::count(all.begin(), all.end(), "TRIG;:FUNC?"), 0) << "the TRIG key was not pressed";
}

// The instrument stops answering while a reading is on its way (it holds it back 20 s, and all
// behind it), and Cs-Rs is chosen meanwhile: the setting is owed, and the reading measured
// under Cs-D that comes at last is dropped, never shown under the Rs label.
TEST_F(CutLine, AReadingHeldUpPastASettingOwedMeanwhileIsNotShownUnderIt)
{
    StartSim();
    ASSERT_NO_FATAL_FAILURE(PowerOnAndMeasure());
    SetClockSpeed(kTimerPaceClockSpeed);
    TSimFaultSettings slow;
    slow.OnlyFor = "FETC";
    slow.SlowMs = 20000;
    Sim->SetFaultSettings(slow);
    Sim->SetFault(TSimFault::Slow, 1);
    RunProgramMs(4000, [] {});
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1);
    SoftKey(1); // Cs-Rs
    ASSERT_NE(Form->StatusBar->SimpleText().find("does not answer: FUNC Cs-Rs"), AnsiString::npos)
        << Form->StatusBar->SimpleText();
    TShownTexts shown(Form->SecondEdit);
    const auto look = [&] { shown.Look(); };
    Form->SecondEdit->SetText("");
    RecordProgramWaits(look);
    RunProgramMs(30000, look);
    RecordProgramWaits();
    ASSERT_FALSE(shown.Shown().empty()) << "no reading after the instrument answered again";
    for (const AnsiString& rs : shown.Shown())
        EXPECT_NEAR(ShownNumber(rs), 2.0, 0.1) << "shown under Rs: " << rs;
    EXPECT_EQ(SimFunctionWord(Sim->State().Function), "Cs-Rs");
}

// A setting chosen on a cut line, the cable plugged back, and at once another setting chosen,
// before anything owed went out by itself: the instrument gets both, each confirmed, and the
// display shows readings under both.
TEST_F(CutLine, ASettingChosenAsTheCableIsBackAndThoseOwedFromTheCutAllReachTheInstrument)
{
    StartSim();
    ASSERT_NO_FATAL_FAILURE(PowerOnAndMeasure());
    SetClockSpeed(kTimerPaceClockSpeed);
    Sim->SetCut(true);
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1);
    SoftKey(1); // Cs-Rs
    RunProgramMs(5000, [] {});
    ASSERT_NE(Form->StatusBar->SimpleText().find("does not answer: FUNC Cs-Rs"), AnsiString::npos)
        << Form->StatusBar->SimpleText();
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 2);
    KeypadDigits("10");

    const size_t back = Sim->LineCount();
    Sim->SetCut(false);
    // The instrument answers again; what is owed has not gone out yet.
    ASSERT_TRUE(RunUntil([&] { return Form->Replies.OrderKnown() || Form->OwedSettings.Empty(); }, 60000));
    ASSERT_FALSE(Form->OwedSettings.Empty());
    SoftKey(2); // kHz
    Form->SecondEdit->SetText("");
    ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000))
        << "no reading after the cable came back; status:" << Form->StatusBar->SimpleText();
    const Lines all = Sim->Lines();
    const Lines after(all.begin() + static_cast<long>(back), all.end());
    const auto function = std::find(after.begin(), after.end(), "FUNC Cs-Rs;:FUNC?");
    const auto frequency = std::find_if(after.begin(), after.end(), [](const AnsiString& l) { return l.rfind("FREQ 10", 0) == 0; });
    EXPECT_NE(function, after.end());
    EXPECT_NE(frequency, after.end());
    const TInstrumentState state = Sim->State();
    EXPECT_EQ(SimFunctionWord(state.Function), "Cs-Rs");
    EXPECT_DOUBLE_EQ(state.Frequency, 10000.0);
    EXPECT_NEAR(ShownNumber(Form->SecondEdit->GetText()), 2.0, 0.1) << Form->SecondEdit->GetText();
}

// The cable pulled for 10 s while the display polls, and while the TRIG key's reading is awaited
// under a manual trigger: within a few seconds the bar says that the instrument does not answer
// and what waits for it, until it answers again; the replies the cut took are not named missing
// once it does.
TEST_F(CutLine, ACutIsNamedWithWhatWaitsForTheInstrument)
{
    StartSim();
    ASSERT_NO_FATAL_FAILURE(PowerOnAndMeasure());
    SetClockSpeed(kTimerPaceClockSpeed);
    // AfterMs: how long after the manual trigger was set the TRIG key is pressed (after 5 s with
    // nothing asked, the setup is checked first).
    const struct { const char* Name; bool TrigKey; std::uint64_t AfterMs; const char* What; } cases[] = {
        {"polling", false, 0, "the display's reading"},
        {"TRIG key", true, 1000, "the TRIG key's trigger"},
        {"TRIG key after 6 s without an exchange", true, 6000, "the TRIG key's trigger"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.TrigKey && Form->TrigSource == 2) {
            RunProgramMs(c.AfterMs, [] {});
        } else if (c.TrigKey) {
            ClickKey(Form->RightBtn); // the live log's row
            ClickKey(Form->DownBtn);
            ClickKey(Form->DownBtn);
            ASSERT_EQ(Form->CursorField, 6) << "the trigger source";
            SoftKey(2); // MAN
            RunProgramMs(c.AfterMs, [] {});
            ASSERT_EQ(Sim->State().TrigSource, "MAN");
        }
        TBarTexts bar;
        const auto look = [&] { bar.Look(Form->StatusBar->SimpleText()); };
        RecordProgramWaits(look);
        TestScreen::WatchChanges([&](TControl* Changed) {
            if (Changed == Form->StatusBar)
                look();
        });
        Sim->SetCut(true);
        const std::uint64_t pulled = ClockMilliseconds();
        if (c.TrigKey)
            ClickKey(Form->TrigBtn);
        RunProgramMs(10000, look);
        Sim->SetCut(false);
        // Said no more once the instrument answers and the reading waited for comes.
        const std::uint64_t back = ClockMilliseconds();
        RunUntil([&] {
            look();
            return Form->StatusBar->SimpleText().find("does not answer") == AnsiString::npos &&
                ClockMilliseconds() >= back + 1000;
        }, 60000);
        EXPECT_LE(ClockMilliseconds() - back, 8000u);
        TestScreen::WatchChanges(nullptr);
        RecordProgramWaits();
        bar.ExpectSilenceNamed(c.What, pulled, pulled + 10000);
        bar.ExpectNotSaid("missing", pulled);
        if (getenv("ZV_SHOW"))
            printf("%s\n", bar.Said().c_str());
        EXPECT_EQ(Form->StatusBar->SimpleText().find("does not answer"), AnsiString::npos) << Form->StatusBar->SimpleText();
    }
}

// INT chosen on the trigger field while the cable is out, the list page opened (which sets the bus
// trigger) and Main View clicked back, all before the cable is back: the latest choice of the
// trigger source goes out, whatever page chose it, and the display polls under INT.
TEST_F(CutLine, TheLatestTriggerSourceChosenInACutGoesOutWhateverPageChoseIt)
{
    StartSim();
    ASSERT_NO_FATAL_FAILURE(PowerOnAndMeasure());
    SetClockSpeed(kTimerPaceClockSpeed);
    ClickKey(Form->Setupbtn);
    SoftKey(1); // MEAS DISPLAY
    ClickKey(Form->RightBtn);
    ClickKey(Form->DownBtn);
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 6) << "the trigger source";
    SoftKey(2); // MAN
    RunProgramMs(1000, [] {});
    ASSERT_EQ(Sim->State().TrigSource, "MAN");
    Sim->SetCut(true);
    SoftKey(1); // INT
    RunProgramMs(2000, [] {});
    ClickKey(Form->UpBtn);
    ClickKey(Form->UpBtn);
    ClickKey(Form->LeftBtn);
    ASSERT_EQ(Form->CursorField, 0) << "the title keys";
    SoftKey(3); // LIST MEAS
    ASSERT_EQ(Form->LCRPag->ActivePage(), Form->ListMeasTab);
    RunProgramMs(2000, [] {});
    ClickKey(Form->MeasDispBtn);
    ASSERT_EQ(Form->PageId, 1);
    RunProgramMs(2000, [] {});
    const size_t back = Sim->LineCount();
    Sim->SetCut(false);
    // Readings come under INT and keep coming: no trigger key is pressed.
    ASSERT_TRUE(RunUntil([&] {
        const Lines l = Sim->Lines();
        return Starting(Lines(l.begin() + static_cast<long>(back), l.end()), "FETC") >= 5;
    }, 60000)) << Form->StatusBar->SimpleText();
    RunProgramMs(2000, [] {});
    EXPECT_EQ(Sim->State().TrigSource, "INT");
    EXPECT_EQ(Trim(Form->MeasDispTrigLab->Caption()), "INT");
    const Lines all = Sim->Lines();
    const Lines after(all.begin() + static_cast<long>(back), all.end());
    EXPECT_EQ(Starting(after, "TRIG;"), 0) << "readings under a trigger pressed";
}

// Under a manual trigger, TRIG pressed while the cable is out and the function chosen meanwhile is
// owed: once the cable is back the function goes out, then the trigger, and the display shows the
// reading that trigger brought (Rs of the part), not the one from before the press.
TEST_F(CutLine, TheTrigKeyPressedInACutWithASettingOwedShowsAReadingFromAfterThePress)
{
    StartSim();
    ASSERT_NO_FATAL_FAILURE(PowerOnAndMeasure());
    SetClockSpeed(kTimerPaceClockSpeed);
    ClickKey(Form->RightBtn); // the live log's row
    ClickKey(Form->DownBtn);
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 6) << "the trigger source";
    SoftKey(2); // MAN
    RunProgramMs(1000, [] {});
    ASSERT_EQ(Sim->State().TrigSource, "MAN");
    ClickKey(Form->TrigBtn);
    ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000));
    const double before = ShownNumber(Form->SecondEdit->GetText());
    ASSERT_LT(before, 1.0) << "D of the part";

    Sim->SetCut(true);
    ClickKey(Form->UpBtn);
    ClickKey(Form->UpBtn);
    ClickKey(Form->UpBtn);
    ClickKey(Form->LeftBtn);
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1) << "the function";
    SoftKey(1); // Cs-Rs
    ClickKey(Form->TrigBtn);
    RunProgramMs(5000, [] {});
    const size_t back = Sim->LineCount();
    Sim->SetCut(false);
    ASSERT_TRUE(RunUntil([&] {
        const Lines l = Sim->Lines();
        return Starting(Lines(l.begin() + static_cast<long>(back), l.end()), "TRIG;") > 0;
    }, 60000)) << "no trigger after the cable came back; status:" << Form->StatusBar->SimpleText();
    RunProgramMs(3000, [] {});
    const Lines all = Sim->Lines();
    const Lines after(all.begin() + static_cast<long>(back), all.end());
    const auto trig = std::find(after.begin(), after.end(), AnsiString("TRIG;:FUNC?"));
    EXPECT_LT(std::find(after.begin(), after.end(), AnsiString("FUNC Cs-Rs;:FUNC?")), trig) << "the trigger before the function";
    EXPECT_EQ(Sim->State().TrigSource, "MAN");
    EXPECT_NEAR(ShownNumber(Form->SecondEdit->GetText()), 2.0, 0.1) << Form->SecondEdit->GetText();
}
