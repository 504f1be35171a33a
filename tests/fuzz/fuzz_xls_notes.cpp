// What the .xls save does to the workbook a user saves into before the spreadsheet program sees
// it: the compound file's entries read and written anew, the notes' records taken out of the
// workbook stream and put back. A compound file written anew must read back as it was written.
// Seeds are noted workbooks other programs wrote (gnumeric's ssconvert and the spreadsheet
// program run headless, where they are installed).
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/office/CompoundFile_p.h"
#include "platform/office/XlsNoteRecords_p.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Notes on a first row, on a long column, a long one running into CONTINUE records, on two
// sheets, and a sheet without notes between them.
const char* NotedBook = R"(import sys, openpyxl
from openpyxl.comments import Comment
b = openpyxl.Workbook()
s = b.active
s.title = 'Calc'
for r in range(1, 40):
    s.cell(r, 2, 'v%d' % r).comment = Comment('note %d' % r, 'ann')
s['A1'] = 'x'
s['A1'].comment = Comment('\u00b5F \u20ac\nsecond line ' + 'L' * 9000, 'ann')
b.create_sheet('Plain')['A1'] = 'plain'
o = b.create_sheet('Run')
o['C3'] = 'z'
o['C3'].comment = Comment('on Run C3', 'ann')
b.save(sys.argv[1])
)";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return Fuzz::WriteSeedsIfAsked([] {
        namespace fs = std::filesystem;
        const fs::path dir = Fuzz::ScratchPath("xls-notes-seeds");
        fs::create_directories(dir);
        std::ofstream((dir / "book.py").string(), std::ios::binary) << NotedBook;
        const std::string xlsx = (dir / "noted.xlsx").string();
        if (std::system(("/usr/bin/python3 " + (dir / "book.py").string() + " " + xlsx).c_str()) == 0)
            Fuzz::ConvertToXls(dir, xlsx, "Gnumeric_Excel:excel_biff8", "gnumeric");
        Fuzz::SeedFilesOf(dir, ".xls");
        fs::remove_all(dir);
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size)
{
    const AnsiString file = Fuzz::AsFile(Data, Size, ".xls");
    std::vector<CompoundFile::TEntry> entries;
    if (CompoundFile::ReadEntries(file, entries) != CompoundFile::rdRead || entries.empty())
        return 0;
    std::vector<CompoundFile::TEntry> streams;
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].Type == 2) {
            XlsNoteRecords::TTaken taken;
            std::string without, with;
            if (XlsNoteRecords::Take(entries[i].Bytes, without, taken))
                (void)XlsNoteRecords::PutBack(without, taken, with);
            streams.push_back(entries[i]);
        }
    std::string written;
    if (!CompoundFile::Write(entries.front(), streams, written))
        return 0;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << written;
    std::vector<CompoundFile::TEntry> back;
    if (CompoundFile::ReadEntries(file, back) != CompoundFile::rdRead || back.size() != streams.size() + 1)
        std::abort();
    for (const CompoundFile::TEntry& s : streams) {
        bool found = false;
        for (const CompoundFile::TEntry& b : back)
            found = found || (b.Type == 2 && b.Name == s.Name && b.Bytes == s.Bytes);
        if (!found)
            std::abort();
    }
    return 0;
}
