// Compound files read from their sector tables: a header, the allocation table (FAT), the
// directory, and the mini stream that holds the small streams in mini sectors.
#include "platform/office/CompoundFile_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "platform/core/CodePages.h"

namespace CompoundFile {

namespace {

// Reads only the sectors that the tables lead to, so that bytes of the file that belong to no
// stream (a result followed by a gigabyte of anything) are never read.
class TReader {
public:
    explicit TReader(const AnsiString& FileName) : FFd(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat st;
        if (FFd >= 0 && ::fstat(FFd, &st) == 0)
            FSize = uint64_t(st.st_size);
    }
    ~TReader()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    bool IsOpen() const { return FFd >= 0; }
    uint64_t Size() const { return FSize; }

    // The header and the allocation table.
    TRead OpenTables()
    {
        std::string head;
        if (!ReadAt(0, size_t(std::min<uint64_t>(FSize, 512)), head) || head.size() < 8 ||
            head.compare(0, Signature.size(), Signature) != 0)
            return rdNoCompoundFile;
        if (head.size() < 512)
            return rdDamaged;
        const uint32_t shift = Le16(head, 0x1E), miniShift = Le16(head, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return rdDamaged;
        FHead = head;
        FSector = size_t(1) << shift;
        FMiniCutoff = Le32(head, 0x38);
        // The sectors of the FAT: 109 in the header, the rest in the chain of DIFAT sectors.
        // Each is a sector of the file, named once, so the FAT is never larger than the file.
        std::vector<uint32_t> fatSectors;
        const uint32_t fatCount = Le32(head, 0x2C);
        if (fatCount > SectorCount())
            return rdDamaged;
        for (size_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(Le32(head, 0x4C + 4 * i));
        // The sectors met are kept as a set: a map of all the file's sectors would grow with
        // what lies past the tables.
        std::set<uint32_t> seen;
        std::string difatSector;
        for (uint32_t difat = Le32(head, 0x44); difat <= LastRegular && fatSectors.size() < fatCount;) {
            if (difat >= SectorCount() || !seen.insert(difat).second || !ReadAt(Offset(difat), FSector, difatSector))
                return rdDamaged;
            for (size_t i = 0; i + 1 < FSector / 4 && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(Le32(difatSector, 4 * i));
            difat = Le32(difatSector, FSector - 4);
        }
        seen.clear();
        std::string fatSector;
        for (uint32_t s : fatSectors) {
            if (s >= SectorCount() || !seen.insert(s).second || !ReadAt(Offset(s), FSector, fatSector))
                return rdDamaged;
            for (size_t i = 0; i < FSector / 4; ++i)
                FFat.push_back(Le32(fatSector, 4 * i));
        }
        return rdRead;
    }

    // The tables, the directory and the mini stream that holds the small streams.
    TRead Open()
    {
        if (const TRead tables = OpenTables(); tables != rdRead)
            return tables;
        if (!Chain(FFat, Le32(FHead, 0x30), FSector, FDirectory) || FDirectory.size() < 128)
            return rdDamaged;
        // The root entry holds the mini stream; the mini FAT has a chain of its own.
        std::string miniFat;
        if (Le32(FHead, 0x3C) <= LastRegular && !Chain(FFat, Le32(FHead, 0x3C), FSector, miniFat))
            return rdDamaged;
        for (size_t i = 0; i + 4 <= miniFat.size(); i += 4)
            FMiniFat.push_back(Le32(miniFat, i));
        return Chain(FFat, Le32(FDirectory, 116), FSector, FMini) ? rdRead : rdDamaged;
    }

    TRead Stream(const char* Name, std::string& Bytes)
    {
        for (size_t e = 0; e + 128 <= FDirectory.size(); e += 128)
            if (uint8_t(FDirectory[e + 66]) == 2 && NameIs(e, Name))
                return StreamAt(e, Bytes) ? rdRead : rdDamaged;
        return rdNoStream;
    }

    // Every entry in use, the root first. Streams claim sectors of the file or of the mini
    // stream; claims beyond those would be sectors shared, so that many entries naming one
    // long chain cannot build more than the file.
    TRead Entries(std::vector<TEntry>& Out)
    {
        Out.clear();
        uint64_t regular = 0, mini = 0;
        for (size_t e = 0; e + 128 <= FDirectory.size(); e += 128) {
            const uint8_t type = uint8_t(FDirectory[e + 66]);
            if (type == 0)
                continue;
            TEntry entry;
            entry.Raw = FDirectory.substr(e, 128);
            entry.Type = type;
            entry.Name = NameOf(e);
            if (type == 2) {
                const uint32_t size = Le32(FDirectory, e + 120);
                (size < FMiniCutoff ? mini : regular) += size;
                if (regular > FSize || mini > FMini.size() || !StreamAt(e, entry.Bytes))
                    return rdDamaged;
            }
            if (type == 5)
                Out.insert(Out.begin(), std::move(entry));
            else
                Out.push_back(std::move(entry));
        }
        return !Out.empty() && Out.front().Type == 5 ? rdRead : rdDamaged;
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
    uint64_t Offset(uint32_t Sector) const { return (uint64_t(Sector) + 1) * FSector; }
    uint64_t SectorCount() const { return FSize / FSector + 1; }

    // Size bytes at At appended to Out; false where the file ends before them.
    bool ReadAt(uint64_t At, size_t Size, std::string& Out, bool Append = false) const
    {
        if (!Append)
            Out.clear();
        if (FFd < 0 || At > FSize || Size > FSize - At)
            return false;
        const size_t from = Out.size();
        Out.resize(from + Size);
        for (size_t done = 0; done < Size;) {
            const ssize_t n = ::pread(FFd, Out.data() + from + done, Size - done, off_t(At + done));
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // The sectors of a chain from Start, joined, from the file or else from the mini stream;
    // false on a chain that leaves its source or comes back to a sector of its own, so that it
    // holds no more than the source's bytes. Sectors that follow each other are read at once.
    bool Chain(const std::vector<uint32_t>& Table, uint32_t Start, size_t Size, std::string& Out,
               const std::string* Mini = nullptr) const
    {
        const uint64_t sourceSize = Mini ? Mini->size() : FSize;
        Out.clear();
        std::vector<bool> seen(size_t(std::min<uint64_t>(Table.size(), sourceSize / Size + 1)));
        uint64_t runAt = 0, runSize = 0;
        for (uint32_t s = Start; s != EndOfChain;) {
            if (s >= seen.size() || seen[s])
                return false;
            seen[s] = true;
            const uint64_t at = Mini ? uint64_t(s) * Size : Offset(s);
            if (at + Size > sourceSize)
                return false;
            if (Mini)
                Out.append(*Mini, size_t(at), Size);
            else if (runSize > 0 && runAt + runSize == at)
                runSize += Size;
            else {
                if (runSize > 0 && !ReadAt(runAt, size_t(runSize), Out, true))
                    return false;
                runAt = at;
                runSize = Size;
            }
            s = Table[s];
            if (s == FreeSector)
                return false;
        }
        return runSize == 0 || ReadAt(runAt, size_t(runSize), Out, true);
    }

    // The bytes of the stream of the directory entry at Entry; false where its chain cannot be
    // followed or holds fewer bytes than the entry says.
    bool StreamAt(size_t Entry, std::string& Bytes) const
    {
        const uint32_t start = Le32(FDirectory, Entry + 116);
        const size_t size = Le32(FDirectory, Entry + 120);
        const bool ok = size < FMiniCutoff ? Chain(FMiniFat, start, 64, Bytes, &FMini)
                                           : Chain(FFat, start, FSector, Bytes);
        if (!ok || Bytes.size() < size)
            return false;
        Bytes.resize(size);
        // A chain much longer than its stream gives back what it held past it.
        if (Bytes.capacity() > 2 * size + FSector)
            Bytes.shrink_to_fit();
        return true;
    }

    // The name of the entry at Entry: up to its NUL, within its 64 bytes.
    AnsiString NameOf(size_t Entry) const
    {
        std::u16string units;
        for (size_t i = 0; 2 * i + 2 <= std::min<size_t>(Le16(FDirectory, Entry + 64), 64); ++i) {
            const char16_t unit = char16_t(Le16(FDirectory, Entry + 2 * i));
            if (unit == 0)
                break;
            units.push_back(unit);
        }
        return Utf16ToUtf8(units);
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

    int FFd = -1;
    uint64_t FSize = 0;
    std::string FHead, FDirectory, FMini;
    std::vector<uint32_t> FFat, FMiniFat;
    size_t FSector = 512;
    uint32_t FMiniCutoff = 4096;
};

} // namespace

TRead ReadStream(const AnsiString& FileName, const char* Name, std::string& Bytes)
{
    TReader reader(FileName);
    if (!reader.IsOpen())
        return rdNoFile;
    const TRead opened = reader.Open();
    return opened == rdRead ? reader.Stream(Name, Bytes) : opened;
}

TRead ReadEntries(const AnsiString& FileName, std::vector<TEntry>& Entries)
{
    Entries.clear();
    TReader reader(FileName);
    if (!reader.IsOpen())
        return rdNoFile;
    TRead read = reader.Open();
    if (read == rdRead)
        read = reader.Entries(Entries);
    if (read != rdRead)
        Entries.clear();
    return read;
}

TRead UsedSize(const AnsiString& FileName, uint64_t& Used)
{
    TReader reader(FileName);
    if (!reader.IsOpen())
        return rdNoFile;
    const TRead opened = reader.OpenTables();
    if (opened == rdRead)
        Used = reader.Used();
    return opened;
}

} // namespace CompoundFile
