// A workbook file (zipped XML or the binary format) read into the grid; the first byte
// picks the extension.
#include <memory>

#include "tests/fuzz/FuzzGrid.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/platform/office/XlsxFixture.h"

// The grid saved as a workbook; and that workbook with a part nested a million elements deep,
// or with entities nested within each other, as hostile files nest them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return Fuzz::WriteSeedsIfAsked([] {
        Fuzz::EnsureApplication();
        const std::string book = Fuzz::ScratchPath("seed.xlsx");
        Fuzz::SampleGrid()->SaveToXLS(book);
        Fuzz::Seed("xlsx", std::string(1, '\0') + Fuzz::FileBytes(book));
        const struct {
            const char *seed, *part;
            bool entities;
        } deep[] = {{"deep-workbook", "xl/workbook.xml", false},
                    {"deep-rels", "xl/_rels/workbook.xml.rels", false},
                    {"deep-styles", "xl/styles.xml", false},
                    {"entities", "xl/workbook.xml", true}};
        for (const auto& d : deep) {
            const std::string part = Member(book, d.part);
            const std::string xml = d.entities ? WithNestedEntities(part, 30000) : WithNestedElements(part, 1000000);
            const std::string copy = Fuzz::ScratchPath("deep.xlsx");
            std::filesystem::copy_file(book, copy, std::filesystem::copy_options::overwrite_existing);
            ReplaceMember(copy, d.part, xml);
            Fuzz::Seed(d.seed, std::string(1, '\0') + Fuzz::FileBytes(copy));
            std::remove(copy.c_str());
        }
        std::remove(book.c_str());
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size)
{
    TRavArodozIdad* grid = &Fuzz::TargetGrid();
    if (Size < 1)
        return 0;
    try {
        grid->LoadFromXLS(Fuzz::AsFile(Data + 1, Size - 1, Data[0] % 2 ? ".xls" : ".xlsx"));
    } catch (const Exception&) {
    }
    grid->SetRowCount(2);
    grid->SetColCount(2);
    return 0;
}
