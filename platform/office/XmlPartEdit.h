#pragma once
// A part of an .xlsx package edited as expat streams through it: handlers are given each start
// and end tag with its bytes, and every byte they do not replace is copied as it stands, so that
// whatever the part holds beyond the edits (other markup, comments, spacing) stays.
//
//     TXmlPartEdit edit(Xml);
//     edit.OnStart = [&](const TXmlTag& t) {
//         if (t.Local == "tableColumn" && t.Depth == 3)
//             edit.SetAttribute("name", NewName);
//     };
//     std::string edited = edit.Run();
//
// Edits apply to the tag the handler was given; bytes handed to them are markup in the part's
// own encoding, made with Text() from UTF-8 wherever they carry text.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace XlsxPackage {

// A start or end tag as a handler is given it, valid while the handler runs.
struct TXmlTag {
    bool Start = true;
    size_t At = 0, End = 0;      // its bytes in the part as read; the end of an empty element (<x/>) is
                                 // the empty range just after its start tag
    size_t ElementAt = 0;        // where its element's start tag begins
    int Depth = 0;               // the root element is 1
    std::string_view Name;       // as written: "x:c"
    std::string_view Local;      // "c"
    std::string_view Prefix;     // "x:", with its colon; "" when none
    bool Empty = false;          // the element is written <x/>
    const char** Atts = nullptr; // a start tag's attributes, names and values by turns (values
                                 // as read, in UTF-8), ending in null; none for an end tag
    std::string_view Bytes;      // the tag as the part holds it

    // The attribute of that local name (namespace declarations aside); nullptr when absent.
    const char* Attr(std::string_view Local) const;
};

class TXmlPartEdit {
public:
    // Part is read in any encoding expat reads (UTF-8, UTF-16, ISO-8859-1, US-ASCII); a part in
    // UTF-16 is edited, and written, in UTF-8, its declaration saying so. Part must outlive the
    // editor.
    explicit TXmlPartEdit(const std::string& Part);
    ~TXmlPartEdit();
    TXmlPartEdit(const TXmlPartEdit&) = delete;
    TXmlPartEdit& operator=(const TXmlPartEdit&) = delete;

    std::function<void(const TXmlTag&)> OnStart, OnEnd;

    // The edited part. A part that is not well-formed, declares an entity or nests its elements
    // deeper than XmlMaxDepth raises EXmlError saying so; running out of memory raises
    // std::bad_alloc; what a handler raises is raised once expat has returned. A token of any
    // length costs time linear in its length.
    std::string Run();

    // From a handler, on its tag: the tag replaced (SetAttribute: one attribute, by its name as
    // written, set in its place or added last, Value in UTF-8; RemoveAttribute: one taken out).
    void ReplaceTag(std::string_view Bytes);
    void SetAttribute(std::string_view Name, std::string_view Value);
    void RemoveAttribute(std::string_view Name);
    // Bytes put before or after the tag; before the end of an empty element they go inside it,
    // which is written with a start and an end tag then. Made in this order: before, replaced,
    // after.
    void InsertBefore(std::string_view Bytes);
    void InsertAfter(std::string_view Bytes);
    // The element, from its start or end tag, replaced whole ("": dropped), or its content. Tags
    // within it are still handed to the handlers, but edits there are lost.
    void ReplaceElement(std::string_view Bytes);
    void ReplaceContent(std::string_view Bytes);

    // UTF-8 text as the part's content or a (double-quoted) attribute value: escaped, in the
    // part's encoding, what the encoding cannot hold as a character reference; what XML cannot
    // carry is left out.
    std::string Text(std::string_view Utf8) const;
    // The same as an attribute's value: line breaks and tabs as character references too, which a
    // reader would otherwise turn into spaces.
    std::string AttributeText(std::string_view Utf8) const;
    // The part's bytes from At to End, as read (a part in UTF-16: in UTF-8).
    std::string_view Bytes(size_t At, size_t End) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// A part written in UTF-16 (with its byte-order mark, or without it and starting "<") made the
// same document in UTF-8, its declaration saying so; a part in UTF-8 stays as it is.
void InUtf8(std::string& Xml);

// Text for XML content and attributes in UTF-8; characters XML cannot carry are left out.
std::string XmlEscape(std::string_view S);

// Tag (a start tag's bytes) with the attribute Name set to Value (bytes as the part takes them),
// in its place or added last.
std::string WithAttribute(std::string_view Tag, std::string_view Name, std::string_view Value);
// Tag without the attribute Name; as it is when it has none.
std::string WithoutAttribute(std::string_view Tag, std::string_view Name);

// A name without its prefix ("x:c" is "c").
const char* LocalName(const char* Name);
// Of expat's attributes (names and values by turns, ending in null), the value of the one of that
// local name, namespace declarations aside; nullptr when absent.
const char* AttrOf(const char** Atts, std::string_view Local);

} // namespace XlsxPackage
