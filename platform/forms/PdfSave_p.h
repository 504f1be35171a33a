#pragma once
// A PDF document written as every save is: Qt's PDF writer puts it into a TSafeSave of the
// file, which takes the file's place only once the document was handed over whole (its
// "%%EOF" trailer last) and reached the disk. Else the file stays as it was and EPrinter
// "Cannot write file NAME: REASON" says why. Every PDF the program prints to a file is written
// here.
#include <memory>

#include <QPageLayout>

#include "platform/core/Types.h"

class QPdfWriter;

class TPdfSave {
public:
    // With no FileName, a new file of its own in the temporary folder (TempFolder()),
    // "<Title>-XXXXXX.pdf". Raises EPrinter when the save cannot begin (a folder that may not be
    // written, ...).
    TPdfSave(const AnsiString& FileName, const AnsiString& Title, const QPageLayout& Layout, int Dpi);
    // Uncommitted, the document is given up and the file stays (a new file of its own goes).
    ~TPdfSave();
    TPdfSave(const TPdfSave&) = delete;
    TPdfSave& operator=(const TPdfSave&) = delete;

    // The file written.
    const AnsiString& FileName() const;
    // The device a QPainter draws the pages on.
    QPdfWriter* Writer() const;
    // After QPainter::end(), whose result is Ended: the document replaces the file, or EPrinter.
    void Commit(bool Ended);

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};
