// Compound files written anew (version 3, 512-byte sectors), every stream in the root storage.
// The sectors follow in this order: the streams of MiniCutoff bytes or more, the mini stream,
// the mini FAT, the directory, the FAT, the DIFAT; each chain runs through sectors in a row.
#include <QChar>

#include <algorithm>
#include <numeric>

#include "platform/core/CodePages.h"
#include "platform/office/CompoundFile_p.h"

namespace CompoundFile {

namespace {

constexpr size_t Sector = 512, MiniSector = 64, EntrySize = 128, PerSector = Sector / 4, HeaderFats = 109;
constexpr size_t MaxNameUnits = 31;
constexpr uint64_t MaxStream = 0x80000000; // what a version 3 file's sizes may say

size_t Sectors(uint64_t Bytes, size_t Size) { return size_t((Bytes + Size - 1) / Size); }

// Sectors First.. in a row, Count of them, chained in Table.
void Run(std::vector<uint32_t>& Table, size_t First, size_t Count)
{
    for (size_t i = 0; i < Count; ++i)
        Table[First + i] = i + 1 < Count ? uint32_t(First + i + 1) : EndOfChain;
}

// A stream's name as the directory holds it (UTF-16 units, little-endian) and as the format
// compares names: the shorter first, then unit by unit, upper-cased.
struct TName {
    std::string Utf16;
    std::u16string Key;
};

TName NameOf(const AnsiString& Name)
{
    TName n{EncodeText(Name, TTextMark::Utf16LE), {}};
    for (size_t i = 0; i + 1 < n.Utf16.size(); i += 2) {
        const char32_t upper = QChar::toUpper(char32_t(Le16(n.Utf16, i)));
        n.Key.push_back(upper <= 0xFFFF ? char16_t(upper) : char16_t(Le16(n.Utf16, i)));
    }
    return n;
}

bool Before(const std::u16string& A, const std::u16string& B)
{
    return A.size() != B.size() ? A.size() < B.size() : A < B;
}

// The siblings Order[Lo, Hi) as a balanced tree, each node the middle one of its range; nodes
// on the level Red (the last one, when it is not full) are red, the others black, so that every
// path down holds as many black nodes. The entry number of the tree's root, NoEntry when empty.
uint32_t Tree(const std::vector<size_t>& Order, size_t Lo, size_t Hi, size_t Depth, size_t Red, std::string& Dir)
{
    if (Lo >= Hi)
        return NoEntry;
    const size_t mid = Lo + (Hi - Lo) / 2, at = (Order[mid] + 1) * EntrySize;
    Dir[at + 67] = char(Depth == Red ? 0 : 1);
    PutLe32(Dir, at + 68, Tree(Order, Lo, mid, Depth + 1, Red, Dir));
    PutLe32(Dir, at + 72, Tree(Order, mid + 1, Hi, Depth + 1, Red, Dir));
    return uint32_t(Order[mid] + 1);
}

// A directory entry: name, type, black, no links, Raw's CLSID, state bits and times, its chain.
void PutEntry(std::string& Dir, size_t Index, const std::string& Utf16, uint8_t Type, const std::string& Raw,
              uint32_t Start, uint32_t Size)
{
    const size_t at = Index * EntrySize;
    Dir.replace(at, Utf16.size(), Utf16);
    PutLe16(Dir, at + 64, uint32_t(Utf16.size() + 2));
    Dir[at + 66] = char(Type);
    Dir[at + 67] = 1;
    if (Raw.size() == EntrySize)
        Dir.replace(at + 80, 36, Raw, 80, 36);
    PutLe32(Dir, at + 116, Start);
    PutLe32(Dir, at + 120, Size);
}

} // namespace

bool Write(const TEntry& Root, const std::vector<TEntry>& Streams, std::string& File)
{
    const size_t count = Streams.size();
    std::vector<TName> names;
    for (const TEntry& s : Streams) {
        names.push_back(NameOf(s.Name));
        if (names.back().Key.empty() || names.back().Key.size() > MaxNameUnits || s.Bytes.size() > MaxStream)
            return false;
    }
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t A, size_t B) { return Before(names[A].Key, names[B].Key); });
    for (size_t i = 1; i < count; ++i)
        if (names[order[i - 1]].Key == names[order[i]].Key)
            return false;

    // Where each stream starts, in the file's sectors or in the mini stream's.
    std::vector<uint32_t> start(count, EndOfChain);
    size_t sectors = 0, minis = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t size = Streams[i].Bytes.size();
        if (size >= MiniCutoff) {
            start[i] = uint32_t(sectors);
            sectors += Sectors(size, Sector);
        } else if (size > 0) {
            start[i] = uint32_t(minis);
            minis += Sectors(size, MiniSector);
        }
    }
    const size_t miniStart = sectors, miniSectors = Sectors(minis * MiniSector, Sector);
    const size_t miniFatStart = miniStart + miniSectors, miniFats = Sectors(minis * 4, Sector);
    const size_t dirStart = miniFatStart + miniFats, dirSectors = Sectors((count + 1) * EntrySize, Sector);
    const size_t fatStart = dirStart + dirSectors;
    // The FAT counts its own sectors and those of the DIFAT that lists what the header cannot.
    size_t fats = 1, difats = 0;
    for (;; ++fats) {
        difats = fats > HeaderFats ? Sectors(fats - HeaderFats, PerSector - 1) : 0;
        if (fats * PerSector >= fatStart + fats + difats)
            break;
    }
    const size_t difatStart = fatStart + fats, total = difatStart + difats;

    std::vector<uint32_t> fat(fats * PerSector, FreeSector), miniFat(miniFats * PerSector, FreeSector);
    for (size_t i = 0; i < count; ++i) {
        const size_t size = Streams[i].Bytes.size();
        if (size >= MiniCutoff)
            Run(fat, start[i], Sectors(size, Sector));
        else if (size > 0)
            Run(miniFat, start[i], Sectors(size, MiniSector));
    }
    Run(fat, miniStart, miniSectors);
    Run(fat, miniFatStart, miniFats);
    Run(fat, dirStart, dirSectors);
    std::fill_n(fat.begin() + fatStart, fats, FatSector);
    std::fill_n(fat.begin() + difatStart, difats, DifatSector);

    std::string out((total + 1) * Sector, '\0');
    auto sectorAt = [](size_t S) { return (S + 1) * Sector; };
    for (size_t i = 0; i < count; ++i) {
        const std::string& bytes = Streams[i].Bytes;
        if (bytes.size() >= MiniCutoff)
            out.replace(sectorAt(start[i]), bytes.size(), bytes);
        else if (!bytes.empty())
            out.replace(sectorAt(miniStart) + start[i] * MiniSector, bytes.size(), bytes);
    }
    for (size_t i = 0; i < miniFat.size(); ++i)
        PutLe32(out, sectorAt(miniFatStart) + 4 * i, miniFat[i]);
    for (size_t i = 0; i < fat.size(); ++i)
        PutLe32(out, sectorAt(fatStart) + 4 * i, fat[i]);

    // The directory: unused entries are zeros that link nowhere.
    std::string dir(dirSectors * Sector, '\0');
    for (size_t at = 0; at < dir.size(); at += EntrySize)
        for (size_t link : {68, 72, 76})
            PutLe32(dir, at + link, NoEntry);
    PutEntry(dir, 0, EncodeText("Root Entry", TTextMark::Utf16LE), 5, Root.Raw,
             miniSectors ? uint32_t(miniStart) : EndOfChain, uint32_t(minis * MiniSector));
    for (size_t i = 0; i < count; ++i)
        PutEntry(dir, i + 1, names[i].Utf16, 2, Streams[i].Raw, start[i], uint32_t(Streams[i].Bytes.size()));
    size_t red = 0; // the first level that is not full
    while ((size_t(2) << red) - 1 <= count)
        ++red;
    PutLe32(dir, 76, Tree(order, 0, count, 0, red, dir));
    out.replace(sectorAt(dirStart), dir.size(), dir);

    // The header, with the first FAT sectors; the DIFAT sectors list the others and then the next.
    out.replace(0, Signature.size(), Signature);
    PutLe16(out, 0x18, 0x3E);
    PutLe16(out, 0x1A, 3);
    PutLe16(out, 0x1C, 0xFFFE);
    PutLe16(out, 0x1E, 9);
    PutLe16(out, 0x20, 6);
    PutLe32(out, 0x2C, uint32_t(fats));
    PutLe32(out, 0x30, uint32_t(dirStart));
    PutLe32(out, 0x38, MiniCutoff);
    PutLe32(out, 0x3C, miniFats ? uint32_t(miniFatStart) : EndOfChain);
    PutLe32(out, 0x40, uint32_t(miniFats));
    PutLe32(out, 0x44, difats ? uint32_t(difatStart) : EndOfChain);
    PutLe32(out, 0x48, uint32_t(difats));
    for (size_t i = 0; i < HeaderFats; ++i)
        PutLe32(out, 0x4C + 4 * i, i < fats ? uint32_t(fatStart + i) : FreeSector);
    for (size_t d = 0; d < difats; ++d) {
        const size_t at = sectorAt(difatStart + d);
        for (size_t i = 0; i + 1 < PerSector; ++i) {
            const size_t f = HeaderFats + d * (PerSector - 1) + i;
            PutLe32(out, at + 4 * i, f < fats ? uint32_t(fatStart + f) : FreeSector);
        }
        PutLe32(out, at + Sector - 4, d + 1 < difats ? uint32_t(difatStart + d + 1) : EndOfChain);
    }
    File = std::move(out);
    return true;
}

} // namespace CompoundFile
