// The .xlsx package as a whole: an archive edited in memory, and the read-back of what a save
// wrote before it takes a workbook's place.
#include <algorithm>
#include <cstring>
#include <new>
#include <set>

#include "platform/office/XlsxPackage_p.h"

namespace XlsxPackage {

namespace {

// An archive's bytes as libzip reads and edits them: read from In, the edited archive written
// into Out, a string of its own. libzip's buffer source writes into pieces it shares with what
// it read and frees them twice (libzip 1.7), so it is not used for an archive that is edited.
struct TMemoryArchive {
    const std::string& In;
    std::string Out;
    zip_uint64_t ReadAt = 0;
    zip_uint64_t WriteAt = 0;
    zip_error_t Error;

    explicit TMemoryArchive(const std::string& Bytes) : In(Bytes) { zip_error_init(&Error); }
    ~TMemoryArchive() { zip_error_fini(&Error); }
    TMemoryArchive(const TMemoryArchive&) = delete;
    TMemoryArchive& operator=(const TMemoryArchive&) = delete;

    zip_int64_t Failed(int Code)
    {
        zip_error_set(&Error, Code, 0);
        return -1;
    }

    static zip_int64_t Serve(void* Self, void* Data, zip_uint64_t Length, zip_source_cmd_t Command)
    {
        auto& a = *static_cast<TMemoryArchive*>(Self);
        switch (Command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
                ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                ZIP_SOURCE_REMOVE, -1);
        case ZIP_SOURCE_OPEN: a.ReadAt = 0; return 0;
        case ZIP_SOURCE_READ: {
            const zip_uint64_t n = std::min<zip_uint64_t>(Length, a.In.size() - std::min<zip_uint64_t>(a.ReadAt, a.In.size()));
            if (n)
                std::memcpy(Data, a.In.data() + a.ReadAt, n);
            a.ReadAt += n;
            return zip_int64_t(n);
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, Data, Length, &a.Error);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->valid |= ZIP_STAT_SIZE;
            st->size = a.In.size();
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&a.Error, Data, Length);
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_SEEK_WRITE: {
            const bool write = Command == ZIP_SOURCE_SEEK_WRITE;
            const zip_int64_t to = zip_source_seek_compute_offset(write ? a.WriteAt : a.ReadAt,
                                                                  write ? a.Out.size() : a.In.size(), Data, Length, &a.Error);
            if (to < 0)
                return -1;
            (write ? a.WriteAt : a.ReadAt) = zip_uint64_t(to);
            return 0;
        }
        case ZIP_SOURCE_TELL: return zip_int64_t(a.ReadAt);
        case ZIP_SOURCE_TELL_WRITE: return zip_int64_t(a.WriteAt);
        case ZIP_SOURCE_BEGIN_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
            a.Out.clear();
            a.WriteAt = 0;
            return 0;
        case ZIP_SOURCE_WRITE:
            try {
                if (a.WriteAt + Length > a.Out.size())
                    a.Out.resize(a.WriteAt + Length);
            } catch (const std::bad_alloc&) {
                return a.Failed(ZIP_ER_MEMORY);
            }
            std::memcpy(a.Out.data() + a.WriteAt, Data, Length);
            a.WriteAt += Length;
            return zip_int64_t(Length);
        case ZIP_SOURCE_COMMIT_WRITE: return 0;
        default: return a.Failed(ZIP_ER_OPNOTSUPP);
        }
    }

    // The archive over these bytes; null (Error set) when it cannot be opened.
    TZip Open(int Flags)
    {
        zip_source_t* source = zip_source_function_create(&Serve, this, &Error);
        if (!source)
            return TZip();
        TZip z(zip_open_from_source(source, Flags, &Error));
        if (!z)
            zip_source_free(source);
        return z;
    }
};

struct TFileCloser {
    void operator()(zip_file_t* F) const { zip_fclose(F); }
};

bool EndsWith(const std::string& S, const std::string& End)
{
    return S.size() >= End.size() && S.compare(S.size() - End.size(), End.size(), End) == 0;
}

// The parts this system writes and judges by reading them as XML.
bool IsXmlPart(const std::string& Name) { return EndsWith(Name, ".xml") || EndsWith(Name, ".rels"); }

// Whether Xml is a well-formed document, read to its end by the XML reader.
bool WellFormed(const std::string& Xml)
{
    try {
        TXmlPullReader r(Xml);
        while (r.Next() != TXmlPullReader::xtDone)
            ;
        return true;
    } catch (const EXmlError&) {
        return false;
    }
}

// How much of the start and of the end of a new workbook's XML part is kept to see that it
// ends as it starts: its root's start tag lies within the first, its end tag within the last.
constexpr size_t kPartEnds = 4096;

// Whether an XML part the workbook library wrote, of which Head is the start and Tail the end
// (each the whole part when Whole), ends with its root element's end, as the library ends every
// part: it writes a part from its start to its end, so a part cut short at any byte lacks it.
// (What the library writes it does not read again: a part it wrote is not parsed a second time.)
bool EndsItsRoot(const std::string& Head, const std::string& Tail, bool Whole)
{
    size_t at = 0;
    while ((at = Head.find('<', at)) != std::string::npos && at + 1 < Head.size() &&
           (Head[at + 1] == '?' || Head[at + 1] == '!'))
        ++at;
    if (at == std::string::npos || at + 1 >= Head.size())
        return false;
    const size_t nameEnd = Head.find_first_of(" \t\r\n/>", at + 1);
    if (nameEnd == std::string::npos)
        return false;
    const std::string root = Head.substr(at + 1, nameEnd - at - 1);
    const size_t last = Tail.find_last_not_of(" \t\r\n");
    const std::string body = Tail.substr(0, last == std::string::npos ? 0 : last + 1);
    // A root without content ends its own start tag.
    return EndsWith(body, "</" + root + ">") ||
        (Whole && EndsWith(body, "/>") && Head.find('<', at + 1) == std::string::npos);
}

// Whether the member I of Z reads back whole: its data, read in pieces as they come and never
// sized from its entry, are as long as the entry states (a member that runs past it is refused
// at once) and match its CRC. Wrote, when given, is what the save put there, which the member
// must hold byte for byte, and an XML part of it must be a well-formed document; else (a part
// of a new workbook) an XML part must end its root (EndsItsRoot).
bool ReadsWhole(zip_t* Z, zip_uint64_t I, const std::string* Wrote)
{
    zip_stat_t st;
    zip_stat_init(&st);
    const char* name = zip_get_name(Z, I, 0);
    std::unique_ptr<zip_file_t, TFileCloser> f(zip_fopen_index(Z, I, 0));
    if (!name || !f || zip_stat_index(Z, I, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return false;
    const bool xml = IsXmlPart(name);
    std::string head, tail;
    char piece[16384];
    zip_uint64_t got = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(f.get(), piece, sizeof piece);
        if (n < 0)
            return false; // or its CRC, which libzip checks at the end
        if (n == 0)
            break;
        if (zip_uint64_t(n) > st.size - got)
            return false;
        if (Wrote && (Wrote->size() - got < zip_uint64_t(n) || Wrote->compare(size_t(got), size_t(n), piece, size_t(n)) != 0))
            return false;
        if (!Wrote && xml) {
            head.append(piece, std::min(size_t(n), kPartEnds - head.size()));
            if (size_t(n) >= kPartEnds)
                tail.assign(piece + n - kPartEnds, kPartEnds);
            else if (tail.append(piece, size_t(n)); tail.size() > kPartEnds)
                tail.erase(0, tail.size() - kPartEnds);
        }
        got += zip_uint64_t(n);
    }
    if (got != st.size || (Wrote && got != Wrote->size()))
        return false;
    return !xml || (Wrote ? WellFormed(*Wrote) : EndsItsRoot(head, tail, got <= kPartEnds));
}

// Whether two entries state the same member: what the save copied is taken as it was.
bool SameEntry(const zip_stat_t& A, const zip_stat_t& B)
{
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    return (A.valid & needed) == needed && (B.valid & needed) == needed && A.size == B.size && A.crc == B.crc &&
           A.comp_size == B.comp_size && A.comp_method == B.comp_method;
}

} // namespace

bool EditArchive(const std::string& Original, const TPackageEdit& Edit, std::string& Edited)
{
    TMemoryArchive archive(Original);
    TZip z = archive.Open(0);
    bool ok = z != nullptr;
    for (const auto& [name, bytes] : Edit.Members) {
        if (!ok)
            break;
        zip_source_t* src = zip_source_buffer(z.get(), bytes.data(), bytes.size(), 0);
        // A member read ignoring case (as the readers find one) is put back under its own name:
        // one part, one member.
        const zip_int64_t at = zip_name_locate(z.get(), name.c_str(), ZIP_FL_NOCASE);
        if (!src ||
            (at >= 0 ? zip_file_replace(z.get(), zip_uint64_t(at), src, 0)
                     : zip_file_add(z.get(), name.c_str(), src, 0)) < 0) {
            zip_source_free(src);
            ok = false;
        }
    }
    for (const AnsiString& name : Edit.Removed) {
        const zip_int64_t i = ok ? zip_name_locate(z.get(), name.c_str(), ZIP_FL_NOCASE) : -1;
        if (i >= 0 && zip_delete(z.get(), zip_uint64_t(i)) != 0)
            ok = false;
    }
    if (ok && zip_close(z.get()) == 0)
        z.release(); // closed: the archive and its source are gone
    else
        ok = false;
    // Memory that ran out is no fault of the archive's.
    if (!ok && zip_error_code_zip(z ? zip_get_error(z.get()) : &archive.Error) == ZIP_ER_MEMORY)
        throw std::bad_alloc();
    Edited.swap(archive.Out);
    return ok;
}

namespace {

const char* const Directory = "the archive's directory";

AnsiString MemberNamed(const AnsiString& Name) { return "the archive's member " + Name; }

} // namespace

AnsiString WhatIsDamaged(zip_t* Z)
{
    const zip_int64_t members = zip_get_num_entries(Z, 0);
    for (zip_int64_t i = 0; i < members; ++i)
        if (!ReadsWhole(Z, zip_uint64_t(i), nullptr)) {
            const char* name = zip_get_name(Z, zip_uint64_t(i), 0);
            return name ? MemberNamed(name) : "the archive's member number " + std::to_string(i + 1);
        }
    return members < 0 ? AnsiString(Directory) : AnsiString();
}

AnsiString WhatIsDamaged(const std::string& Original, const std::string& Edited, const TPackageEdit& Edit)
{
    TMemoryArchive was(Original), is(Edited);
    TZip before = was.Open(ZIP_RDONLY), after = is.Open(ZIP_RDONLY | ZIP_CHECKCONS);
    if (!before || !after)
        return Directory;
    // What the save wrote, read whole.
    std::set<zip_int64_t> written;
    for (const auto& [name, bytes] : Edit.Members) {
        const zip_int64_t i = zip_name_locate(after.get(), name.c_str(), ZIP_FL_NOCASE);
        if (i < 0 || !ReadsWhole(after.get(), zip_uint64_t(i), &bytes))
            return MemberNamed(name);
        written.insert(zip_name_locate(before.get(), name.c_str(), ZIP_FL_NOCASE));
    }
    // What it copied, by its entry: the same size and CRC as the user's file states for it. The
    // members taken out are found as EditArchive found them.
    std::set<zip_int64_t> removed;
    for (const AnsiString& name : Edit.Removed)
        removed.insert(zip_name_locate(before.get(), name.c_str(), ZIP_FL_NOCASE));
    const zip_int64_t members = zip_get_num_entries(before.get(), 0);
    for (zip_int64_t i = 0; i < members; ++i) {
        const char* name = zip_get_name(before.get(), zip_uint64_t(i), 0);
        if (!name)
            return Directory;
        if (written.count(i))
            continue;
        const zip_int64_t at = zip_name_locate(after.get(), name, 0);
        zip_stat_t copied, original;
        if (removed.count(i) ? at >= 0
                             : at < 0 || zip_stat_index(before.get(), zip_uint64_t(i), 0, &original) != 0 ||
                    zip_stat_index(after.get(), zip_uint64_t(at), 0, &copied) != 0 || !SameEntry(original, copied))
            return MemberNamed(name);
    }
    return members < 0 ? AnsiString(Directory) : AnsiString();
}

} // namespace XlsxPackage
