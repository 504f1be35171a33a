// A list run started while the instrument answers nothing (switched off, a loose cable), which
// answers again half a minute later: the run goes on from where it stood within seconds, each
// step's settings sent once (the one lost in the silence once more), nothing reported
// unconfirmed, every step measured, and the program asks "*IDN?" only now and then while it
// waits.
#include <algorithm>

#include "components/controls/Voduriz.h"
#include "list/ListPublic.h"
#include "platform/forms/StatusBar.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/SlowReadings.h"

namespace {

std::uint64_t AtMs(const TSimLineRecord& R)
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(R.Time.time_since_epoch()).count());
}

} // namespace

class ListRunStartedInASilence : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        ConnectForRun(false);
    }
};

TEST_F(ListRunStartedInASilence, GoesOnOnceTheInstrumentAnswersWithEachSettingSentOnce)
{
    const std::vector<double> kHz{1.0, 10.0, 34.0, 67.44, 100.0};
    std::vector<std::vector<AnsiString>> rows;
    for (size_t k = 0; k < kHz.size(); ++k)
        rows.push_back(ZStep(static_cast<int>(k + 1), kHz[k]));
    FillSteps(rows);
    Form->MeasListSetupLoopEdit->SetText("1");
    Sim->ClearTranscript();

    // The polling's timer ticks at real time (every 0.1 s): on the test's usual clock it ticks
    // only every 2 program s, too seldom to show how often the program asks meanwhile.
    SetClockSpeed(4);
    constexpr std::uint64_t silentMs = 30000;
    Sim->SetFault(TSimFault::Silence);
    const std::uint64_t from = ClockMilliseconds();
    std::uint64_t back = 0;
    // The instrument answers again after the silence, whether the program waits for it in the
    // Start click or later.
    const auto answerAgainWhenDue = [&] {
        if (back == 0 && ClockMilliseconds() >= from + silentMs) {
            Sim->ClearFaults();
            back = ClockMilliseconds();
        }
    };
    RecordProgramWaits(answerAgainWhenDue);
    ClickButton(Form->ListMeasStartBtn);
    ASSERT_TRUE(RunUntil([&] {
        answerAgainWhenDue();
        return back != 0 && Form->TestIdle && !Form->LCRTimer->Enabled();
    })) << "the run did not end; status:" << Form->StatusBar->SimpleText();
    SetClockSettleHook(nullptr);

    // Each setting of each step once after the instrument answers again: the first step's five,
    // a frequency each after it. The one the silent instrument lost is sent once more, no more.
    std::vector<AnsiString> settings, lost;
    long triggers = 0;
    for (const TSimLineRecord& r : Sim->Transcript()) {
        if (r.Text.find(";:") != AnsiString::npos && r.Text != "TRIG;:FUNC?")
            (AtMs(r) >= back ? settings : lost).push_back(r.Text);
        triggers += r.Text == "TRIG;:FUNC?" ? 1 : 0;
    }
    EXPECT_LE(lost.size(), 1u) << "sent into the silence";
    std::vector<AnsiString> distinct = settings;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (const AnsiString& s : distinct)
        EXPECT_EQ(std::count(settings.begin(), settings.end(), s), 1) << s;
    for (const AnsiString& s : lost)
        EXPECT_EQ(std::count(settings.begin(), settings.end(), s), 1) << s << " not sent again once";
    for (const auto& step : rows) {
        const AnsiString frequency = "FREQ " + step[3] + "k;:FREQ?";
        EXPECT_NE(std::find(settings.begin(), settings.end(), frequency), settings.end()) << frequency << " never sent";
    }
    EXPECT_EQ(triggers, static_cast<long>(kHz.size()));
    // The run goes on within a marker's time once the instrument answers again, not after a
    // minute of waiting for the setting's read-back it lost.
    std::uint64_t firstTrigger = 0;
    for (const TSimLineRecord& r : Sim->Transcript())
        if (r.Text == "TRIG;:FUNC?" && firstTrigger == 0)
            firstTrigger = AtMs(r);
    EXPECT_LE(firstTrigger, back + 10000) << "the first step measured " << (firstTrigger - back) << " ms after the instrument answered again";
    EXPECT_EQ(Form->StatusBar->SimpleText().find("did not confirm"), AnsiString::npos) << Form->StatusBar->SimpleText();
    EXPECT_EQ(Form->UnconfirmedNotice, "");

    // Every step measured, each with its own step's reading.
    const AnsiString file = ListTestFolder("silence-at-start") + "result.txt";
    WriteListMeasResultFile(file);
    std::vector<double> stepKHz;
    for (const auto& step : rows)
        stepKHz.push_back(std::stod(step[3]));
    const TListRecords saved = ExpectListRecordsTheirOwnSteps(ReadAll(file), stepKHz);
    EXPECT_EQ(saved.Records, static_cast<int>(kHz.size()));
    EXPECT_EQ(saved.Measured, static_cast<int>(kHz.size())) << Form->StatusBar->SimpleText();

    // While the instrument was silent: a quarter of the silence so far apart, 500 ms at least and
    // 2 s at most: some ten in the first 8 s, then one every 2 s.
    long markers = 0;
    for (const TSimLineRecord& r : Sim->Transcript())
        markers += r.Text == "*IDN?" && AtMs(r) >= from && AtMs(r) <= back ? 1 : 0;
    EXPECT_LE(markers, 6 + static_cast<long>((back - from) / 2000)) << "in " << (back - from) << " ms of silence";
    RecordProperty("markers_in_the_silence", std::to_string(markers));
}
