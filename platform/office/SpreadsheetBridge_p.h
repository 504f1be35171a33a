#pragma once
// The spreadsheet program of this platform (LibreOffice Calc), run headless and driven through its
// Python bridge by the script SpreadsheetBridge.py, in a work folder of the save's own: what the .xls
// save and the .xlsx save's computed results share.
#include <cstdint>

#include "platform/core/SafeSave.h"
#include "platform/office/Spreadsheet.h"

namespace SpreadsheetBridge {

// The save's work folder cannot be made or written (a temporary folder that is not there, or full):
// a save the program could do elsewhere is refused for it, whatever it would otherwise do without
// the program.
ZV_EXCEPTION_CLASS(ETempFolderFailure, ESpreadsheetError)

// Opening, computing and storing a large workbook on a busy machine takes seconds; a program still
// running after this is not going to end.
constexpr std::uint64_t RunMs = 120000;

// The program ("soffice" on PATH) and the Python that has its bridge: one its installation brings
// along, else the system's. Soffice is "" when the program is not installed, Python "" when no
// Python is found.
struct TProgram {
    AnsiString Soffice, Python;
};
TProgram Installed();

// A folder of its own for one save: the copies, the script and the program's profile, so that
// neither the user's running spreadsheet program nor the workbook's folder takes part. The save
// holds a lock on it for its length; the folders of saves that were killed are removed first,
// and what their program left running is ended. Raises ESpreadsheetError naming FileName when
// none can be made (ETempFolderFailure).
class TWorkFolder {
public:
    explicit TWorkFolder(const AnsiString& FileName);
    ~TWorkFolder();
    TWorkFolder(const TWorkFolder&) = delete;
    TWorkFolder& operator=(const TWorkFolder&) = delete;
    const AnsiString& Path() const { return FPath; }
    AnsiString operator/(const AnsiString& Name) const { return FPath + "/" + Name; }

private:
    AnsiString FPath;
    int FLock = -1;
};

// A file of the work folder that cannot be written, saying why (a full disk, mostly).
ETempFolderFailure TempFolderFailure(const AnsiString& FileName, int Error);
// Bytes written to a new file of the work folder; failures raise TempFolderFailure.
void WriteFile(const AnsiString& Path, const std::string& Bytes, const AnsiString& FileName);

// The workbook's bytes copied to Copy, with what the file was when they were read.
TFileLook CopyWorkbook(const AnsiString& Workbook, const AnsiString& Copy, const AnsiString& FileName);

// Text for a job file line: \\, \t, \n and \r escaped, as the script reads it; and back.
AnsiString Escaped(const AnsiString& Text);
AnsiString Unescaped(const AnsiString& Text);

// What the script is asked to do with Source, storing Output: "write" (a range of texts into an
// .xls workbook, the job as the script describes it) or "compute" (the results of an .xlsx
// workbook's cells).
struct TRun {
    AnsiString Action, Source, Output, Job;
    // "writing the workbook", "failed to write the workbook", "wrote no workbook": what the
    // refusals say it was doing; "writing into a legacy .xls workbook": what needs the program.
    AnsiString Doing, Failed, Nothing, Needing;
    // The sheet whose locked cell the script names (exit code 5) when it refuses a protected one.
    AnsiString Sheet;
};

// Runs the script in Work on Run. Raises ESpreadsheetProgramMissing where the bridge cannot be
// loaded, and ESpreadsheetError naming FileName with the program's last words where it fails,
// runs over RunMs, refuses the workbook (exit code 4: its words alone; 5: a locked cell of the
// protected Sheet, in the program's words) or writes no Output.
void RunScript(const TProgram& Program, const TWorkFolder& Work, const TRun& Run, const AnsiString& FileName);

// Why a save that needs the program's bridge cannot be made without it; Needing is what needs it
// ("writing into a legacy .xls workbook").
ESpreadsheetProgramMissing BridgeMissing(const AnsiString& FileName, const AnsiString& Needing);

} // namespace SpreadsheetBridge
