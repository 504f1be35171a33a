#include "platform/forms/PdfSave_p.h"

#include <QIODevice>
#include <QPdfWriter>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "platform/core/Exceptions.h"
#include "platform/core/SafeSave.h"
#include "platform/core/TempFolder.h"
#include "platform/graphics/QtGraphics_p.h"

using namespace zvqt;

namespace {

constexpr std::string_view kTrailer = "%%EOF";

// Qt's writer hands its bytes to the save, whose failures (a full disk) it would not report.
class TSaveDevice : public QIODevice {
public:
    explicit TSaveDevice(TSafeSave& Save) : FSave(Save) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    // Whether the last bytes written are the document's trailer (and a line's end after it).
    bool EndsWithTrailer() const
    {
        std::string_view tail = FTail;
        while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r'))
            tail.remove_suffix(1);
        return tail.size() >= kTrailer.size() && tail.substr(tail.size() - kTrailer.size()) == kTrailer;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* Data, qint64 Size) override
    {
        if (!FSave.Write(std::string_view(Data, size_t(Size))))
            return -1;
        FTail.append(Data, size_t(Size));
        if (FTail.size() > 16)
            FTail.erase(0, FTail.size() - 16);
        return Size;
    }

private:
    TSafeSave& FSave;
    std::string FTail;
};

// A new file of our own in the temporary folder, "<Title>-XXXXXX.pdf": a fixed name there
// could be another's file or a link planted to one.
AnsiString FreshTemporaryPdf(const AnsiString& Title)
{
    const AnsiString folder = TempFolder();
    AnsiString title = Title.empty() ? AnsiString("document") : Title;
    std::replace(title.begin(), title.end(), '/', '_'); // a name in that folder, not below it
    const AnsiString pattern = folder + "/" + title + "-XXXXXX.pdf";
    std::string name = pattern;
    const int file = ::mkstemps(name.data(), 4);
    if (file < 0)
        throw EPrinter("Cannot write file " + pattern + ": " + TempFolderWhy(errno, true, folder));
    ::close(file);
    return name;
}

// The new file of its own goes with the save unless the document took its place.
struct TFreshFile {
    AnsiString Name;
    ~TFreshFile()
    {
        if (!Name.empty())
            ::unlink(Name.c_str());
    }
};

} // namespace

struct TPdfSave::Impl {
    TFreshFile Fresh;
    AnsiString FileName;
    TSafeSave Save;
    TSaveDevice Device{Save};
    QPdfWriter Writer{&Device};
    Impl(const AnsiString& Name, const AnsiString& Title)
        : Fresh{Name.empty() ? FreshTemporaryPdf(Title) : AnsiString()},
          FileName(Name.empty() ? Fresh.Name : Name), Save(FileName)
    {
    }
};

TPdfSave::TPdfSave(const AnsiString& FileName, const AnsiString& Title, const QPageLayout& Layout, int Dpi)
    : FImpl(std::make_unique<Impl>(FileName, Title))
{
    if (!FImpl->Save.IsOpen())
        throw EPrinter("Cannot write file " + FImpl->FileName + ": " + FImpl->Save.Why());
    QPdfWriter& w = FImpl->Writer;
    w.setResolution(Dpi);
    w.setPageLayout(Layout);
    w.setTitle(ToQString(Title));
}

TPdfSave::~TPdfSave() = default;

const AnsiString& TPdfSave::FileName() const { return FImpl->FileName; }

QPdfWriter* TPdfSave::Writer() const { return &FImpl->Writer; }

void TPdfSave::Commit(bool Ended)
{
    TSafeSave& save = FImpl->Save;
    // A document Qt did not finish is not put in the file's place, whatever the disk said.
    if (Ended && FImpl->Device.EndsWithTrailer() && save.Commit()) {
        FImpl->Fresh.Name.clear(); // the document is in it now
        return;
    }
    const AnsiString why = !save.Why().empty() ? save.Why() : AnsiString("the document was not made whole");
    save.Abandon();
    throw EPrinter("Cannot write file " + FImpl->FileName + ": " + why);
}
