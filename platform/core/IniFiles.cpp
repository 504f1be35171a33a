/*
 * Keeps an ini file in memory as a preamble of raw lines and a list of sections, each an ordered
 * run of key lines and raw lines, so that comments and blank lines come back where they stood.
 * LoadFile decodes the bytes and ParseLines builds the sections; FileBytes turns them back into
 * text through WriteLines and encodes it with the mark kept in FMark. Typed reads and writes go
 * through ReadString and WriteString. Edits by section or key alter memory first and then call
 * Changed, which TIniFile answers by replacing the file and TMemIniFile leaves without effect.
 */
#include "platform/core/IniFiles.h"

#include "platform/core/FileUtils.h"
#include "platform/core/FloatConvert.h"
#include "platform/core/IntConvert.h"
#include "platform/core/SafeSave.h"
#include "platform/core/Streams.h"
#include "platform/core/StringUtils.h"

TCustomIniFile::TCustomIniFile(const AnsiString& AFileName) : FFileName(AFileName) {}

TCustomIniFile::~TCustomIniFile() = default;

// The first match wins; ParseLines merges repeated headers, so a loaded file has one entry for a
// name. The pointer lasts until FSections next changes, since a push or erase may move the
// sections.
TCustomIniFile::TSection* TCustomIniFile::FindSection(const AnsiString& Section)
{
    for (auto& s : FSections)
        if (SameText(s.Name, Section))
            return &s;
    return nullptr;
}

const TCustomIniFile::TSection* TCustomIniFile::FindSection(const AnsiString& Section) const
{
    return const_cast<TCustomIniFile*>(this)->FindSection(Section);
}

// A key repeated within a section stays in the file, but reads and writes see the first one;
// deleting that uncovers the next.
const TCustomIniFile::TLine* TCustomIniFile::FindKey(const TSection& S, const AnsiString& Ident)
{
    for (const auto& l : S.Lines)
        if (l.IsKey && SameText(l.Key, Ident))
            return &l;
    return nullptr;
}

AnsiString TCustomIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) const
{
    const TSection* s = FindSection(Section);
    const TLine* l = s ? FindKey(*s, Ident) : nullptr;
    return l ? l->Value : Default;
}

void TCustomIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value)
{
    TSection* s = FindSection(Section);
    if (!s) {
        // A blank line parts the new section from what comes before it.
        std::vector<TLine>& before = FSections.empty() ? FPreamble : FSections.back().Lines;
        if (!before.empty() && (before.back().IsKey || !Trim(before.back().Value).empty()))
            before.push_back(TLine{false, {}, {}});
        FSections.push_back(TSection{Section, {}});
        // Taken after the push, which may move the sections and leave earlier pointers stale.
        s = &FSections.back();
    }
    if (auto* l = const_cast<TLine*>(FindKey(*s, Ident))) {
        // An equal value ends here, so TIniFile does not rewrite the file for it.
        if (l->Value == Value)
            return;
        l->Value = Value;
    } else {
        // After the last key; in a section without keys, ahead of its trailing blank lines.
        size_t at = s->Lines.size();
        // With the lines "a=1", "; note" and a blank one, the new key goes in at 1, straight after
        // a=1. With just "; note" and the blank one it also goes in at 1, below the note.
        while (at > 0 && !s->Lines[at - 1].IsKey)
            --at;
        if (at == 0) {
            at = s->Lines.size();
            while (at > 0 && Trim(s->Lines[at - 1].Value).empty())
                --at;
        }
        s->Lines.insert(s->Lines.begin() + static_cast<long>(at), TLine{true, Ident, Value});
    }
    Changed();
}

int TCustomIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident, int Default) const
{
    // A missing key and an empty value both arrive as empty text, which StrToIntDef answers with
    // Default.
    AnsiString s = ReadString(Section, Ident, AnsiString());
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s = "$" + s.substr(2);
    return StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const AnsiString& Section, const AnsiString& Ident, double Default) const
{
    double v = Default;
    AnsiString s = ReadString(Section, Ident, AnsiString());
    // A failed conversion returns Default itself, whatever it may have left in v.
    return !s.empty() && TryStrToFloat(s, v) ? v : Default;
}

void TCustomIniFile::WriteFloat(const AnsiString& Section, const AnsiString& Ident, double Value)
{
    WriteString(Section, Ident, FloatToStr(Value));
}

bool TCustomIniFile::SectionExists(const AnsiString& Section) const { return FindSection(Section) != nullptr; }

bool TCustomIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) const
{
    const TSection* s = FindSection(Section);
    return s && FindKey(*s, Ident);
}

void TCustomIniFile::ReadSections(TStrings* Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    for (const auto& s : FSections)
        Strings->Add(s.Name);
    Strings->EndUpdate();
}

void TCustomIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    if (const TSection* s = FindSection(Section))
        for (const auto& l : s->Lines)
            if (l.IsKey)
                Strings->Add(l.Key);
    Strings->EndUpdate();
}

void TCustomIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    if (const TSection* s = FindSection(Section))
        for (const auto& l : s->Lines)
            if (l.IsKey)
                Strings->Add(l.Key + "=" + l.Value);
    Strings->EndUpdate();
}

// The section's comments and blank lines go with it; an unknown name changes nothing and does not
// call Changed.
void TCustomIniFile::EraseSection(const AnsiString& Section)
{
    for (auto it = FSections.begin(); it != FSections.end(); ++it)
        if (SameText(it->Name, Section)) {
            FSections.erase(it);
            Changed();
            return;
        }
}

void TCustomIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident)
{
    TSection* s = FindSection(Section);
    if (!s)
        return;
    for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it)
        if (it->IsKey && SameText(it->Key, Ident)) {
            s->Lines.erase(it);
            Changed();
            return;
        }
}

// Not const: the mark may change here, and then stays changed for later saves.
AnsiString TCustomIniFile::FileBytes()
{
    TStringList list;
    WriteLines(&list);
    const AnsiString text = list.Text();
    // A character Windows-1252 lacks would be lost: the file becomes UTF-8 instead.
    if (FMark == TTextMark::Windows1252 && !CodePageHolds(text, TCodePage::Windows1252))
        FMark = TTextMark::None;
    return EncodeMarkedText(text, FMark);
}

void TCustomIniFile::UpdateFile() { SaveFileBytes(FFileName, FileBytes()); }

void TCustomIniFile::LoadFile()
{
    if (!FileExists(FFileName)) {
        ClearAll();
        FMark = TTextMark::None;
        return;
    }
    TStringStream bytes;
    {
        TFileStream stream(FFileName, fmOpenRead | fmShareDenyWrite);
        bytes.CopyFrom(&stream, 0);
    }
    AnsiString text;
    TTextMark mark = TTextMark::None;
    // A first line hidden behind a mark would lose its section without a word; a file
    // refused leaves what was read before.
    if (!DecodeMarkedText(bytes.DataString(), text, mark))
        throw EIniFileException("Unable to read " + FFileName + ": not a text file");
    // Set once decoding has succeeded, so the mark and the lines it belongs to change together.
    FMark = mark;
    TStringList list;
    list.SetText(text);
    ParseLines(&list);
}

// Lines ahead of the first header stay raw even if they hold '='. Nothing here calls Changed, so
// loading does not write the file.
void TCustomIniFile::ParseLines(TStrings* List)
{
    ClearAll();
    std::vector<TLine>* target = &FPreamble;
    for (int i = 0; i < List->Count(); ++i) {
        AnsiString raw = List->Strings(i);
        AnsiString t = Trim(raw);
        // Both brackets must be the ends of the trimmed line: "[ Main ]" opens Main, while "[Main]
        // ; note" is kept as a raw line.
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            AnsiString name = Trim(t.substr(1, t.size() - 2));
            TSection* existing = FindSection(name);
            if (!existing) {
                FSections.push_back(TSection{name, {}});
                existing = &FSections.back();
            }
            // A repeated header carries on the earlier section, so its keys are written back under
            // the first header.
            target = &existing->Lines;
            continue;
        }
        size_t eq = t.find('=');
        // The first '=' splits the line: "a = b=c" gives key "a" and value "b=c", and is written
        // back as "a=b=c". A line that starts with ';' or has nothing before the '=' keeps its raw
        // text, indentation included.
        if (target != &FPreamble && !t.empty() && t[0] != ';' && eq != AnsiString::npos && eq > 0)
            target->push_back(TLine{true, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))});
        else
            target->push_back(TLine{false, {}, raw});
    }
}

void TCustomIniFile::WriteLines(TStrings* List) const
{
    List->BeginUpdate();
    List->Clear();
    // Preamble lines are never keys, so Value holds the whole line.
    for (const auto& l : FPreamble)
        List->Add(l.Value);
    for (const auto& s : FSections) {
        List->Add("[" + s.Name + "]");
        for (const auto& l : s.Lines)
            List->Add(l.IsKey ? l.Key + "=" + l.Value : l.Value);
    }
    List->EndUpdate();
}

void TCustomIniFile::ClearAll()
{
    FPreamble.clear();
    FSections.clear();
}

TIniFile::TIniFile(const AnsiString& AFileName) : TCustomIniFile(AFileName) { LoadFile(); }

TIniFile::~TIniFile()
{
    if (FFolderOwed)
        SyncFolderOf(SavedPath(FileName()));
}

// The folder's sync, which makes a rename survive a power cut, is owed until the file is let go:
// the next write's sync takes the last rename to the disk with it on a journalling file system,
// and each write is whole at any crash without it.
void TIniFile::Changed()
{
    TSafeSave save(FileName());
    // The whole file is written each time, so a change whose write failed stays in memory and goes
    // out with the next write that succeeds.
    if (!save.Write(FileBytes()) || !save.Commit(false))
        throw EIniFileException("Unable to write to " + FileName() + ": " + save.Why());
    // Set after a commit that succeeded; an object that has only read leaves the folder alone.
    FFolderOwed = true;
}

TMemIniFile::TMemIniFile(const AnsiString& AFileName) : TCustomIniFile(AFileName) { LoadFile(); }

// Neither this nor SetStrings touches the file; the new contents reach it with UpdateFile.
void TMemIniFile::Clear() { ClearAll(); }
void TMemIniFile::GetStrings(TStrings* List) const { WriteLines(List); }
void TMemIniFile::SetStrings(TStrings* List) { ParseLines(List); }

// Without Reload the contents in memory stay, and UpdateFile writes them under the new name. With
// it they are replaced by that file's, or emptied if it does not exist; a file that is refused
// raises after the name has already changed.
void TMemIniFile::Rename(const AnsiString& FileName, bool Reload)
{
    SetFileName(FileName);
    if (Reload)
        LoadFile();
}
