// A cell format is locked unless it says otherwise: a protected sheet takes no write into its cells.
#include "platform/office/XlsxCellFormats_p.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool False(const AnsiString& V) { return V == "0" || V == "false"; }

// Whether an <xf> holds <protection locked="0"/>.
bool SaysUnlocked(const TXmlElement& Xf)
{
    const TXmlElement* p = Xf.Child("protection");
    return p && False(p->Attr("locked"));
}

} // namespace

namespace XlsxPackage {

TCellFormats ReadCellFormats(zip_t* Z, const TXmlElement& Rels, const AnsiString& FileName)
{
    AnsiString part = "xl/styles.xml";
    for (const TXmlElement& r : Rels.Children) {
        const AnsiString type = r.Attr("Type");
        if (type.size() >= 7 && type.compare(type.size() - 7, 7, "/styles") == 0)
            part = MemberPath(r.Attr("Target"));
    }
    std::string bytes;
    if (!ReadMember(Z, part, bytes, FileName))
        return {};
    TXmlElement styles;
    try {
        styles = ParseXml(bytes);
    } catch (const EXmlError&) {
        return {};
    }
    std::vector<const TXmlElement*> named;
    if (const TXmlElement* xfs = styles.Child("cellStyleXfs"))
        for (const TXmlElement& e : xfs->Children)
            if (e.Name == "xf")
                named.push_back(&e);
    TCellFormats formats;
    if (const TXmlElement* xfs = styles.Child("cellXfs"))
        for (const TXmlElement& e : xfs->Children)
            if (e.Name == "xf") {
                ++formats.Count;
                // The spreadsheet program reads the format's own protection whatever
                // applyProtection says; where that says the named style's applies instead, it must
                // say unlocked too.
                const size_t style = size_t(std::max(std::atoi(e.Attr("xfId").c_str()), 0));
                formats.Unlocked.push_back(
                    SaysUnlocked(e) &&
                    (!False(e.Attr("applyProtection")) || (style < named.size() && SaysUnlocked(*named[style]))));
            }
    return formats;
}

} // namespace XlsxPackage
