/*
 * Implements the general string list operations on top of a few primitives such as Get, GetCount,
 * Insert and Delete, which a descendant supplies. Names and values, plain text, delimited text and
 * stream contents are all derived from the entries on demand. Operations of several steps run
 * between BeginUpdate and EndUpdate, also when an exception passes through, so the nesting count
 * stays balanced and SetUpdateState is called just for the outermost pair.
 */
#include "platform/core/Strings.h"

#include "platform/core/Streams.h"
#include "platform/core/StringUtils.h"

const char* const SListIndexError = "List index out of bounds (%d)";
const char* const SDuplicateString = "String list does not allow duplicates";
const char* const SSortedListError = "Operation not allowed on sorted list";

// Puts Data in place of the first %d; a message without one ignores Data. It never returns
// normally, so callers rely on it to stop them.
void TStrings::Error(const AnsiString& Msg, int Data) const
{
    AnsiString text = Msg;
    size_t p = text.find("%d");
    if (p != AnsiString::npos)
        text.replace(p, 2, std::to_string(Data));
    throw EStringListError(text);
}

int TStrings::Add(const AnsiString& S)
{
    int index = GetCount();
    Insert(index, S);
    return index;
}

int TStrings::AddObject(const AnsiString& S, TObject* AObject)
{
    // The object goes to the index that Add reports, which need not be the end if a descendant
    // places strings itself.
    int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TStrings::AddStrings(TStrings* Source)
{
    BeginUpdate();
    try {
        for (int i = 0; i < Source->Count(); ++i)
            AddObject(Source->Get(i), Source->GetObject(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::InsertObject(int Index, const AnsiString& S, TObject* AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::Exchange(int Index1, int Index2)
{
    BeginUpdate();
    try {
        // The first entry's string and object are saved before Put overwrites them.
        AnsiString s = Get(Index1);
        TObject* o = GetObject(Index1);
        Put(Index1, Get(Index2));
        PutObject(Index1, GetObject(Index2));
        Put(Index2, s);
        PutObject(Index2, o);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    BeginUpdate();
    try {
        AnsiString s = Get(CurIndex);
        TObject* o = GetObject(CurIndex);
        // NewIndex applies to the list after the removal, so it is the entry's final position:
        // moving 0 to 2 in a, b, c leaves b, c and then gives b, c, a.
        Delete(CurIndex);
        InsertObject(NewIndex, s, o);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::IndexOf(const AnsiString& S) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CompareStrings(Get(i), S) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfName(const AnsiString& Name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        AnsiString s = Get(i);
        size_t p = s.find(FNameValueSeparator);
        // The name ends at the first separator, and an entry without one never matches. With = as
        // the separator, a=b=c has the name a and the value b=c.
        if (p != AnsiString::npos && CompareStrings(s.substr(0, p), Name) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

// Compares the strings exactly, regardless of CompareStrings, and ignores objects. A null list is
// unequal.
bool TStrings::Equals(TStrings* Other) const
{
    if (!Other || Other->Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != Other->Get(i))
            return false;
    return true;
}

void TStrings::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TStrings*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this test Clear would empty the source before it is copied.
    if (src == this)
        return;
    BeginUpdate();
    try {
        Clear();
        FDelimiter = src->FDelimiter;
        FQuoteChar = src->FQuoteChar;
        FNameValueSeparator = src->FNameValueSeparator;
        AddStrings(src);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::BeginUpdate()
{
    // SetUpdateState runs while the count is still 0, because an override may test UpdateCount
    // before it raises an event.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    // A surplus call is ignored, so the count cannot become negative.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

AnsiString TStrings::Names(int Index) const
{
    AnsiString s = Get(Index);
    size_t p = s.find(FNameValueSeparator);
    return p == AnsiString::npos ? AnsiString() : s.substr(0, p);
}

AnsiString TStrings::Values(const AnsiString& Name) const
{
    int i = IndexOfName(Name);
    return i < 0 ? AnsiString() : ValueFromIndex(i);
}

// An empty Value removes the first entry with this name, or does nothing if there is none.
// Otherwise that entry is overwritten, or a blank one is added and then filled.
void TStrings::SetValues(const AnsiString& Name, const AnsiString& Value)
{
    int i = IndexOfName(Name);
    if (!Value.empty()) {
        if (i < 0)
            i = Add(AnsiString());
        Put(i, Name + FNameValueSeparator + Value);
    } else if (i >= 0) {
        Delete(i);
    }
}

AnsiString TStrings::ValueFromIndex(int Index) const
{
    if (Index < 0)
        return AnsiString();
    AnsiString s = Get(Index);
    size_t p = s.find(FNameValueSeparator);
    // An entry without separator has no value (not its text less one character).
    return p == AnsiString::npos ? AnsiString() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const AnsiString& Value)
{
    if (!Value.empty()) {
        // The added entry has no name, so its text becomes the separator followed by Value.
        if (Index < 0)
            Index = Add(AnsiString());
        Put(Index, Names(Index) + FNameValueSeparator + Value);
    } else if (Index >= 0) {
        Delete(Index);
    }
}

// The last entry gets a line break too. Therefore a single empty entry gives a break, not empty
// text, and SetText restores it. An entry that contains line breaks comes back as several.
AnsiString TStrings::Text() const
{
    AnsiString r;
    for (int i = 0; i < GetCount(); ++i) {
        r += Get(i);
        r += "\r\n";
    }
    return r;
}

void TStrings::SetText(const AnsiString& Value)
{
    BeginUpdate();
    try {
        Clear();
        for (const AnsiString& line : SplitTextLines(Value))
            Add(line);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

AnsiString TStrings::DelimitedText() const
{
    const int n = GetCount();
    // Bare empty text would read back as an empty list, so a single empty entry is written as two
    // quotes.
    if (n == 1 && Get(0).empty())
        return AnsiString(2, FQuoteChar);
    AnsiString r;
    for (int i = 0; i < n; ++i) {
        AnsiString s = Get(i);
        bool quote = false;
        // These characters would end an unquoted entry or start a quoted one when read back. With
        // comma and double quote, the entries a and b c become a,"b c".
        for (char c : s)
            if (static_cast<unsigned char>(c) <= ' ' || c == FQuoteChar || c == FDelimiter) {
                quote = true;
                break;
            }
        if (i > 0)
            r += FDelimiter;
        r += quote ? AnsiQuotedStr(s, FQuoteChar) : s;
    }
    return r;
}

void TStrings::SetDelimitedText(const AnsiString& Value)
{
    // NUL is left out of the blanks because outside quotes it ends the parsing below.
    auto blank = [&](size_t p) {
        return p < Value.size() && Value[p] != '\0' && static_cast<unsigned char>(Value[p]) <= ' ';
    };
    BeginUpdate();
    try {
        Clear();
        size_t p = 0;
        while (blank(p))
            ++p;
        while (p < Value.size()) {
            AnsiString s;
            if (Value[p] == FQuoteChar) {
                s = AnsiExtractQuotedStr(Value, p, FQuoteChar);
            } else {
                size_t start = p;
                // A blank ends an unquoted entry just as the delimiter does: with a comma as
                // delimiter, a b,c gives a, b and c.
                while (p < Value.size() && static_cast<unsigned char>(Value[p]) > ' ' && Value[p] != FDelimiter)
                    ++p;
                s = Value.substr(start, p - start);
            }
            Add(s);
            while (blank(p))
                ++p;
            // One delimiter is consumed per round, so in a,,b the next round starts on the second
            // comma and adds an empty entry between a and b.
            if (p < Value.size() && Value[p] == FDelimiter) {
                if (p + 1 == Value.size())
                    Add(AnsiString()); // a trailing delimiter ends with an empty field
                do
                    ++p;
                while (blank(p));
            } else if (p < Value.size() && Value[p] == '\0') {
                break;
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

AnsiString TStrings::CommaText() const
{
    // DelimitedText reads its settings from the fields, so they are switched for the call and put
    // back, although the method is const.
    auto* self = const_cast<TStrings*>(this);
    char d = FDelimiter, q = FQuoteChar;
    self->FDelimiter = ',';
    self->FQuoteChar = '"';
    AnsiString r = DelimitedText();
    self->FDelimiter = d;
    self->FQuoteChar = q;
    return r;
}

void TStrings::SetCommaText(const AnsiString& Value)
{
    char d = FDelimiter, q = FQuoteChar;
    FDelimiter = ',';
    FQuoteChar = '"';
    // The list's own settings must return even if adding an entry throws. Until then, code called
    // while parsing sees the comma settings.
    try {
        SetDelimitedText(Value);
    } catch (...) {
        FDelimiter = d;
        FQuoteChar = q;
        throw;
    }
    FDelimiter = d;
    FQuoteChar = q;
}

void TStrings::LoadFromFile(const AnsiString& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TStrings::SaveToFile(const AnsiString& FileName) const { SaveFileBytes(FileName, Text()); }

void TStrings::LoadFromStream(TStream* Stream)
{
    // Loads from the current position to the end. A position beyond the end gives a negative size,
    // which is raised to 0 and loads empty text.
    Int64 size = Stream->Size() - Stream->Position();
    AnsiString text(static_cast<size_t>(std::max<Int64>(size, 0)), '\0');
    const int got = Stream->Read(text.data(), static_cast<int>(text.size()));
    // Checked before the cast, which would turn a negative count into a huge size. The list is
    // still unchanged at this point.
    if (got < 0)
        throw EReadError("Stream read error");
    // Read may deliver fewer bytes than asked; cutting the text drops the unused NUL filling.
    text.resize(static_cast<size_t>(got));
    SetText(text);
}

void TStrings::SaveToStream(TStream* Stream) const
{
    AnsiString text = Text();
    Stream->WriteBuffer(text.data(), static_cast<int>(text.size()));
}

void TStrings::Put(int Index, const AnsiString& S)
{
    // Fetched before Delete, so the object stays with the index when the string is replaced.
    TObject* o = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, o);
}

// By default a list holds no objects: storing one is ignored and reading gives null. This lets
// AddObject, Exchange and Move work for descendants that keep strings alone.
TObject* TStrings::GetObject(int) const { return nullptr; }
void TStrings::PutObject(int, TObject*) {}
void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const AnsiString& S1, const AnsiString& S2) const { return AnsiCompareText(S1, S2); }
