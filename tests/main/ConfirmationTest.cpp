// Settings read back from the instrument: replies ended by CR LF or LF CR, the status bar while
// a setting is tried again, and a setting the instrument never confirms named there.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>

#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Button.h"
#include "platform/forms/Memo.h"
#include "platform/forms/Render.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/StatusBar.h"
#include "platform/graphics/PngData.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/TestOutput.h"

namespace {

const AnsiString ConnectedStatus = " Serial No: ZV25110042  /  FW Version: V2.03  /  Com Port: 7  /  Baud Rate: 115200";
const AnsiString WaitPrefix = " Waiting for the instrument to confirm ";

// What the program waits for: a setting confirmed, or any answer at all.
bool Waiting(const AnsiString& Status)
{
    return Status.rfind(" Waiting for the instrument to ", 0) == 0;
}

} // namespace

class Confirmation : public MainWindowFixture {
protected:
    void Power()
    {
        TestInput::Click(Form->PowerBtn);
        TestInput::ProcessEvents();
    }

    // The lines POWER sends before polling asks for the first reading.
    std::vector<AnsiString> PowerOnLines()
    {
        Sim->ClearTranscript();
        Power();
        std::vector<AnsiString> lines = Sim->Lines();
        lines.erase(std::find_if(lines.begin(), lines.end(), [](const AnsiString& l) { return l.rfind("FETC", 0) == 0; }),
            lines.end());
        return lines;
    }

    // What the status bar said at each of the program's waits, and whether the screen showed it.
    struct TWaitSeen {
        std::uint64_t Ms;
        AnsiString Status;
        bool Painted;
    };
    std::vector<TWaitSeen> Seen;
    // Then, when given, Also at each wait.
    void WatchStatusBarAtEachWait(std::function<void()> Also = {})
    {
        Seen.clear();
        RecordProgramWaits([this, Also] {
            const AnsiString status = Form->StatusBar->SimpleText();
            Seen.push_back({ProgramWaits.back(), status, StatusBarShows(status)});
            if (Waiting(Seen.back().Status) && (Seen.size() < 2 || Seen.end()[-2].Status != Seen.back().Status)) {
                // What the user sees meanwhile, to look at.
                TBitmap shown;
                ScreenPicture(Form->StatusBar, &shown);
                const std::vector<Byte> png = GraphicToPng(&shown);
                std::ofstream(TestOutputPath("waiting-for-confirmation.png"), std::ios::binary)
                    .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            }
            if (Also)
                Also();
        });
    }
    // The notices of what the program waited for, each once in its order; each was on the screen.
    std::vector<AnsiString> PaintedWaitNotices() const
    {
        std::vector<AnsiString> waits;
        for (const TWaitSeen& w : Seen)
            if (Waiting(w.Status)) {
                EXPECT_TRUE(w.Painted) << w.Status;
                if (waits.empty() || waits.back() != w.Status)
                    waits.push_back(w.Status);
            }
        return waits;
    }
    // The notices of tries 2 to 5 of what Notice names.
    static std::vector<AnsiString> Tries(const AnsiString& Notice)
    {
        std::vector<AnsiString> tries;
        for (int t = 2; t <= 5; ++t)
            tries.push_back(Notice + ": try " + std::to_string(t) + " of 5 ");
        return tries;
    }
    // The longest stretch of waits in a row (program ms) while the status bar did not say what
    // the program waits for.
    std::uint64_t LongestSilentWait() const
    {
        std::uint64_t longest = 0, run = 0;
        for (const TWaitSeen& w : Seen) {
            run = Waiting(w.Status) ? 0 : run + w.Ms;
            longest = std::max(longest, run);
        }
        return longest;
    }
};

// An instrument that ends its replies with CR LF, or with LF CR (the CR then comes before the
// next reply), is set up and read as one that ends them with LF.
TEST_F(Confirmation, RepliesEndedByCrLfOrLfCrAreReadAsRepliesEndedByLf)
{
    const struct { const char* Ends; std::optional<TSimFault> Ending; } endings[] = {
        {"LF", {}}, {"CR LF", TSimFault::CrLf}, {"LF CR", TSimFault::LfCr}};
    std::vector<AnsiString> powerOnLines;
    for (const auto& e : endings) {
        SCOPED_TRACE(e.Ends);
        NewForm();
        StartSim();
        if (e.Ending)
            Sim->SetFault(*e.Ending);
        // Setting, Ok: each setting of the identification confirmed at its first read-back.
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        EXPECT_EQ(Sim->Lines(), (std::vector<AnsiString>{"*IDN?", "SYST:SHAK OFF", "SYST:SHAK?", "SYST:CODE OFF",
                                    "SYST:CODE?", "SYST:RES fetch", "SYST:RES?"}));
        EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);

        // POWER: the same lines as to an instrument that ends its replies with LF, and readings
        // one after another.
        const std::vector<AnsiString> lines = PowerOnLines();
        if (e.Ending)
            EXPECT_EQ(lines, powerOnLines);
        else
            powerOnLines = lines;
        for (int reading = 0; reading < 3; ++reading) {
            Form->PrimaryEdit->SetText("");
            ASSERT_TRUE(RunUntil([&] { return !Form->PrimaryEdit->GetText().empty(); })) << "reading " << reading;
        }
        EXPECT_NE(Trim(Form->MeasDispFunc1ValueSta->Caption()), "");
        EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);
        EXPECT_TRUE(ModalScript::Log().empty());
        Form.reset();
        Sim->Stop();
    }
}

TEST_F(Confirmation, SettingOkNamesTheSettingTheInstrumentDoesNotConfirm)
{
    StartSim();
    TSimFaultSettings settings;
    settings.OnlyFor = "SYST:RES";
    Sim->SetFaultSettings(settings);
    Sim->SetFault(TSimFault::Garbage);
    WatchStatusBarAtEachWait();
    ConnectThroughPanel();
    ASSERT_TRUE(Form->Connected);
    const std::vector<AnsiString> lines = Sim->Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SYST:RES fetch"), 5);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SYST:SHAK OFF"), 1);
    EXPECT_EQ(Form->StatusBar->SimpleText(), " The instrument did not confirm the result mode (SYST:RES fetch) ");
    TestInput::ProcessEvents();
    EXPECT_TRUE(SaveControlToPng(Form->StatusBar, TestOutputPath("unconfirmed-result-mode.png")));
    // While it was tried again, the screen said so, try by try.
    EXPECT_EQ(PaintedWaitNotices(), Tries(WaitPrefix + "the result mode (SYST:RES fetch)"));
    EXPECT_LE(LongestSilentWait(), 2000u);
    SetClockSettleHook(nullptr);
}

TEST_F(Confirmation, PowerWithAnInstrumentThatConfirmsNothingSaysWhatItWaitsForThroughout)
{
    StartSim();
    ConnectThroughPanel();
    ASSERT_TRUE(Form->Connected);
    // Every reply spoilt from now on: no setting is confirmed, no reading usable.
    Sim->SetFault(TSimFault::Garbage);
    WatchStatusBarAtEachWait();
    Power();
    SetClockSettleHook(nullptr);
    ASSERT_TRUE(Form->PowerOn);
    std::uint64_t total = 0;
    size_t waiting = 0;
    for (const TWaitSeen& w : Seen) {
        total += w.Ms;
        if (Waiting(w.Status)) {
            ++waiting;
            EXPECT_TRUE(w.Painted) << w.Status;
        }
    }
    EXPECT_GT(total, 10000u);
    EXPECT_GT(waiting, 0u);
    EXPECT_LE(LongestSilentWait(), 2000u);
    // The last setting POWER sends is the page.
    EXPECT_EQ(Form->StatusBar->SimpleText(), " The instrument did not confirm the page (DISP:PAGE MEAS) ");
    TestInput::ProcessEvents();
    EXPECT_TRUE(SaveControlToPng(Form->StatusBar, TestOutputPath("unconfirmed-after-power.png")));
}

TEST_F(Confirmation, AReadBackLaterThanItsWaitCostsOneRepeatAndLeavesTheStatusAsItWas)
{
    // The handshake's read-back comes after the program's wait for it, while the program sends
    // the setting once more. The tries ask the same thing, so the late reply is the answer the
    // repeat waits for: no marker goes between them, and the repeat's own reply is dropped.
    // The reply comes at a wait of the program's, so that no busy machine can bring it within
    // the first wait.
    StartSim();
    TSimFaultSettings settings;
    settings.OnlyFor = "SYST:SHAK";
    Sim->SetFaultSettings(settings);
    Sim->SetFault(TSimFault::Silence, 1);
    bool late = false;
    WatchStatusBarAtEachWait([&] {
        const std::vector<AnsiString> lines = Sim->Lines();
        if (!late && std::count(lines.begin(), lines.end(), "SYST:SHAK OFF") == 2) {
            Sim->SendRaw("OFF\n");
            late = true;
        }
    });
    ConnectThroughPanel();
    SetClockSettleHook(nullptr);
    ASSERT_TRUE(Form->Connected);
    EXPECT_TRUE(late) << "the setting was not sent again";
    EXPECT_EQ(Sim->Lines(), (std::vector<AnsiString>{"*IDN?", "SYST:SHAK OFF", "SYST:SHAK?", "SYST:SHAK OFF",
                                "SYST:SHAK?", "SYST:CODE OFF", "SYST:CODE?", "SYST:RES fetch", "SYST:RES?"}));
    std::vector<AnsiString> waits;
    for (const TWaitSeen& w : Seen)
        if (Waiting(w.Status) && (waits.empty() || waits.back() != w.Status))
            waits.push_back(w.Status);
    EXPECT_EQ(waits, std::vector<AnsiString>{WaitPrefix + "the handshake (SYST:SHAK OFF): try 2 of 5 "});
    EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);
}

TEST_F(Confirmation, SettingOkWithASilentInstrumentSaysItAsksForTheIdentificationAgain)
{
    // At 1200 Bd the five questions and their waits take 3.4 s before the off-line box.
    StartSim();
    Sim->SetFault(TSimFault::Silence);
    ModalScript::AnswerButton(IDOK);
    AnsiString statusAtBox;
    auto before = ModalScript::SetWhileShown([&](const TModalRequest&) { statusAtBox = Form->StatusBar->SimpleText(); });
    WatchStatusBarAtEachWait();
    ConnectThroughPanel(kTestPort, 0);
    SetClockSettleHook(nullptr);
    ModalScript::SetWhileShown(before);
    ASSERT_FALSE(Form->Connected);
    EXPECT_EQ(ModalScript::LastRequest().Text, "'''' ComPort Off_Line !");
    EXPECT_EQ(PaintedWaitNotices(), Tries(" Waiting for the instrument to answer *IDN?"));
    // Only the first question goes unnamed (its send and its wait).
    EXPECT_LE(LongestSilentWait(), 600u);
    EXPECT_EQ(statusAtBox, " The instrument did not answer *IDN? ");
    EXPECT_EQ(Form->StatusBar->SimpleText(), " ComPort Off_Line ");
}

// At 1200 Bd a read-back the instrument never answers is tried five times at the exchange's
// own waits (3.2 s in all; the first try also waits for the reply the link's measured pace
// makes due), the tries one behind the other: they ask the same thing, so no question of the
// program's own goes between them.
TEST_F(Confirmation, AReadBackNeverAnsweredAt1200BdIsTriedFiveTimesAtTheExchangesWaits)
{
    StartSim();
    ConnectThroughPanel(kTestPort, 0);
    ASSERT_TRUE(Form->Connected);
    Sim->SetFault(TSimFault::Silence);
    Sim->ClearTranscript();
    const std::uint64_t from = ClockMilliseconds();
    EXPECT_FALSE(SendAndVerify("BIAS ON", "BIAS?", "ON", "bias"));
    const std::uint64_t held = ClockMilliseconds() - from;
    // Nothing between the tries; behind them markers ask whether the instrument answers at all
    // (more than one where a loaded machine stretches the wait for the first one's answer).
    const std::vector<AnsiString> lines = Sim->Lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<AnsiString>(lines.begin(), lines.begin() + 5), std::vector<AnsiString>(5, "BIAS ON;:BIAS?"));
    EXPECT_EQ(std::count(lines.begin() + 5, lines.end(), AnsiString("*IDN?")), static_cast<long>(lines.size() - 5));
    // The waits and the reads after them, and the identification's answer behind them (its
    // 50 characters take 0.4 s at 1200 Bd); a loaded machine's delays count twentyfold on the
    // test's clock.
    EXPECT_LE(held, 5500u);
    RecordProperty("held_ms", std::to_string(held));
}

// A setting the instrument did not confirm stays named while other settings are confirmed,
// and goes once the same setting is confirmed, whatever its value.
TEST_F(Confirmation, ANotConfirmedSettingIsNamedUntilThatSettingIsConfirmed)
{
    StartSim();
    ConnectThroughPanel();
    ASSERT_TRUE(Form->Connected);
    auto click = [](TControl* Key) {
        TestInput::Click(Key);
        TestInput::ProcessEvents();
    };
    TSimFaultSettings onlyFrequency;
    onlyFrequency.OnlyFor = "FREQ";
    Sim->SetFaultSettings(onlyFrequency);
    Sim->SetFault(TSimFault::Garbage, 5);
    Power();
    ASSERT_TRUE(Form->PowerOn);
    const AnsiString notice = " The instrument did not confirm the frequency (FREQ 1.000k) ";
    ASSERT_EQ(Form->StatusBar->SimpleText(), notice);

    // The function field, Cp-Rp: confirmed, and not the frequency.
    click(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1);
    Sim->ClearTranscript();
    click(Form->View3Btn);
    ASSERT_EQ(Form->MeasFunction, 3);
    ASSERT_EQ(Sim->Lines().front(), "FUNC Cp-Rp;:FUNC?");
    EXPECT_EQ(Form->StatusBar->SimpleText(), notice);

    // The frequency field, 2 kHz typed: confirmed at once.
    click(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 2);
    Sim->ClearTranscript();
    click(Form->TwoBtn);
    click(Form->View2Btn);
    const std::vector<AnsiString> lines = Sim->Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "FREQ 2.000k;:FREQ?");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "FREQ 2.000k;:FREQ?"), 1);
    EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);
}

TEST_F(Confirmation, OverASlowLinkTheProgramConnectsAndPowerSetsEachSettingOnce)
{
    // Every reply comes this late; the program connects and sends each of the connection's and
    // POWER's settings once, and reports nothing unconfirmed the instrument confirmed.
    // The same lines as over a quick link, but for the identification asked now and then to know
    // whose a reply is.
    const auto withoutMarkers = [](std::vector<AnsiString> Lines) {
        Lines.erase(std::remove(Lines.begin(), Lines.end(), "*IDN?"), Lines.end());
        return Lines;
    };
    std::vector<AnsiString> quickConnection, quick;
    for (const int lateMs : {0, 300, 600, 1500}) {
        SCOPED_TRACE(std::to_string(lateMs) + " ms a reply");
        ConnectOverALateLink(lateMs);
        ASSERT_TRUE(Form->Connected) << Form->StatusBar->SimpleText();
        EXPECT_EQ(Form->StatusBar->SimpleText(), ConnectedStatus);
        const std::vector<AnsiString> connection = withoutMarkers(Sim->Lines());
        const std::vector<AnsiString> lines = withoutMarkers(PowerOnLines());
        ASSERT_TRUE(Form->PowerOn);
        EXPECT_EQ(Form->UnconfirmedNotice, "");
        if (lateMs == 0) {
            quickConnection = connection;
            quick = lines;
        }
        EXPECT_EQ(connection, quickConnection);
        EXPECT_EQ(lines, quick);
        Form->LCRTimer->SetEnabled(false);
        Form.reset();
        Sim->Stop();
    }
}

TEST_F(Confirmation, ALinkTooSlowToUseIsSaidSoNotThatTheInstrumentDidNotAnswer)
{
    StartSim();
    MakeEveryReplyLate(4000);
    ModalScript::AnswerButton(IDOK);
    ConnectThroughPanel();
    EXPECT_FALSE(Form->Connected);
    ASSERT_TRUE(RunUntil([&] { return Form->StatusBar->SimpleText().find("too slow") != AnsiString::npos; }))
        << Form->StatusBar->SimpleText();
    EXPECT_EQ(Form->StatusBar->SimpleText().rfind(" The instrument answered *IDN? only after ", 0), 0u);
}

TEST_F(Confirmation, TheTerminalShowsTheReplyToWhatTheUserTypedThoughASettingWentOutBeforeItCame)
{
    StartSim();
    ConnectThroughPanel();
    ASSERT_TRUE(Form->Connected);
    TSimFaultSettings slow;
    slow.OnlyFor = "FETC";
    slow.SlowMs = 300;
    Sim->SetFaultSettings(slow);
    Sim->SetFault(TSimFault::Slow);
    Form->mSend->SetText("FETC:IMP?");
    TestInput::Click(Form->btnSend);
    EXPECT_TRUE(SendAndVerify("FREQ 10.00k", "FREQ?", "10.00"));
    ASSERT_TRUE(RunUntil([&] { return Form->mReceive->Text().find(',') != AnsiString::npos; }));
    // The reading, whole: four numbers.
    const AnsiString shown = Form->mReceive->Text();
    EXPECT_EQ(shown.substr(0, 1), "+") << shown;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ','), 3) << shown;
}

// A setting chosen while a marker's answer is late waits at the gate behind it: the bar says
// what waits, once it waits long enough to notice, and comes back as it was once it goes out.
TEST_F(Confirmation, ASettingHeldBehindALateIdentificationSaysWhatWaitsUntilItGoesOut)
{
    std::mutex lock;
    std::vector<AnsiString> log;
    std::atomic<bool> armed{false}, lost{false}, marker{false};
    const TStopsInstrument stops{Sim};
    SimLog = [&](const AnsiString& Line) {
        std::lock_guard<std::mutex> hold(lock);
        log.push_back(Line);
        if (armed && Line == "<< FETC:IMP?")
            lost = true;
        if (lost && Line == "<< *IDN?")
            marker = true;
    };
    ASSERT_NO_FATAL_FAILURE(StartPoweredOn());
    ClickKey(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1);
    const AnsiString before = Form->StatusBar->SimpleText();
    // At real time: the next reading's reply lost, so that a marker goes once it is overdue;
    // that marker's answer comes in pieces over 1.2 s.
    SetClockSpeed(1);
    TSimFaultSettings faults;
    faults.OnlyFor = "FETC";
    Sim->SetFaultSettings(faults);
    Sim->SetFault(TSimFault::Silence, 1);
    armed = true;
    ASSERT_TRUE(RunUntil([&] { return lost.load(); }, 10000));
    faults.OnlyFor = "*IDN";
    faults.SplitPieces = 4;
    faults.SplitPauseMs = 400;
    Sim->SetFaultSettings(faults);
    Sim->SetFault(TSimFault::Split, 1);
    ASSERT_TRUE(RunUntil([&] { return marker.load(); }, 10000));
    WatchStatusBarAtEachWait();
    SoftKey(1);
    ASSERT_TRUE(RunUntil([&] { return Form->MeasFunction == FunctionIndex("Cs-Rs") && !Form->VerifyBusy && Form->OwedSettings.Empty(); }, 20000));
    RecordProgramWaits(nullptr);
    EXPECT_EQ(PaintedWaitNotices(),
        std::vector<AnsiString>{" Waiting for the instrument to answer before FUNC Cs-Rs;:FUNC? goes out "});
    EXPECT_EQ(Form->StatusBar->SimpleText(), before);

    std::lock_guard<std::mutex> hold(lock);
    const auto function = std::find(log.begin(), log.end(), "<< FUNC Cs-Rs;:FUNC?");
    ASSERT_NE(function, log.end()) << "Cs-Rs never reached the instrument";
    const auto ident = std::find_if(log.begin(), function, [](const AnsiString& l) { return l.rfind(">> ZVE,", 0) == 0; });
    EXPECT_NE(ident, function) << "the function went out before the identification was answered";
}
