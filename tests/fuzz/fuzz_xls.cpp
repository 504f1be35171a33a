// The legacy .xls reader: the compound file's tables and the workbook's records, as a user
// may open any file (the grid's loading of what it reads is fuzzed with the other workbooks). Seeds are workbooks other programs wrote (python3-xlwt, and the
// spreadsheet program run headless and Gnumeric's ssconvert, for a BIFF5 one, where they are installed).
#include <filesystem>

#include "platform/office/Spreadsheet.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Several workbooks by python3-xlwt: formats, dates, Booleans, formulas, merged cells, texts
// long enough to run into CONTINUE records, several sheets, the second one active.
const char* XlwtSeeds = R"(import sys, datetime, xlwt
out = sys.argv[1]
b = xlwt.Workbook(encoding='utf-8')
s = b.add_sheet('Formats')
for i, (v, f) in enumerate([(3.25, '0.00" m/s"'), (45292, 'mmm'), (1.5, '[h]:mm:ss'), (0.25, '0.00%'),
                            (datetime.datetime(2024, 1, 2, 6, 0), 'yyyy-mm-dd hh:mm'), (True, 'General'),
                            (-12345678, '#,##0'), ('\u00b5F \u20ac', 'General')]):
    s.write(0, i, v, xlwt.easyxf(num_format_str=f))
    s.write(1, i, i * 100000)
b.save(out + '/formats.xls')
b = xlwt.Workbook()
s = b.add_sheet('Calc')
s.write(0, 0, 2.5)
s.write(0, 1, xlwt.Formula('A1*2'))
s.write(0, 2, xlwt.Formula('"a"&"b"'))
s.write_merge(1, 1, 0, 2, 'merged')
b.add_sheet('Run').write(3, 3, 'run')
b.add_sheet('Third').write(0, 0, False)
b.active_sheet = 1
b.save(out + '/formulas.xls')
b = xlwt.Workbook()
s = b.add_sheet('Long')
s.write(0, 0, 'x' * 9000)
s.write(1, 0, '\u00b5' * 5000 + '\u20ac' * 5000)
s.write(2, 0, 'after')
b.save(out + '/long.xls')
)";

// A workbook with formulas of each result kind, by python3-openpyxl, converted to .xls by the
// spreadsheet program and to BIFF5 by ssconvert (both save each formula's value).
const char* OpenpyxlBook = R"(import sys, datetime, openpyxl
b = openpyxl.Workbook()
s = b.active
s['A1'] = 4.7
s['B1'] = '=A1*2'
s['C1'] = '=A1>1'
s['D1'] = '=1/0'
s['E1'] = '="vol"&"ts"'
s['F1'] = datetime.date(2024, 1, 2)
s['G1'] = 1.5
s['G1'].number_format = '[h]:mm:ss'
s['A3'] = 'text'
s['B3'] = 'Zo\u00eb \u20ac 5'
s['C3'] = 3.25
s['C3'].number_format = '0.00" m/s"'
b.create_sheet('Second')['B2'] = '=Sheet!A1+1'
b.save(sys.argv[1])
)";

void WriteFile(const std::string& Path, const std::string& Text)
{
    std::ofstream(Path, std::ios::binary) << Text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return Fuzz::WriteSeedsIfAsked([] {
        namespace fs = std::filesystem;
        const fs::path dir = Fuzz::ScratchPath("xls-seeds");
        fs::create_directories(dir);
        WriteFile((dir / "seeds_xlwt.py").string(), XlwtSeeds);
        std::system(("/usr/bin/python3 " + (dir / "seeds_xlwt.py").string() + " " + dir.string()).c_str());
        WriteFile((dir / "book.py").string(), OpenpyxlBook);
        const std::string xlsx = (dir / "calc.xlsx").string();
        if (std::system(("/usr/bin/python3 " + (dir / "book.py").string() + " " + xlsx).c_str()) == 0)
            Fuzz::ConvertToXls(dir, xlsx, "Gnumeric_Excel:excel_biff7", "calc-biff5");
        Fuzz::SeedFilesOf(dir, ".xls");
        fs::remove_all(dir);
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size)
{
    try {
        const TWorkbook book = ReadXls(Fuzz::AsFile(Data, Size, ".xls"));
        (void)book;
    } catch (const Exception&) {
    }
    return 0;
}
