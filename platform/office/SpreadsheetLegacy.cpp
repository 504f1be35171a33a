// Legacy .xls workbooks written into through the spreadsheet program of this platform
// (LibreOffice Calc, run headless): it converts the workbook to an .xlsx copy, the copy is
// edited as any .xlsx workbook is, and it converts the copy back.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/core/FileUtils.h"
#include "platform/core/Process.h"
#include "platform/core/SafeSave.h"
#include "platform/office/Spreadsheet.h"
#include "platform/office/XlsxPackage_p.h"

namespace {

constexpr auto Fail = XlsxPackage::WriteFailure;

// A conversion of a large workbook on a busy machine takes seconds; one still running after this
// is not going to end.
constexpr std::uint64_t ConversionMs = 120000;

// A folder of its own for one edit: the copies and the spreadsheet program's profile, so that
// neither the user's running spreadsheet program nor the workbook's folder takes part.
class TWorkFolder {
public:
    explicit TWorkFolder(const AnsiString& FileName)
    {
        const char* tmp = std::getenv("TMPDIR");
        AnsiString pattern = AnsiString(tmp && *tmp ? tmp : "/tmp") + "/zorvane-xls-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw ESpreadsheetError(Fail(FileName, "no temporary folder can be made for the conversion"));
        FPath = pattern;
    }
    ~TWorkFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    TWorkFolder(const TWorkFolder&) = delete;
    TWorkFolder& operator=(const TWorkFolder&) = delete;
    AnsiString operator/(const AnsiString& Name) const { return FPath + "/" + Name; }

private:
    AnsiString FPath;
};

// A file URL of an absolute path, every byte but the plain ones escaped.
AnsiString FileUrl(const AnsiString& Path)
{
    static const char hex[] = "0123456789ABCDEF";
    AnsiString url = "file://";
    for (char ch : Path) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            url += ch;
        else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// The profile's one setting: formulas are computed anew when the edited copy is loaded, so
// that the other sheets' formulas over the written sheet show the values they now give.
void WriteProfile(const TWorkFolder& Work, const AnsiString& FileName)
{
    std::error_code ec;
    std::filesystem::create_directories(Work / "profile/user", ec);
    std::ofstream f(Work / "profile/user/registrymodifications.xcu", std::ios::binary);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
         "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
         "oor:op=\"fuse\"><value>0</value></prop></item>\n"
         "</oor:items>\n";
    f.close();
    if (ec || !f)
        throw ESpreadsheetError(Fail(FileName, "no temporary folder can be made for the conversion"));
}

// The last line the program wrote, to say why it failed.
AnsiString LastLine(const AnsiString& Output)
{
    size_t end = Output.find_last_not_of(" \t\r\n");
    if (end == AnsiString::npos)
        return "";
    const size_t start = Output.find_last_of("\r\n", end);
    return Output.substr(start == AnsiString::npos ? 0 : start + 1, end - (start == AnsiString::npos ? 0 : start + 1) + 1);
}

// Converts Source (a file in the work folder) by Filter into the folder Into; the converted file.
AnsiString Convert(const AnsiString& Program, const TWorkFolder& Work, const AnsiString& Source, const AnsiString& Into,
                   const AnsiString& Filter, const AnsiString& Extension, const AnsiString& FileName)
{
    const TProcessRun run =
        RunProcess(Program,
                   {"--headless", "--norestore", "--nolockcheck", "-env:UserInstallation=" + FileUrl(Work / "profile"),
                    "--convert-to", Filter, "--outdir", Work / Into, Work / Source},
                   ConversionMs);
    auto failed = [&](const AnsiString& Why) {
        const AnsiString said = LastLine(run.Output);
        return ESpreadsheetError(Fail(FileName, "the spreadsheet program " + Program + " " + Why +
                                                    (said.empty() ? AnsiString() : " (it said: " + said + ")")));
    };
    if (!run.Started)
        throw failed("cannot be started");
    if (run.TimedOut)
        throw failed("did not finish converting the workbook within " + std::to_string(ConversionMs / 1000) +
                     " seconds and was stopped");
    if (run.ExitCode != 0)
        throw failed("failed to convert the workbook (exit code " + std::to_string(run.ExitCode) + ")");
    const AnsiString out = Work / (Into + "/" + ChangeFileExt(ExtractFileName(Source), Extension));
    if (FileSizeOf(out) <= 0)
        throw failed("made no converted workbook");
    return out;
}

// The converted workbook takes the file's place whole, or the file stays as it was.
void Replace(const AnsiString& Converted, const AnsiString& FileName)
{
    std::ifstream in(Converted, std::ios::binary);
    TSafeSave save(FileName);
    bool ok = in && save.IsOpen();
    char buf[1 << 16];
    while (ok && in) {
        in.read(buf, sizeof buf);
        ok = save.Write(std::string_view(buf, size_t(in.gcount())));
    }
    ok = ok && in.eof();
    if (!ok || !save.Commit())
        throw ESpreadsheetError(Fail(FileName, "the file cannot be replaced"));
}

} // namespace

void EditAsXlsx(const AnsiString& FileName, const std::function<void(const AnsiString& Xlsx)>& Edit)
{
    if (!IsLegacyWorkbook(FileName)) {
        Edit(FileName);
        return;
    }
    const AnsiString program = FindProgram("soffice");
    if (program.empty())
        throw ESpreadsheetProgramMissing(
            Fail(FileName, "spreadsheet program not found (writing into a legacy .xls workbook needs LibreOffice "
                           "Calc: install the package libreoffice-calc-nogui)"));
    if (::access(FileName.c_str(), W_OK) != 0)
        throw ESpreadsheetError(Fail(FileName, "the file may not be written"));
    TWorkFolder work(FileName);
    WriteProfile(work, FileName);
    std::error_code ec;
    for (const char* folder : {"xlsx", "xls"})
        std::filesystem::create_directories(work / folder, ec);
    // The program works on a copy: it leaves lock files beside what it opens.
    if (ec || !std::filesystem::copy_file(FileName, work / "book.xls", ec))
        throw ESpreadsheetError(Fail(FileName, "the file cannot be read"));
    const AnsiString xlsx = Convert(program, work, "book.xls", "xlsx", "xlsx:Calc MS Excel 2007 XML", ".xlsx", FileName);
    try {
        Edit(xlsx);
    } catch (ESpreadsheetError& e) {
        // The user knows the workbook, not its copy.
        AnsiString m = e.Message();
        for (size_t at = m.find(xlsx); at != AnsiString::npos; at = m.find(xlsx, at + FileName.size()))
            m.replace(at, xlsx.size(), FileName);
        e.SetMessage(m);
        throw;
    }
    const AnsiString xls = Convert(program, work, "xlsx/book.xlsx", "xls", "xls:MS Excel 97", ".xls", FileName);
    if (!IsLegacyWorkbook(xls))
        throw ESpreadsheetError(Fail(FileName, "the spreadsheet program did not write a legacy .xls workbook"));
    Replace(xls, FileName);
}
