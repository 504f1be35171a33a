// .xlsx workbooks written through libxlsxwriter, into a temporary file that
// replaces the target only when the whole workbook was written.
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>

#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/TempFolder.h"
#include "platform/office/Spreadsheet.h"
#include "platform/office/XlsxPackage_p.h"

namespace XlsxPackage {

AnsiString WriteFailure(const AnsiString& FileName, const AnsiString& Why)
{
    return "Cannot write file " + FileName + ": " + Why;
}

AnsiString TooLong(int Row, int Col)
{
    return "cell " + CellName(Row, Col) + ": the text is longer than 32,767 characters";
}

AnsiString ProtectedCell(const AnsiString& Sheet, int Row, int Col)
{
    return "sheet " + Sheet + " is protected: cell " + CellName(Row, Col) + " cannot be written";
}

AnsiString ReplaceFailure(const AnsiString& FileName, const TSafeSave& Save)
{
    return WriteFailure(FileName, Save.Why());
}

TWorkbookReplace::TWorkbookReplace(const AnsiString& FileName, const TFileLook& First)
    : FFileName(FileName), FSave(FileName, First)
{
    if (!FSave.IsOpen())
        throw ESpreadsheetError(ReplaceFailure(FileName, FSave));
}

void TWorkbookReplace::Write(std::string_view Bytes)
{
    if (!FSave.Write(Bytes))
        throw ESpreadsheetError(ReplaceFailure(FFileName, FSave));
}

void TWorkbookReplace::Commit()
{
    if (!FSave.Commit())
        throw ESpreadsheetError(ReplaceFailure(FFileName, FSave));
}

} // namespace XlsxPackage

namespace {

constexpr auto Fail = XlsxPackage::WriteFailure;

constexpr double Largest16Digits = 1.797693134862315e308;

// Why the package the library wrote into File is not whole ("" when it is). The library writes
// each part into a temporary file first and does not see that file's failed writes: a part cut
// short there is found here, and the temporary folder tried for the room the parts took.
AnsiString NotWhole(const AnsiString& File, const AnsiString& Temp)
{
    int err = 0;
    XlsxPackage::TZip z(zip_open(File.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    AnsiString damaged = "the archive's directory";
    try {
        if (z)
            damaged = XlsxPackage::WhatIsDamaged(z.get());
    } catch (const std::bad_alloc&) {
        return "out of memory"; // reading it back, not its parts, ran out
    }
    if (damaged.empty())
        return AnsiString();
    size_t room = size_t(1) << 20;
    for (zip_int64_t i = 0, n = z ? zip_get_num_entries(z.get(), 0) : 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            room += size_t(st.size);
    }
    const AnsiString why = TempFileWhy(Temp, room);
    return !why.empty() ? why : damaged + " was cut short in the temporary folder " + Temp;
}

} // namespace

void WriteXlsx(const AnsiString& FileName, const TWorkbook& Book)
{
    XlsxPackage::WriteNewWorkbook(FileName, Book, LookAt(FileName));
}

void XlsxPackage::WriteNewWorkbook(const AnsiString& FileName, const TWorkbook& Book, const TFileLook& First)
{
    if (Book.Sheets.empty())
        throw ESpreadsheetError(Fail(FileName, "the workbook has no sheets"));
    // The writer prints the numbers with printf, which writes a comma under a comma locale.
    const TPointNumbersScope pointNumbers;
    XlsxPackage::TWorkbookReplace replace(FileName, First);
    // The library's own temporary files go where the save looks for room, not wherever it finds some.
    std::string temp = TempFolder();
    if (const AnsiString why = TempFileWhy(temp, 0); !why.empty())
        throw ESpreadsheetError(Fail(FileName, why));
    lxw_workbook_options options{};
    options.tmpdir = temp.data();
    // The library writes the workbook straight into the save's own file, by a name of it.
    lxw_workbook* wb = workbook_new_opt(replace.OwnFileName().c_str(), &options);
    if (!wb)
        throw ESpreadsheetError(Fail(FileName, "out of memory"));
    AnsiString failure;
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy-mm-dd hh:mm:ss");
    lxw_format* dayFormat = workbook_add_format(wb);
    format_set_num_format(dayFormat, "yyyy-mm-dd");
    lxw_format* elapsedFormat = workbook_add_format(wb);
    format_set_num_format(elapsedFormat, "[h]:mm:ss");
    for (size_t i = 0; i < Book.Sheets.size() && failure.empty(); ++i) {
        const TSheet& s = Book.Sheets[i];
        // The writer puts the name into XML as it stands.
        const AnsiString name = WellFormedUtf8(s.Name);
        // The library counts a name's characters, not the format's UTF-16 units.
        if (!XlsxPackage::UsableSheetName(name) || workbook_validate_sheet_name(wb, name.c_str()) != LXW_NO_ERROR) {
            failure = "the sheet name \"" + name + "\" cannot be used";
            break;
        }
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
        if (!ws) {
            failure = "the sheet name \"" + name + "\" cannot be used";
            break;
        }
        if (int(i) == Book.ActiveSheet)
            worksheet_activate(ws);
        for (const auto& [at, kept] : s.Cells) {
            TSheetCell cell = XlsxPackage::WritableCell(kept);
            // The writer prints 16 digits, and the largest double so printed lies beyond the range
            // of doubles: a reader would take it for infinity.
            cell.Number = std::clamp(cell.Number, -Largest16Digits, Largest16Digits);
            const lxw_row_t r = lxw_row_t(at.first - 1);
            const lxw_col_t c = lxw_col_t(at.second - 1);
            lxw_error e = LXW_NO_ERROR;
            switch (cell.Kind) {
            case TSheetCell::ckNumber: e = worksheet_write_number(ws, r, c, cell.Number, nullptr); break;
            case TSheetCell::ckDate:
                e = worksheet_write_number(ws, r, c, cell.Number,
                                           cell.Number == std::floor(cell.Number) ? dayFormat : dateFormat);
                break;
            case TSheetCell::ckElapsed: e = worksheet_write_number(ws, r, c, cell.Number, elapsedFormat); break;
            case TSheetCell::ckBool: e = worksheet_write_boolean(ws, r, c, cell.Number != 0, nullptr); break;
            case TSheetCell::ckText:
            case TSheetCell::ckError:
                if (XlsxPackage::Utf16Length(cell.Text) > XlsxPackage::MaxTextLength) {
                    failure = XlsxPackage::TooLong(at.first, at.second);
                    break;
                }
                // The writer takes a C string (a NUL would end the text) and passes U+FFFE and
                // U+FFFF as they are: every character XML cannot carry is escaped here, and CR,
                // which the writer would escape itself (after the "_" before it was looked at).
                e = worksheet_write_string(
                    ws, r, c, XlsxPackage::EscapeText(cell.Text, XlsxPackage::TEscapeControls::ForbiddenAndCr).c_str(),
                    nullptr);
                break;
            }
            if (!failure.empty())
                break;
            if (e != LXW_NO_ERROR) {
                failure = "cell " + CellName(at.first, at.second) + ": " + lxw_strerror(e);
                break;
            }
        }
    }
    errno = 0;
    const lxw_error closed = workbook_close(wb); // writes the file and frees the workbook
    // A file the library could not write says why in the system's error number (a full disk).
    const int error = errno;
    if (failure.empty() && closed == LXW_ERROR_CREATING_TMPFILE)
        failure = TempFileWhy(temp, 0);
    if (failure.empty() && closed != LXW_NO_ERROR)
        failure = closed == LXW_ERROR_ZIP_FILE_OPERATION && error != 0 ? SaveErrorWhy(error, false)
                                                                        : AnsiString(lxw_strerror(closed));
    if (failure.empty())
        failure = NotWhole(replace.OwnFileName(), temp);
    if (!failure.empty())
        throw ESpreadsheetError(Fail(FileName, failure));
    replace.Commit();
}
