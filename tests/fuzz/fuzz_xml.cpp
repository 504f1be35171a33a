// The XML reader the workbook reader builds on.
#include "platform/office/XmlReader.h"
#include "tests/fuzz/FuzzGrid.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/platform/office/XlsxFixture.h"

// The grid's XML file; elements nested deep and entities nested within each other, as hostile
// files nest them (below the 1 MB libFuzzer takes of a seed).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return Fuzz::WriteSeedsIfAsked([] {
        Fuzz::EnsureApplication();
        TStringList fields;
        fields.Add("First");
        fields.Add("Second");
        const std::string xml = Fuzz::ScratchPath("seed.xml");
        Fuzz::SampleGrid()->SaveToXML(xml, "List", "Record", &fields);
        Fuzz::Seed("grid", Fuzz::FileBytes(xml));
        std::remove(xml.c_str());
        Fuzz::Seed("deep", WithNestedElements("<?xml version=\"1.0\"?><a></a>", 100000));
        Fuzz::Seed("entities", WithNestedEntities("<?xml version=\"1.0\"?><a></a>", 30000));
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size)
{
    try {
        const TXmlElement root = ParseXml(Fuzz::Bytes(Data, Size));
        (void)root.Attr("r");
    } catch (const Exception&) {
    }
    return 0;
}
