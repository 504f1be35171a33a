// A part edited over expat's byte positions: output is made lazily, the part's own bytes copied
// up to wherever an edit needs them.
#include "platform/office/XmlPartEdit.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include "platform/core/CodePages.h"
#include "platform/office/XmlReader.h"

namespace XlsxPackage {

namespace {

bool IsSpace(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

// An empty element's start tag ("<x/>") as the start of one with content ("<x>").
std::string Opened(std::string_view Tag)
{
    // Both "<x/>" and "<x a="1" />" lose their last two bytes and the spaces before them, giving
    // "<x>" and "<x a="1">". Tag must be an empty element's tag, since those two bytes go
    // unchecked.
    size_t end = Tag.size() >= 2 ? Tag.size() - 2 : 0;
    while (end > 0 && IsSpace(Tag[end - 1]))
        --end;
    return std::string(Tag.substr(0, end)) + ">";
}

// The encodings expat reads of itself, as the part's declaration names them.
enum class TEncoding { Utf8, Latin1, Ascii };

// Compares without regard to ASCII case, but folds A alone: B has to be given in capitals.
bool SameName(std::string_view A, const char* B)
{
    return A.size() == std::strlen(B) &&
        std::equal(A.begin(), A.end(), B, [](char x, char y) { return (x >= 'a' && x <= 'z' ? x - 32 : x) == y; });
}

// The next character of well-formed UTF-8 at S[I], I moved past it.
char32_t NextChar(std::string_view S, size_t& I)
{
    // The lead byte tells how many bytes follow and which of its bits count; each following byte
    // adds six. C3 A9 gives 3 << 6 | 0x29 = 0xE9. The size test in the loop keeps a cut-off
    // sequence from reading past the end.
    const unsigned char c = static_cast<unsigned char>(S[I++]);
    const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t ch = more == 3 ? c & 0x07 : more == 2 ? c & 0x0F : more == 1 ? c & 0x1F : c;
    for (int k = 0; k < more && I < S.size(); ++k)
        ch = ch << 6 | (static_cast<unsigned char>(S[I++]) & 0x3F);
    return ch;
}

} // namespace

// Makes S fit for element content and for a value in double quotes; an apostrophe stays as it is,
// so single quotes would not do. Control characters other than tab, LF and CR are dropped. The
// byte is taken as unsigned so that UTF-8 bytes from 0x80 up do not count as controls.
std::string XmlEscape(std::string_view S)
{
    std::string r;
    r.reserve(S.size());
    for (char ch : S) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '&')
            r += "&amp;";
        else if (c == '<')
            r += "&lt;";
        else if (c == '>')
            r += "&gt;";
        else if (c == '"')
            r += "&quot;";
        else if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            r += ch;
    }
    return r;
}

// Recognises UTF-16 by its byte order mark or, without one, by a "<" with a zero byte beside it.
// Other input is left untouched.
void InUtf8(std::string& Xml)
{
    const bool little =
        Xml.size() >= 2 && ((Xml[0] == '\xFF' && Xml[1] == '\xFE') || (Xml[0] == '<' && Xml[1] == '\0'));
    const bool big = Xml.size() >= 2 && ((Xml[0] == '\xFE' && Xml[1] == '\xFF') || (Xml[0] == '\0' && Xml[1] == '<'));
    if (!little && !big)
        return;
    std::u16string units;
    units.reserve(Xml.size() / 2);
    for (size_t i = 0; i + 1 < Xml.size(); i += 2) {
        const unsigned char a = static_cast<unsigned char>(Xml[i]), b = static_cast<unsigned char>(Xml[i + 1]);
        // The bytes 3C 00 read as little-endian, or 00 3C as big-endian, both give 0x003C, "<".
        units += char16_t(little ? a | b << 8 : a << 8 | b);
    }
    if (!units.empty() && units[0] == u'\xFEFF')
        units.erase(0, 1);
    Xml = Utf16ToUtf8(units);
    // Its declaration says what it is now.
    if (Xml.rfind("<?xml", 0) == 0) {
        // A failed search gives npos, which is less than no other position, so it carries through
        // the searches after it and the declaration stays as it was. Left naming UTF-16 over UTF-8
        // bytes, it would make expat refuse the part.
        const size_t end = Xml.find("?>"), at = Xml.find("encoding", 0);
        const size_t open = at < end ? Xml.find_first_of("\"'", at) : std::string::npos;
        const size_t close = open < end ? Xml.find(Xml[open], open + 1) : std::string::npos;
        if (close < end)
            Xml.replace(open + 1, close - open - 1, "UTF-8");
    }
}

namespace {

// Where the attribute Name (as written) lies in Tag: from the spaces before it to its closing
// quote, and where its value starts and ends; false when Tag has none.
bool FindAttribute(std::string_view Tag, std::string_view Name, size_t& At, size_t& ValueAt, size_t& ValueEnd)
{
    // Past the "<" and the element's name, each round of the loop reads one attribute. In <c
    // r="A1" t="s"> the attribute t gives At 9 (the space), ValueAt 13 and ValueEnd 14.
    size_t i = 1;
    while (i < Tag.size() && !std::strchr(" \t\r\n/>", Tag[i]))
        ++i;
    for (;;) {
        const size_t spaceAt = i;
        while (i < Tag.size() && IsSpace(Tag[i]))
            ++i;
        if (i >= Tag.size() || Tag[i] == '/' || Tag[i] == '>')
            return false;
        const size_t nameAt = i;
        while (i < Tag.size() && !std::strchr(" \t\r\n=", Tag[i]))
            ++i;
        const std::string_view name = Tag.substr(nameAt, i - nameAt);
        while (i < Tag.size() && Tag[i] != '"' && Tag[i] != '\'')
            ++i;
        if (i >= Tag.size())
            return false;
        // The value ends at the same kind of quote that opened it, so the other kind, a ">" or
        // something like t= inside a value is stepped over and not taken for markup.
        const size_t valueEnd = Tag.find(Tag[i], i + 1);
        if (valueEnd == std::string_view::npos)
            return false;
        if (name == Name) {
            At = spaceAt;
            ValueAt = i + 1;
            ValueEnd = valueEnd;
            return true;
        }
        i = valueEnd + 1;
    }
}

} // namespace

// Value goes in as it stands, so the caller must have escaped it. Name is compared with its
// prefix, as written in the tag.
std::string WithAttribute(std::string_view Tag, std::string_view Name, std::string_view Value)
{
    size_t at = 0, valueAt = 0, valueEnd = 0;
    // A value quoted with apostrophes takes the quotes Value was escaped for.
    if (FindAttribute(Tag, Name, at, valueAt, valueEnd))
        return std::string(Tag.substr(0, valueAt - 1)) + "\"" + std::string(Value) + "\"" +
            std::string(Tag.substr(valueEnd + 1));
    // A new attribute goes in before the "/>" or ">", so an empty element stays empty: "<c/>"
    // becomes "<c t="b"/>".
    const size_t end = Tag.size() >= 2 && Tag[Tag.size() - 2] == '/' ? Tag.size() - 2 : Tag.size() - 1;
    return std::string(Tag.substr(0, end)) + " " + std::string(Name) + "=\"" + std::string(Value) + "\"" +
        std::string(Tag.substr(end));
}

std::string WithoutAttribute(std::string_view Tag, std::string_view Name)
{
    size_t at = 0, valueAt = 0, valueEnd = 0;
    if (!FindAttribute(Tag, Name, at, valueAt, valueEnd))
        return std::string(Tag);
    // The spaces before the attribute go with it: <c r="A1" t="s"> becomes <c r="A1">.
    return std::string(Tag.substr(0, at)) + std::string(Tag.substr(valueEnd + 1));
}

const char* LocalName(const char* Name)
{
    const char* colon = std::strrchr(Name, ':');
    return colon ? colon + 1 : Name;
}

// Atts is expat's list of names and values in turn, closed by a null; a null list, as end tags
// have, finds nothing. Namespace declarations are skipped because "xmlns:r" has the local name "r"
// and would pass for an attribute r, such as a cell's reference.
const char* AttrOf(const char** Atts, std::string_view Local)
{
    for (const char** a = Atts; a && a[0]; a += 2)
        if (LocalName(a[0]) == Local && std::strncmp(a[0], "xmlns", 5) != 0)
            return a[1];
    return nullptr;
}

const char* TXmlTag::Attr(std::string_view Local) const { return AttrOf(Atts, Local); }

// Out holds the result for the input up to Copied, and edits rework its tail. An element's places
// in Out are noted at its start tag and stay right, because later edits change only what lies
// behind them.
struct TXmlPartEdit::TImpl {
    struct TFrame {
        size_t At = 0, End = 0;           // the start tag's bytes
        size_t OutAt = 0, ContentOut = 0; // where the element, and its content, start in the output
        bool Empty = false;
        // What is to replace the element or its content, kept until its end tag shows how far the
        // input to be dropped reaches.
        enum { None, Element, Content } Pending = None;
        std::string PendingBytes;
    };

    TXmlPartEdit& Owner;
    std::string Own; // the part in UTF-8, when it was written in UTF-16
    // Points at the caller's string unless Own was needed, so that string must outlive this
    // object. Positions in tags count bytes of this text, which for a UTF-16 part is the converted
    // copy.
    const std::string* In;
    XML_Parser Parser = nullptr;
    // An exception must not pass through expat's C code; it waits here until XML_Parse has
    // returned.
    std::exception_ptr Error;
    TEncoding Encoding = TEncoding::Utf8;
    std::string Out;
    // Input before this is already in Out or was dropped on purpose.
    size_t Copied = 0;
    // The open elements, outermost first: the count is the depth, the last is the one a tag
    // belongs to.
    std::vector<TFrame> Open;
    // Whether the piece being parsed has brought a tag.
    bool Progress = false;

    // The tag a handler is being given.
    TXmlTag* Tag = nullptr;
    TFrame* Frame = nullptr;
    size_t TagOut = 0; // where the tag's own bytes start in the output, once Begun
    bool Begun = false, Replaced = false;
    size_t InsideAt = 0; // inside an empty element opened by InsertBefore, where more goes
    bool OpenedEmpty = false;

    TImpl(TXmlPartEdit& O, const std::string& Part) : Owner(O), In(&Part)
    {
        if (Part.size() >= 2 && (Part[0] == '\0' || Part[1] == '\0' || Part[0] == '\xFF' || Part[0] == '\xFE')) {
            Own = Part;
            InUtf8(Own);
            In = &Own;
        }
    }

    // A place at or before Copied adds nothing, so input that was replaced does not come back.
    void CopyTo(size_t At)
    {
        if (At > Copied)
            Out.append(*In, Copied, At - Copied);
        Copied = std::max(Copied, At);
    }

    TXmlTag& Current() const
    {
        if (!Tag)
            throw std::logic_error("an XML part is edited from a handler only");
        return *Tag;
    }

    // The output made up to the tag's own bytes.
    void Begin()
    {
        if (!Begun) {
            CopyTo(Current().At);
            TagOut = Out.size();
            Begun = true;
        }
    }

    // Carries out a pending replacement once the end is known: Out is cut back to the noted place,
    // which also discards edits made inside, and the new bytes follow.
    void Apply(TFrame& F, size_t EndAt, size_t EndEnd)
    {
        if (F.Pending == TFrame::Element) {
            CopyTo(F.At);
            Out.resize(F.OutAt);
            Out += F.PendingBytes;
            Copied = std::max(Copied, EndEnd);
        } else if (F.Pending == TFrame::Content && F.Empty) {
            // There is no end tag to keep, so the start tag, as edited, is opened and one is
            // written: "<v/>" with content "5" becomes "<v>5</v>".
            CopyTo(F.End);
            const std::string tag = Opened(std::string_view(Out).substr(F.OutAt));
            Out.resize(F.OutAt);
            Out += tag + F.PendingBytes + "</" + std::string(Current().Name) + ">";
        } else if (F.Pending == TFrame::Content) {
            CopyTo(EndAt);
            Out.resize(F.ContentOut);
            Out += F.PendingBytes;
        }
        // Cleared so that End, which calls this after the handler, does not repeat a replacement
        // the handler already had applied.
        F.Pending = TFrame::None;
        F.PendingBytes.clear();
    }

    // Runs a callback's work, keeps what it throws and stops the parser. Expat may still deliver a
    // callback after a stop, hence the test of Error. Clearing Tag makes an edit outside a handler
    // throw in Current.
    template <typename F>
    static void Guarded(void* Data, F Act)
    {
        auto* self = static_cast<TImpl*>(Data);
        if (self->Error)
            return;
        try {
            Act(*self);
        } catch (...) {
            self->Error = std::current_exception();
            XML_StopParser(self->Parser, XML_FALSE);
        }
        self->Tag = nullptr;
        self->Frame = nullptr;
    }

    // Notes the encoding so that Text can write inserted text in the part's own. A declaration
    // that names none counts as UTF-8.
    static void Declaration(void* Data, const XML_Char*, const XML_Char* Encoding, int)
    {
        Guarded(Data, [&](TImpl& self) {
            const std::string_view e = Encoding ? Encoding : "";
            self.Encoding = SameName(e, "ISO-8859-1") ? TEncoding::Latin1
                : SameName(e, "US-ASCII")             ? TEncoding::Ascii
                                                      : TEncoding::Utf8;
        });
    }
    static void Entity(void* Data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                       const XML_Char*, const XML_Char*)
    {
        Guarded(Data, [](TImpl&) -> void {
            throw EXmlError("XML error: an entity declaration, which these files never hold");
        });
    }

    static void StartHandler(void* Data, const XML_Char* Name, const XML_Char** Atts)
    {
        Guarded(Data, [&](TImpl& self) { self.Start(Name, Atts); });
    }
    static void EndHandler(void* Data, const XML_Char* Name)
    {
        Guarded(Data, [&](TImpl& self) { self.End(Name); });
    }

    // The tag from At to End of the innermost open element.
    TXmlTag MadeTag(bool IsStart, size_t At, size_t End, const char* Name, const char** Atts) const
    {
        TXmlTag t;
        t.Start = IsStart;
        t.At = At;
        t.End = End;
        t.ElementAt = Open.back().At;
        t.Depth = int(Open.size());
        t.Name = Name;
        t.Local = LocalName(Name);
        // The prefix keeps its colon: "x:v" has the local name "v" and the prefix "x:", ready to
        // put before another name.
        t.Prefix = t.Name.substr(0, t.Name.size() - t.Local.size());
        t.Empty = Open.back().Empty;
        t.Atts = Atts;
        t.Bytes = std::string_view(*In).substr(At, End - At);
        return t;
    }

    void Start(const char* Name, const char** Atts)
    {
        Progress = true;
        if (int(Open.size()) >= XmlMaxDepth)
            throw EXmlError("XML error at line " + std::to_string(XML_GetCurrentLineNumber(Parser)) +
                            ": elements nested more than " + std::to_string(XmlMaxDepth) + " deep");
        const size_t at = size_t(XML_GetCurrentByteIndex(Parser)), end = at + size_t(XML_GetCurrentByteCount(Parser));
        // Attribute values are quoted, so a "/" right before the closing ">" can only mean an
        // empty element. The frame is pushed before MadeTag, which reads it.
        Open.push_back(TFrame{at, end, 0, 0, end >= 2 && (*In)[end - 2] == '/', TFrame::None, {}});
        TFrame& f = Open.back();
        TXmlTag tag = MadeTag(true, at, end, Name, Atts);
        Tag = &tag;
        Frame = &f;
        Begun = Replaced = OpenedEmpty = false;
        if (Owner.OnStart)
            Owner.OnStart(tag);
        // An untouched tag is not in Out yet, so its place is worked out: with 120 bytes in Out,
        // Copied at 100 and a tag from 130 to 140, the element will start at 150 and its content
        // at 160.
        f.OutAt = Begun ? TagOut : Out.size() + (at - Copied);
        f.ContentOut = Out.size() + (end - std::min(Copied, end));
    }

    void End(const char* Name)
    {
        Progress = true;
        TFrame& f = Open.back();
        // An empty element has no end tag; its end is a place of no length just behind its start
        // tag.
        size_t at = f.End, end = f.End;
        if (!f.Empty) {
            at = size_t(XML_GetCurrentByteIndex(Parser));
            end = at + size_t(XML_GetCurrentByteCount(Parser));
        }
        TXmlTag tag = MadeTag(false, at, end, Name, nullptr);
        Tag = &tag;
        Frame = &f;
        Begun = Replaced = OpenedEmpty = false;
        if (Owner.OnEnd)
            Owner.OnEnd(tag);
        // After OnEnd, which may still set a replacement, and before Tag is cleared, as Apply
        // takes the element's name from it.
        Apply(f, at, end);
        Tag = nullptr;
        Open.pop_back();
    }

    std::string Run()
    {
        Parser = XML_ParserCreate(nullptr);
        if (!Parser)
            throw std::bad_alloc();
        struct TFree {
            XML_Parser& P;
            ~TFree() { XML_ParserFree(P); }
        } freed{Parser};
        XML_SetUserData(Parser, this);
        XML_SetXmlDeclHandler(Parser, &TImpl::Declaration);
        XML_SetElementHandler(Parser, &TImpl::StartHandler, &TImpl::EndHandler);
        XML_SetEntityDeclHandler(Parser, &TImpl::Entity);
        Out.reserve(In->size() + In->size() / 4);
        // expat reads a token that spans pieces again from its start with each piece: a piece
        // that brings no tag is followed by one twice as long, so that a long token is read a
        // few times over, not once for each piece.
        constexpr size_t kPiece = 1 << 20, kMostPiece = size_t(1) << 30;
        size_t piece = kPiece;
        for (size_t fed = 0;;) {
            // A piece is at most 1 << 30 bytes, so its length fits the int expat takes.
            const size_t n = std::min(piece, In->size() - fed);
            const bool last = fed + n == In->size();
            Progress = false;
            const XML_Status status = XML_Parse(Parser, In->data() + fed, int(n), last);
            // Tested before the status: a stopped parser also reports an error, but a less telling
            // one than the handler's own.
            if (Error)
                std::rethrow_exception(Error);
            if (status == XML_STATUS_ERROR) {
                if (XML_GetErrorCode(Parser) == XML_ERROR_NO_MEMORY)
                    throw std::bad_alloc();
                throw EXmlError("XML error at line " + std::to_string(XML_GetCurrentLineNumber(Parser)) + ": " +
                                XML_ErrorString(XML_GetErrorCode(Parser)));
            }
            fed += n;
            if (last)
                break;
            piece = Progress ? kPiece : std::min(piece * 2, kMostPiece);
        }
        // Whatever follows the last edit is copied here, the whole text at once when there was
        // none. Out is then moved away, so an object serves for one Run.
        CopyTo(In->size());
        return std::move(Out);
    }

    std::string Text(std::string_view Utf8) const
    {
        // Escaping comes first, so the "&" of the references added below is not escaped again.
        // U+00E9 becomes the single byte E9 in a Latin-1 part and "&#233;" in an ASCII one. The
        // encoding is known once the declaration has been read, so this belongs in a handler.
        const std::string escaped = XmlEscape(Utf8);
        if (Encoding == TEncoding::Utf8)
            return escaped;
        const std::string chars = WellFormedUtf8(escaped);
        const char32_t most = Encoding == TEncoding::Latin1 ? 0xFF : 0x7F;
        std::string r;
        r.reserve(chars.size());
        for (size_t i = 0; i < chars.size();) {
            const char32_t c = NextChar(chars, i);
            if (c <= most)
                r += char(c);
            else
                r += "&#" + std::to_string(uint32_t(c)) + ";";
        }
        return r;
    }
};

TXmlPartEdit::TXmlPartEdit(const std::string& Part) : FImpl(std::make_unique<TImpl>(*this, Part)) {}

TXmlPartEdit::~TXmlPartEdit() = default;

std::string TXmlPartEdit::Run() { return FImpl->Run(); }

void TXmlPartEdit::ReplaceTag(std::string_view Bytes)
{
    TImpl& d = *FImpl;
    const TXmlTag& tag = d.Current();
    d.Begin();
    // Drops an earlier replacement of this tag but keeps what InsertBefore put ahead of it. Bytes
    // from InsertAfter would go too, so that call has to come later. An empty element's new tag
    // must still end in "/>", since its frame stays marked as empty.
    d.Out.resize(d.TagOut);
    d.Out += Bytes;
    d.Copied = std::max(d.Copied, tag.End);
    d.Replaced = true;
}

void TXmlPartEdit::SetAttribute(std::string_view Name, std::string_view Value)
{
    TImpl& d = *FImpl;
    const TXmlTag& tag = d.Current();
    // Starts from the tag as already replaced, so several attribute changes in one handler add up.
    const std::string was = d.Replaced ? d.Out.substr(d.TagOut) : std::string(tag.Bytes);
    ReplaceTag(WithAttribute(was, Name, AttributeText(Value)));
}

void TXmlPartEdit::RemoveAttribute(std::string_view Name)
{
    TImpl& d = *FImpl;
    const TXmlTag& tag = d.Current();
    const std::string was = d.Replaced ? d.Out.substr(d.TagOut) : std::string(tag.Bytes);
    ReplaceTag(WithoutAttribute(was, Name));
}

void TXmlPartEdit::InsertBefore(std::string_view Bytes)
{
    TImpl& d = *FImpl;
    const TXmlTag& tag = d.Current();
    if (Bytes.empty())
        return;
    // At the end of an empty element there is no end tag to insert before, so the element is
    // opened once: <c r="A1"/> with <v>5</v> becomes <c r="A1"><v>5</v></c>. InsideAt moves on,
    // which keeps further insertions in call order.
    if (!tag.Start && tag.Empty) {
        if (!d.OpenedEmpty) {
            d.CopyTo(tag.End);
            const std::string opened = Opened(std::string_view(d.Out).substr(d.Frame->OutAt));
            d.Out.resize(d.Frame->OutAt);
            d.Out += opened;
            d.InsideAt = d.Out.size();
            d.Out += "</" + std::string(tag.Name) + ">";
            d.OpenedEmpty = true;
        }
        d.Out.insert(d.InsideAt, Bytes);
        d.InsideAt += Bytes.size();
        return;
    }
    d.Begin();
    d.Out.insert(d.TagOut, Bytes);
    // The tag has moved along by that much; a later insertion lands behind this one and ReplaceTag
    // still cuts at the right place.
    d.TagOut += Bytes.size();
}

void TXmlPartEdit::InsertAfter(std::string_view Bytes)
{
    TImpl& d = *FImpl;
    const TXmlTag& tag = d.Current();
    d.Begin();
    // Does nothing if the tag was replaced, as Copied is then already at its end. After a start
    // tag with content, the bytes become the first of that content.
    d.CopyTo(tag.End);
    d.Out += Bytes;
}

void TXmlPartEdit::ReplaceElement(std::string_view Bytes)
{
    TImpl& d = *FImpl;
    const TXmlTag& tag = d.Current();
    // Set from a start handler, this waits for the end tag; handlers still run for the elements
    // inside, but their edits are discarded. From an end handler it is applied at once.
    d.Frame->Pending = TImpl::TFrame::Element;
    d.Frame->PendingBytes = Bytes;
    if (tag.Start) {
        // Where the element starts in the output, known once the start handler is done.
        d.Begin();
        return;
    }
    d.Apply(*d.Frame, tag.At, tag.End);
}

void TXmlPartEdit::ReplaceContent(std::string_view Bytes)
{
    TImpl& d = *FImpl;
    const TXmlTag& tag = d.Current();
    // Unlike ReplaceElement, this needs no Begin at a start tag: Start works out where the content
    // begins after the handler returns.
    d.Frame->Pending = TImpl::TFrame::Content;
    d.Frame->PendingBytes = Bytes;
    if (!tag.Start)
        d.Apply(*d.Frame, tag.At, tag.End);
}

std::string TXmlPartEdit::Text(std::string_view Utf8) const { return FImpl->Text(Utf8); }

std::string TXmlPartEdit::AttributeText(std::string_view Utf8) const
{
    // A reader turns a raw tab or line end in an attribute into a blank; a character reference
    // survives.
    std::string r;
    for (char c : Text(Utf8))
        r += c == '\n' ? "&#10;" : c == '\r' ? "&#13;" : c == '\t' ? "&#9;" : std::string(1, c);
    return r;
}

std::string_view TXmlPartEdit::Bytes(size_t At, size_t End) const
{
    // With At beyond End the length comes to 0 instead of wrapping around.
    return std::string_view(*FImpl->In).substr(At, End - std::min(At, End));
}

} // namespace XlsxPackage
