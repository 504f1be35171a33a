#pragma once
// A slow instrument for the list run and the sweep: every reading's reply held back by less or
// more than the program waits for it, and what a saved record must then hold.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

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
