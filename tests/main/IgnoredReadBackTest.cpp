// An instrument that answers everything but one read-back: the setting's tries get no reply,
// while the marker behind them is answered at once. A short cut can look so once, so the
// setting gets a second round of tries; after it the setting is named not confirmed, as a
// setting the instrument answered otherwise, and the display goes on measuring: it is not
// taken for a silent instrument, owed and sent again before every reading.
#include <algorithm>

#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/TestScreen.h"
#include "tests/main/MainTestSupport.h"
#include "tools/instrument-sim/InstrumentState.h"

namespace {

long Count(const std::vector<AnsiString>& Lines, const AnsiString& Line)
{
    return static_cast<long>(std::count(Lines.begin(), Lines.end(), Line));
}

long Fetches(const std::vector<AnsiString>& Lines)
{
    return static_cast<long>(
        std::count_if(Lines.begin(), Lines.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; }));
}

} // namespace

class IgnoredReadBack : public MainWindowFixture {
protected:
    // The instrument leaves every query starting with Query unanswered, and nothing else.
    void Ignore(const AnsiString& Query)
    {
        TSimFaultSettings only;
        only.OnlyFor = Query;
        Sim->SetFaultSettings(only);
        Sim->SetFault(TSimFault::Silence);
    }
    // The display shows a new reading within Ms of program time.
    bool NewReadingWithin(std::uint64_t Ms)
    {
        Form->SecondEdit->SetText("");
        return RunUntilWithin(Ms, [&] { return !Form->SecondEdit->GetText().empty(); });
    }
};

TEST_F(IgnoredReadBack, PowerNamesTheBiasNotConfirmedAndTheDisplayMeasures)
{
    StartSim();
    ConnectThroughPanel();
    ASSERT_TRUE(Form->Connected);
    Ignore("BIAS");
    Sim->ClearTranscript();
    const std::uint64_t pressed = ClockMilliseconds();
    ClickKey(Form->PowerBtn);
    ASSERT_TRUE(Form->PowerOn);
    ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000))
        << "no reading after POWER; status:" << Form->StatusBar->SimpleText();
    const std::uint64_t took = ClockMilliseconds() - pressed;
    // Two rounds of five tries, each waiting its read-back out, and the rest of POWER.
    EXPECT_LT(took, 20000u) << "POWER to the first reading";
    EXPECT_EQ(Count(Sim->Lines(), "BIAS OFF;:BIAS?"), 10);
    const AnsiString bar = Form->StatusBar->SimpleText();
    EXPECT_NE(bar.find("did not confirm the bias (BIAS OFF)"), AnsiString::npos) << bar;
    EXPECT_EQ(bar.find("does not answer"), AnsiString::npos) << bar;

    // Readings keep coming, and the bias is not sent again.
    const size_t from = Sim->LineCount();
    SetClockSpeed(4);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(NewReadingWithin(3000)) << "reading " << i << "; status:" << Form->StatusBar->SimpleText();
    const std::vector<AnsiString> all = Sim->Lines();
    const std::vector<AnsiString> after(all.begin() + static_cast<long>(from), all.end());
    EXPECT_EQ(Count(after, "BIAS OFF;:BIAS?"), 0);
    EXPECT_GE(Fetches(after), 3);
}

TEST_F(IgnoredReadBack, AFunctionChosenWhileTheDisplayPollsIsNamedAndThePollingGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
    Ignore("FUNC");
    Sim->ClearTranscript();
    ASSERT_NO_FATAL_FAILURE(ChooseFunction(1)); // Cs-Rs
    SetClockSpeed(4);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(NewReadingWithin(5000)) << "reading " << i << "; status:" << Form->StatusBar->SimpleText();
    const std::vector<AnsiString> lines = Sim->Lines();
    EXPECT_EQ(Count(lines, "FUNC Cs-Rs;:FUNC?"), 10);
    EXPECT_GE(Fetches(lines), 3);
    const AnsiString bar = Form->StatusBar->SimpleText();
    EXPECT_NE(bar.find("did not confirm the function (FUNC Cs-Rs)"), AnsiString::npos) << bar;
    EXPECT_EQ(bar.find("does not answer"), AnsiString::npos) << bar;
}

// While a setting's tries go out, the bar counts them: the second round counts on from the first
// (one rising count, "try 2 of 5" to "try 10 of 10"), and says why it is there. The first round's
// notices are those of any setting tried again.
TEST_F(IgnoredReadBack, TheSecondRoundCountsOnFromTheFirstAndSaysWhy)
{
    const struct {
        const char* Way;
        const char* Ignored;
        const char* Notice;
    } cases[] = {
        {"POWER", "BIAS", " Waiting for the instrument to confirm the bias (BIAS OFF)"},
        {"the function chosen while the display polls", "FUNC",
         " Waiting for the instrument to confirm the function (FUNC Cs-Rs)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Way);
        StartSim();
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        const bool power = AnsiString(c.Way) == "POWER";
        if (!power) {
            ClickKey(Form->PowerBtn);
            ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 60000));
        }
        Ignore(c.Ignored);
        std::vector<AnsiString> shown;
        TestScreen::WatchChanges([&](TControl* Control) {
            const AnsiString text = Form->StatusBar->SimpleText();
            if (Control == Form->StatusBar && text.rfind(" Waiting for the instrument", 0) == 0 &&
                (shown.empty() || shown.back() != text))
                shown.push_back(text);
        });
        if (power)
            ClickKey(Form->PowerBtn);
        else
            ChooseFunction(1); // Cs-Rs
        const bool named =
            RunUntil([&] { return Form->StatusBar->SimpleText().find("did not confirm") != AnsiString::npos; }, 60000);
        TestScreen::WatchChanges(nullptr);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(named) << Form->StatusBar->SimpleText();
        std::vector<AnsiString> expected;
        for (int t = 2; t <= 5; ++t)
            expected.push_back(AnsiString(c.Notice) + ": try " + std::to_string(t) + " of 5 ");
        for (int t = 6; t <= 10; ++t)
            expected.push_back(AnsiString(c.Notice) + ": try " + std::to_string(t) +
                               " of 10, the first 5 went unanswered ");
        EXPECT_EQ(shown, expected);
        Form->LCRTimer->SetEnabled(false);
        Sim->Stop();
        NewForm();
    }
}

// A cut that begins as a setting's tries begin and ends before the marker behind them: every
// try went into it, and the marker is answered at once, as by an instrument that ignores the
// read-back. The second round of tries reaches the instrument: the function is confirmed, not
// named, and the readings after it stand under it.
TEST_F(IgnoredReadBack, TriesLostInAShortCutAreNoIgnoredReadBack)
{
    ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1);
    const AnsiString tried = "FUNC Cs-Rs;:FUNC?";
    const auto lostTries = [&] {
        const std::vector<AnsiString> lost = Sim->LinesLostInCut();
        return std::count(lost.begin(), lost.end(), tried);
    };
    // The cable goes back in as the fifth try has gone into the cut.
    RecordProgramWaits([&] {
        if (Sim->Cut() && lostTries() >= 5)
            Sim->SetCut(false);
    });
    Sim->SetCut(true);
    SoftKey(1); // Cs-Rs
    RecordProgramWaits();
    EXPECT_EQ(lostTries(), 5);
    EXPECT_FALSE(Sim->Cut());
    EXPECT_EQ(SimFunctionWord(Sim->State().Function), "Cs-Rs");
    ASSERT_TRUE(NewReadingWithin(5000)) << Form->StatusBar->SimpleText();
    // Rs of the part under the Rs label.
    EXPECT_NEAR(std::stod(Form->SecondEdit->GetText()), 2.0, 0.1) << Form->SecondEdit->GetText();
    const AnsiString bar = Form->StatusBar->SimpleText();
    EXPECT_EQ(bar.find("did not confirm"), AnsiString::npos) << bar;
    EXPECT_EQ(bar.find("does not answer"), AnsiString::npos) << bar;
}

// A dropout takes the setting's first try alone; a line comes from the instrument after it;
// then a cut takes the tries left. Nothing after the last try was answered, so nothing shows
// the instrument took the frequency (which the check of the setup after a silence does not
// ask): it stays owed and goes out again once the cable is back, and the readings after it
// stand under it.
TEST_F(IgnoredReadBack, AFirstTryLostAloneAndTheRestInACutAreNoIgnoredReadBack)
{
    ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
    ClickKey(Form->DownBtn);
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 2);
    const AnsiString tried = "FREQ 10.00k;:FREQ?";
    Sim->LoseLines("FREQ 10.00k");
    std::uint64_t lostAt = 0, cameAt = 0, pulledAt = 0;
    // 20 ms after the first try is lost, the instrument sends a pair of limits of its own
    // accord; the cable is pulled 20 ms later and put back 6 s after that, once every try
    // left went into it.
    const auto turns = [&] {
        const std::uint64_t now = ClockMilliseconds();
        if (lostAt == 0 && !Sim->LinesLostInCut().empty()) {
            lostAt = now;
        } else if (lostAt != 0 && cameAt == 0 && now >= lostAt + 20) {
            Sim->SendRaw("+1.00000e+00,+2.00000e+00\n");
            cameAt = now;
        } else if (cameAt != 0 && pulledAt == 0 && now >= cameAt + 20) {
            Sim->SetCut(true);
            pulledAt = now;
        } else if (pulledAt != 0 && Sim->Cut() && now >= pulledAt + 6000) {
            Sim->SetCut(false);
        }
    };
    RecordProgramWaits(turns);
    KeypadDigits("10");
    SoftKey(2); // kHz
    RunUntil([&] {
        turns();
        return pulledAt != 0 && !Sim->Cut();
    }, 60000);
    RecordProgramWaits();
    const std::vector<AnsiString> lost = Sim->LinesLostInCut();
    ASSERT_EQ(std::count(lost.begin(), lost.end(), tried), 5);
    ASSERT_TRUE(NewReadingWithin(20000)) << Form->StatusBar->SimpleText();
    EXPECT_EQ(Form->MeasDispFreqLab->Caption(), " 10.00 kHz");
    EXPECT_DOUBLE_EQ(Sim->State().Frequency, 10000.0);
    const AnsiString bar = Form->StatusBar->SimpleText();
    EXPECT_EQ(bar.find("did not confirm"), AnsiString::npos) << bar;
}
