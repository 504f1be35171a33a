#pragma once
// A slow or faulty instrument for the list run and the sweep: every reading's reply held back by
// less or more than the program waits for it, or one reply spoilt or lost; what a saved record
// must then hold, and how long such a run may take beside a clean one timed just before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "link/ExchangeTimes.h"
#include "platform/core/Clock.h"
#include "tools/instrument-sim/DeviceUnderTest.h"
#include "tools/instrument-sim/InstrumentSim.h"

// How late every reading's reply comes in the slow-instrument runs, in ms: within and far
// beyond the time a reading takes, up to 40 s. A late reading is never given up while the
// instrument answers, so every step is measured at each.
inline const std::vector<int> kLateReadingsMs = {0, 400, 1500, 3000, 6000, 14000, 25000, 40000};

// The status bar names the steps (points) left unmeasured, when any are.
inline void ExpectUnmeasuredNamed(const AnsiString& Status, int Unmeasured, const char* What)
{
    if (Unmeasured == 0)
        return;
    const AnsiString head = " The instrument sent no reading of ";
    // Beside a setting not confirmed, when there is one.
    EXPECT_NE(Status.find(head), AnsiString::npos) << Status;
    if (Unmeasured > 1) {
        EXPECT_NE(Status.find(head + std::to_string(Unmeasured) + " " + What + "s in time"), AnsiString::npos) << Status;
    }
}

// The program ms Run takes. The fixtures pace the clock by the window's thread
// (SetClockPacedByMainThread): a loaded machine that gives the program its turns late makes no
// program time pass meanwhile, so this is the program's own time at any load.
template <class TRun>
std::uint64_t ProgramMsOf(TRun&& Run)
{
    const std::uint64_t started = ClockMilliseconds();
    Run();
    return ClockMilliseconds() - started;
}

// The bounds of a run's time below are beside Quick, the same run without a fault timed just
// before it in the same test: on the test's clock the polling ticks, which ask for the readings
// and take their replies, are several program seconds apart; a clean run holds as many of them
// as a step needs.

// A run of Steps steps every reading of which came LateMs late: each reading is waited for once,
// so each step takes its reading's lateness longer, and at most a clean step's time more, its
// late reply taken at a polling tick. A run that waited for a reading twice (or measured a step
// twice) takes the lateness again for each step: beyond this once the lateness of the whole run
// outgrows the clean run.
inline std::uint64_t LateReadingsBound(std::uint64_t Quick, int Steps, int LateMs)
{
    const std::uint64_t lateness = static_cast<std::uint64_t>(Steps) * static_cast<std::uint64_t>(LateMs);
    return Quick + Quick + lateness;
}

// One reading's reply of the run lost, cut short, garbled, doubled, or with an unasked reply in
// front of it.
struct TOneReplyFault {
    const char* Name;
    TSimFault Fault;
};
inline const TOneReplyFault kOneReplyFaults[] = {{"lost", TSimFault::Silence}, {"cut short", TSimFault::Truncate},
    {"garbled", TSimFault::Garbage}, {"doubled", TSimFault::Doubled}, {"unasked in front", TSimFault::UnaskedReply}};

// A run of Steps steps one reading's reply of which was spoilt or lost: less than a step given up
// costs, which waits the patience from the reply's time, then triggers and measures the step
// again. A spoilt or lost reply costs the probe's wait and at most the step measured again.
inline std::uint64_t OneReplySpoiltBound(std::uint64_t Quick, int Steps)
{
    return Quick + Quick / static_cast<std::uint64_t>(Steps) + ExchangeTimes::RunReadingPatienceMs;
}

// From now on every reading's reply comes LateMs late.
inline void MakeReadingsLate(TInstrumentSim& Sim, int LateMs)
{
    TSimFaultSettings slow;
    slow.OnlyFor = "FETC";
    slow.SlowMs = LateMs;
    Sim.SetFaultSettings(slow);
    Sim.SetFault(TSimFault::Slow);
}

// |Z| of the simulated instrument's part (100 nF in series with 2 ohm) at KHz.
inline double PartImpedance(double KHz)
{
    const TDeviceUnderTest part;
    const double x = 1 / (2 * M_PI * KHz * 1e3 * part.Capacitance);
    return std::sqrt(x * x + part.Resistance * part.Resistance);
}

// A saved value and its unit ("kohm", "ohm") in ohm.
inline double Ohms(const std::string& Value, const std::string& Unit)
{
    return std::stod(Value) * (Unit == "kohm" ? 1e3 : Unit == "ohm" ? 1 : 0);
}

// The words of each line of a saved file that has Fields of them.
inline std::vector<std::vector<std::string>> RecordsOf(const std::string& Text, size_t Fields)
{
    std::vector<std::vector<std::string>> records;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> f;
        for (std::string w; words >> w;)
            f.push_back(w);
        if (f.size() == Fields)
            records.push_back(f);
    }
    return records;
}

// A saved list result's records (Text), of steps at StepKHz: each names its own step's frequency,
// and a measured one holds |Z| of the part at it. Gives the records and how many were measured.
struct TListRecords {
    int Records = 0;
    int Measured = 0;
};
inline TListRecords ExpectListRecordsTheirOwnSteps(const std::string& Text, const std::vector<double>& StepKHz)
{
    TListRecords r;
    for (const auto& f : RecordsOf(Text, 18)) {
        if (f[0] == "Record_No")
            continue;
        ++r.Records;
        const int step = std::stoi(f[2]);
        if (step < 1 || step > static_cast<int>(StepKHz.size())) {
            ADD_FAILURE() << "step " << f[2];
            continue;
        }
        const double kHz = StepKHz[static_cast<size_t>(step - 1)];
        EXPECT_DOUBLE_EQ(std::stod(f[6]), kHz) << "step " << step;
        if (f[9] == "(null)")
            continue;
        ++r.Measured;
        EXPECT_NEAR(Ohms(f[9], f[10]), PartImpedance(kHz), PartImpedance(kHz) * 0.02) << "step " << step;
    }
    return r;
}
