// Sheet names as the spreadsheet programs take them: without regard to case, and only those
// they accept.
#include <QString>

#include <algorithm>

#include "platform/core/CodePages.h"
#include "platform/office/Spreadsheet.h"
#include "platform/office/XlsxPackage_p.h"
#include "platform/office/XmlCellText.h"

namespace {

QString Folded(const AnsiString& Name) { return QString::fromUtf8(Name.data(), qsizetype(Name.size())).toCaseFolded(); }

} // namespace

int SheetIndex(const std::vector<AnsiString>& Names, const AnsiString& Name)
{
    int exact = -1, folded = -1;
    const AnsiString name = WellFormedUtf8(Name);
    const QString key = Folded(name);
    for (size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name)
            exact = int(i);
        else if (Folded(Names[i]) == key)
            folded = int(i);
    }
    return exact >= 0 ? exact : folded;
}

int SheetIndex(const TWorkbook& Book, const AnsiString& Name)
{
    std::vector<AnsiString> names;
    for (const TSheet& s : Book.Sheets)
        names.push_back(s.Name);
    return SheetIndex(names, Name);
}

namespace XlsxPackage {

bool UsableSheetName(const AnsiString& Name)
{
    // The format counts a name's length in UTF-16 units, as the spreadsheet program does.
    const size_t units = Utf16Length(Name);
    return units >= 1 && units <= 31 && Name.find_first_of("[]:*?/\\") == AnsiString::npos && Name.front() != '\'' &&
           Name.back() != '\'' && XmlCarries(Name);
}

AnsiString TUniqueNames::Add(const AnsiString& Name)
{
    const std::string key = Folded(Name).toStdString();
    AnsiString name = Name;
    // Names are only added: the first number free for a name lies past the last one it took.
    int& n = FNext[key];
    if (FTaken.count(key))
        for (n = std::max(n, 2);; ++n) {
            name = Name + std::to_string(n);
            if (!FTaken.count(Folded(name).toStdString()))
                break;
        }
    FTaken.insert(Folded(name).toStdString());
    return name;
}

} // namespace XlsxPackage
