#pragma once
// Legacy .xls workbooks written record by record, as another program may write them (formula
// cells with their saved values, texts cut by CONTINUE records) or as a damaged file holds
// them, in a compound file of 512- or 4096-byte sectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/office/Spreadsheet.h"

namespace XlsFixture {

inline std::string U16(uint32_t V) { return {char(V & 0xFF), char(V >> 8 & 0xFF)}; }
inline std::string U32(uint32_t V) { return U16(V & 0xFFFF) + U16(V >> 16); }
inline std::string F64(double V)
{
    std::string b(8, '\0');
    std::memcpy(b.data(), &V, 8);
    return b;
}
inline std::string Record(uint16_t Type, const std::string& Data) { return U16(Type) + U16(uint32_t(Data.size())) + Data; }
// A text as cell records hold it: 16-bit length, flags, characters (8-bit ones here).
inline std::string Text(const std::string& Latin1) { return U16(uint32_t(Latin1.size())) + '\0' + Latin1; }
inline std::string Cell(uint16_t Type, int Row, int Col, int Xf, const std::string& Rest)
{
    return Record(Type, U16(uint32_t(Row)) + U16(uint32_t(Col)) + U16(uint32_t(Xf)) + Rest);
}
// A formula cell (the formula itself, "=1", does not matter) with its saved value.
inline std::string Formula(int Row, int Col, int Xf, const std::string& Value)
{
    return Cell(0x0006, Row, Col, Xf, Value + U16(0) + U32(0) + U16(3) + std::string("\x1E\x01\x00", 3));
}
// The saved values of a formula: a number, or a kind (0 text, 1 Boolean, 2 error) and its byte.
inline std::string Result(int Kind, int Byte) { return U16(uint32_t(Kind)) + U16(uint32_t(Byte)) + U16(0) + U16(0xFFFF); }

struct TSheetRecords {
    std::string Name;
    std::string Records; // between the sheet's first and end records
};

// A workbook stream: the workbook part (Globals holds its extra records: formats, the
// shared strings, a date mode) with 16 style formats and then one cell format per entry of
// Formats (format ids), and the sheets; padded past 4096 bytes so that it lies in sectors
// of its own. A BIFF5 one (Version 0x0500) names its sheets without a flags byte.
inline std::string Workbook(const std::vector<TSheetRecords>& Sheets, const std::string& Globals = "",
                            const std::vector<int>& Formats = {}, uint32_t Version = 0x0600)
{
    std::string head = Record(0x0809, U16(Version) + U16(0x0005) + U32(0) + U32(0)) + Globals;
    auto xf = [](int Id) { return Record(0x00E0, U16(0) + U16(uint32_t(Id)) + std::string(16, '\0')); };
    for (int i = 0; i < 16; ++i)
        head += xf(0);
    for (int id : Formats)
        head += xf(id);
    auto name = [&](const std::string& Name) {
        return char(Name.size()) + (Version == 0x0500 ? "" : std::string(1, '\0')) + Name;
    };
    // Each sheet record holds the offset of its sheet, known once the part is laid out.
    size_t part = head.size() + Record(0x000A, "").size();
    for (const TSheetRecords& s : Sheets)
        part += Record(0x0085, U32(0) + U16(0) + name(s.Name)).size();
    std::string sheets, list;
    for (const TSheetRecords& s : Sheets) {
        list += Record(0x0085, U32(uint32_t(part + sheets.size())) + U16(0) + name(s.Name));
        sheets += Record(0x0809, U16(Version) + U16(0x0010) + U32(0) + U32(0)) + s.Records + Record(0x000A, "");
    }
    std::string out = head + list + Record(0x000A, "") + sheets;
    if (out.size() < 4200)
        out.resize(4200, '\0');
    return out;
}

// A compound file of sectors of 1 << Shift bytes (9 or 12) whose root holds the stream
// Name (at least 4096 bytes): the header, the FAT, the directory, the stream.
inline std::string CompoundFile(const std::string& Stream, int Shift = 9, const std::string& Name = "Workbook")
{
    const size_t sector = size_t(1) << Shift, perFat = sector / 4;
    const size_t data = (Stream.size() + sector - 1) / sector;
    size_t fats = 1;
    while (fats * perFat < fats + 1 + data)
        ++fats;
    std::string h = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(16, '\0') + U16(0x3E) +
        U16(Shift == 12 ? 4 : 3) + U16(0xFFFE) + U16(uint32_t(Shift)) + U16(6) + std::string(6, '\0') + U32(0) +
        U32(uint32_t(fats)) + U32(uint32_t(fats)) + U32(0) + U32(4096) + U32(0xFFFFFFFE) + U32(0) +
        U32(0xFFFFFFFE) + U32(0);
    for (size_t i = 0; i < 109; ++i)
        h += U32(i < fats ? uint32_t(i) : 0xFFFFFFFF);
    h.resize(sector, '\0');
    std::string fat;
    for (size_t i = 0; i < fats; ++i)
        fat += U32(0xFFFFFFFD);
    fat += U32(0xFFFFFFFE); // the directory
    for (size_t i = 0; i < data; ++i)
        fat += U32(i + 1 < data ? uint32_t(fats + 2 + i) : 0xFFFFFFFE);
    fat.resize(fats * sector, '\xFF');
    auto entry = [](const std::string& Name, int Type, uint32_t Child, uint32_t Start, uint32_t Size) {
        std::string e;
        for (char c : Name)
            e += U16(uint8_t(c));
        e.resize(64, '\0');
        e += U16(uint32_t(2 * Name.size() + 2)) + char(Type) + char(1) + U32(0xFFFFFFFF) + U32(0xFFFFFFFF) +
            U32(Child) + std::string(36, '\0') + U32(Start) + U32(Size) + U32(0);
        return e;
    };
    std::string dir = entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) +
        entry(Name, 2, 0xFFFFFFFF, uint32_t(fats + 1), uint32_t(Stream.size()));
    dir.resize(sector, '\0');
    std::string body = Stream;
    body.resize(data * sector, '\0');
    return h + fat + dir + body;
}

// A cell a sheet must hold: its 1-based place, kind, text and number.
struct TExpected {
    int row, col;
    TSheetCell::TKind kind;
    const char* text;
    double number;
};

inline void ExpectCells(const TSheet& S, const std::vector<TExpected>& Cases)
{
    for (const auto& k : Cases) {
        ASSERT_EQ(S.Cells.count({k.row, k.col}), 1u) << k.row << "," << k.col;
        const TSheetCell& c = S.Cells.at({k.row, k.col});
        EXPECT_EQ(c.Kind, k.kind) << k.row << "," << k.col;
        EXPECT_EQ(c.Text, k.text) << k.row << "," << k.col;
        EXPECT_NEAR(c.Number, k.number, 1e-9) << k.row << "," << k.col;
    }
}

} // namespace XlsFixture
