#pragma once
// A PDF document written as every save is: Qt's PDF writer puts it into a TSafeSave of the
// file, which takes the file's place only once the document was handed over whole (its
// "%%EOF" trailer last) and reached the disk. Else the file stays as it was and EPrinter
// "Cannot write file NAME: REASON" says why.
#include <memory>

#include <QPageLayout>

#include "platform/core/Types.h"

class QPdfWriter;

class TPdfSave {
public:
    // Raises EPrinter when the save cannot begin (a folder that may not be written, ...).
    TPdfSave(const AnsiString& FileName, const AnsiString& Title, const QPageLayout& Layout, int Dpi);
    // Uncommitted, the document is given up and the file stays.
    ~TPdfSave();
    TPdfSave(const TPdfSave&) = delete;
    TPdfSave& operator=(const TPdfSave&) = delete;

    // The device a QPainter draws the pages on.
    QPdfWriter* Writer() const;
    // After QPainter::end(), whose result is Ended: the document replaces the file, or EPrinter.
    void Commit(bool Ended);

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};
