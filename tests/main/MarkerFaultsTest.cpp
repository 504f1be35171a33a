// What the user sees when the program has to make the order of the instrument's replies known
// again (it asks "*IDN?", whose answer cannot be mistaken): a doubled or late answer of it, a
// query typed meanwhile, an instrument fallen silent for long, a link that answers late, and a
// window held while a read-back waits behind a late reading.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "main/Public.h"
#include "platform/forms/Button.h"
#include "platform/forms/Memo.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Timer.h"
#include "platform/win/Paths.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/SlowReadings.h"
#include "tools/instrument-sim/DeviceUnderTest.h"

namespace {

using Lines = std::vector<AnsiString>;

const AnsiString Identification = "ZVE,V2.03,ZV25110042,";
// The polling's timer ticks at real time (every 0.1 s): on the test's usual clock it ticks only
// every 2 program s, too seldom to show how often the program asks while the line is silent.
constexpr double kTimerPaceClockSpeed = 4;

long Count(const Lines& L, const AnsiString& Text)
{
    return static_cast<long>(std::count(L.begin(), L.end(), Text));
}

long CountFrom(const Lines& L, size_t From, const std::function<bool(const AnsiString&)>& Match)
{
    long n = 0;
    for (size_t i = From; i < L.size(); ++i)
        n += Match(L[i]) ? 1 : 0;
    return n;
}

bool IsFetch(const AnsiString& L)
{
    return L.rfind("FETC", 0) == 0;
}

// The program ms of a transcript line.
std::uint64_t AtMs(const TSimLineRecord& R)
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(R.Time.time_since_epoch()).count());
}

// A reading as the instrument sends one: numbers of its form, comma-separated.
bool IsReadingLine(const AnsiString& Line)
{
    static const std::regex reading(R"([+-]\d\.\d{5}e[+-]\d{2}(,.*)?)");
    return std::regex_match(Line, reading);
}

Lines LinesOf(const AnsiString& Text)
{
    Lines lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Every record of the live log at Path holds D of the simulated instrument's part (100 nF in
// series with 2 ohm) at the frequency (kHz) the last change before it set; Changes: the records
// logged before each change, and its frequency (the first at record 0). Gives how many.
int ExpectEachRecordAtItsFrequency(const AnsiString& Path, const std::vector<std::pair<int, double>>& Changes)
{
    const TDeviceUnderTest part;
    std::ifstream in(Path);
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        int record = 0;
        std::string primary, unit, d;
        if (!(fields >> record >> primary >> unit >> d) || record <= 0)
            continue;
        double kHz = 0;
        size_t change = 0;
        for (size_t c = 0; c < Changes.size(); ++c)
            if (record > Changes[c].first) {
                kHz = Changes[c].second;
                change = c;
            }
        const double expected = 2 * M_PI * kHz * 1e3 * part.Resistance * part.Capacitance;
        EXPECT_NEAR(std::stod(d), expected, expected * 0.05)
            << line << " logged at " << kHz << " kHz, after change " << change << " (record " << Changes[change].first << ")";
        ++checked;
    }
    return checked;
}

} // namespace

class MarkerFaults : public MainWindowFixture {
protected:
    // The instrument as StartSim starts it, with OnSend watching every piece it sends.
    void StartSimWatching(std::function<void(const AnsiString&)> OnSend)
    {
        TSimOptions options;
        options.Model = "ZVE";
        options.Firmware = "V2.03";
        options.SerialNumber = "ZV25110042";
        Sim = std::make_unique<TInstrumentSim>(options);
        Sim->OnSend = std::move(OnSend);
        SetClockSpeed(kTestClockSpeed);
        Sim->StartOnMemoryLine(kTestPort);
        Sim->SettleBeforeProgramWaits([this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
    }

    // Connected as a user connects, the measurement display polling Cp-D with a reading shown.
    void PollCpD()
    {
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        ShowMeasurementDisplay(4);
        ASSERT_TRUE(SendAndVerify("FUNC Cp-D", "FUNC?", "Cp-D"));
        Form->LCRTimer->SetEnabled(true);
        ASSERT_TRUE(RunUntil([&] { return !Form->PrimaryEdit->GetText().empty(); }));
    }

    // The *IDN? lines the instrument received between program ms From and To.
    long IdentificationsBetween(std::uint64_t From, std::uint64_t To) const
    {
        long n = 0;
        for (const TSimLineRecord& r : Sim->Transcript())
            n += r.Text == "*IDN?" && AtMs(r) >= From && AtMs(r) <= To ? 1 : 0;
        return n;
    }
};

// The live log running, one reading's reply garbled: the program asks "*IDN?" before it trusts a
// reply again. Meanwhile the user sends a new frequency from the terminal strip; the instrument
// then stays silent a while and answers the marker twice, the reading asked behind the marker as
// late. No record logged after the frequency went out holds a reading of the one before.
TEST_F(MarkerFaults, ADoubledMarkerAnswerPutsNoReadingOfTheFrequencyBeforeInTheLog)
{
    // Armed: the next garbled reply makes the instrument answer the next two replies SlowMs
    // late, the first of them (the marker) twice.
    std::atomic<int> armed{0};
    std::atomic<int> slowMs{0};
    StartSimWatching([this, &armed, &slowMs](const AnsiString& Bytes) {
        if (armed != 1 || Bytes.rfind("#?", 0) != 0)
            return;
        TSimFaultSettings late;
        late.SlowMs = slowMs;
        Sim->SetFaultSettings(late);
        Sim->SetFault(TSimFault::Slow, 2);
        Sim->SetFault(TSimFault::Doubled, 1);
        armed = 2;
    });
    PollCpD();
    // A folder of its own: no log of another test is there to be overwritten.
    Form->LiveLogFolder += "\\MarkerFaults";
    Form->LogRunning = 1;
    Form->LiveLogRecordCount = 0;
    Form->LiveLogPath = "";
    StartLiveLog();
    const AnsiString path = MapWindowsPath(Form->LiveLogPath);

    // The reading behind the marker goes out at the next tick, as at the bench.
    SetClockSpeed(kTimerPaceClockSpeed);
    // The user sends the line this long after the marker went out; the instrument stays silent
    // SilenceMs more.
    constexpr int typedAfterMs = 600;
    const struct { int SilenceMs; const char* Typed; double KHz; } cases[] = {
        {500, "FREQ 100.0k", 100.0}, {1200, "FREQ 1.000k", 1.0}, {2700, "FREQ 100.0k", 100.0}};
    std::vector<std::pair<int, double>> changes{{0, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("silent ") + std::to_string(c.SilenceMs) + " ms after " + c.Typed);
        ASSERT_TRUE(RunUntil([&] { return Form->LiveLogRecordCount >= changes.back().first + 3; }));
        TypeIntoStrip(c.Typed);
        const size_t from = Sim->LineCount();
        const auto typedSent = [&] { return CountFrom(Sim->Lines(), from, [&](const AnsiString& l) { return l == c.Typed; }); };
        // The record count when the typed line has reached the instrument.
        int mark = -1;
        RecordProgramWaits([&] {
            if (mark < 0 && typedSent() > 0)
                mark = Form->LiveLogRecordCount;
        });
        slowMs = typedAfterMs + c.SilenceMs;
        TSimFaultSettings garbled;
        garbled.OnlyFor = "FETC";
        Sim->SetFaultSettings(garbled);
        armed = 1;
        Sim->SetFault(TSimFault::Garbage, 1);
        ASSERT_TRUE(RunUntil([&] { return armed == 2 && CountFrom(Sim->Lines(), from, [](const AnsiString& l) { return l == "*IDN?"; }) > 0; }))
            << "no marker after the garbled reading";
        RunUntilWithin(typedAfterMs, [] { return false; });
        TestInput::Click(Form->btnSend);
        RunUntilWithin(2 * static_cast<std::uint64_t>(slowMs) + 10000, [&] { return mark >= 0; });
        EXPECT_GE(mark, 0) << "the typed line was not sent";
        if (mark >= 0)
            changes.push_back({mark, c.KHz});
        const int after = mark >= 0 ? mark : Form->LiveLogRecordCount;
        ASSERT_TRUE(RunUntilWithin(60000, [&] { return Form->LiveLogRecordCount >= after + 3; }))
            << "readings stopped after the marker's answers";
        // Settling on, this case's look forgotten.
        RecordProgramWaits();
        Sim->ClearFaults();
        EXPECT_EQ(typedSent(), 1);
    }
    ASSERT_TRUE(RunUntil([&] { return Form->LiveLogRecordCount >= changes.back().first + 4; }));
    Form->LCRTimer->SetEnabled(false);
    RunFor(50);
    Form->LogRunning = 0;
    EndLiveLog();
    EXPECT_GE(ExpectEachRecordAtItsFrequency(path, changes), 3 * static_cast<int>(std::size(cases)));
}

// Readings come late after quick ones; once the program has asked "*IDN?" after the overdue
// reading, the user sends queries from the terminal strip. The late reading is shown when it
// comes, and every typed query's reply comes to the reply box, "*IDN?" behind the others too,
// and those behind a query the instrument ignores.
TEST_F(MarkerFaults, QueriesTypedWhileAReadingIsOverdueGetTheirRepliesAndTheReadingIsShown)
{
    StartSim();
    PollCpD();
    const struct { int LateMs; Lines Typed; Lines Replies; } cases[] = {
        {3000, {"FREQ?"}, {"+1.00000e+03"}},
        {6000, {"FREQ?", "FUNC?", "*IDN?"}, {"+1.00000e+03", "Cp-D", Identification}},
        {6000, {"SYST:FOO?", "FREQ?", "FUNC?"}, {"+1.00000e+03", "Cp-D"}},
        {12000, {"FREQ?"}, {"+1.00000e+03"}},
        {25000, {"FREQ?", "FUNC?", "*IDN?"}, {"+1.00000e+03", "Cp-D", Identification}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.LateMs) + " ms late, " + std::to_string(c.Typed.size()) + " typed");
        // Quick readings first: the program's pace comes down from the case before.
        Sim->ClearFaults();
        for (int i = 0; i < 6; ++i) {
            Form->PrimaryEdit->SetText("");
            ASSERT_TRUE(RunUntilWithin(60000, [&] { return !Form->PrimaryEdit->GetText().empty(); }));
        }
        // Typed beforehand, so that Send goes as soon as the marker is out: the user's typing
        // takes a loaded machine's time, in which the late reading may come.
        TypeIntoStrip(c.Typed[0]);
        MakeReadingsLate(*Sim, c.LateMs);
        const size_t from = Sim->LineCount();
        // A late reading asked, and overdue: the marker went out behind it.
        ASSERT_TRUE(RunUntilWithin(2 * static_cast<std::uint64_t>(c.LateMs) + 10000, [&] {
            const Lines l = Sim->Lines();
            const auto fetch = std::find_if(l.rbegin(), l.rend(), IsFetch);
            return fetch != l.rend() && static_cast<size_t>(l.rend() - fetch) > from &&
                std::find(l.rbegin(), fetch, "*IDN?") != fetch;
        })) << "no marker behind the overdue reading";
        const size_t typedFrom = Sim->LineCount();
        Form->PrimaryEdit->SetText("");
        // Every line the reply box showed: a Send empties it for what comes next.
        std::set<AnsiString> seen;
        const auto look = [&] {
            for (const AnsiString& l : LinesOf(Form->mReceive->Text()))
                seen.insert(l);
        };
        // What the box held before the first Send is no reply of this case's.
        // A loaded machine may let the late reading come before the click: then no reading is owed
        // when the user types, and which one shows first tells nothing.
        const bool owedWhenTyped = Sim->RepliesOnTheirWay() > 0;
        for (size_t k = 0; k < c.Typed.size(); ++k) {
            if (k > 0) {
                TypeIntoStrip(c.Typed[k]);
                look();
            }
            TestInput::Click(Form->btnSend);
        }
        // The fetches that went out by the moment the display shows a reading: looked at as it
        // is shown, since the loop may send the next fetch before the test looks again.
        long fetchesBeforeShown = -1;
        Form->PrimaryEdit->OnChange = [&](TObject*) {
            if (fetchesBeforeShown < 0 && !Form->PrimaryEdit->GetText().empty())
                fetchesBeforeShown = CountFrom(Sim->Lines(), typedFrom, IsFetch);
        };
        const auto allSeen = [&] {
            return std::all_of(c.Replies.begin(), c.Replies.end(), [&](const AnsiString& r) { return seen.count(r) > 0; });
        };
        RunUntilWithin(3 * static_cast<std::uint64_t>(c.LateMs) + 20000, [&] {
            look();
            return fetchesBeforeShown >= 0 && allSeen();
        });
        Form->PrimaryEdit->OnChange = nullptr;
        // The reading shown first is the one owed when the user typed, not one asked after it.
        // Checked where the reading is owed long after the click; at 3 and 6 s a loaded machine
        // may let it come before the marker.
        if (owedWhenTyped && c.LateMs >= 12000) {
            EXPECT_EQ(fetchesBeforeShown, 0) << "the overdue reading was not shown";
        }
        for (const AnsiString& r : c.Replies)
            EXPECT_EQ(seen.count(r), 1u) << r << " never in the reply box; it shows:\n" << Form->mReceive->Text();
        // The last query's reply stays in the box.
        const Lines box = LinesOf(Form->mReceive->Text());
        EXPECT_TRUE(std::find(box.begin(), box.end(), c.Replies.back()) != box.end())
            << c.Replies.back() << " not in the reply box; it shows:\n" << Form->mReceive->Text();
        const Lines sent = Sim->Lines();
        // The program's own check of the setup after a silence asks FUNC? right behind its
        // SYST:RES?.
        const long checks = CountFrom(sent, typedFrom, [](const AnsiString& l) { return l == "SYST:RES?"; });
        for (const AnsiString& q : c.Typed) {
            if (q != "*IDN?") { // the program's own markers ask it too
                EXPECT_EQ(CountFrom(sent, typedFrom, [&](const AnsiString& l) { return l == q; }),
                          1 + (q == "FUNC?" ? checks : 0)) << q;
            }
        }
    }
}

// Queries the instrument does not know, which it ignores: the reply box never shows a reading
// as their reply while the display polls, and the readings go on.
TEST_F(MarkerFaults, AnIgnoredTypedQueryGetsNoReadingForItsReply)
{
    StartSim();
    PollCpD();
    for (const char* query : {"SYST:FOO?", "FREQQ?"}) {
        SCOPED_TRACE(query);
        int unknownBefore = 0;
        Sim->Modify([&](TInstrumentModel& m) { unknownBefore = m.UnknownCount(); });
        TypeIntoStrip(query);
        const size_t from = Sim->LineCount();
        TestInput::Click(Form->btnSend);
        AnsiString misfiled;
        RunUntilWithin(8000, [&] {
            const Lines box = LinesOf(Form->mReceive->Text());
            // The polling's reading stands first; below it only what the typed query got.
            for (size_t i = 1; i < box.size() && misfiled.empty(); ++i)
                if (IsReadingLine(box[i]))
                    misfiled = Form->mReceive->Text();
            return false;
        });
        EXPECT_EQ(misfiled, "") << "a reading shown as the reply to " << query;
        const Lines sent = Sim->Lines();
        EXPECT_EQ(CountFrom(sent, from, [&](const AnsiString& l) { return l == query; }), 1);
        int unknownAfter = 0;
        Sim->Modify([&](TInstrumentModel& m) { unknownAfter = m.UnknownCount(); });
        EXPECT_EQ(unknownAfter, unknownBefore + 1) << "the instrument did not ignore it";
        Form->PrimaryEdit->SetText("");
        EXPECT_TRUE(RunUntilWithin(10000, [&] { return !Form->PrimaryEdit->GetText().empty(); })) << "readings stopped";
    }
}

// The instrument silent for a minute on the measurement display: the program asks "*IDN?" a few
// times quickly, then at most every 2 s; once the instrument answers again the next reading is
// shown within about 2 s. Twice: the minute one answer seemed to take teaches no pace that
// holds the display after the next silence.
TEST_F(MarkerFaults, ASilentMinuteCostsFewMarkersAndTheNextReadingComesSoonAfter)
{
    StartSim();
    PollCpD();
    for (int silence = 1; silence <= 2; ++silence) {
        SCOPED_TRACE("silence " + std::to_string(silence));
        SetClockSpeed(kTimerPaceClockSpeed);
        Sim->SetFault(TSimFault::Silence);
        const std::uint64_t from = ClockMilliseconds();
        RunForProgramMs(60000);
        const std::uint64_t to = ClockMilliseconds();
        const long markers = IdentificationsBetween(from, to);
        EXPECT_LE(markers, 3 + static_cast<long>((to - from) / 2000)) << "in " << (to - from) << " ms of silence";
        RecordProperty("markers_in_a_silent_minute", std::to_string(markers));
        // The polling's timer at its own pace from here on.
        SetClockSpeed(1);
        Form->PrimaryEdit->SetText("");
        Sim->ClearFaults();
        const std::uint64_t back = ClockMilliseconds();
        ASSERT_TRUE(RunUntil([&] { return !Form->PrimaryEdit->GetText().empty(); }, 20000));
        // The next marker's pace and a reading.
        EXPECT_LE(ClockMilliseconds() - back, 3000u);
    }
    SetClockSpeed(kTestClockSpeed);
}

// Two typed queries in a row answered two minutes late (the readings queue behind them): no
// pace is learned from them that holds the display once the instrument answers at once again.
TEST_F(MarkerFaults, TwoRepliesMinutesLateHoldTheDisplayNoLongerThanThey)
{
    StartSim();
    PollCpD();
    constexpr int LateMs = 120000;
    TSimFaultSettings slow;
    slow.OnlyFor = "FREQ";
    slow.SlowMs = LateMs;
    Sim->SetFaultSettings(slow);
    Sim->SetFault(TSimFault::Slow);
    for (int query = 1; query <= 2; ++query) {
        SCOPED_TRACE("query " + std::to_string(query));
        TypeIntoStrip("FREQ?");
        TestInput::Click(Form->btnSend);
        ASSERT_TRUE(RunUntilWithin(3 * LateMs, [&] {
            const Lines box = LinesOf(Form->mReceive->Text());
            return std::find(box.begin(), box.end(), "+1.00000e+03") != box.end();
        }));
        // The answers of the "*IDN?" asked meanwhile come before the next reading: the second
        // query goes out behind all of them.
        if (query == 1) {
            Form->PrimaryEdit->SetText("");
            ASSERT_TRUE(RunUntilWithin(3 * LateMs, [&] { return !Form->PrimaryEdit->GetText().empty(); }));
        }
    }
    Sim->ClearFaults();
    Form->PrimaryEdit->SetText("");
    const std::uint64_t back = ClockMilliseconds();
    ASSERT_TRUE(RunUntilWithin(3 * LateMs, [&] { return !Form->PrimaryEdit->GetText().empty(); }));
    EXPECT_LE(ClockMilliseconds() - back, 10000u);
}

// Queries the instrument ignores, sent while it is silent, go out one after another once it
// answers again (only the newest "*IDN?" of the silence answered): the answers of the silence
// still counted to come are counted once, so each query after the first costs the one "*IDN?"
// that shows its reply will not come.
TEST_F(MarkerFaults, EachIgnoredTypedQueryAfterASilenceCostsOneMarker)
{
    StartSim();
    PollCpD();
    SetClockSpeed(kTimerPaceClockSpeed);
    Sim->SetFault(TSimFault::Silence);
    const std::uint64_t from = ClockMilliseconds();
    RunForProgramMs(10000);
    ASSERT_GE(IdentificationsBetween(from, ClockMilliseconds()), 4);
    SetClockSpeed(kTestClockSpeed);
    const size_t at = Sim->LineCount();
    for (int query = 0; query < 3; ++query) {
        TypeIntoStrip("SYST:FOO?");
        TestInput::Click(Form->btnSend);
    }
    Sim->ClearFaults();
    Form->PrimaryEdit->SetText("");
    const auto typed = [](const AnsiString& l) { return l == "SYST:FOO?"; };
    ASSERT_TRUE(RunUntilWithin(60000, [&] {
        return !Form->PrimaryEdit->GetText().empty() && CountFrom(Sim->Lines(), at, typed) == 3;
    }));
    // The "*IDN?" behind each query, up to the next query or the next reading.
    const Lines sent = Sim->Lines();
    std::vector<long> costs;
    for (size_t i = at; i < sent.size(); ++i) {
        if (typed(sent[i]))
            costs.push_back(0);
        else if (IsFetch(sent[i]) && costs.size() == 3)
            break;
        else if (!costs.empty() && sent[i] == "*IDN?")
            ++costs.back();
    }
    ASSERT_EQ(costs.size(), 3u);
    EXPECT_LE(costs[0], 4);
    EXPECT_EQ(std::vector<long>(costs.begin() + 1, costs.end()), std::vector<long>(2, 1));
}

// Setting and Ok over a link whose every reply comes late: the identification's settings go out
// once each, and the connection is made. At 1200 Bd the identification's reply is there before
// the first look after its fixed waits, and the read-backs' own waits are shorter than the link.
TEST_F(MarkerFaults, OverALateLinkTheConnectionSendsEachOfItsSettingsOnce)
{
    const struct {
        int LateMs;
        int BaudItem;
        const char* Rate;
    } links[] = {{300, 4, "115200"}, {1000, 4, "115200"}, {1500, 4, "115200"}, {500, 0, "1200"}};
    for (const auto& [lateMs, baudItem, rate] : links) {
        SCOPED_TRACE(std::to_string(lateMs) + " ms a reply at " + rate + " Bd");
        ConnectOverALateLink(lateMs, baudItem);
        EXPECT_TRUE(Form->Connected);
        EXPECT_EQ(Form->StatusBar->SimpleText(),
                  " Serial No: ZV25110042  /  FW Version: V2.03  /  Com Port: 7  /  Baud Rate: " + AnsiString(rate));
        const Lines sent = Sim->Lines();
        for (const char* setting : {"SYST:SHAK OFF", "SYST:CODE OFF", "SYST:RES fetch"})
            EXPECT_EQ(CountFrom(sent, 0, [&](const AnsiString& l) { return l.rfind(setting, 0) == 0; }), 1)
                << setting;
        Form->LCRTimer->SetEnabled(false);
        Form.reset();
        Sim->Stop();
    }
}

// Readings 25 s late, the program knowing it: a function chosen with its soft key waits for its
// read-back behind the owed reading. While the window is held the hour-glass shows and the
// status bar says what the program waits for; SETUP clicked meanwhile is carried out afterwards.
TEST_F(MarkerFaults, AWindowHeldBehindALateReadingSaysSoAndKeepsTheClickForAfterwards)
{
    StartSim();
    ConnectThroughPanel();
    ASSERT_TRUE(Form->Connected);
    TestInput::Click(Form->PowerBtn);
    ASSERT_TRUE(Form->PowerOn);
    ASSERT_TRUE(RunUntil([&] { return !Form->PrimaryEdit->GetText().empty(); }));
    MakeReadingsLate(*Sim, 25000);
    const size_t lateFrom = Sim->LineCount();
    ASSERT_TRUE(RunUntil([&] { return CountFrom(Sim->Lines(), lateFrom, IsFetch) > 0; }));
    // Two late readings: the program has seen how late they come.
    for (int i = 0; i < 2; ++i) {
        Form->PrimaryEdit->SetText("");
        ASSERT_TRUE(RunUntilWithin(80000, [&] { return !Form->PrimaryEdit->GetText().empty(); })) << "late reading " << i;
    }
    // The function field; a reading just asked, so that the read-back waits long behind it.
    TestInput::Click(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1);
    const long fetches = CountFrom(Sim->Lines(), 0, IsFetch);
    ASSERT_TRUE(RunUntilWithin(80000, [&] { return CountFrom(Sim->Lines(), 0, IsFetch) > fetches; }));

    const AnsiString setting = "FUNC Cp-Rp;:FUNC?";
    struct TSeen { TCursor Cursor; AnsiString Status; };
    std::vector<TSeen> held;
    std::uint64_t sentAt = 0;
    bool clicked = false;
    RecordProgramWaits([&] {
        if (sentAt == 0 && Count(Sim->Lines(), setting) > 0)
            sentAt = ClockMilliseconds();
        // Held for a second and a half already: long enough for the user to notice, and past
        // the notice's half second after the fixed waits (on the test's clock a loaded
        // machine's pause stretches twentyfold); until the instrument sends the read-back
        // (once sent, the program may take it at any moment and go on).
        if (sentAt == 0 || ClockMilliseconds() < sentAt + 1500 || Sim->Lines().back() != setting ||
            Sim->RepliesOnTheirWay() == 0)
            return;
        held.push_back({TestInput::ShownCursor(Form.get()), Form->StatusBar->SimpleText()});
        if (!clicked) {
            TestInput::Click(Form->Setupbtn);
            clicked = true;
        }
    });
    const size_t from = Sim->LineCount();
    TestInput::Click(Form->View3Btn);
    SetClockSettleHook(nullptr);
    Sim->SettleBeforeProgramWaits([this] { return Form && Form->LCRCom ? Form->LCRCom->WriteBufUsed() : 0; });
    ASSERT_GT(sentAt, 0u) << "the function was not sent";
    ASSERT_FALSE(held.empty()) << "the window was not held behind the late reading";
    const auto noHourGlass = std::count_if(held.begin(), held.end(), [](const TSeen& s) { return s.Cursor != crHourGlass; });
    EXPECT_EQ(noHourGlass, 0) << "of " << held.size() << " looks; the cursor was " << held.front().Cursor;
    const auto unsaid = [](const TSeen& s) { return s.Status.rfind(" Waiting for the instrument", 0) != 0; };
    const auto unsaidCount = std::count_if(held.begin(), held.end(), unsaid);
    EXPECT_EQ(unsaidCount, 0) << "of " << held.size() << " looks; the status bar said:"
                              << std::find_if(held.begin(), held.end(), unsaid)->Status;
    EXPECT_EQ(Form->MeasFunction, 3);
    EXPECT_EQ(Form->UnconfirmedNotice, "");
    // The click made meanwhile: the set-up page.
    EXPECT_TRUE(RunUntilWithin(80000, [&] {
        return Form->PageId == 2 && CountFrom(Sim->Lines(), from, [](const AnsiString& l) { return l.rfind("DISP:PAGE MSET", 0) == 0; }) > 0;
    })) << "SETUP clicked while the window was held was not carried out";
    EXPECT_EQ(TestInput::ShownCursor(Form.get()), crDefault);
}
