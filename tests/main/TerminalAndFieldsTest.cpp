// What the measurement display and the terminal strip show while the display polls a slow
// instrument: the value fields through a change of the function, and the replies to what the
// user typed.
#include <algorithm>
#include <complex>
#include <regex>
#include <sstream>

#include "components/controls/Owbuttons.h"
#include "components/controls/Owdesign.h"
#include "components/controls/Voduriz.h"
#include "platform/forms/Button.h"
#include "platform/forms/Label.h"
#include "platform/forms/Memo.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/StaticText.h"
#include "tests/main/MainTestSupport.h"
#include "tests/support/SlowReadings.h"

namespace {

// A value field's number in its unit without prefix, and that unit ("ohm", "F", "" for none).
struct TShownValue {
    double Value = 0;
    std::string Unit;
};

TShownValue ShownValue(const AnsiString& Text)
{
    TShownValue v;
    std::istringstream in(Text);
    in >> v.Value >> v.Unit;
    const std::string prefixes = "pnumkM";
    const double factors[] = {1e-12, 1e-9, 1e-6, 1e-3, 1e3, 1e6};
    const size_t p = prefixes.find(v.Unit.empty() ? ' ' : v.Unit[0]);
    if (v.Unit.size() > 1 && v.Unit != "ohm" && p != std::string::npos) {
        v.Value *= factors[p];
        v.Unit.erase(0, 1);
    }
    return v;
}

} // namespace

// Connected, POWER pressed: the measurement display polls with the power-on defaults (Cs-D).
class TerminalAndFields : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        StartSim();
        ConnectThroughPanel();
        ASSERT_TRUE(Form->Connected);
        TestInput::Click(Form->PowerBtn);
        ASSERT_TRUE(Form->PowerOn);
        ASSERT_EQ(Form->MeasDispFunc2Lab->Caption(), "D");
    }

    // Every field that shows a value of the reading, by name, with what it shows.
    std::vector<std::pair<AnsiString, AnsiString>> ValuesShown() const
    {
        std::vector<std::pair<AnsiString, AnsiString>> shown;
        for (TVodUriz* e : {Form->PrimaryEdit, Form->SecondEdit, Form->Mon1Edit, Form->Mon2Edit})
            shown.push_back({e->Name(), e->GetText()});
        for (TStaticText* s : {Form->MeasDispFunc1ValueSta, Form->MeasDispFunc2ValueSta, Form->MeasDispMon1ValueSta})
            shown.push_back({s->Name(), Trim(s->Caption())});
        return shown;
    }
};

// Readings come 6 s late; monitor 1 shows |Z|. The function is changed with its soft keys while
// a reading of the function before is owed: through the change and its read-back every value
// field is empty, and the first reading shown afterwards is of the new function.
TEST_F(TerminalAndFields, NoReadingOfTheFunctionBeforeIsShownUnderTheNewOne)
{
    // Monitor 1 |Z| on the set-up page; back on the measurement display, the function field.
    TestInput::Click(Form->Setupbtn);
    TestInput::Click(Form->DownBtn);
    TestInput::Click(Form->RightBtn);
    for (int i = 0; i < 4; ++i)
        TestInput::Click(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 13);
    TestInput::Click(Form->View2Btn);
    ASSERT_EQ(Form->Monitor1, 1);
    TestInput::Click(Form->MeasBtn);
    TestInput::Click(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 1);
    ASSERT_TRUE(RunUntil([&] { return !Form->Mon1Edit->GetText().empty() && !Form->SecondEdit->GetText().empty(); }));
    MakeReadingsLate(*Sim, 6000);

    // The simulated part at the power-on frequency, 1 kHz.
    const std::complex<double> z = TDeviceUnderTest().Impedance(1000);
    const std::complex<double> y = 1.0 / z;
    const struct { TOwBitmapButton* Key; const char* Secondary; const char* Unit; double Value; } changes[] = {
        {Form->View1Btn, "Rs", "ohm", z.real()}, {Form->View3Btn, "Rp", "ohm", 1 / y.real()},
        {Form->View2Btn, "D", "", z.real() / -z.imag()}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.Secondary);
        ASSERT_TRUE(RunUntil([&] { return Form->Replies.ReadingOwed(); }, 20000));
        // What the screen shows at each of the program's waits once the new name is up.
        std::vector<AnsiString> underNewName;
        RecordProgramWaits([&] {
            if (Form->MeasDispFunc2Lab->Caption() != c.Secondary)
                return;
            for (const auto& [name, text] : ValuesShown())
                if (!text.empty())
                    underNewName.push_back(name + ": " + text);
        });
        TestInput::Click(c.Key);
        SetClockSettleHook(nullptr);
        ASSERT_EQ(Form->MeasDispFunc2Lab->Caption(), c.Secondary);
        EXPECT_EQ(underNewName, std::vector<AnsiString>{});
        for (const auto& [name, text] : ValuesShown())
            EXPECT_EQ(text, "") << name;

        ASSERT_TRUE(RunUntil([&] { return !Form->SecondEdit->GetText().empty(); }, 30000));
        const TShownValue first = ShownValue(Form->SecondEdit->GetText());
        EXPECT_EQ(first.Unit, c.Unit) << Form->SecondEdit->GetText();
        EXPECT_NEAR(first.Value, c.Value, c.Value * 0.05) << Form->SecondEdit->GetText();
        EXPECT_EQ(Form->MeasDispFunc2ValueSta->Caption(), Form->SecondEdit->GetText().substr(0, 8));
    }
}

// The user's queries typed into the terminal strip and sent while the display polls: each reply
// stays in the reply box, below the latest reading, as further readings come.
TEST_F(TerminalAndFields, TheRepliesToTheUsersQueriesStayWhileTheDisplayPolls)
{
    const struct { const char* Query; const char* Reply; } queries[] = {
        {"FREQ?", "+1.00000e+03"}, {"*IDN?", "ZVE,V2.03,ZV25110042,"}};
    ASSERT_TRUE(RunUntil([&] { return !Form->PrimaryEdit->GetText().empty(); }));
    for (const auto& q : queries) {
        SCOPED_TRACE(q.Query);
        TypeIntoStrip(q.Query);
        Sim->ClearTranscript();
        TestInput::Click(Form->btnSend);
        ASSERT_TRUE(RunUntil([&] { return Form->mReceive->Text().find(q.Reply) != AnsiString::npos; }))
            << Form->mReceive->Text();
        const auto firstLine = [&] {
            const std::vector<AnsiString> lines = MemoLines(Form->mReceive->Text());
            return lines.empty() ? AnsiString() : lines.front();
        };
        for (int more = 0; more < 2; ++more) {
            const AnsiString reading = firstLine();
            ASSERT_TRUE(RunUntil([&] { return firstLine() != reading; })) << "no reading more came";
        }
        const std::vector<AnsiString> lines = MemoLines(Form->mReceive->Text());
        ASSERT_EQ(lines.size(), 2u) << Form->mReceive->Text();
        EXPECT_TRUE(std::regex_search(lines[0], std::regex(R"(^([+-]\d\.\d{5}e[+-]\d\d,){4})"))) << lines[0];
        EXPECT_EQ(lines[1], q.Reply);
        const auto sent = Sim->Lines();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), AnsiString(q.Query)), 1);
    }
}

// Readings shown with monitor 1 |Z| and monitor 2 D; the user leaves the display as a reading is
// on its way and changes one monitor with the soft keys of MEAS SETUP. From the change on,
// through its read-back, that monitor's fields are empty while its new name is up, and the other
// monitor's and the main values stay; back on the display, the next reading fills them with the
// new monitor's value (and leaves them empty for OFF).
TEST_F(TerminalAndFields, AChangeOfMonitorEmptiesItsFieldsUntilAReadingOfTheNewOneComes)
{
    // The monitor fields of MEAS SETUP: 13 and 14.
    const auto toMonitor = [&](int Field) {
        TestInput::Click(Form->Setupbtn);
        TestInput::Click(Form->DownBtn);
        TestInput::Click(Form->RightBtn);
        for (int i = 13; i < Field + 4; ++i)
            TestInput::Click(Form->DownBtn);
        ASSERT_EQ(Form->CursorField, Field);
    };
    toMonitor(13);
    TestInput::Click(Form->View2Btn);
    TestInput::Click(Form->DownBtn);
    ASSERT_EQ(Form->CursorField, 14);
    TestInput::Click(Form->View3Btn);
    ASSERT_EQ(Form->Monitor1, 1);
    ASSERT_EQ(Form->Monitor2, 2);
    TestInput::Click(Form->MeasBtn);
    ASSERT_TRUE(RunUntil([&] { return !Form->Mon1Edit->GetText().empty() && !Form->Mon2Edit->GetText().empty(); }));

    // The simulated part at the power-on frequency, 1 kHz; OFF has no value.
    const std::complex<double> z = TDeviceUnderTest().Impedance(1000);
    const double d = z.real() / -z.imag();
    const struct { int Monitor; TOwBitmapButton* Key; const char* Name; const char* Unit; double Value; } changes[] = {
        {1, Form->View4Btn, "Q", "", 1 / d}, {2, Form->View2Btn, "Z", "ohm", std::abs(z)},
        {1, Form->View3Btn, "D", "", d}, {1, Form->View1Btn, "OFF", "", 0}};
    for (const auto& c : changes) {
        SCOPED_TRACE(std::string("monitor ") + std::to_string(c.Monitor) + " " + c.Name);
        const bool first = c.Monitor == 1;
        TVodUriz* const edit = first ? Form->Mon1Edit : Form->Mon2Edit;
        TStaticText* const shown[2] = {first ? Form->MeasDispMon1ValueSta : Form->MeasDispMon2ValueSta,
            first ? Form->EnlDispMon1ValueSta : Form->EnlDispMon2ValueSta};
        TLabel* const name = first ? Form->MeasDispMon1Lab : Form->MeasDispMon2Lab;
        // What stays: every value field but this monitor's.
        const auto others = [&] {
            std::vector<AnsiString> texts;
            for (TVodUriz* e : {Form->PrimaryEdit, Form->SecondEdit, Form->Mon1Edit, Form->Mon2Edit})
                if (e != edit)
                    texts.push_back(e->GetText());
            for (TStaticText* s : {Form->MeasDispFunc1ValueSta, Form->MeasDispFunc2ValueSta,
                     first ? Form->MeasDispMon2ValueSta : Form->MeasDispMon1ValueSta})
                texts.push_back(s->Caption());
            return texts;
        };
        const auto thisOnesShown = [&] {
            std::vector<AnsiString> texts;
            if (!edit->GetText().empty())
                texts.push_back(edit->GetText());
            for (TStaticText* s : shown)
                if (s->Visible() && !Trim(s->Caption()).empty())
                    texts.push_back(s->Caption());
            return texts;
        };
        ASSERT_TRUE(RunUntil([&] { return Form->Replies.ReadingOwed(); }, 20000));
        toMonitor(first ? 13 : 14);
        const std::vector<AnsiString> before = others();
        // What the screen shows at each of the program's waits once the new name is up.
        std::vector<AnsiString> underNewName;
        RecordProgramWaits([&] {
            if (Trim(name->Caption()) != c.Name)
                return;
            for (const AnsiString& t : thisOnesShown())
                underNewName.push_back(t);
        });
        TestInput::Click(c.Key);
        SetClockSettleHook(nullptr);
        ASSERT_EQ(Trim(name->Caption()), c.Name);
        EXPECT_EQ(underNewName, std::vector<AnsiString>{});
        EXPECT_EQ(thisOnesShown(), std::vector<AnsiString>{});
        EXPECT_EQ(others(), before);

        // Back on the display: the next reading.
        const size_t from = Sim->Lines().size();
        TestInput::Click(Form->MeasBtn);
        ASSERT_TRUE(RunUntil([&] {
            const auto l = Sim->Lines();
            return std::count(l.begin() + static_cast<std::ptrdiff_t>(std::min(from, l.size())), l.end(),
                       AnsiString("FETC:IMP?")) >= 2 && (c.Value == 0 || !edit->GetText().empty());
        }, 30000));
        if (c.Value == 0) {
            EXPECT_EQ(thisOnesShown(), std::vector<AnsiString>{});
            continue;
        }
        const TShownValue v = ShownValue(edit->GetText());
        EXPECT_EQ(v.Unit, c.Unit) << edit->GetText();
        EXPECT_NEAR(v.Value, c.Value, c.Value * 0.05) << edit->GetText();
        AnsiString number;
        std::istringstream(edit->GetText()) >> number;
        EXPECT_EQ(Trim(shown[0]->Caption()), number);
    }
}
