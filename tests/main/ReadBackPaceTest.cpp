// How soon a read-back the instrument never answers is asked again over a quick link: after the
// exchange's fixed waits alone, at every rate, whatever the program read after its waits before.
#include <string>
#include <vector>

#include "components/controls/Owdesign.h"
#include "tests/main/MainTestSupport.h"

namespace {

// The program ms of a transcript line.
std::uint64_t AtMs(const TSimLineRecord& R)
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(R.Time.time_since_epoch()).count());
}

} // namespace

class ReadBackPace : public MainWindowFixture {};

// The connection's and POWER's replies are read only after the program's fixed waits; the time
// they waited at the port meanwhile is no delay of the link. So POWER's bias setting, never
// confirmed, goes out again after the wait behind a query and the read-back's own wait:
// 300 + 100 ms at 1200 Bd, 50 + 100 ms at 9600 Bd.
TEST_F(ReadBackPace, AReadBackNeverAnsweredIsAskedAgainAfterTheFixedWaitsAtEveryRate)
{
    const struct {
        const char* Rate;
        int BaudItem;
        std::uint64_t WaitsMs;
    } rates[] = {{"1200 Bd", 0, 400}, {"9600 Bd", 1, 150}};
    // The port is looked at as the waits end; what the machine takes meanwhile counts on the
    // test's clock at its speed: 25 real ms at this one.
    constexpr double ClockSpeed = 4;
    constexpr std::uint64_t LoadSlackMs = 100;
    for (const auto& r : rates) {
        SCOPED_TRACE(r.Rate);
        NewForm();
        StartSim();
        SetClockSpeed(ClockSpeed);
        ConnectThroughPanel(kTestPort, r.BaudItem);
        ASSERT_TRUE(Form->Connected);
        TSimFaultSettings onlyBias;
        onlyBias.OnlyFor = "BIAS";
        Sim->SetFaultSettings(onlyBias);
        Sim->SetFault(TSimFault::Silence);
        Sim->ClearTranscript();
        TestInput::Click(Form->PowerBtn);
        TestInput::ProcessEvents();
        ASSERT_TRUE(Form->PowerOn);
        // Each setting of the bias: its tries, one right behind the other.
        std::vector<std::vector<std::uint64_t>> settings;
        bool last = false;
        for (const TSimLineRecord& l : Sim->Transcript()) {
            const bool bias = l.Text == "BIAS OFF;:BIAS?";
            if (bias && !last)
                settings.emplace_back();
            if (bias)
                settings.back().push_back(AtMs(l));
            last = bias;
        }
        ASSERT_FALSE(settings.empty());
        RecordProperty(std::string("second_try_ms_at_") + (r.BaudItem == 0 ? "1200" : "9600"),
                       std::to_string(settings.front().size() > 1 ? settings.front()[1] - settings.front()[0] : 0));
        for (const std::vector<std::uint64_t>& tries : settings) {
            ASSERT_EQ(tries.size(), 5u);
            EXPECT_GE(tries[1] - tries[0], r.WaitsMs);
            EXPECT_LE(tries[1] - tries[0], r.WaitsMs + LoadSlackMs);
        }
        Form->LCRTimer->SetEnabled(false);
        Form.reset();
        Sim->Stop();
    }
}

// A fixed wait begun anywhere within a millisecond lasts its whole time, never a part of a
// millisecond less: the instrument gets at least that long to answer.
TEST_F(ReadBackPace, AFixedWaitIsNeverShorterThanItsTime)
{
    StartSim();
    ConnectThroughPanel();
    ASSERT_TRUE(Form->Connected);
    SetClockSpeed(1);
    // The test waits for a point within a millisecond with the window's loop not run, which on a
    // clock paced by the window's thread would stand still meanwhile.
    SetClockPacedByMainThread(false);
    for (const DWORD ms : {1u, 7u, 50u, 150u, 225u}) {
        for (int i = 0; i < 5; ++i) {
            // Begun at another point within a millisecond each time.
            const std::uint64_t offset = static_cast<std::uint64_t>(i) * 200;
            for (std::uint64_t r = ClockMicroseconds() % 1000; r < offset || r >= offset + 100;
                 r = ClockMicroseconds() % 1000) {
            }
            const std::uint64_t from = ClockMicroseconds();
            Pause(ms);
            EXPECT_GE(ClockMicroseconds() - from, std::uint64_t{ms} * 1000) << ms << " ms begun at " << offset << " us";
        }
    }
}
