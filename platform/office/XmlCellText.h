#pragma once
// Cell texts in XML, as the .xlsx parts and the grid's XML and XHTML exports carry them: a
// character XML cannot hold is written as "_xHHHH_", and read back as the character it names.
#include "platform/core/Types.h"

namespace XlsxPackage {

// Which characters EscapeText writes as "_xHHHH_", besides the "_" of a "_xHHHH_" the text
// holds itself (as "_x005F_").
enum class TEscapeControls {
    None,      // no others: the writer escapes them itself
    Forbidden, // those XML 1.0 does not allow: the controls but tab, LF and CR, U+FFFE, U+FFFF
               // (and bytes that are not UTF-8 are taken as Windows-1252 characters)
    ForbiddenAndCr, // those and CR, which a reader would join with its LF into one LF
};

// "_xHHHH_" read as the character it names, and back.
AnsiString UnescapeText(const AnsiString& S);
AnsiString EscapeText(const AnsiString& S, TEscapeControls Controls);
// Whether an XML attribute carries S as it is: no control character (an attribute's tab and
// line ends read back as blanks), no U+FFFE or U+FFFF. Sheet names, which have no escapes.
bool XmlCarries(const AnsiString& S);

} // namespace XlsxPackage
