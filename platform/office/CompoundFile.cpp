// Compound files read from their sector tables: a header, the allocation table (FAT), the
// directory, and the mini stream that holds the small streams in mini sectors.
#include "platform/office/CompoundFile_p.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

namespace CompoundFile {

namespace {

constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t FreeSector = 0xFFFFFFFF;
constexpr uint32_t LastRegular = 0xFFFFFFFA;

class TReader {
public:
    explicit TReader(std::string File) : FFile(std::move(File)) {}

    TRead Open()
    {
        if (FFile.size() < 8 || FFile.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            return rdNoCompoundFile;
        if (FFile.size() < 512)
            return rdDamaged;
        const uint32_t shift = Le16(FFile, 0x1E), miniShift = Le16(FFile, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return rdDamaged;
        FSector = size_t(1) << shift;
        FMiniCutoff = Le32(FFile, 0x38);
        // The sectors of the FAT: 109 in the header, the rest in the chain of DIFAT sectors.
        // Each is a sector of the file, named once, so the FAT is never larger than the file.
        std::vector<uint32_t> fatSectors;
        const uint32_t fatCount = Le32(FFile, 0x2C);
        if (fatCount > SectorCount())
            return rdDamaged;
        for (size_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(Le32(FFile, 0x4C + 4 * i));
        std::vector<bool> seen(SectorCount());
        for (uint32_t difat = Le32(FFile, 0x44); difat <= LastRegular && fatSectors.size() < fatCount;) {
            if (difat >= seen.size() || seen[difat])
                return rdDamaged;
            seen[difat] = true;
            const size_t at = Offset(difat);
            if (at + FSector > FFile.size())
                return rdDamaged;
            for (size_t i = 0; i + 1 < FSector / 4 && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(Le32(FFile, at + 4 * i));
            difat = Le32(FFile, at + FSector - 4);
        }
        seen.assign(seen.size(), false);
        for (uint32_t s : fatSectors) {
            if (s >= seen.size() || seen[s] || Offset(s) + FSector > FFile.size())
                return rdDamaged;
            seen[s] = true;
            for (size_t i = 0; i < FSector / 4; ++i)
                FFat.push_back(Le32(FFile, Offset(s) + 4 * i));
        }
        if (!Chain(FFat, Le32(FFile, 0x30), FSector, [&](uint32_t s) { return Offset(s); }, FDirectory) ||
            FDirectory.size() < 128)
            return rdDamaged;
        // The root entry holds the mini stream; the mini FAT has a chain of its own.
        std::string miniFat;
        if (Le32(FFile, 0x3C) <= LastRegular &&
            !Chain(FFat, Le32(FFile, 0x3C), FSector, [&](uint32_t s) { return Offset(s); }, miniFat))
            return rdDamaged;
        for (size_t i = 0; i + 4 <= miniFat.size(); i += 4)
            FMiniFat.push_back(Le32(miniFat, i));
        return Chain(FFat, Le32(FDirectory, 116), FSector, [&](uint32_t s) { return Offset(s); }, FMini) ? rdRead
                                                                                                        : rdDamaged;
    }

    TRead Stream(const char* Name, std::string& Bytes)
    {
        for (size_t e = 0; e + 128 <= FDirectory.size(); e += 128) {
            if (uint8_t(FDirectory[e + 66]) != 2 || !NameIs(e, Name))
                continue;
            const uint32_t start = Le32(FDirectory, e + 116);
            const size_t size = Le32(FDirectory, e + 120);
            bool ok = false;
            if (size < FMiniCutoff)
                ok = Chain(FMiniFat, start, 64, [](uint32_t s) { return size_t(s) * 64; }, Bytes, &FMini);
            else
                ok = Chain(FFat, start, FSector, [&](uint32_t s) { return Offset(s); }, Bytes);
            if (!ok || Bytes.size() < size)
                return rdDamaged;
            Bytes.resize(size);
            return rdRead;
        }
        return rdNoStream;
    }

    // Header and sectors up to the last one in use.
    uint64_t Used() const
    {
        size_t last = FFat.size();
        while (last > 0 && FFat[last - 1] == FreeSector)
            --last;
        return uint64_t(last + 1) * FSector;
    }

private:
    size_t Offset(uint32_t Sector) const { return (size_t(Sector) + 1) * FSector; }
    size_t SectorCount() const { return FFile.size() / FSector + 1; }

    // The sectors of a chain from Start, joined; false on a chain that leaves the file or comes
    // back to a sector of its own, so that it holds no more than the source's bytes.
    template <typename F>
    bool Chain(const std::vector<uint32_t>& Table, uint32_t Start, size_t Size, F OffsetOf, std::string& Out,
               const std::string* From = nullptr) const
    {
        const std::string& source = From ? *From : FFile;
        Out.clear();
        std::vector<bool> seen(std::min(Table.size(), source.size() / Size + 1));
        for (uint32_t s = Start; s != EndOfChain;) {
            if (s >= seen.size() || seen[s])
                return false;
            seen[s] = true;
            const size_t at = OffsetOf(s);
            if (at + Size > source.size())
                return false;
            Out.append(source, at, Size);
            s = Table[s];
            if (s == FreeSector)
                return false;
        }
        return true;
    }

    bool NameIs(size_t Entry, const char* Name) const
    {
        const size_t bytes = Le16(FDirectory, Entry + 64);
        size_t i = 0;
        for (; Name[i]; ++i)
            if (2 * i + 2 > bytes || 2 * i + 1 >= 64 ||
                std::tolower(int(Le16(FDirectory, Entry + 2 * i))) != std::tolower(static_cast<unsigned char>(Name[i])))
                return false;
        return bytes == 2 * i + 2; // the name ends with a NUL
    }

    std::string FFile, FDirectory, FMini;
    std::vector<uint32_t> FFat, FMiniFat;
    size_t FSector = 512;
    uint32_t FMiniCutoff = 4096;
};

} // namespace

TRead ReadStream(const AnsiString& FileName, const char* Name, std::string& Bytes)
{
    std::ifstream f(FileName, std::ios::binary);
    if (!f)
        return rdNoFile;
    TReader reader(std::string(std::istreambuf_iterator<char>(f), {}));
    const TRead opened = reader.Open();
    return opened == rdRead ? reader.Stream(Name, Bytes) : opened;
}

TRead UsedSize(const AnsiString& FileName, uint64_t& Used)
{
    std::ifstream f(FileName, std::ios::binary | std::ios::ate);
    if (!f)
        return rdNoFile;
    const uint64_t size = uint64_t(f.tellg());
    std::string head(512, '\0');
    f.seekg(0);
    f.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(f.gcount()));
    if (head.size() < 8 || head.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
        return rdNoCompoundFile;
    const uint32_t shift = Le16(head, 0x1E);
    if (head.size() < 512 || (shift != 9 && shift != 12))
        return rdDamaged;
    // Each sector of the table names 1 << (shift - 2) sectors: no more of the file is read.
    const uint64_t sector = uint64_t(1) << shift;
    const uint64_t cover = (uint64_t(Le32(head, 0x2C)) * (sector / 4) + 1) * sector;
    if (size > cover) {
        Used = cover;
        return rdRead;
    }
    f.seekg(0);
    TReader reader(std::string(std::istreambuf_iterator<char>(f), {}));
    const TRead opened = reader.Open();
    if (opened == rdRead)
        Used = reader.Used();
    return opened;
}

} // namespace CompoundFile
