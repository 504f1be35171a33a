// A BIFF8 stream is rebuilt record by record: records left out, others put in before a record,
// and the offsets the stream keeps of its own records (each sheet's start, the row blocks' index,
// the shared strings' index) moved with them.
#include "platform/office/XlsNoteRecords_p.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/office/BiffRecords_p.h"
#include "platform/office/CompoundFile_p.h"

namespace XlsNoteRecords {

namespace {

using Biff::BoundSheetType, Biff::NoteType, Biff::ObjType, Biff::SstType, Biff::TxoType;
constexpr uint16_t FontType = 0x0031, DrawingGroupType = 0x00EB, DrawingType = 0x00EC, DrawingSelectionType = 0x00ED, ExtSstType = 0x00FF,
                   IndexType = 0x020B, Window2Type = 0x023E;
constexpr int Globals = -1;

// A record with the CONTINUE records after it, and the part of the stream it lies in.
struct TUnit {
    size_t At = 0, End = 0;
    uint16_t Type = 0;
    int Sheet = Globals;
};

struct TLayout {
    std::vector<TUnit> Units;
    std::vector<AnsiString> Names; // of the sheets, in the workbook's order
    size_t Tail = 0;               // where the zeros that pad the stream begin
};

bool AllZero(const std::string& S, size_t From)
{
    return std::all_of(S.begin() + long(From), S.end(), [](char c) { return c == 0; });
}

// The stream's records, each assigned to the workbook part or to its sheet. False where a sheet
// is no worksheet, holds a part of its own (a chart), or the sheets' offsets do not lead to
// their first records.
bool Lay(const std::string& S, TLayout& L)
{
    std::vector<uint32_t> starts;
    Biff::TRecordStream records(S, 0);
    Biff::TRecord rec;
    int part = Globals;
    bool open = false;
    size_t at = 0;
    while (at < S.size()) {
        if (!open && !L.Units.empty() && AllZero(S, at))
            break;
        if (!records.Next(rec))
            return false;
        TUnit u{at, records.At(), rec.Type, part};
        Biff::TRecordReader r(rec);
        if (rec.Type == Biff::BofType) {
            if (open)
                return false;
            if (at == 0) {
                uint32_t version = 0;
                if (!r.U16(version) || version != Biff::Biff8)
                    return false;
            } else {
                const auto it = std::find(starts.begin(), starts.end(), uint32_t(at));
                if (it == starts.end())
                    return false;
                part = int(it - starts.begin());
            }
            u.Sheet = part;
            open = true;
        } else if (!open)
            return false;
        else if (rec.Type == Biff::EofType)
            open = false;
        else if (rec.Type == BoundSheetType && part == Globals) {
            uint32_t pos = 0, visible = 0, kind = 0;
            AnsiString name;
            if (!r.U32(pos) || !r.U8(visible) || !r.U8(kind) || !r.Text(true, name) || kind != 0)
                return false;
            starts.push_back(pos);
            L.Names.push_back(name);
        }
        L.Units.push_back(u);
        at = records.At();
    }
    L.Tail = at;
    if (open)
        return false;
    // Each sheet met once.
    std::vector<int> met(starts.size());
    for (const TUnit& u : L.Units)
        if (u.Type == Biff::BofType && u.Sheet != Globals)
            ++met[size_t(u.Sheet)];
    return std::all_of(met.begin(), met.end(), [](int n) { return n == 1; });
}

// What becomes of one unit: kept or left out, and what goes before it.
struct TEdit {
    bool Keep = true;
    std::string Before;
};

bool Rebuild(const std::string& S, const TLayout& L, const std::vector<TEdit>& E, std::string& Out)
{
    constexpr size_t Gone = SIZE_MAX;
    Out.clear();
    Out.reserve(S.size());
    std::vector<size_t> moved(L.Units.size(), Gone);
    for (size_t i = 0; i < L.Units.size(); ++i) {
        Out += E[i].Before;
        if (!E[i].Keep)
            continue;
        moved[i] = Out.size();
        Out.append(S, L.Units[i].At, L.Units[i].End - L.Units[i].At);
    }
    Out.append(S, L.Tail, std::string::npos);
    // Where an offset into the old stream lies in the new one: it must lie in a kept record.
    auto to = [&](uint32_t Old, uint32_t& New) {
        const auto it = std::upper_bound(L.Units.begin(), L.Units.end(), size_t(Old),
                                         [](size_t At, const TUnit& U) { return At < U.At; });
        if (it == L.Units.begin())
            return false;
        const size_t i = size_t(it - L.Units.begin()) - 1;
        if (Old >= L.Units[i].End || moved[i] == Gone || moved[i] + (Old - L.Units[i].At) > UINT32_MAX)
            return false;
        New = uint32_t(moved[i] + (Old - L.Units[i].At));
        return true;
    };
    // The offset at Off of a record's own first piece (where it has one); Skip0 leaves a 0 as it is.
    auto patch = [&](size_t Unit, size_t Off, bool Skip0) {
        const size_t at = moved[Unit] + 4 + Off;
        if (Off + 4 > CompoundFile::Le16(S, L.Units[Unit].At + 2))
            return true;
        uint32_t now = 0;
        const uint32_t old = CompoundFile::Le32(Out, at);
        if (Skip0 && old == 0)
            return true;
        if (!to(old, now))
            return false;
        CompoundFile::PutLe32(Out, at, now);
        return true;
    };
    // Those at From, From + Step, ... to the end of that piece.
    auto patchEach = [&](size_t Unit, size_t From, size_t Step) {
        for (size_t off = From; off + 4 <= CompoundFile::Le16(S, L.Units[Unit].At + 2); off += Step)
            if (!patch(Unit, off, false))
                return false;
        return true;
    };
    for (size_t i = 0; i < L.Units.size(); ++i) {
        if (moved[i] == Gone)
            continue;
        const bool globals = L.Units[i].Sheet == Globals;
        bool ok = true;
        switch (L.Units[i].Type) {
        case BoundSheetType: ok = !globals || patch(i, 0, false); break;
        // Its reserved word, first and last row; the column widths' record (0 when none); the row blocks.
        case IndexType: ok = globals || (patch(i, 12, true) && patchEach(i, 16, 4)); break;
        // The number of texts a bucket, then each bucket's offset and two words.
        case ExtSstType: ok = !globals || patchEach(i, 2, 8); break;
        default: break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// A drawing object's kind, from the first part of its record (the common data).
bool ObjectKind(const std::string& S, const TUnit& U, uint32_t& Kind)
{
    if (U.End - U.At < 4 + 6 || CompoundFile::Le16(S, U.At + 4) != Biff::CommonDataPart)
        return false;
    Kind = CompoundFile::Le16(S, U.At + 8);
    return true;
}

// A font's place among the workbook's font records, from the index records name it by (4 names
// none), and back.
bool FontRecordOf(uint32_t Index, size_t Count, size_t& At)
{
    At = Index < 4 ? Index : size_t(Index) - 1;
    return Index != 4 && At < Count;
}

uint32_t FontIndexOf(size_t At) { return uint32_t(At < 4 ? At : At + 1); }

// A sheet's taken records with the font of each text box's run mapped by Map: the runs end the
// text box's CONTINUE records, eight bytes each (the character, the font), the last one marking
// the text's end and naming none. False where a run names a font Map does not know.
bool MapRunFonts(std::string& Records, const std::function<bool(uint32_t, uint32_t&)>& Map)
{
    Biff::TRecordStream records(Records, 0);
    Biff::TRecord rec;
    while (records.Next(rec)) {
        if (rec.Type != TxoType)
            continue;
        const std::string_view txo = rec.Pieces[0];
        if (txo.size() < 14)
            return false;
        const size_t runs = size_t(uint8_t(txo[12]) | uint8_t(txo[13]) << 8);
        std::vector<size_t> at; // where each byte after the record's own lies in Records
        for (size_t p = 1; p < rec.Pieces.size(); ++p)
            for (size_t i = 0; i < rec.Pieces[p].size(); ++i)
                at.push_back(size_t(rec.Pieces[p].data() - Records.data()) + i);
        if (runs % 8 != 0 || runs > at.size())
            return false;
        for (size_t r = at.size() - runs; r + 16 <= at.size(); r += 8) {
            uint32_t now = 0;
            if (!Map(uint32_t(uint8_t(Records[at[r + 2]]) | uint8_t(Records[at[r + 3]]) << 8), now))
                return false;
            Records[at[r + 2]] = char(now & 0xFF);
            Records[at[r + 3]] = char(now >> 8 & 0xFF);
        }
    }
    return !records.Damaged();
}

} // namespace

bool Take(const std::string& Stream, std::string& Without, TTaken& Taken)
{
    Taken = {};
    TLayout l;
    if (!Lay(Stream, l))
        return false;
    std::vector<TEdit> edits(l.Units.size());
    size_t notes = 0;
    for (size_t i = 0; i < l.Units.size(); ++i) {
        const TUnit& u = l.Units[i];
        const std::string_view raw = std::string_view(Stream).substr(u.At, u.End - u.At);
        uint32_t kind = 0;
        if (u.Sheet == Globals) {
            if (u.Type == FontType)
                Taken.Fonts.emplace_back(raw);
            if (u.Type != DrawingGroupType)
                continue;
            Taken.Group += raw;
        } else {
            switch (u.Type) {
            case DrawingSelectionType: return false;
            case ObjType:
                if (!ObjectKind(Stream, u, kind) || kind != Biff::NoteObject)
                    return false;
                break;
            case NoteType: ++notes; break;
            case DrawingType:
            case TxoType: break;
            default: continue;
            }
            Taken.Sheets[l.Names[size_t(u.Sheet)]] += raw;
        }
        edits[i].Keep = false;
    }
    return notes > 0 && !Taken.Group.empty() && Rebuild(Stream, l, edits, Without);
}

bool PutBack(const std::string& Stream, const TTaken& Taken, std::string& With)
{
    TLayout l;
    if (!Lay(Stream, l))
        return false;
    std::vector<TEdit> edits(l.Units.size());
    // The stored workbook's fonts: a run's font is the one of them alike in every byte, else a
    // copy of it added after them.
    std::vector<std::string_view> fonts;
    size_t afterFonts = SIZE_MAX;
    for (size_t i = 0; i < l.Units.size(); ++i)
        if (l.Units[i].Sheet == Globals && l.Units[i].Type == FontType) {
            fonts.push_back(std::string_view(Stream).substr(l.Units[i].At, l.Units[i].End - l.Units[i].At));
            afterFonts = i + 1;
        }
    if (afterFonts >= l.Units.size())
        return false;
    std::map<size_t, uint32_t> mapped;
    const auto map = [&](uint32_t Old, uint32_t& New) {
        size_t at = 0;
        if (!FontRecordOf(Old, Taken.Fonts.size(), at))
            return false;
        if (const auto it = mapped.find(at); it != mapped.end()) {
            New = it->second;
            return true;
        }
        const auto same = std::find(fonts.begin(), fonts.end(), Taken.Fonts[at]);
        if (same == fonts.end()) {
            if (FontIndexOf(fonts.size()) > 0xFFFF)
                return false;
            edits[afterFonts].Before += Taken.Fonts[at];
            fonts.push_back(Taken.Fonts[at]);
        }
        New = mapped[at] = FontIndexOf(size_t(std::find(fonts.begin(), fonts.end(), Taken.Fonts[at]) - fonts.begin()));
        return true;
    };
    std::map<AnsiString, std::string> sheets = Taken.Sheets;
    for (auto& [name, records] : sheets)
        if (!MapRunFonts(records, map))
            return false;
    size_t group = SIZE_MAX;
    std::vector<bool> placed(l.Names.size());
    for (size_t i = 0; i < l.Units.size(); ++i) {
        const TUnit& u = l.Units[i];
        if (u.Sheet == Globals) {
            // In the place of the program's own drawing group, else before the shared strings,
            // else at the end of the workbook part.
            if (u.Type == DrawingGroupType || ((u.Type == SstType || u.Type == Biff::EofType) && group == SIZE_MAX)) {
                if (group == SIZE_MAX) {
                    group = i;
                    edits[i].Before += Taken.Group;
                }
                edits[i].Keep = u.Type != DrawingGroupType;
            }
            continue;
        }
        switch (u.Type) {
        case ObjType:
        case TxoType:
        case NoteType:
        case DrawingSelectionType: return false;
        case DrawingType: edits[i].Keep = false; break;
        case Window2Type: {
            const auto it = sheets.find(l.Names[size_t(u.Sheet)]);
            if (it != sheets.end() && !placed[size_t(u.Sheet)])
                edits[i].Before = it->second;
            placed[size_t(u.Sheet)] = true;
            break;
        }
        default: break;
        }
    }
    for (const auto& [name, records] : sheets) {
        const auto it = std::find(l.Names.begin(), l.Names.end(), name);
        if (it == l.Names.end() || !placed[size_t(it - l.Names.begin())])
            return false;
    }
    return group != SIZE_MAX && Rebuild(Stream, l, edits, With);
}

} // namespace XlsNoteRecords
