// The live log: every complete reading of the measurement pages as one numbered record.
// The file is opened and closed for each record, so an abrupt end keeps what was written.
// Each write goes in whole or is taken back: the file always ends with whole lines, and the
// LOG field counts only records the file holds. A write that fails ends the log, saying so;
// a file deleted under the log is made anew, numbered from 1, saying so.
#include <cerrno>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "main/Lcr.h"
#include "main/Public.h"
#include "panel/PanelPublic.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SafeSave.h"
#include "platform/core/StringUtils.h"
#include "platform/core/Synchronize.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Label.h"
#include "platform/forms/StaticText.h"
#include "platform/win/Paths.h"

namespace {

const char* const EndLine = "**********END**********";

// Set while a reading's record is written. The reading's handling holds the line's deliveries
// and the exchange until it returns: a box opened inside it would stall the readings for as
// long as the user reads it, and count their replies missing.
bool gWritingReading = false;

// A box of the log: at once, or, asked while a reading's record is written, once the
// reading's handling has returned (then readings go on under it, as under a key's box).
void ShowLogBox(std::function<void()> Box)
{
    if (gWritingReading)
        QueueOnMainThread(std::move(Box));
    else
        Box();
}

// Right-aligned in Width; a longer text is written whole.
AnsiString Pad(const AnsiString& Text, size_t Width)
{
    return Text.size() >= Width ? Text : AnsiString(Width - Text.size(), ' ') + Text;
}

void AddLine(AnsiString& Bytes, const AnsiString& Line)
{
    Bytes += Line + "\r\n";
}

// At most three attempts; Error says why the last one failed. Unbuffered, so that a failed
// write leaves nothing behind to be written later, past the point the file is taken back to.
std::FILE* OpenFile(const AnsiString& WindowsPath, const char* Mode, int& Error)
{
    const AnsiString path = MapWindowsPath(WindowsPath);
    ForceDirectories(ExtractFileDir(path));
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (std::FILE* file = std::fopen(path.c_str(), Mode)) {
            std::setvbuf(file, nullptr, _IONBF, 0);
            return file;
        }
        Error = errno;
    }
    return nullptr;
}

// Cuts the file (open as File, else named Path) back to Size bytes, which a full disk allows
// too. One that cannot be cut is still told of by the box that follows.
void CutTo(std::FILE* File, const AnsiString& Path, off_t Size)
{
    if (Size < 0)
        return;
    const int cut = File ? ::ftruncate(::fileno(File), Size) : ::truncate(Path.c_str(), Size);
    static_cast<void>(cut);
}

// Appends Bytes to the open log file and closes it. A write cut short (a full disk) is taken
// back, so that the file ends where it did; false then, with Error.
bool WriteWholeAndClose(const AnsiString& Bytes, int& Error)
{
    TLCRForm* f = LCRForm;
    std::FILE* file = f->LiveLogFile;
    f->LiveLogFile = nullptr;
    struct stat st;
    const off_t before = ::fstat(::fileno(file), &st) == 0 ? st.st_size : -1;
    errno = 0;
    bool ok = std::fwrite(Bytes.data(), 1, Bytes.size(), file) == Bytes.size() && std::fflush(file) == 0;
    if (!ok) {
        Error = errno ? errno : EIO;
        CutTo(file, AnsiString(), before);
    }
    if (std::fclose(file) != 0 && ok) {
        Error = errno;
        ok = false;
        CutTo(nullptr, MapWindowsPath(f->LiveLogPath), before);
    }
    return ok;
}

// The enlarged display shows the measurement display's readings: it logs in that layout.
int LogLayout()
{
    const int page = LCRForm->PageId;
    if (page == 1 || page == 3)
        return 1;
    return page == 4 ? 4 : 0;
}

const char* const RangeNames[9] = {"100 kohm", "30 kohm", "10 kohm", "3 kohm", "1 kohm", "300 ohm", "100 ohm",
    "30 ohm", "10 ohm"};

// The range in force, from its code: the page's range label is hidden while a fixed range
// shows its picture, and then keeps an old text. AUTO and NOM read as that label reads, and
// only on a page that has one.
AnsiString RangeText(int Code, bool PageLabels)
{
    const int n = Code % 10;
    const int kind = Code / 10;
    if (Code < 0 || n > 8 || kind > 3)
        return {};
    if (kind == 0 || kind == 3)
        return "[" + std::to_string(n) + "]" + RangeNames[n];
    if (!PageLabels)
        return {};
    return " [" + std::to_string(n) + "]  " + (kind == 1 ? "AUTO" : "NOM");
}

AnsiString MonitorText(int Code, TLabel* Caption)
{
    switch (Code) {
    case 6: return " ABS";
    case 7: return " REL";
    case 8: return " Theta_r";
    case 9: return " Theta_d";
    default: return Caption->Caption();
    }
}

void ValueAndUnit(const AnsiString& Text, AnsiString& Value, AnsiString& Unit)
{
    const AnsiString left = TrimLeft(Text);
    const AnsiString t = Trim(Text);
    if (Text.empty() || t.empty() || t == "OVERLOAD") {
        Value = t == "OVERLOAD" ? "OVERLOAD" : "(null)";
        Unit = "(null)";
        return;
    }
    const auto blank = left.find(' ');
    Value = left.substr(0, blank);
    Unit = blank == AnsiString::npos ? AnsiString() : Trim(left.substr(blank));
}

AnsiString RecordsText(int Count)
{
    if (Count == 0)
        return "no records";
    return std::to_string(Count) + (Count == 1 ? " record" : " records");
}

// The page shows the log as off: its LOG field, the setup captions and the soft keys.
void ShowLogOff()
{
    TLCRForm* f = LCRForm;
    const int layout = LogLayout();
    if (layout == 1)
        f->MeasDispLogLab->SetCaption(" OFF");
    else if (layout == 4)
        f->BinMeasLogLab->SetCaption(" OFF");
    ShowSetupCaptionColors();
    HandleSoftKey(0);
}

// A write of the log failed: the log ends, and the user is told in one box which file, why,
// and, when the file was made, what it holds. The log is off before the box shows, so that
// readings that come under it write nothing and ask nothing.
void EndLogAtFailure(const AnsiString& Why, bool Made, bool EndLineWritten)
{
    TLCRForm* f = LCRForm;
    const AnsiString path = MapWindowsPath(f->LiveLogPath);
    f->LogRunning = 0;
    if (!Made)
        f->LiveLogPath.clear();
    ShowLogOff();
    AnsiString text = "Cannot write file " + path + ": " + Why;
    if (Made)
        text += ". The log has ended; the file holds " + RecordsText(f->LiveLogRecordCount) +
            (EndLineWritten ? "." : ", without the end line.");
    ShowLogBox([text] { ShowMessageBox(text, "Warning", MB_OK | MB_ICONWARNING); });
}

// The log's file Deleted was deleted while logging and New made in its place: its records
// count from 1, and the user is told where the log went.
void TellDeletedFile(const AnsiString& Deleted, const AnsiString& New)
{
    TLCRForm* f = LCRForm;
    f->LiveLogRecordCount = 0;
    AnsiString text = "File " + MapWindowsPath(Deleted) + " was deleted while logging. ";
    if (f->LogRunning)
        text += "The log goes on in the new file " + MapWindowsPath(New) + ", from record 1.";
    else
        text += "The log's end line is written to the new file " + MapWindowsPath(New) + ".";
    ShowLogBox([text] { ShowMessageBox(text, "Warning", MB_OK | MB_ICONWARNING); });
}

// Makes the log's file at Path, named by the moment Now, and writes its header.
void MakeLogFile(const AnsiString& path, TDateTime now)
{
    TLCRForm* f = LCRForm;
    const AnsiString time = FormatDateTime("HH:mm:ss", now);
    const AnsiString date = FormatDateTime("yyyy/MM/dd", now);
    const AnsiString yy = date.substr(2, 2), mm = date.substr(5, 2), dd = date.substr(8, 2);
    // The file of a running log deleted under it: the new one is a log of its own.
    const AnsiString deleted =
        !f->LiveLogPath.empty() && !FileExists(MapWindowsPath(f->LiveLogPath)) ? f->LiveLogPath : AnsiString();
    f->LiveLogPath = path;
    // Made only where nothing is: a file that took the name meanwhile is not written over.
    int error = 0;
    f->LiveLogFile = OpenFile(path, "wbx", error);
    if (!f->LiveLogFile) {
        EndLogAtFailure(SaveErrorWhy(error, true, ExtractFileDir(MapWindowsPath(path))), false, false);
        return;
    }
    AnsiString header;
    AddLine(header, Pad("Date:" + yy + "/" + mm + "/" + dd, 13));
    AddLine(header, Pad("Time:" + time, 13));
    // The file where it really is, as the list and sweep files name theirs.
    AddLine(header, Pad("File_Name:" + MapWindowsPath(path), 20));
    AddLine(header, Pad(f->ProgramVersionText, 12));
    AddLine(header, Pad(f->ProgramDateText, 23));
    AddLine(header, Pad("Exe_DateTime:", 13) + Pad(f->ExeDateTimeText, 19));
    AddLine(header, Pad("Serial_No:", 10) + Pad(f->SerialNumber, 10));

    const int layout = LogLayout();
    if (layout == 1)
        AddLine(header, "**********Meas_Display_Setup**********");
    else if (layout == 4)
        AddLine(header, "**********Bin_Meas_Setup**********");
    const bool meas = layout == 1, bin = layout == 4;
    auto caption = [&](TStaticText* m, TStaticText* b) {
        return meas ? m->Caption() : bin ? b->Caption() : AnsiString();
    };
    AnsiString func = caption(f->MeasDispFuncLab, f->BinMeasFuncLab);
    if (f->MeasFunction == 13)
        func = "Z_theta_r";
    else if (f->MeasFunction == 14)
        func = "Z_theta_d";
    const AnsiString range = RangeText(f->RangeCode, meas || bin);
    AddLine(header, "FUNC:" + Pad(func, 12));
    AddLine(header, "FREQ:" + Pad(caption(f->MeasDispFreqLab, f->BinMeasFreqLab), 12));
    AddLine(header, "LEVEL:" + Pad(caption(f->MeasDispLevelLab, f->BinMeasLevelLab), 12));
    AddLine(header, "RANGE:" + Pad(range, 12));
    AddLine(header, "TRIG:" + Pad(caption(f->MeasDispTrigLab, f->BinMeasTrigLab), 12));
    AddLine(header, "SPEED:" + Pad(caption(f->MeasDispSpeedLab, f->BinMeasSpeedLab), 12));
    AddLine(header, "MON1:" + Pad(MonitorText(f->Monitor1, f->MeasDispMon1Lab), 12));
    AddLine(header, "MON2:" + Pad(MonitorText(f->Monitor2, f->MeasDispMon2Lab), 12));
    if (bin) {
        AddLine(header, "COMP:" + Pad(f->BinMeasCompLab->Caption(), 12));
        AddLine(header, "AUX:" + Pad(f->BinMeasAuxLab->Caption(), 12));
    }
    if (meas) {
        AddLine(header, "**********Live_Meas_Display_Result**********");
        AddLine(header, Pad("Record_No", 10) + " " + Pad("Primary", 15) + " " + Pad("Unit", 6) + " " +
            Pad("Second", 15) + " " + Pad("Unit", 6) + " " + Pad("Monitor(1)", 16) + " " + Pad("Unit", 6) + " " +
            Pad("Monitor(2)", 16) + " " + Pad("Unit", 6));
    } else if (bin) {
        AddLine(header, "**********Live_Bin_Meas_Result**********");
        AddLine(header, Pad("Record_No", 10) + " " + Pad("Primary", 15) + " " + Pad("Unit", 6) + " " +
            Pad("Second", 15) + " " + Pad("Unit", 6));
    }
    // A header cut short (a full disk) leaves no file: the log has not started.
    if (!WriteWholeAndClose(header, error)) {
        DeleteFile(MapWindowsPath(path));
        EndLogAtFailure(SaveErrorWhy(error, false), false, false);
        return;
    }
    if (!deleted.empty())
        TellDeletedFile(deleted, path);
}

} // namespace

void StartLiveLog()
{
    TLCRForm* f = LCRForm;
    // Readings go on while the user reads the overwrite question: they start no log of a
    // later second's name beside the one asked about.
    if (f->LiveLogQuestionOpen)
        return;
    // Name and header come from the same moment.
    const TDateTime now = Now();
    const AnsiString path = f->LiveLogFolder + "\\" + FormatDateTime("yyMMdd'-'HHmmss", now) + "-LiveMeasResult.txt";
    if (!FileExists(MapWindowsPath(path))) {
        MakeLogFile(path, now);
        return;
    }
    // Nothing is written until it is answered.
    f->LiveLogQuestionOpen = true;
    const bool logging = f->LogRunning != 0;
    ShowLogBox([path, now, logging] {
        TLCRForm* f = LCRForm;
        if (!f)
            return;
        // A log ended meanwhile (the instrument went off line) keeps the old file as it is;
        // one ended before the question came up has nothing to ask.
        const int answer = logging && f->LogRunning == 0
            ? IDCANCEL
            : ShowMessageBox("Overwrite the exists file !", "Warning", MB_OKCANCEL);
        f->LiveLogQuestionOpen = false;
        if (answer != IDOK || (logging && f->LogRunning == 0))
            return;
        DeleteFile(MapWindowsPath(path));
        MakeLogFile(path, now);
    });
}

bool OpenLiveLog()
{
    TLCRForm* f = LCRForm;
    // Nothing is written while the overwrite question is open: the file it asks about may be
    // the one written next.
    if (f->LiveLogQuestionOpen)
        return false;
    if (f->LiveLogPath.empty() || !FileExists(MapWindowsPath(f->LiveLogPath)))
        StartLiveLog();
    // No file to write into: refused, or the question about its name not answered yet. A
    // file deleted under the log is not made again without its header.
    if (f->LiveLogQuestionOpen || f->LiveLogPath.empty() || !FileExists(MapWindowsPath(f->LiveLogPath)))
        return false;
    CloseLiveLog();
    int error = 0;
    f->LiveLogFile = OpenFile(f->LiveLogPath, "ab+", error);
    if (!f->LiveLogFile)
        EndLogAtFailure(SaveErrorWhy(error, false), true, false);
    return f->LiveLogFile != nullptr;
}

void CloseLiveLog()
{
    TLCRForm* f = LCRForm;
    if (f && f->LiveLogFile) {
        std::fclose(f->LiveLogFile);
        f->LiveLogFile = nullptr;
    }
}

void AppendLiveLogRecord()
{
    TLCRForm* f = LCRForm;
    const int layout = LogLayout();
    // A reading the log has no layout for is not counted either: no count without a line.
    if (layout == 0)
        return;
    struct TWriting {
        TWriting() { gWritingReading = true; }
        ~TWriting() { gWritingReading = false; }
    } writing;
    if (!OpenLiveLog())
        return;
    // Counted once the file holds it.
    const AnsiString number = std::to_string(f->LiveLogRecordCount + 1);
    AnsiString line = Pad(number, 10);
    AnsiString value, unit;
    ValueAndUnit(f->MeasValueText[0], value, unit);
    line += " " + Pad(value, 15) + " " + Pad(unit, 6);
    ValueAndUnit(f->MeasFunction == 12 ? AnsiString() : f->MeasValueText[1], value, unit);
    line += " " + Pad(value, 15) + " " + Pad(unit, 6);
    if (layout == 1) {
        ValueAndUnit(f->Monitor1 != 0 ? f->MeasValueText[2] : AnsiString(), value, unit);
        line += " " + Pad(value, 16) + " " + Pad(unit, 6);
        ValueAndUnit(f->Monitor2 != 0 ? f->MeasValueText[3] : AnsiString(), value, unit);
        line += " " + Pad(value, 16) + " " + Pad(unit, 6);
    }
    int error = 0;
    if (!WriteWholeAndClose(line + "\r\n", error)) {
        // The file ends with the records before it, and its end line where the disk has room.
        f->LogRunning = 0;
        int ignored = 0;
        f->LiveLogFile = OpenFile(f->LiveLogPath, "ab+", ignored);
        const bool ended = f->LiveLogFile && WriteWholeAndClose(AnsiString(EndLine) + "\r\n", ignored);
        EndLogAtFailure(SaveErrorWhy(error, false), true, ended);
        return;
    }
    ++f->LiveLogRecordCount;
    (layout == 1 ? f->MeasDispLogLab : f->BinMeasLogLab)->SetCaption(number);
}

void EndLiveLog()
{
    TLCRForm* f = LCRForm;
    if (!OpenLiveLog())
        return;
    int error = 0;
    if (!WriteWholeAndClose(AnsiString(EndLine) + "\r\n", error)) {
        EndLogAtFailure(SaveErrorWhy(error, false), true, false);
        return;
    }
    const int layout = LogLayout();
    if (layout == 1)
        f->MeasDispLogLab->SetCaption(" OFF");
    else if (layout == 4)
        f->BinMeasLogLab->SetCaption(" OFF");
}

void StopLiveLog()
{
    TLCRForm* f = LCRForm;
    if (!f->LogRunning)
        return;
    f->LogRunning = 0;
    EndLiveLog();
    ShowSetupCaptionColors();
}

void ShowSetupCaptionColors()
{
    TLCRForm* f = LCRForm;
    TStaticText* labs[3] = {nullptr, nullptr, nullptr};
    if (f->PageId == 1) {
        labs[0] = f->MeasDispFuncLab;
        labs[1] = f->MeasDispFreqLab;
        labs[2] = f->MeasDispLevelLab;
    } else if (f->PageId == 4) {
        labs[0] = f->BinMeasFuncLab;
        labs[1] = f->BinMeasFreqLab;
        labs[2] = f->BinMeasLevelLab;
    } else {
        return;
    }
    constexpr TColor green = TColorOf(0x00FF00);
    constexpr TColor grey = TColorOf(0x808080);
    if (f->MeasFunction == 12) {
        labs[0]->Font()->SetColor(green);
        labs[1]->Font()->SetColor(grey);
        labs[2]->Font()->SetColor(grey);
        return;
    }
    for (TStaticText* l : labs)
        l->Font()->SetColor(f->LogRunning ? grey : green);
}
