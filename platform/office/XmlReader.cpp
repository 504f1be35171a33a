// XML read through expat, which reports running out of memory as an error of its own: a
// workbook too large for the memory there is fails as std::bad_alloc, never with a crash.
#include "platform/office/XmlReader.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>

AnsiString TXmlElement::Attr(const AnsiString& AName) const
{
    for (const auto& [k, v] : Attributes)
        if (k == AName)
            return v;
    return AnsiString();
}

bool TXmlElement::HasAttr(const AnsiString& AName) const
{
    for (const auto& a : Attributes)
        if (a.first == AName)
            return true;
    return false;
}

const TXmlElement* TXmlElement::Child(const AnsiString& AName) const
{
    for (const TXmlElement& c : Children)
        if (c.Name == AName)
            return &c;
    return nullptr;
}

namespace {

// The document is handed to expat this much at a time; what one piece gives is queued. expat
// reads a token that spans pieces again from its start with each piece: a piece that gives
// nothing is followed by one twice as long, so that a long token costs time linear in its length.
constexpr size_t kPiece = 64 * 1024, kMostPiece = size_t(1) << 30;

const char* LocalName(const char* Name)
{
    const char* colon = std::strrchr(Name, ':');
    return colon ? colon + 1 : Name;
}

bool NamespaceDeclaration(const char* Name)
{
    return std::strcmp(Name, "xmlns") == 0 || std::strncmp(Name, "xmlns:", 6) == 0;
}

} // namespace

struct TXmlPullReader::TImpl {
    struct TEvent {
        TToken Token;
        AnsiString Name;
        std::vector<std::pair<AnsiString, AnsiString>> Attributes;
    };

    const std::string& Bytes;
    XML_Parser Parser;
    size_t Fed = 0, Piece = kPiece;
    bool Finished = false;
    std::deque<TEvent> Events;
    // Set by a handler that could not take what expat gave it; expat is stopped then.
    bool NoMemory = false;
    // An error found past the queued events, raised once they have been read.
    AnsiString Error;
    // Set by a handler that refused the document; expat is stopped then.
    AnsiString Refusal;
    int Depth = 0;

    explicit TImpl(const std::string& b) : Bytes(b), Parser(XML_ParserCreate(nullptr))
    {
        if (!Parser)
            throw std::bad_alloc();
        XML_SetUserData(Parser, this);
        XML_SetElementHandler(Parser, &TImpl::Start, &TImpl::End);
        XML_SetCharacterDataHandler(Parser, &TImpl::Characters);
        XML_SetEntityDeclHandler(Parser, &TImpl::Entity);
    }
    ~TImpl() { XML_ParserFree(Parser); }
    TImpl(const TImpl&) = delete;
    TImpl& operator=(const TImpl&) = delete;

    // Handlers are called from C: nothing may be thrown through expat.
    template <typename F>
    static void Guarded(void* Data, F Add)
    {
        auto* self = static_cast<TImpl*>(Data);
        if (self->NoMemory || !self->Refusal.empty())
            return;
        try {
            Add(*self);
        } catch (const std::bad_alloc&) {
            self->NoMemory = true;
            XML_StopParser(self->Parser, XML_FALSE);
        }
    }

    void Refuse(const AnsiString& Why)
    {
        Refusal = "XML error at line " + std::to_string(XML_GetCurrentLineNumber(Parser)) + ": " + Why;
        XML_StopParser(Parser, XML_FALSE);
    }

    static void Entity(void* Data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                       const XML_Char*, const XML_Char*)
    {
        Guarded(Data, [](TImpl& self) { self.Refuse("an entity declaration, which these files never hold"); });
    }

    static void Start(void* Data, const XML_Char* Name, const XML_Char** Atts)
    {
        Guarded(Data, [&](TImpl& self) {
            if (++self.Depth > XmlMaxDepth)
                return self.Refuse("elements nested more than " + std::to_string(XmlMaxDepth) + " deep");
            TEvent e{xtStart, LocalName(Name), {}};
            for (const XML_Char** a = Atts; a[0]; a += 2)
                if (!NamespaceDeclaration(a[0]))
                    e.Attributes.emplace_back(LocalName(a[0]), a[1]);
            self.Events.push_back(std::move(e));
        });
    }

    static void End(void* Data, const XML_Char* Name)
    {
        Guarded(Data, [&](TImpl& self) {
            --self.Depth;
            self.Events.push_back(TEvent{xtEnd, LocalName(Name), {}});
        });
    }

    static void Characters(void* Data, const XML_Char* Text, int Length)
    {
        Guarded(Data, [&](TImpl& self) {
            // One text between two tags, however expat splits it.
            if (self.Events.empty() || self.Events.back().Token != xtText)
                self.Events.push_back(TEvent{xtText, {}, {}});
            self.Events.back().Name.append(Text, size_t(Length));
        });
    }

    // Hands expat the next piece; false when the whole document was read.
    bool Feed()
    {
        if (Finished || !Error.empty())
            return false;
        const size_t n = std::min(Piece, Bytes.size() - Fed);
        const bool last = Fed + n == Bytes.size();
        const XML_Status status = XML_Parse(Parser, Bytes.data() + Fed, int(n), last);
        Fed += n;
        Piece = Events.empty() ? std::min(Piece * 2, kMostPiece) : kPiece;
        Finished = last;
        if (NoMemory || (status == XML_STATUS_ERROR && XML_GetErrorCode(Parser) == XML_ERROR_NO_MEMORY))
            throw std::bad_alloc();
        if (!Refusal.empty())
            Error = Refusal;
        else if (status == XML_STATUS_ERROR)
            Error = "XML error at line " + std::to_string(XML_GetCurrentLineNumber(Parser)) + ": " +
                    XML_ErrorString(XML_GetErrorCode(Parser));
        return true;
    }
};

TXmlPullReader::TXmlPullReader(const std::string& Bytes) : FImpl(std::make_unique<TImpl>(Bytes)) {}

TXmlPullReader::~TXmlPullReader() = default;

TXmlPullReader::TToken TXmlPullReader::Next()
{
    TImpl& d = *FImpl;
    while (d.Events.empty())
        if (!d.Feed()) {
            if (!d.Error.empty())
                throw EXmlError(d.Error);
            return xtDone;
        }
    TImpl::TEvent& e = d.Events.front();
    const TToken t = e.Token;
    if (t == xtText)
        FText.swap(e.Name);
    else {
        FName.swap(e.Name);
        if (t == xtStart)
            FAttributes.swap(e.Attributes);
    }
    d.Events.pop_front();
    return t;
}

AnsiString TXmlPullReader::Attr(const AnsiString& AName) const
{
    for (const auto& [k, v] : FAttributes)
        if (k == AName)
            return v;
    return AnsiString();
}

TXmlElement ParseXml(const std::string& Bytes)
{
    TXmlPullReader r(Bytes);
    TXmlElement root;
    std::vector<TXmlElement*> open;
    bool haveRoot = false;
    for (TXmlPullReader::TToken t = r.Next(); t != TXmlPullReader::xtDone; t = r.Next()) {
        if (t == TXmlPullReader::xtStart) {
            TXmlElement e{r.Name(), r.Attributes(), {}, {}};
            if (open.empty()) {
                if (haveRoot)
                    throw EXmlError("XML error: more than one root element");
                root = std::move(e);
                haveRoot = true;
                open.push_back(&root);
            } else {
                open.back()->Children.push_back(std::move(e));
                open.push_back(&open.back()->Children.back());
            }
        } else if (t == TXmlPullReader::xtEnd)
            open.pop_back();
        else if (!open.empty())
            open.back()->Text += r.Text();
    }
    if (!haveRoot)
        throw EXmlError("XML error: no root element");
    return root;
}
