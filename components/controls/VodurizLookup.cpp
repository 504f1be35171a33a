/*
 * Finds the list entries that complete what is being typed, merges an accepted entry back into the
 * value, and keeps the text and history in an ini-style store. The rules are free functions that
 * work on the settings object passed in, so they need no window. CurrentWord supplies the word for
 * Matches, and Accepted then replaces that same word, so both must split the value at the same
 * separator. OpenStore yields the section name that Save and Load expect. The pop-up at the end
 * only hosts the list box and handles its focus and hiding.
 */
#include "components/controls/VodurizLookup.h"

#include <cstdint>

#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringUtils.h"
#include "platform/forms/Application.h"
#include "platform/win/ProfileStore.h"

// ---------------------------------------------------------------- settings

TLookupSettings::TLookupSettings()
    : FDisplayList(std::make_unique<TStringList>()), FValueList(std::make_unique<TStringList>())
{
}

TLookupSettings::~TLookupSettings() = default;

void TLookupSettings::Assign(TPersistent* Source)
{
    // The cast also gives null for a null Source, so that case leaves the settings unchanged too.
    auto* s = dynamic_cast<TLookupSettings*>(Source);
    if (!s)
        return;
    Enabled = s->Enabled;
    FDisplayList->Assign(s->FDisplayList.get());
    FValueList->Assign(s->FValueList.get());
    FNumChars = s->FNumChars;
    DisplayCount = s->DisplayCount;
    CaseSensitive = s->CaseSensitive;
    Color = s->Color;
    History = s->History;
    Multi = s->Multi;
    Separator = s->Separator;
}

void TPersistence::Assign(TPersistent* Source)
{
    // Unlike the lookup settings, a foreign source is passed to the base class, which decides what
    // happens.
    auto* s = dynamic_cast<TPersistence*>(Source);
    if (!s)
        return TPersistent::Assign(Source);
    Enable = s->Enable;
    Key = s->Key;
    Section = s->Section;
    Location = s->Location;
}

// ---------------------------------------------------------------- rules

namespace VodurizLookup {

AnsiString CurrentWord(const AnsiString& Value, const TLookupSettings& L, int& Offset)
{
    Offset = 0;
    if (!L.Multi)
        return Value;
    // With "ab;cd;e" the last separator is at 5, so Offset becomes 6 and the word is "e". A value
    // ending in the separator gives an empty word.
    const size_t sep = Value.rfind(L.Separator);
    if (sep == AnsiString::npos)
        return Value;
    Offset = static_cast<int>(sep + 1);
    return Value.substr(sep + 1);
}

void Matches(const TLookupSettings& L, const AnsiString& Word, TStrings* Out)
{
    Out->Clear();
    // Word and items must be folded alike; folding just one side would lose matches.
    const AnsiString w = L.CaseSensitive ? Word : AnsiUpperCase(Word);
    const TStringList* d = L.DisplayList();
    for (int i = 0; i < d->Count(); ++i) {
        const AnsiString item = L.CaseSensitive ? d->Strings(i) : AnsiUpperCase(d->Strings(i));
        // compare stops at the end of a shorter item, which then differs from the word. An empty
        // word matches every item.
        if (item.compare(0, w.size(), w) == 0)
            Out->AddObject(d->Strings(i), reinterpret_cast<TObject*>(static_cast<std::intptr_t>(i)));
    }
    // Sorting moves each object along with its string, so the index still points into the unsorted
    // DisplayList.
    if (auto* sl = dynamic_cast<TStringList*>(Out))
        sl->Sort();
}

AnsiString Accepted(const AnsiString& Value, const AnsiString& Text, const TLookupSettings& L)
{
    if (!L.Multi)
        return Text;
    const size_t sep = Value.rfind(L.Separator);
    // The separator itself is kept: accepting "echo" for "ab;cd;e" gives "ab;cd;echo;", ready for
    // the next word.
    const AnsiString kept = sep == AnsiString::npos ? AnsiString() : Value.substr(0, sep + 1);
    return kept + Text + L.Separator;
}

void AddHistory(TLookupSettings& L, const AnsiString& Value)
{
    // Trimming comes before the duplicate test, so entries differing only in outer blanks count as
    // one.
    const AnsiString v = Trim(Value);
    if (L.Enabled && L.History && !v.empty() && L.DisplayList()->IndexOf(v) < 0)
        L.DisplayList()->Add(v);
}

namespace {
const char* const kCount = "LOOKUPCOUNT";
AnsiString DisplayName(int i) { return "LOOKUPDISPL" + std::to_string(i); }
AnsiString ValueName(int i) { return "LOOKUPVAL" + std::to_string(i); }
} // namespace

void Save(TCustomIniFile& Ini, const AnsiString& Section, const AnsiString& Name, const AnsiString& WindowText,
          const TLookupSettings& L)
{
    Ini.WriteString(Section, Name, WindowText);
    // The window text is stored in any case; the lists need both switches on.
    if (!(L.Enabled && L.History))
        return;
    const int n = L.DisplayList()->Count();
    Ini.WriteInteger(Section, kCount, n);
    // Entry names count from 1 and the lists from 0, so LOOKUPDISPL1 holds Strings(0). The value
    // list may be shorter than the display list, hence the separate bound.
    for (int i = 1; i <= n; ++i) {
        Ini.WriteString(Section, DisplayName(i), L.DisplayList()->Strings(i - 1));
        if (i <= L.ValueList()->Count())
            Ini.WriteString(Section, ValueName(i), L.ValueList()->Strings(i - 1));
    }
}

bool Load(TCustomIniFile& Ini, const AnsiString& Section, const AnsiString& Name, TLookupSettings& L,
          AnsiString& WindowText)
{
    if (L.Enabled && L.History) {
        // A missing count reads as 0, which skips the loop.
        const int n = Ini.ReadInteger(Section, kCount, 0);
        for (int i = 1; i <= n; ++i) {
            const AnsiString display = Ini.ReadString(Section, DisplayName(i), "");
            // Loading again must not repeat the history: an entry already listed is skipped.
            if (!display.empty() && L.DisplayList()->IndexOf(display) >= 0)
                continue;
            const AnsiString value = Ini.ReadString(Section, ValueName(i), "");
            if (!value.empty())
                L.ValueList()->Add(value);
            if (!display.empty())
                L.DisplayList()->Add(display);
        }
    }
    // The default "@" marks a missing entry, so a stored empty text still counts as found.
    // WindowText is left alone when the result is false.
    const AnsiString text = Ini.ReadString(Section, Name, "@");
    if (text == "@")
        return false;
    WindowText = text;
    return true;
}

std::unique_ptr<TCustomIniFile> OpenStore(const TPersistence& P, AnsiString& Section)
{
    // The registry branch leaves it to the callee to fill Section; the ini branch copies it
    // unchanged.
    if (P.Location == plRegistry)
        return OpenRegistryStore(P.Key, P.Section, Section);
    Section = P.Section;
    AnsiString key = P.Key;
    // A program run as C:\App\Demo.exe gets "Demo.INI", without a folder.
    if (key.empty())
        key = ChangeFileExt(ExtractFileName(Application->ExeName()), ".INI");
    return OpenIniFileStore(key);
}

AnsiString AddressToOpen(const AnsiString& Value)
{
    const AnsiString v = Trim(Value);
    // The lower-case copy serves the tests only; the result keeps the letter case of the value.
    const AnsiString lower = LowerCase(v);
    auto starts = [&](const char* p) { return lower.compare(0, AnsiString(p).size(), p) == 0; };
    if (starts("http://") || starts("https://") || starts("mailto:"))
        return v;
    // This must follow the http tests, since those addresses contain "://" as well.
    if (lower.find("://") != AnsiString::npos)
        return ""; // another scheme (file, ftp, ...) is not opened from a value
    if (starts("www."))
        return "http://" + v;
    // The search starts at index 1, so something must stand before the '@'. Blanks, colons and
    // slashes rule out paths and other schemes.
    if (v.find('@', 1) != AnsiString::npos && v.find_first_of(" :/\\") == AnsiString::npos)
        return "mailto:" + v;
    return "";
}

} // namespace VodurizLookup

// ---------------------------------------------------------------- pop-up

namespace {
// The last pixels of the width and the height that size the pop-up.
constexpr int kSizingCorner = 10;
} // namespace

// The list box has this window as owner and parent, so it is freed with it and needs no delete.
TListHintWindow::TListHintWindow(TComponent* AOwner)
    : TPopupWindow(AOwner, pkTakesMouse), FListBox(new TListBox(this))
{
    SetSizingCorner(kSizingCorner);
    SetColor(clWindow);
    SetVisible(false);
    FListBox->SetParent(this);
    FListBox->SetAlign(alClient);
    FListBox->SetTabStop(false);
    FListBox->Font()->SetName("Arial");
    FListBox->Font()->SetSize(8);
    FListBox->SetCtl3D(false);
}

void TListHintWindow::WindowActivated()
{
    if (FListBox->CanFocus())
        FListBox->SetFocus();
}

// The window is only hidden, so the same object can be shown again.
void TListHintWindow::WindowDeactivated(TWinControl*) { SetVisible(false); }
