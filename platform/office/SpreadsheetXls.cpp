// Legacy .xls workbooks, read through the FreeXL library.
#include <freexl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/office/CompoundFile_p.h"
#include "platform/office/Spreadsheet.h"

namespace {

struct TXlsCloser {
    void operator()(const void* h) const { freexl_close(h); }
};

AnsiString Fail(const AnsiString& FileName, const AnsiString& Why)
{
    return "Cannot read workbook " + FileName + ": " + Why;
}

// What the library's failure code says went wrong.
AnsiString Fault(int Code)
{
    switch (Code) {
    case FREEXL_FILE_NOT_FOUND: return "file not found";
    case FREEXL_INSUFFICIENT_MEMORY: return "out of memory";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "not a spreadsheet file";
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX: return "its table of texts cannot be read";
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return "a text in a character set that cannot be read";
    default: return "damaged file (reader error " + std::to_string(Code) + ")";
    }
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" as days since 30 Dec 1899.
bool XlsDate(int Type, const char* Text, double& Value)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    TDateTime date = 0, time = 0;
    if (Type == FREEXL_CELL_TIME) {
        if (std::sscanf(Text, "%d:%d:%d", &h, &mi, &s) != 3)
            return false;
    } else if (Type == FREEXL_CELL_DATE) {
        if (std::sscanf(Text, "%d-%d-%d", &y, &mo, &d) != 3)
            return false;
    } else if (std::sscanf(Text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return false;
    if (Type != FREEXL_CELL_TIME && !TryEncodeDate(Word(y), Word(mo), Word(d), date))
        return false;
    if (!TryEncodeTime(Word(h), Word(mi), Word(s), 0, time))
        return false;
    Value = date + time;
    return true;
}

// The sheet the workbook keeps active, as an index into the Count sheets the library lists;
// 0 when that cannot be told. The reader library does not report it: the workbook's window
// record holds it, as an index into all its sheets, charts among them.
unsigned short ActiveSheetOf(const AnsiString& FileName, unsigned Count)
{
    using CompoundFile::Le16;
    std::string s;
    if (!CompoundFile::ReadStream(FileName, "Workbook", s) && !CompoundFile::ReadStream(FileName, "Book", s))
        return 0;
    std::vector<bool> worksheet; // of each sheet record, in order
    long active = -1;
    // The records of the workbook part, from its beginning-of-file record to its end-of-file one.
    for (size_t at = 0; at + 4 <= s.size();) {
        const uint32_t type = Le16(s, at), size = Le16(s, at + 2);
        const size_t data = at + 4;
        if ((at == 0 && type != 0x0809) || data + size > s.size() || type == 0x000A)
            break;
        if (type == 0x002F)
            return 0; // encrypted: the records after this one cannot be read
        if (type == 0x0085 && size >= 6)
            worksheet.push_back(s[data + 5] == 0);
        else if (type == 0x003D && size >= 12 && active < 0)
            active = long(Le16(s, data + 10));
        at = data + size;
    }
    // A chart left active has no cells to load.
    if (active < 0 || size_t(active) >= worksheet.size() || !worksheet[size_t(active)])
        return 0;
    if (worksheet.size() == Count)
        return static_cast<unsigned short>(active);
    // Where the library lists the worksheets only, the active one is counted among them.
    if (std::count(worksheet.begin(), worksheet.end(), true) != long(Count))
        return 0;
    return static_cast<unsigned short>(std::count(worksheet.begin(), worksheet.begin() + active, true));
}

} // namespace

TWorkbook ReadXls(const AnsiString& FileName)
{
    const void* raw = nullptr;
    const int rc = freexl_open(FileName.c_str(), &raw);
    std::unique_ptr<const void, TXlsCloser> h(raw);
    if (rc != FREEXL_OK)
        throw ESpreadsheetError(Fail(FileName, Fault(rc)));
    // The library gives up on some files, such as those with a cell text of more than about
    // 16,400 characters, by reporting success without a workbook.
    if (!raw)
        throw ESpreadsheetError(
            Fail(FileName, "the .xls reader gave up on the file (it does so on a cell text of more than about "
                           "16,400 characters)"));
    unsigned int count = 0;
    if (const int info = freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count); info != FREEXL_OK)
        throw ESpreadsheetError(Fail(FileName, Fault(info)));
    if (count == 0)
        throw ESpreadsheetError(Fail(FileName, "the workbook has no sheets"));
    TWorkbook book;
    for (unsigned short i = 0; i < count; ++i) {
        TSheet sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(raw, i, &name) == FREEXL_OK && name)
            sheet.Name = name;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_select_active_worksheet(raw, i) != FREEXL_OK ||
            freexl_worksheet_dimensions(raw, &rows, &cols) != FREEXL_OK)
            throw ESpreadsheetError(Fail(FileName, "damaged sheet " + sheet.Name));
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(raw, r, c, &v) != FREEXL_OK)
                    throw ESpreadsheetError(Fail(FileName, "damaged sheet " + sheet.Name));
                TSheetCell cell;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.Kind = TSheetCell::ckNumber;
                    cell.Number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.Kind = TSheetCell::ckNumber;
                    cell.Number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT: cell.Text = v.value.text_value ? v.value.text_value : ""; break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (v.value.text_value && XlsDate(v.type, v.value.text_value, cell.Number))
                        cell.Kind = TSheetCell::ckDate;
                    else
                        cell.Text = v.value.text_value ? v.value.text_value : "";
                    break;
                default: continue;
                }
                sheet.Cells[{int(r) + 1, int(c) + 1}] = std::move(cell);
            }
        book.Sheets.push_back(std::move(sheet));
    }
    book.ActiveSheet = ActiveSheetOf(FileName, count);
    return book;
}
