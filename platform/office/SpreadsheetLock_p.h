#pragma once
// One save into a workbook at a time, and none into a workbook the spreadsheet program has open.
#include "platform/core/Types.h"

class TWorkbookLock {
public:
    // Refuses (ESpreadsheetError naming FileName) a workbook with the spreadsheet program's lock
    // file beside it (beside the workbook a link names, and beside the link), saying who holds
    // it: one that names this user on this machine while no program of this user has the
    // workbook open is said to be left over, with the path of the file to remove. Also refuses
    // one another save holds, in this program or another, through whichever name, and one whose
    // lock file's name is taken by something this program did not make (named, never removed).
    explicit TWorkbookLock(const AnsiString& FileName);
    ~TWorkbookLock();
    TWorkbookLock(const TWorkbookLock&) = delete;
    TWorkbookLock& operator=(const TWorkbookLock&) = delete;

private:
    void Release();

    AnsiString FPath;
    int FFile = -1;
};
