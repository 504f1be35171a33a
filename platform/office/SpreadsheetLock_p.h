#pragma once
// One save into a workbook at a time, and none into a workbook the spreadsheet program has open.
#include "platform/core/Types.h"

class TWorkbookLock {
public:
    // Refuses (ESpreadsheetError naming FileName) a workbook with the spreadsheet program's lock
    // file beside it, saying who holds it, and one another save holds, in this program or another.
    explicit TWorkbookLock(const AnsiString& FileName);
    ~TWorkbookLock();
    TWorkbookLock(const TWorkbookLock&) = delete;
    TWorkbookLock& operator=(const TWorkbookLock&) = delete;

private:
    AnsiString FPath;
    int FFile = -1;
};
