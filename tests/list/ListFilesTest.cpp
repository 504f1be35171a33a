// The list setup file and the list result file, byte for byte, through the window's buttons.
#include <regex>

#include "components/controls/Voduriz.h"
#include "list/ListButtons.h"
#include "list/ListPublic.h"
#include "platform/core/FileUtils.h"
#include "platform/forms/Render.h"
#include "tests/components/grid/GridViewCheck.h"
#include "tests/list/ListTestSupport.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"

namespace {

// The first 18 cells of a step's grid row, in column order. An empty cell is written to the file
// as "(null)" and must come back empty. The nominal and its unit are not among these cells; they
// are held apart in StepNominal and StepNominalUnit.
const std::vector<AnsiString> DefaultStep{"1", "Cs-Rs", "Freq(kHz)", "1.000", "Level(V)", "1.00", "Primary", "SEQ",
    "", "pF", "0.00000", "0.00000", "", "", "", "", "OFF", "OFF"};
// The counterpart with both limits and an ABS monitor, so the columns that DefaultStep leaves
// empty are filled too. The blank in " ohm" belongs to the cell: the file's word is plain "ohm",
// and reading must still give " ohm" back.
const std::vector<AnsiString> AbsStep{"2", "Ls-Rs", "Freq(Hz)", "100.0", "Level(mA)", "0.10", "Both", "SEQ", "",
    "KH", "1.00000", "2.00000", "", " ohm", "-5.00000", "5.00000", "ABS", "OFF"};

// The text that DefaultStep and AbsStep must give, with each column right-aligned to a fixed
// width. The last two columns come from outside the grid cells: for step 2, 25000 ten-thousandths
// become 2.50000 and unit position 3 becomes KH. Step 1, with both monitors OFF, has "(null)" in
// both.
const char* const SetupSection =
    "**********List_Setup**********\r\n"
    "  Step  Function  Freq_Type  Freq_Value  Level_Type  Level_Value  Limit_Type  Limit_Mode       (null)    Unit"
    "  Primary_Lower  Primary_Upper      (null)    Unit  Second_Lower  Second_Upper  Monitor(1)  Monitor(2)   Nominal"
    "    Unit\r\n"
    "     1     Cs-Rs  Freq(kHz)       1.000    Level(V)         1.00     Primary         SEQ       (null)      pF"
    "        0.00000        0.00000      (null)  (null)        (null)        (null)         OFF         OFF    (null)"
    "  (null)\r\n"
    "     2     Ls-Rs   Freq(Hz)       100.0   Level(mA)         0.10        Both         SEQ       (null)      KH"
    "        1.00000        2.00000      (null)     ohm      -5.00000       5.00000         ABS         OFF   2.50000"
    "      KH\r\n";

// The header after its date and time lines.
std::string HeaderTail(const AnsiString& Path)
{
    // The path is part of the header, so the expected text differs from test to test. The last two
    // values are the ones SetUp puts into the form.
    return "File_Name:" + Path + "\r\nVersion:2.05\r\nVersion_Date:2021/11/25\r\n"
        "Exe_DateTime:2021/11/25-10:00:00\r\nSerial_No:ZV25110042\r\n";
}

} // namespace

// Fixture that starts every test with the same two steps and header values, so that whole files
// can be compared as text.
class ListFiles : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // Fixed values here and on the next line keep the header the same on each run; HeaderTail
        // expects exactly these.
        Form->SerialNumber = "ZV25110042";
        Form->ExeDateTimeText = "2021/11/25-10:00:00";
        FillSteps({DefaultStep, AbsStep});
        // Nominals are kept as ten-thousandths in an int, so 25000 stands for 2.50000. The index
        // is the step number, counted from 1 like the grid rows below the heading.
        Form->StepNominal[2] = 25000;
        Form->StepNominalUnit[2] = 3;
        // Tests check that Messages() is empty after a save or an open, so whatever was logged
        // during setup must go first.
        ModalScript::ClearLog();
    }

    // The file without its first two lines, which hold the moment of saving.
    static std::string AfterDateAndTime(const std::string& Bytes)
    {
        static const std::regex head(R"(Date:\d{4}/\d\d/\d\d\r\nTime:\d\d:\d\d:\d\d\r\n)");
        std::smatch m;
        // regex_search would also accept a match further down, so the position is checked as well.
        // Without a match the length below is 0 and the whole text is returned, which makes the
        // caller's comparison fail too.
        EXPECT_TRUE(std::regex_search(Bytes, m, head) && m.position(0) == 0) << Bytes.substr(0, 40);
        return Bytes.substr(static_cast<size_t>(m.length(0)));
    }
};

// Saves the fixture's two steps, compares the file, then empties the list and reads the file back,
// so the writer and the reader are each checked against the same constants.
TEST_F(ListFiles, SetupFileIsWrittenByteForByteAndReadBack)
{
    const AnsiString dir = ListTestFolder("setup");
    // An existing file would bring up the overwrite question, for which no answer is scripted
    // here.
    DeleteFile(dir + "plan_ListSetup.txt");
    // The name is given without its ending; the save adds "_ListSetup.txt" to it.
    ModalScript::AnswerFile(dir + "plan");
    Form->ListSetupSaveBtnClick(nullptr);
    const AnsiString path = dir + "plan_ListSetup.txt";
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(AfterDateAndTime(bytes), HeaderTail(path) + SetupSection + "**********END**********\r\n");
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? AnsiString() : Messages()[0]);

    // Back: a new list, then Open.
    Form->ListSetupNewBtnClick(nullptr);
    // Two rows are the heading and one step, so the second step is gone and can only come back
    // from the file.
    EXPECT_EQ(SetupGrid()->GetRowCountEx(), 2);
    // Cleared by hand so that the 25000 and 3 expected below must have been read from the file.
    Form->StepNominal[2] = Form->StepNominalUnit[2] = 0;
    ModalScript::AnswerFile(path);
    Form->ListSetupOpenBtnClick(nullptr);
    EXPECT_EQ(Row(SetupGrid(), 1, 18), DefaultStep);
    EXPECT_EQ(Row(SetupGrid(), 2, 18), AbsStep);
    EXPECT_EQ(Form->StepNominal[2], 25000);
    EXPECT_EQ(Form->StepNominalUnit[2], 3);
    EXPECT_EQ(Form->ListStepCount, 2);

    // A file read with bare line feeds gives the same list.
    std::string lf = bytes;
    // std::remove only moves the kept characters forward and gives the new end; erase then cuts
    // off what is left behind it.
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    WriteAll(dir + "lf_ListSetup.txt", lf);
    Form->ListSetupNewBtnClick(nullptr);
    ModalScript::AnswerFile(dir + "lf_ListSetup.txt");
    Form->ListSetupOpenBtnClick(nullptr);
    EXPECT_EQ(Row(SetupGrid(), 2, 18), AbsStep);
}

// Each file dialog of the list tabs starts in its folder under the prefix, with no name yet;
// a name typed without a folder is saved there and opened from there.
TEST_F(ListFiles, DialogsStartInTheirFoldersUnderThePrefix)
{
    const AnsiString setup = "C:\\Zorvane\\ListSetup", meas = "C:\\Zorvane\\ListMeasResult";
    const struct { TOwShadowButton* Button; bool SetupTab; AnsiString Folder; TModalKind Kind; const char* Typed;
        // The order of the cases matters: the last one opens the file that the first one saved.
        const char* File; } cases[] = {
        {Form->ListSetupSaveBtn, true, setup, TModalKind::SaveDialog, "plan", "plan_ListSetup.txt"},
        {Form->ListMeasResultSaveBtn, false, meas, TModalKind::SaveDialog, "run", "run_ListMeasResult.txt"},
        {Form->ListSetupOpenBtn, true, setup, TModalKind::OpenDialog, "plan_ListSetup.txt", "plan_ListSetup.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        ShowListTab(c.SetupTab);
        ModalScript::ClearLog();
        // The first click is cancelled, just to look at what the dialog was asked to show. The
        // folder must exist by then, even though nothing has been saved in this round.
        ModalScript::AnswerCancel();
        ClickButton(c.Button);
        const TModalRequest r = ModalScript::LastRequest();
        EXPECT_EQ(r.Kind, c.Kind);
        EXPECT_EQ(r.Folder, MapWindowsPath(c.Folder));
        EXPECT_TRUE(DirectoryExists(r.Folder)) << r.Folder;
        EXPECT_EQ(r.Value, "");

        const AnsiString file = MapWindowsPath(c.Folder + "\\" + c.File);
        // Before an open the list is emptied, so the rows checked after the loop must come from
        // the file. Before a save the old file is deleted, so that no overwrite question comes up
        // and the file found afterwards is a new one.
        if (c.Kind == TModalKind::OpenDialog)
            Form->ListSetupNewBtnClick(nullptr);
        else
            DeleteFile(file);
        ModalScript::AnswerFile(c.Typed);
        ClickButton(c.Button);
        EXPECT_TRUE(FileExists(file)) << file;
        // The streamed text is evaluated only when the check fails, and then there is a first
        // message to show.
        EXPECT_TRUE(Messages().empty()) << Messages()[0];
        // The dialog opens in its folder again, not in the last file's.
        ModalScript::AnswerCancel();
        ClickButton(c.Button);
        EXPECT_EQ(ModalScript::LastRequest().Folder, MapWindowsPath(c.Folder));
        EXPECT_EQ(ModalScript::LastRequest().Value, "");
    }
    EXPECT_EQ(Row(SetupGrid(), 2, 18), AbsStep); // opened back from the folder
    EXPECT_EQ(Form->StepNominal[2], 25000);
}

TEST_F(ListFiles, OverwriteIsAskedAndTheOldFileStaysWhenNoNewOneCanBeWritten)
{
    const AnsiString dir = ListTestFolder("overwrite");
    const AnsiString path = dir + "keep_ListSetup.txt";
    WriteAll(path, "old");
    ModalScript::AnswerFile(path);
    // Answers are used in the order they are queued: the first goes to the file dialog, this one
    // to the overwrite question.
    ModalScript::AnswerButton(IDCANCEL);
    Form->ListSetupSaveBtnClick(nullptr);
    EXPECT_EQ(ModalScript::LastRequest().Text, "Overwrite the exists file !");
    EXPECT_EQ(ReadAll(path), "old");

    // The disk takes too little of it: nothing can be written, the old file is kept, and the
    // warning names the file and says why.
    ModalScript::AnswerFile(path);
    // Two answers are needed this time: one agrees to overwrite, the other closes the warning that
    // follows.
    ModalScript::AnswerButton(IDOK);
    ModalScript::AnswerButton(IDOK);
    {
        // Ten bytes do not even hold the "Date:" line, which takes 17 with its line end. The block
        // ends the limit before the later checks and the next save.
        const TFileSizeLimit small(10);
        Form->ListSetupSaveBtnClick(nullptr);
    }
    EXPECT_EQ(ModalScript::LastRequest().Caption, "Warning");
    EXPECT_EQ(ModalScript::LastRequest().Text, "Cannot write file " + path + ": file too large");
    EXPECT_EQ(ReadAll(path), "old");
    // A failed save must also leave no partly written file next to the old one.
    EXPECT_EQ(LeftBeside(path.c_str()), std::vector<std::string>{});

    // A folder that cannot be made (its parent is a file).
    ModalScript::AnswerFile(path + "/inner");
    ModalScript::AnswerButton(IDOK);
    Form->ListMeasResultSaveBtnClick(nullptr);
    EXPECT_EQ(ModalScript::LastRequest().Caption, "Warning");
    EXPECT_NE(ModalScript::LastRequest().Text.find("inner_ListMeasResult.txt"), AnsiString::npos);
}

// A link planted at the name an earlier save wrote its temporary file under, and the user's own
// file of a like name, are neither followed nor taken: the setup file is the new one, under its
// own name.
TEST_F(ListFiles, ASaveLeavesWhatIsBesideTheFileAlone)
{
    const AnsiString dir = ListTestFolder("beside");
    const AnsiString path = dir + "plan_ListSetup.txt", victim = dir + "victim.txt";
    DeleteFile(path);
    WriteAll(victim, "the victim");
    // A link left by an earlier run would make create_symlink throw. remove takes away the link
    // itself and not the file it points to.
    std::filesystem::remove(path + ".saving");
    std::filesystem::create_symlink(victim.c_str(), (path + ".saving").c_str());
    WriteAll(path + ".part", "mine");
    ModalScript::AnswerFile(dir + "plan");
    Form->ListSetupSaveBtnClick(nullptr);
    // If the save had renamed the planted link into place, the setup file would now be a link to
    // the victim.
    EXPECT_FALSE(std::filesystem::is_symlink(path.c_str()));
    EXPECT_EQ(AfterDateAndTime(ReadAll(path)), HeaderTail(path) + SetupSection + "**********END**********\r\n");
    EXPECT_EQ(ReadAll(victim), "the victim");
    // The link must still be there and still point to the victim; an unchanged victim alone would
    // not show that.
    EXPECT_EQ(std::filesystem::read_symlink((path + ".saving").c_str()).string(), victim);
    EXPECT_EQ(ReadAll(path + ".part"), "mine");
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? AnsiString() : Messages()[0]);
}

TEST_F(ListFiles, BadSetupFilesAreRefusedAndTheListStays)
{
    const AnsiString dir = ListTestFolder("bad");
    // The header is cut down to its date, and words are parted by single blanks: the reader goes
    // by words and not by column positions.
    const std::string head = "Date:2021/11/25\r\n**********List_Setup**********\r\n"
        "Step Function Freq_Type Freq_Value Level_Type Level_Value Limit_Type Limit_Mode (null) Unit Primary_Lower "
        "Primary_Upper (null) Unit Second_Lower Second_Upper Monitor(1) Monitor(2) Nominal Unit\r\n";
    // Builds one complete step line of 20 words, in which only the number, the nominal and the
    // unit vary.
    auto step = [](int n, const char* unit, const char* nominal = "1.00000") {
        return std::to_string(n) + " Cs-Rs Freq(kHz) 1.000 Level(V) 1.00 Primary SEQ (null) pF 0.00000 0.00000 "
            "(null) (null) (null) (null) ABS OFF " + nominal + " " + unit + "\r\n";
    };
    std::string many = head;
    // One step more than the list can hold.
    for (int n = 1; n <= 1001; ++n)
        many += step(n, "nF");
    many += "**********END**********\r\n";
    WriteAll(dir + "many_ListSetup.txt", many);
    // Ends inside step 2, after three of its words, and without an end marker.
    WriteAll(dir + "cut_ListSetup.txt", head + step(1, "nF") + "2 Cs-Rs Freq(kHz)");
    WriteAll(dir + "odd_ListSetup.txt", head + step(1, "xF") + "**********END**********\r\n");
    // The content begins like that of the other files; the name lacks the "_ListSetup.txt" ending,
    // and the name is what gets it refused.
    WriteAll(dir + "abc.txt", head);
    // Nominals the list cannot hold (it keeps ten-thousandths in an int).
    const char* huge[] = {"1e308", "-1e308", "1e999", "214749", "nan", "inf"};
    // Step 1 is valid in each of these files and only step 2 is bad, so a reader that filled the
    // list while still reading would be caught.
    for (const char* n : huge)
        WriteAll(dir + "huge" + n + "_ListSetup.txt", head + step(1, "nF") + step(2, "nF", n) + "**********END**********\r\n");

    const struct { std::string File; const char* Message; } refused[] = {
        {"cut_ListSetup.txt", "The file is not complete !"},
        {"abc.txt", "File name format Error !"},
        {"huge1e308_ListSetup.txt", "Step2 nominal is no number !"},
        {"huge-1e308_ListSetup.txt", "Step2 nominal is no number !"},
        {"huge1e999_ListSetup.txt", "Step2 nominal is no number !"},
        {"huge214749_ListSetup.txt", "Step2 nominal is no number !"},
        {"hugenan_ListSetup.txt", "Step2 nominal is no number !"},
        {"hugeinf_ListSetup.txt", "Step2 nominal is no number !"},
    };
    for (const auto& r : refused) {
        ModalScript::AnswerFile(dir + r.File);
        ModalScript::AnswerButton(IDOK);
        Form->ListSetupOpenBtnClick(nullptr);
        // Only the beginning is compared, so that text after the message itself does not matter.
        EXPECT_EQ(ModalScript::LastRequest().Text.substr(0, strlen(r.Message)), r.Message) << r.File;
        EXPECT_EQ(Row(SetupGrid(), 2, 18), AbsStep) << r.File;
        EXPECT_EQ(Form->StepNominal[2], 25000) << r.File;
    }

    // Steps beyond the list's 1000: the first 1000 are taken, with a warning.
    ModalScript::ClearLog();
    ModalScript::AnswerFile(dir + "many_ListSetup.txt");
    ModalScript::AnswerButton(IDOK);
    Form->ListSetupOpenBtnClick(nullptr);
    EXPECT_EQ(Messages(), std::vector<AnsiString>{" 1 <= Step Count <= 1000  " + dir + "many_ListSetup.txt"});
    EXPECT_EQ(Form->ListStepCount, 1000);
    // 1000 steps and the heading row.
    EXPECT_EQ(SetupGrid()->GetRowCountEx(), 1001);
    EXPECT_EQ(SetupGrid()->GetCellEx(0, 1000), "1000");
    // Positions count from 0 in the unit list of the step's function: for Cs-Rs, pF is 0 and nF is
    // 1.
    EXPECT_EQ(Form->StepNominalUnit[1000], 1);

    // An unknown unit takes the first position of the function's list.
    ModalScript::AnswerFile(dir + "odd_ListSetup.txt");
    Form->ListSetupOpenBtnClick(nullptr);
    // The 1000 steps of the file before are replaced, not added to.
    EXPECT_EQ(Form->ListStepCount, 1);
    EXPECT_EQ(Form->StepNominal[1], 10000);
    EXPECT_EQ(Form->StepNominalUnit[1], 0);
}

TEST_F(ListFiles, ResultFileHoldsTheSetupOfTheRunAndSplitsEveryValue)
{
    // Takes the setup text while it still matches the fixture's steps, standing in for what a run
    // would have stored. The save must write this text and not build it anew from the grid.
    Form->MeasuredSetupSection = ListSetupSectionText();
    // The setup changed after the run: the file keeps the one the records were measured with.
    SetupGrid()->SetCellEx(1, 1, "Cp-D");
    Meas()->SetRowCountEx(4);
    // Twelve cells a record become 18 columns: the record number is put in front, and the level
    // and the four readings each split into value and unit. The last record is all empty, to show
    // that both halves then become "(null)".
    const std::vector<std::vector<AnsiString>> records{
        {"1", "1", "Cs-Rs", "OFF", "OFF", "1.000 kHz", "1.00 V", " 99.9870 nF", " 2.00013  ohm", "", "", "PASS"},
        {"1", "2", "Ls-Rs", "ABS", "OFF", "100.0 Hz", "0.10 mA", "OVERLOAD  H", "0.00000  ohm", "-1.2345 uH", "",
            "FAIL,PASS"},
        {"", "", "", "", "", "", "", "", "", "", "", ""}};
    // Row 0 holds the headings, so record r goes into row r + 1.
    for (size_t r = 0; r < records.size(); ++r)
        for (size_t c = 0; c < 12; ++c)
            Meas()->SetCellEx(static_cast<int>(c), static_cast<int>(r) + 1, records[r][c]);
    const AnsiString dir = ListTestFolder("result");
    DeleteFile(dir + "run1_ListMeasResult.txt");
    // A typed ".txt" is replaced by the full ending and not kept in front of it.
    ModalScript::AnswerFile(dir + "run1.txt");
    Form->ListMeasResultSaveBtnClick(nullptr);
    const AnsiString path = dir + "run1_ListMeasResult.txt";
    // Frequencies are brought to the heading's kHz, so "100.0 Hz" becomes 0.10000 while "1.000
    // kHz" stays 1.000. "OVERLOAD  H" splits like a number does. Record_No follows the row, so the
    // empty record still gets its 3.
    EXPECT_EQ(AfterDateAndTime(ReadAll(path)), HeaderTail(path) + SetupSection +
        "**********List_Meas_Result**********\r\n"
        " Record_No   Loop   Step  Function   Mon(1)   Mon(2)    Freq(kHz)        Level   Unit    Primary   Unit"
        "     Second   Unit   Monitor(1)   Unit   Monitor(2)   Unit   CMP(P/S)\r\n"
        "         1      1      1     Cs-Rs      OFF      OFF        1.000         1.00      V    99.9870     nF"
        "    2.00013    ohm       (null) (null)       (null) (null)       PASS\r\n"
        "         2      1      2     Ls-Rs      ABS      OFF      0.10000         0.10     mA   OVERLOAD      H"
        "    0.00000    ohm      -1.2345     uH       (null) (null)  FAIL,PASS\r\n"
        "         3 (null) (null)    (null)   (null)   (null)       (null)       (null) (null)     (null) (null)"
        "     (null) (null)       (null) (null)       (null) (null)     (null)\r\n"
        "**********END**********\r\n");
}

// Words of any length are read whole; a line whose first word is longer than 10 characters
// ends the steps, the marker of a following section as well as any other.
TEST_F(ListFiles, LongWordsAreReadWhole)
{
    const AnsiString dir = ListTestFolder("long");
    // "0000000001" has exactly 10 characters, so it still counts as a step, and the grid shows it
    // as plain "1". The long values next to it must keep all their digits.
    const std::string head = "**********List_Setup**********\r\n"
        "Step Function Freq_Type Freq_Value Level_Type Level_Value Limit_Type Limit_Mode (null) Unit Primary_Lower "
        "Primary_Upper (null) Unit Second_Lower Second_Upper Monitor(1) Monitor(2) Nominal Unit\r\n"
        "0000000001 Cp-D Freq(kHz) 1.00000000000 Level(V) 1.00 Primary SEQ (null) nF 90.0000000000 "
        "110.000000000000 (null) (null) (null) (null) REL OFF 2.50000000000000 uF\r\n"
        "2 Ls-Rs Freq(Hz) 100.0 Level(mA) 0.10 Both SEQ (null) KH 1.00000 2.00000 (null) ohm -5.00000 5.00000 ABS "
        "OFF 2.50000 KH\r\n";
    // Three ways for the steps to end: the end marker, the heading of another section with no end
    // marker after it, and a step number of 11 characters, whose otherwise complete line must not
    // become step 3.
    const struct { const char* File; const char* Tail; } files[] = {
        {"long_ListSetup.txt", "**********END**********\r\n"},
        {"result_ListSetup.txt", "**********List_Meas_Result**********\r\n Record_No Loop Step\r\n"},
        {"stop_ListSetup.txt", "00000000003 Cs-Rs Freq(kHz) 1.000 Level(V) 1.00 Primary SEQ (null) pF 0.00000 "
            "0.00000 (null) (null) (null) (null) OFF OFF (null) (null)\r\n**********END**********\r\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.File);
        // Starts each file from an emptied list, so that rows read from the file before cannot
        // satisfy the checks.
        Form->ListSetupNewBtnClick(nullptr);
        WriteAll(dir + f.File, head + f.Tail);
        ModalScript::AnswerFile(dir + f.File);
        Form->ListSetupOpenBtnClick(nullptr);
        EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? AnsiString() : Messages()[0]);
        ASSERT_EQ(Form->ListStepCount, 2);
        EXPECT_EQ(Row(SetupGrid(), 1, 18), (std::vector<AnsiString>{"1", "Cp-D", "Freq(kHz)", "1.00000000000",
            "Level(V)", "1.00", "Primary", "SEQ", "", "nF", "90.0000000000", "110.000000000000", "", "", "", "",
            "REL", "OFF"}));
        // 2.50000000000000 is kept as 25000 ten-thousandths, and uF is position 2 in the unit list
        // of Cp-D.
        EXPECT_EQ(Form->StepNominal[1], 25000);
        EXPECT_EQ(Form->StepNominalUnit[1], 2);
        EXPECT_EQ(Row(SetupGrid(), 2, 18), AbsStep);
    }
}

// After step 1000 of a long list was looked at, a short list opens at its first step: the
// table shows as it does when that list is opened into an empty table, step 1 on the screen,
// and no step out of view without a scroll bar to reach it.
TEST_F(ListFiles, AShortListOpensAtItsFirstStepAfterTheEndOfALongOneWasShown)
{
    const AnsiString dir = ListTestFolder("shrink");
    DeleteFile(dir + "long_ListSetup.txt");
    DeleteFile(dir + "short_ListSetup.txt");
    // Copies DefaultStep and changes only its number, so the rows can be told apart by their first
    // cell.
    auto step = [](int N) {
        std::vector<AnsiString> s = DefaultStep;
        s[0] = std::to_string(N);
        return s;
    };
    std::vector<std::vector<AnsiString>> steps;
    for (int n = 1; n <= 1000; ++n)
        steps.push_back(step(n));
    ShowListTab(true);
    FillSteps(steps);
    ModalScript::AnswerFile(dir + "long");
    Form->ListSetupSaveBtnClick(nullptr);
    // Keeps the first five steps, so the short list is the beginning of the long one.
    steps.resize(5);
    Form->ListSetupNewBtnClick(nullptr);
    FillSteps(steps);
    ModalScript::AnswerFile(dir + "short");
    Form->ListSetupSaveBtnClick(nullptr);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];

    // Opens by name and then lets pending events run, so that scrolling and drawing have settled
    // before the table is looked at.
    auto open = [&](const char* Name) {
        ModalScript::AnswerFile(dir + Name + "_ListSetup.txt");
        Form->ListSetupOpenBtnClick(nullptr);
        TestInput::ProcessEvents();
    };
    TRavArodozIdad* g = SetupGrid();
    open("long");
    DragThumbToEnd(g, true);
    // Without a table really scrolled to its end, opening the short list would prove nothing, so
    // the test stops here.
    ASSERT_GT(g->TopRow(), 900);
    // Opened straight over the scrolled table, with no New in between; a reset there would hide a
    // scroll position left over from the long list.
    open("short");
    TBitmap shown;
    RenderControl(g, &shown);
    ASSERT_TRUE(SaveControlToPng(g, TestOutputPath("list_setup_after_long.png")));
    ExpectNothingOutOfReach(g, shown, "list setup");

    // The same list opened into a new, empty table.
    Form->ListSetupNewBtnClick(nullptr);
    open("short");
    TBitmap fresh;
    RenderControl(g, &fresh);
    EXPECT_TRUE(SamePixels(&shown, &fresh)) << "see list_setup_after_long.png";
    // Equal pictures could both be wrong, so step 1 is also checked directly: the cell's rectangle
    // is empty when it is scrolled out of view.
    const TRect one = g->CellRect(0, 1);
    EXPECT_FALSE(one.IsEmpty()) << "step 1 is out of view";
    EXPECT_EQ(g->GetCellEx(0, 1), "1");
}
