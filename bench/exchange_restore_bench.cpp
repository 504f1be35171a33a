// The program's way back after the instrument was lost behind an open port, run in the
// program's own window with the simulated instrument on an in-memory line, as in
// exchange_faults_bench.cpp. Every time is program time, in ms unless named s.
// - a trigger lost in a cut: 10 steps Z-D at 1..100 kHz with the bus trigger; the cable cut
//   (nothing crosses either way) for 3 s or 10 s from the moment step 4's frequency read-back
//   is answered, so step 4's TRIG and fetch go into the cut; or (argument 1) cut and back by
//   turns, 2 s each, from Start to the run's end. The saved records that hold the part's
//   reading at their own step's frequency (within the instrument's scatter), the steps
//   measured and those left "(null)", and program ms from the cable back (the last time
//   before it) to step 4 measured;
// - an instrument switched off and on: the display polling Cs-Rs at 10 kHz chosen with the
//   panel's keys, the line silent for 2 s, the instrument back at its own defaults; fetches
//   a second in the 20 s after, program ms until the display shows a reading at the
//   program's settings again (the function's label and values as the instrument measures
//   Cs-Rs at 10 kHz), and whether the function and frequency went out again;
// - a read-back the instrument ignores: "BIAS?" never answered, everything else at once;
//   POWER pressed; program ms the click holds the window, the "BIAS" lines the instrument
//   got, and the readings shown in the 60 s after POWER; beside it the same with every
//   read-back answered;
// - a clean list run with a quick instrument: what a step costs.
// The switch-off and the ignored read-back run on the real-time clock: the polling's timer ticks at real time, so a
// faster clock would thin out the fetches a program second.
#include "bench/BenchSupport.h"
#include "bench/BenchWindow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/forms/Label.h"
#include "platform/forms/StaticText.h"
#include "tools/instrument-sim/InstrumentState.h"
#include "tools/instrument-sim/Measurement.h"

namespace {

// The instrument's scatter is 1e-4 of |Z| at SLOW and 4e-4 at FAST: a reading within six
// times the latter, and the last saved or shown digit, is the instrument's at that setting.
constexpr double kScatterBound = 6 * 4e-4;
constexpr double kDigitBound = 5e-4;

// The list's steps: far enough apart that no step's |Z| is within 10 % of another's.
const std::vector<double> kTenSteps{1.0, 12.0, 23.0, 34.0, 45.0, 56.0, 67.0, 78.0, 89.0, 100.0};
constexpr size_t kCutStep = 4;

TDeviceUnderTest PartOf(TInstrumentSim& Sim)
{
    TDeviceUnderTest part;
    Sim.Modify([&](TInstrumentModel& M) { part = M.Dut(); });
    return part;
}

// What the simulated instrument measures on its part with State, without scatter.
TSimReading Measured(TInstrumentSim& Sim, const TInstrumentState& State)
{
    TSimNoise exact;
    exact.Level = 0;
    return MeasureDevice(State, PartOf(Sim), exact);
}

void ClickKey(TControl* Key)
{
    TestInput::Click(Key);
    TestInput::ProcessEvents();
}

// Soft key N (1 to 5) beside the screen.
void SoftKey(TLCRForm* F, int N)
{
    TOwBitmapButton* keys[5] = {F->View1Btn, F->View2Btn, F->View3Btn, F->View4Btn, F->View5Btn};
    ClickKey(keys[N - 1]);
}

// A field's number with its prefix (" 102.47 nF" is 1.0247e-7); NaN when it holds none.
double ShownValue(const AnsiString& Text)
{
    const char* begin = Text.c_str();
    char* end = nullptr;
    const double number = std::strtod(begin, &end);
    if (end == begin)
        return std::nan("");
    while (*end == ' ')
        ++end;
    switch (*end) {
    case 'p': return number * 1e-12;
    case 'n': return number * 1e-9;
    case 'u': return number * 1e-6;
    case 'm': return number * 1e-3;
    case 'k': return number * 1e3;
    case 'M': return number * 1e6;
    default: return number;
    }
}

bool Near(double Shown, double Expected, double Bound) { return std::fabs(Shown - Expected) <= Bound; }

// The row of the list measurement table that shows Step, holding a value.
bool StepShown(TLCRForm* F, size_t Step)
{
    for (int r = 1; r < F->ListMeasGrid->GetRowCountEx(); ++r)
        if (StrToIntDef(Trim(F->ListMeasGrid->GetCellEx(1, r)), 0) == static_cast<int>(Step))
            return !Trim(F->ListMeasGrid->GetCellEx(7, r)).empty();
    return false;
}

// The ten steps on the list page, one loop, and the bus trigger the list page's soft key leaves
// the instrument at (a fetch hands back the last triggered reading); false, the bench skipped,
// where that could not be set up.
bool TenStepsOnTheBusTrigger(TBenchWindow& W, benchmark::State& State)
{
    if (!W.OnListMeasTab(State))
        return false;
    W.FillListSteps(kTenSteps);
    W.Form->MeasListSetupLoopEdit->SetText("1");
    W.TypeIntoStrip("TRIG:SOUR BUS");
    TestInput::Click(W.Form->btnSend);
    RunProgramMs(500);
    if (W.Sim->State().TrigSource != "BUS") {
        State.SkipWithError("bus trigger not set");
        return false;
    }
    return true;
}

// Arguments: program ms the cable is out; 0 for one cut, 1 for a cable in and out by turns
// from Start, 2 for a dropout that takes step 4's TRIG line alone; and, for the cable in and
// out by turns, program ms more it stays in at first. A periodic cable meets the program's own
// paces (the markers of a silence, the waits after it) at one phase only: each phase is a run.
void BM_RestoreTriggerLostInCut(benchmark::State& state)
{
    const std::uint64_t cutMs = static_cast<std::uint64_t>(state.range(0));
    const bool flapping = state.range(1) == 1;
    const bool lineOnly = state.range(1) == 2;
    const std::uint64_t phaseMs = static_cast<std::uint64_t>(state.range(2));
    for (auto _ : state) {
        // The single cut starts as the instrument sends its answer to step 4's frequency: that
        // answer still crosses, the TRIG and fetch after it do not.
        std::atomic<bool> armed{false};
        std::atomic<std::uint64_t> cutAt{0};
        std::atomic<int> triggers{0};
        const double cutHz = kTenSteps[kCutStep - 1] * 1000;
        TBenchWindow w({}, [&](TInstrumentSim& Sim, const AnsiString& Bytes) {
            if (!armed || Bytes.find(',') != AnsiString::npos)
                return;
            char* end = nullptr;
            const double value = std::strtod(Bytes.c_str(), &end);
            if (end == Bytes.c_str() || std::fabs(value - cutHz) > 0.5)
                return;
            armed = false;
            if (lineOnly)
                Sim.LoseLines("TRIG");
            else
                Sim.SetCut(true);
            cutAt = ClockMilliseconds();
        }, [&](const AnsiString& Line) { triggers += IsTrigger(Line) ? 1 : 0; });
        if (!TenStepsOnTheBusTrigger(w, state))
            return;
        TLCRForm* f = w.Form.get();
        // The markers' pace on a silent line is finer than the polling's real-time tick at
        // the usual speed.
        SetClockSpeed(2);
        w.Sim->ClearTranscript();
        triggers = 0;
        const std::uint64_t started = ClockMilliseconds();
        // lastBack: when the cable last went back in; backBeforeShown: the last time before
        // step 4 was measured.
        std::uint64_t turnedAt = started + phaseMs, lastBack = 0, stepShownAt = 0, backBeforeShown = 0;
        int cuts = 0;
        armed = !flapping;
        const auto look = [&] {
            const std::uint64_t now = ClockMilliseconds();
            if (flapping && now >= turnedAt + cutMs) {
                const bool cut = !w.Sim->Cut();
                w.Sim->SetCut(cut);
                turnedAt = now;
                cuts += cut ? 1 : 0;
                lastBack = cut ? lastBack : now;
            } else if (!flapping && cutAt != 0 && lastBack == 0 && now >= cutAt + cutMs) {
                if (!lineOnly)
                    w.Sim->SetCut(false);
                lastBack = now;
                cuts = 1;
            }
            if (stepShownAt == 0 && StepShown(f, kCutStep)) {
                stepShownAt = now;
                backBeforeShown = lastBack;
            }
        };
        w.AtEachProgramWait(look);
        w.StartList();
        const bool ended = RunUntil([&] {
            look();
            return f->TestIdle && !f->LCRTimer->Enabled();
        });
        const std::uint64_t took = ClockMilliseconds() - started;
        w.Sim->SetCut(false);
        const TSavedSteps saved = SavedListSteps();
        int atOwnReading = 0;
        bool cutStepAtOwn = false;
        TInstrumentState setting = w.Sim->State();
        setting.Function = sfZD;
        for (const TSavedRecord& r : saved.Steps) {
            if (std::isnan(r.Ohms) || r.Step < 1 || r.Step > static_cast<int>(kTenSteps.size()))
                continue;
            const double kHz = kTenSteps[static_cast<size_t>(r.Step - 1)];
            setting.Frequency = kHz * 1000;
            const double z = Measured(*w.Sim, setting).Primary;
            const bool own = r.KHz == kHz && Near(r.Ohms, z, (kScatterBound + kDigitBound) * z);
            atOwnReading += own ? 1 : 0;
            cutStepAtOwn = cutStepAtOwn || (own && r.Step == static_cast<int>(kCutStep));
        }
        state.SetLabel(AnsiString(ended ? "" : "not ended; ") + (cuts > 0 ? "" : "never cut; ") + w.BoxesAndStatus());
        state.counters["records_at_own_reading"] = atOwnReading;
        state.counters["step4_at_own_reading"] = cutStepAtOwn;
        state.counters["steps_measured"] = saved.Measured;
        state.counters["steps_unmeasured"] = saved.Records - saved.Measured;
        state.counters["ms_back_to_step4_measured"] =
            backBeforeShown != 0 ? static_cast<double>(stepShownAt - backBeforeShown) : -1;
        state.counters["step4_measured_program_s"] =
            stepShownAt != 0 ? static_cast<double>(stepShownAt - started) / 1000.0 : -1;
        state.counters["cuts"] = cuts;
        state.counters["lines_lost_in_cut"] = static_cast<double>(w.Sim->LinesLostInCut().size());
        state.counters["trig_received"] = triggers.load();
        state.counters["run_program_s"] = static_cast<double>(took) / 1000.0;
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_RestoreTriggerLostInCut)
    ->Args({3000, 0, 0})
    ->Args({10000, 0, 0})
    ->Args({2000, 1, 0})
    ->Args({2000, 1, 500})
    ->Args({2000, 1, 1000})
    ->Args({2000, 1, 1500})
    ->Args({0, 2, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// What a step costs with a quick instrument and nothing lost: 10 steps Z-D at 1..100 kHz with
// the bus trigger, program ms and real ms from Start to the run's end, a step; the lines the
// instrument got a step.
void BM_RestoreCleanListRun(benchmark::State& state)
{
    for (auto _ : state) {
        std::atomic<int> lines{0};
        TBenchWindow w({}, {}, [&](const AnsiString&) { ++lines; });
        if (!TenStepsOnTheBusTrigger(w, state))
            return;
        TLCRForm* f = w.Form.get();
        lines = 0;
        const std::uint64_t started = ClockMilliseconds();
        const auto real = std::chrono::steady_clock::now();
        w.StartList();
        const bool ended = RunUntil([&] { return f->TestIdle && !f->LCRTimer->Enabled(); });
        const double realMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - real).count();
        const TSavedSteps saved = SavedListSteps();
        const double steps = static_cast<double>(kTenSteps.size());
        state.SetLabel(AnsiString(ended ? "" : "not ended; ") + w.BoxesAndStatus());
        state.counters["program_ms_a_step"] = static_cast<double>(ClockMilliseconds() - started) / steps;
        state.counters["real_ms_a_step"] = realMs / steps;
        state.counters["lines_a_step"] = lines / steps;
        state.counters["steps_measured"] = saved.Measured;
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_RestoreCleanListRun)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

// Argument: 0, the display polls throughout; 1, the program's comparator off (so the
// instrument's default readings have the form the program expects) and MEAS SETUP shown while
// the instrument is off and comes back, then MEAS DISPLAY: nothing was asked meanwhile.
void BM_RestoreInstrumentBackAtDefaults(benchmark::State& state)
{
    constexpr std::uint64_t kOffMs = 2000, kRateMs = 20000, kBoundMs = 60000;
    const bool unseen = state.range(0) == 1;
    for (auto _ : state) {
        // The lines the instrument takes from its coming back on, each with its time: a
        // program that floods it outruns the transcript.
        std::atomic<std::uint64_t> onAt{0};
        std::atomic<int> fetches{0};
        std::mutex lock;
        std::vector<std::pair<std::uint64_t, AnsiString>> received;
        TBenchWindow w({}, {}, [&](const AnsiString& Line) {
            const std::uint64_t from = onAt, now = ClockMilliseconds();
            if (from == 0)
                return;
            if (Line.rfind("FETC", 0) == 0) {
                fetches += now < from + kRateMs ? 1 : 0;
                return;
            }
            std::lock_guard<std::mutex> g(lock);
            received.push_back({now, Line});
        });
        // A leaky part: its Cs and Rs at 10 kHz are far from those at the default 1 kHz.
        w.Sim->Modify([](TInstrumentModel& M) { M.Dut().Leakage = 1000; });
        if (!w.Connect(state))
            return;
        TLCRForm* f = w.Form.get();
        ClickKey(f->PowerBtn);
        if (!f->PowerOn || !RunUntil([&] { return !f->SecondEdit->GetText().empty(); }, 30000)) {
            state.SkipWithError("no reading after POWER");
            return;
        }
        ClickKey(f->DownBtn);
        SoftKey(f, 1); // Cs-Rs
        ClickKey(f->DownBtn);
        for (TControl* digit : {f->OneBtn, f->ZeroBtn})
            ClickKey(digit);
        SoftKey(f, 2); // kHz
        const TInstrumentState chosen = w.Sim->State();
        if (chosen.Function != sfCsRs || chosen.Frequency != 10000) {
            state.SkipWithError("Cs-Rs at 10 kHz not chosen");
            return;
        }
        // The scatter moves the complex impedance: Rs by up to that much, Cs by its share of
        // the reactance.
        const TSimReading expected = Measured(*w.Sim, chosen);
        const std::complex<double> z = PartOf(*w.Sim).Impedance(chosen.Frequency);
        const double zBound = kScatterBound * std::abs(z);
        const double csBound = std::fabs(expected.Primary) * (zBound / std::fabs(z.imag()) + kDigitBound);
        const double rsBound = zBound + kDigitBound * std::fabs(expected.Secondary);
        const auto atChosen = [&] {
            return f->MeasDispFuncLab->Caption().find("Cs-Rs") != AnsiString::npos
                && Trim(f->MeasDispFunc1Lab->Caption()).rfind("Cs", 0) == 0
                && Trim(f->MeasDispFunc2Lab->Caption()).rfind("Rs", 0) == 0
                && !Trim(f->MeasDispFunc1ValueSta->Caption()).empty()
                && Near(ShownValue(f->PrimaryEdit->GetText()), expected.Primary, csBound)
                && Near(ShownValue(f->SecondEdit->GetText()), expected.Secondary, rsBound);
        };
        SetClockSpeed(1);
        RunProgramMs(3000);
        const bool shownBefore = atChosen();
        if (unseen) {
            ClickKey(f->Setupbtn);
            SoftKey(f, 2); // BIN SETUP
            ClickKey(f->DownBtn);
            SoftKey(f, 1); // the comparator off
            ClickKey(f->UpBtn);
            SoftKey(f, 2); // MEAS SETUP
            if (f->PageId != 2 || w.Sim->State().CompOn) {
                state.SkipWithError("MEAS SETUP with the comparator off not reached");
                return;
            }
        }

        w.Sim->SetCut(true);
        RunProgramMs(kOffMs);
        w.Sim->Modify([](TInstrumentModel& M) { M.State() = TInstrumentState(); });
        const std::uint64_t on = ClockMilliseconds();
        onAt = on;
        w.Sim->SetCut(false);
        // What the display shows from now on is of the instrument back.
        for (TVodUriz* e : {f->PrimaryEdit, f->SecondEdit})
            e->SetText("");
        f->MeasDispFunc1ValueSta->SetCaption("");
        std::uint64_t rightAt = 0, wrongShown = 0;
        bool named = false;
        const auto look = [&] {
            named = named || f->StatusBar->SimpleText().find("set up again") != AnsiString::npos;
            if (rightAt == 0 && atChosen())
                rightAt = ClockMilliseconds();
            else if (rightAt == 0 && !Trim(f->SecondEdit->GetText()).empty())
                ++wrongShown;
        };
        w.AtEachProgramWait(look);
        if (unseen) {
            RunProgramMs(1000);
            SoftKey(f, 1); // MEAS DISPLAY
        }
        RunUntil([&] {
            look();
            const std::uint64_t now = ClockMilliseconds();
            return now >= on + kBoundMs || (now >= on + kRateMs && rightAt != 0);
        });
        f->LCRTimer->SetEnabled(false);
        onAt = 0;
        const auto after = [&](const AnsiString& Prefix) {
            std::lock_guard<std::mutex> g(lock);
            return std::count_if(received.begin(), received.end(), [&](const auto& r) { return r.second.rfind(Prefix, 0) == 0; });
        };
        state.SetLabel(AnsiString(shownBefore ? "" : "Cs-Rs at 10 kHz not shown before; ") + w.BoxesAndStatus());
        state.counters["fetch_per_s"] = fetches / (kRateMs / 1000.0);
        state.counters["ms_on_to_shown_at_setting"] = rightAt != 0 ? static_cast<double>(rightAt - on) : -1;
        state.counters["func_sent_again"] = static_cast<double>(after("FUNC Cs-Rs"));
        state.counters["freq_sent_again"] = static_cast<double>(after("FREQ 10"));
        state.counters["shak_sent_again"] = static_cast<double>(after("SYST:SHAK OFF"));
        state.counters["syst_res_asked"] = static_cast<double>(after("SYST:RES?"));
        state.counters["set_up_again_named"] = named;
        state.counters["looks_at_wrong_reading"] = static_cast<double>(wrongShown);
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_RestoreInstrumentBackAtDefaults)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Argument: 1 "BIAS?" ignored, 0 every read-back answered (what POWER costs anyway).
void BM_RestoreReadBackIgnoredAtPower(benchmark::State& state)
{
    constexpr std::uint64_t kReadingsMs = 60000;
    for (auto _ : state) {
        std::atomic<bool> counting{false};
        std::atomic<int> bias{0}, fetches{0};
        TBenchWindow w({}, {}, [&](const AnsiString& Line) {
            if (!counting)
                return;
            bias += Line.rfind("BIAS", 0) == 0 ? 1 : 0;
            fetches += Line.rfind("FETC", 0) == 0 ? 1 : 0;
        });
        if (!w.Connect(state))
            return;
        if (state.range(0) != 0) {
            TSimFaultSettings ignored;
            ignored.OnlyFor = "BIAS?";
            w.Sim->SetFaultSettings(ignored);
            w.Sim->SetFault(TSimFault::Silence);
        }
        counting = true;
        SetClockSpeed(1);
        TLCRForm* f = w.Form.get();
        const std::uint64_t power = ClockMilliseconds();
        TestInput::Click(f->PowerBtn);
        const std::uint64_t held = ClockMilliseconds() - power;
        if (!f->PowerOn) {
            state.SkipWithError("POWER left it off");
            return;
        }
        w.StartLog();
        RunUntil([&] { return ClockMilliseconds() >= power + kReadingsMs; });
        const int shown = f->LiveLogRecordCount;
        w.EndLog();
        counting = false;
        state.SetLabel(w.BoxesAndStatus());
        state.counters["held_ms"] = static_cast<double>(held);
        state.counters["bias_lines"] = bias.load();
        state.counters["readings_shown_60s"] = shown;
        state.counters["fetch_asked"] = fetches.load();
        state.counters["settle_misses"] = w.Sim->SettleMisses();
    }
}
BENCHMARK(BM_RestoreReadBackIgnoredAtPower)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
