#pragma once
// Text inside the program is UTF-8. Files of 8-bit text are written in one of
// the single-byte code pages below and turned back into UTF-8 when read, so that
// they exchange with programs that wrote them that way.
#include <string_view>

#include "platform/core/Types.h"

enum class TCodePage {
    Windows1252, // the 8-bit text files
    Oem850,      // the OEM code page of the OEM conversions
    Latin1,      // ISO-8859-1, for documents that declare it
};

// What a character the code page cannot hold becomes.
enum class TUnmappable {
    QuestionMark, // "?"
    CharRef,      // a numeric character reference "&#NNNN;" (markup documents)
};

// Bytes that are not valid UTF-8 are written as they stand.
AnsiString Utf8ToCodePage(const AnsiString& S, TCodePage CP, TUnmappable How = TUnmappable::QuestionMark);
// Every byte has a character, so reading never fails.
AnsiString CodePageToUtf8(const AnsiString& S, TCodePage CP);
// Whether every character of S has a byte in the code page (bytes that are not valid
// UTF-8 count as held: they are written as they stand).
bool CodePageHolds(const AnsiString& S, TCodePage CP);
// Appends the UTF-8 bytes of the character C.
void AppendUtf8(AnsiString& Out, char32_t C);
// UTF-16 units (as binary files hold text) as UTF-8; half of a surrogate pair becomes U+FFFD.
AnsiString Utf16ToUtf8(std::u16string_view Units);
// Whether S is well-formed UTF-8 (no overlong forms, surrogates or cut sequences).
bool IsValidUtf8(const AnsiString& S);
// S as well-formed UTF-8: a byte that is not valid UTF-8 is taken as the Windows-1252
// character it stands for, as the 8-bit text files take it.
AnsiString WellFormedUtf8(const AnsiString& S);
// The byte offset of character Index (0-based) of well-formed UTF-8 text S; S.size() when
// S has no more characters.
size_t Utf8Offset(std::string_view S, size_t Index);

// The encoding of a text file: one that starts with a byte order mark is UTF-8 with its
// mark or UTF-16 in either byte order; one without is UTF-8 (None) when its bytes are
// valid UTF-8, else Windows-1252, as Windows programs write. The encoding a file came
// with is kept so that writing it back keeps it.
enum class TTextMark { None, Utf8, Utf16LE, Utf16BE, Windows1252 };

// The byte order mark Bytes start with (Utf8, Utf16LE, Utf16BE); None when they have none.
TTextMark MarkOf(const AnsiString& Bytes);
// The file's text as UTF-8 without its mark. False for bytes that cannot be such text:
// broken UTF-8 or UTF-16 after its mark, or a NUL character (UTF-16 with no mark reads as
// text full of NULs).
bool DecodeMarkedText(const AnsiString& Bytes, AnsiString& Text, TTextMark& Mark);
// UTF-8 text as a file of the given encoding (the mark first); bytes that are not valid
// UTF-8 are taken as Windows-1252. A character Windows-1252 lacks becomes "?" there.
AnsiString EncodeMarkedText(const AnsiString& Text, TTextMark Mark);
// The same without the mark: text that goes after what a file already holds.
AnsiString EncodeText(const AnsiString& Text, TTextMark Mark);
