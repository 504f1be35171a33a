// The .xlsx package as a whole: an archive edited in memory, and an archive read back in full
// before it takes a workbook's place.
#include <algorithm>
#include <cstring>
#include <new>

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

// Whether an XML part ends as a document does, with its root element's end: the writers write
// a part from its start to its end, so a part cut short at any byte lacks it.
bool EndsItsRoot(const std::string& Xml)
{
    size_t at = 0;
    while ((at = Xml.find('<', at)) != std::string::npos && at + 1 < Xml.size() && (Xml[at + 1] == '?' || Xml[at + 1] == '!'))
        ++at;
    if (at == std::string::npos || at + 1 >= Xml.size())
        return false;
    const size_t nameEnd = Xml.find_first_of(" \t\r\n/>", at + 1);
    if (nameEnd == std::string::npos)
        return false;
    const std::string root = Xml.substr(at + 1, nameEnd - at - 1);
    const size_t last = Xml.find_last_not_of(" \t\r\n");
    const std::string body = Xml.substr(0, last == std::string::npos ? 0 : last + 1);
    // A root without content ends its own start tag.
    return EndsWith(body, "</" + root + ">") || (EndsWith(body, "/>") && Xml.find('<', at + 1) == std::string::npos);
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
        if (!src || zip_file_add(z.get(), name.c_str(), src, ZIP_FL_OVERWRITE) < 0) {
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
    Edited.swap(archive.Out);
    return ok;
}

AnsiString DamagedMember(zip_t* Z)
{
    std::string bytes;
    const zip_int64_t members = zip_get_num_entries(Z, 0);
    for (zip_int64_t i = 0; i < members; ++i) {
        const char* name = zip_get_name(Z, zip_uint64_t(i), 0);
        const AnsiString shown = name ? AnsiString(name) : "member " + std::to_string(i + 1);
        zip_stat_t st;
        zip_stat_init(&st);
        // Read to its end, a member's size and CRC are checked against its entry.
        std::unique_ptr<zip_file_t, TFileCloser> f(zip_fopen_index(Z, zip_uint64_t(i), 0));
        if (!name || zip_stat_index(Z, zip_uint64_t(i), 0, &st) != 0 || !f)
            return shown;
        bytes.resize(size_t(st.size) + 1);
        zip_int64_t got = 0, n = 0;
        while ((n = zip_fread(f.get(), bytes.data() + got, bytes.size() - size_t(got))) > 0)
            got += n;
        if (n < 0 || zip_uint64_t(got) != st.size)
            return shown;
        bytes.resize(size_t(got));
        if ((EndsWith(name, ".xml") || EndsWith(name, ".rels")) && !EndsItsRoot(bytes))
            return shown;
    }
    return members < 0 ? AnsiString("the archive's directory") : AnsiString();
}

AnsiString DamagedMember(const std::string& Archive)
{
    TMemoryArchive archive(Archive);
    TZip z = archive.Open(ZIP_RDONLY | ZIP_CHECKCONS);
    return z ? DamagedMember(z.get()) : AnsiString("the archive's directory");
}

} // namespace XlsxPackage
