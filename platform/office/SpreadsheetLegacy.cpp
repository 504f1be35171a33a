// Legacy .xls workbooks written into through the spreadsheet program of this platform
// (LibreOffice Calc, run headless and driven through its Python bridge): it opens a copy of the
// workbook, writes the texts into the sheet and stores the copy as .xls, so that everything else
// of the workbook stays as that program keeps it. The copy takes the file's place only once the
// program's own reader here finds in it what was written.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SafeSave.h"
#include "platform/core/StringUtils.h"
#include "platform/office/CompoundFile_p.h"
#include "platform/office/SpreadsheetBridge_p.h"
#include "platform/office/SpreadsheetLegacy_p.h"
#include "platform/office/SpreadsheetLock_p.h"
#include "platform/office/SpreadsheetXls_p.h"
#include "platform/office/XlsNoteRecords_p.h"
#include "platform/office/XlsxPackage_p.h"

namespace {

constexpr auto Fail = XlsxPackage::WriteFailure;
using namespace SpreadsheetBridge;

// What a legacy .xls sheet holds.
constexpr size_t MaxRows = 65536, MaxCols = 256;

// What needs the spreadsheet program and its bridge here, as the refusals without them say.
const char* const XlsNeeding = "writing into a legacy .xls workbook";

// The script's job: the sheet's name, whether it is to be added, and the texts row by row.
AnsiString Job(const AnsiString& Sheet, bool Add, const TTextRange& Texts)
{
    AnsiString job = Escaped(Sheet) + "\n" + (Add ? "new" : "old") + "\n";
    for (const auto& row : Texts) {
        for (size_t c = 0; c < row.size(); ++c)
            job += (c ? "\t" : "") + Escaped(row[c]);
        job += "\n";
    }
    return job;
}

// Every note of the workbook in the stored copy, on its cell and with its text: the spreadsheet
// program drops the notes it does not read (gnumeric's on a sheet's first row, for one).
void CheckNotes(const std::map<AnsiString, TNotes>& Before, const std::map<AnsiString, TNotes>& After,
                const AnsiString& FileName)
{
    static const TNotes none;
    for (const auto& [sheet, notes] : Before) {
        const auto found = After.find(sheet);
        const TNotes& after = found == After.end() ? none : found->second;
        for (const auto& [cell, text] : notes) {
            const auto it = after.find(cell);
            if (it == after.end() || it->second != text)
                throw ESpreadsheetError(Fail(FileName, "the spreadsheet program wrote a workbook " +
                                                           AnsiString(it == after.end() ? "without" : "with another text in") +
                                                           " the note of cell " + CellName(cell.first, cell.second) +
                                                           " of sheet " + sheet));
        }
    }
}

// The stored results of the sheets not written, which the write leaves as they were but for the
// formulas that read the written sheet: a text or Boolean result stored as the number the .xls
// filter gives a result whose kind it does not know (0, or 0 and 1) is refused. (A formula that
// now gives another number, or a text, is the write's doing.)
void CheckResultKinds(const TWorkbook& Before, const TWorkbook& After, const AnsiString& Written,
                      const AnsiString& FileName)
{
    for (const TSheet& before : Before.Sheets) {
        if (before.Name == Written)
            continue;
        const auto after = std::find_if(After.Sheets.begin(), After.Sheets.end(),
                                        [&](const TSheet& S) { return S.Name == before.Name; });
        for (const auto& [cell, was] : before.Cells) {
            if (was.Kind != TSheetCell::ckText && was.Kind != TSheetCell::ckBool)
                continue;
            const auto it = after->Cells.find(cell);
            if (it == after->Cells.end())
                continue;
            const TSheetCell& now = it->second;
            const bool number =
                now.Kind != TSheetCell::ckText && now.Kind != TSheetCell::ckBool && now.Kind != TSheetCell::ckError;
            if (number && (now.Number == 0 || (was.Kind == TSheetCell::ckBool && now.Number == 1)))
                throw ESpreadsheetError(Fail(FileName, "the spreadsheet program stored the result of cell " +
                                                           CellName(cell.first, cell.second) + " of sheet " + before.Name +
                                                           (was.Kind == TSheetCell::ckText ? ", a text," : ", a Boolean,") +
                                                           " as a number"));
        }
    }
}

// The stored copy, read back as any .xls is read here: every sheet the workbook had, the texts in
// the sheet's cells, and every note the workbook had.
void CheckWritten(const AnsiString& Written, const TWorkbook& Before, const std::map<AnsiString, TNotes>& NotesBefore,
                  const AnsiString& Sheet, const TTextRange& Texts, const AnsiString& FileName)
{
    // What follows the workbook's last sector belongs to nothing in it, and would only grow the file.
    uint64_t used = 0;
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(Written.c_str(), ec);
    if (!ec && CompoundFile::UsedSize(Written, used) == CompoundFile::rdRead && size > used)
        throw ESpreadsheetError(
            Fail(FileName, "the spreadsheet program wrote a workbook followed by bytes that are not part of it"));
    TWorkbook after;
    std::map<AnsiString, TNotes> notes;
    try {
        after = ReadXls(Written, notes);
    } catch (const ESpreadsheetError& e) {
        AnsiString why = e.Message();
        const size_t colon = why.find(Written + ": ");
        if (colon != AnsiString::npos)
            why = why.substr(colon + Written.size() + 2);
        throw ESpreadsheetError(Fail(FileName, "the spreadsheet program wrote a workbook that cannot be read back: " + why));
    }
    auto find = [&](const AnsiString& Name) -> const TSheet* {
        for (const TSheet& s : after.Sheets)
            if (s.Name == Name)
                return &s;
        return nullptr;
    };
    for (const TSheet& s : Before.Sheets)
        if (!find(s.Name))
            throw ESpreadsheetError(Fail(FileName, "the spreadsheet program wrote a workbook without the sheet " + s.Name));
    const TSheet* sheet = find(Sheet);
    if (!sheet)
        throw ESpreadsheetError(Fail(FileName, "the spreadsheet program wrote a workbook without the sheet " + Sheet));
    for (size_t r = 0; r < Texts.size(); ++r)
        for (size_t c = 0; c < Texts[r].size(); ++c) {
            const auto it = sheet->Cells.find({int(r) + 1, int(c) + 1});
            const bool empty = it == sheet->Cells.end() || (it->second.Kind == TSheetCell::ckText && it->second.Text.empty());
            const bool same = Texts[r][c].empty()
                ? empty
                : !empty && it->second.Kind == TSheetCell::ckText && it->second.Text == Texts[r][c];
            if (!same)
                throw ESpreadsheetError(
                    Fail(FileName, "the spreadsheet program did not write cell " + CellName(int(r) + 1, int(c) + 1) +
                                       " as it was given"));
        }
    CheckResultKinds(Before, after, Sheet, FileName);
    CheckNotes(NotesBefore, notes, FileName);
}

// A compound file's entries with its workbook stream, and nothing the rewrite would lose: only
// streams, no storage (macros, embedded objects).
bool ReadFlatWorkbook(const AnsiString& File, std::vector<CompoundFile::TEntry>& Entries, size_t& Stream)
{
    if (CompoundFile::ReadEntries(File, Entries) != CompoundFile::rdRead || Entries.empty())
        return false;
    Stream = 0;
    for (size_t i = 1; i < Entries.size(); ++i) {
        if (Entries[i].Type != 2)
            return false;
        if (Stream == 0 && SameText(Entries[i].Name, "Workbook"))
            Stream = i;
    }
    return Stream != 0;
}

// File written as the compound file of Entries (the root first) with the workbook stream, the
// entry At, as Stream.
bool WriteWorkbook(std::vector<CompoundFile::TEntry>& Entries, size_t At, std::string Stream, const AnsiString& File,
                   const AnsiString& FileName)
{
    Entries[At].Bytes = std::move(Stream);
    const CompoundFile::TEntry root = std::move(Entries.front());
    Entries.erase(Entries.begin());
    std::string bytes;
    if (!CompoundFile::Write(root, Entries, bytes))
        return false;
    WriteFile(File, bytes, FileName);
    return true;
}

// The copy Book without its notes written to Plain, the notes' records kept in Taken; false
// where the workbook has none or they cannot be taken out whole.
bool TakeNotesOut(const AnsiString& Book, const AnsiString& Plain, XlsNoteRecords::TTaken& Taken,
                  const AnsiString& FileName)
{
    std::vector<CompoundFile::TEntry> entries;
    size_t at = 0;
    std::string without;
    return ReadFlatWorkbook(Book, entries, at) && XlsNoteRecords::Take(entries[at].Bytes, without, Taken) &&
        WriteWorkbook(entries, at, std::move(without), Plain, FileName);
}

// The notes taken put back into what the program stored from the copy without them.
bool PutNotesBack(const AnsiString& Written, const XlsNoteRecords::TTaken& Taken, const AnsiString& FileName)
{
    std::vector<CompoundFile::TEntry> entries;
    size_t at = 0;
    std::string with;
    return ReadFlatWorkbook(Written, entries, at) && XlsNoteRecords::PutBack(entries[at].Bytes, Taken, with) &&
        WriteWorkbook(entries, at, std::move(with), Written, FileName);
}

// The stored copy takes the workbook's place whole, or the workbook stays as it was: also when
// another program wrote it since it was read, whose work is not to be lost.
void Replace(const AnsiString& Written, TSafeSave& Save, const AnsiString& FileName)
{
    if (Save.WriteFileOf(Written) && Save.Commit())
        return;
    if (Save.Changed())
        throw ESpreadsheetError(Fail(FileName, "another program changed the file while the workbook was saved into: "
                                               "the save is given up, and the file is as that program left it"));
    throw ESpreadsheetError(XlsxPackage::ReplaceFailure(FileName, Save));
}

} // namespace

void WriteXlsRange(const AnsiString& FileName, const AnsiString& SheetName, const TTextRange& Texts)
{
    const TProgram program = Installed();
    if (program.Soffice.empty())
        throw ESpreadsheetProgramMissing(
            Fail(FileName,
                 "spreadsheet program not found (" + AnsiString(XlsNeeding) +
                     " needs LibreOffice Calc: install the package libreoffice-calc-nogui)"));
    if (program.Python.empty())
        throw BridgeMissing(FileName, XlsNeeding);
    // Through a symbolic link, the workbook it names is written and the link stays.
    const AnsiString workbook = SavedPath(FileName);
    struct stat st;
    if (::stat(workbook.c_str(), &st) != 0)
        throw ESpreadsheetError(Fail(FileName, "the file cannot be read"));
    const TFileLook read = LookOf(st);
    // Refused before the spreadsheet program is started for it: a file that may not be written,
    // or has more names than this one.
    TSafeSave save(FileName, read);
    if (!save.IsOpen())
        throw ESpreadsheetError(XlsxPackage::ReplaceFailure(FileName, save));
    // Bytes that are not UTF-8 are taken as Windows-1252, as the other writers take them.
    TTextRange texts = Texts;
    for (auto& row : texts)
        for (auto& text : row)
            text = WellFormedUtf8(text);
    size_t cols = 0;
    for (size_t r = 0; r < texts.size(); ++r) {
        cols = std::max(cols, texts[r].size());
        for (size_t c = 0; c < texts[r].size(); ++c)
            if (XlsxPackage::Utf16Length(texts[r][c]) > XlsxPackage::MaxTextLength)
                throw ESpreadsheetError(Fail(FileName, XlsxPackage::TooLong(int(r) + 1, int(c) + 1)));
    }
    if (texts.size() > MaxRows || cols > MaxCols)
        throw ESpreadsheetError(Fail(FileName, "a legacy .xls sheet holds at most 65,536 rows and 256 columns"));
    // What the workbook holds now: its sheets and notes, to find the sheet meant and to check the copy by.
    std::map<AnsiString, TNotes> notes;
    const TWorkbook before = ReadXls(FileName, notes);
    // The spreadsheet program keeps no two sheets whose names differ only in case: it would
    // rename one as it reads the workbook. The refusal names the sheet the user asked for.
    for (size_t i = 0; i < before.Sheets.size(); ++i)
        for (size_t j = i + 1; j < before.Sheets.size(); ++j)
            if (SheetIndex({before.Sheets[i].Name}, before.Sheets[j].Name) == 0)
                throw ESpreadsheetError(Fail(FileName, "the sheet \"" + SheetName + "\" cannot be written: the sheets \"" +
                                                           before.Sheets[i].Name + "\" and \"" + before.Sheets[j].Name +
                                                           "\" differ only in case, and the spreadsheet program would "
                                                           "rename one of them"));
    const int found = SheetIndex(before, SheetName);
    const AnsiString sheet = found >= 0 ? before.Sheets[size_t(found)].Name : WellFormedUtf8(SheetName);
    if (found < 0 && !XlsxPackage::UsableSheetName(sheet))
        throw ESpreadsheetError(Fail(FileName, "the sheet name \"" + sheet + "\" cannot be used"));

    const TWorkFolder work(FileName);
    // The program works on a copy: it leaves lock files beside what it opens.
    if (!(CopyWorkbook(workbook, work / "book.xls", FileName) == read))
        throw ESpreadsheetError(Fail(FileName, "another program changed the file while it was read: save again"));
    WriteFile(work / "job.txt", Job(sheet, found < 0, texts), FileName);
    const AnsiString written = work / "written.xls";
    const auto store = [&](const AnsiString& Source) {
        RunScript(program, work,
                  TRun{"write", Source, written, work / "job.txt", "writing the workbook",
                       "failed to write the workbook", "wrote no workbook", XlsNeeding, sheet},
                  FileName);
    };
    // The notes are kept aside while the program stores the workbook, and put back as they were;
    // where that cannot be done whole, the program stores them itself.
    XlsNoteRecords::TTaken aside;
    if (TakeNotesOut(work / "book.xls", work / "plain.xls", aside, FileName)) {
        store(work / "plain.xls");
        if (!PutNotesBack(written, aside, FileName))
            store(work / "book.xls");
    } else
        store(work / "book.xls");
    CheckWritten(written, before, notes, sheet, texts, FileName);
    Replace(written, save, FileName);
}
