// The part editor's edits as other code of the package uses them: what it writes is the part's
// bytes as they stood but for what a handler changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/office/XmlPartEdit.h"
#include "platform/office/XmlReader.h"
#include "tests/support/TestSupport.h"

using namespace XlsxPackage;

// Runs small XML parts through TXmlPartEdit and compares what comes back, byte for byte, with
// texts written out by hand. A case builds an editor on a part, sets its OnStart and OnEnd
// handlers and then calls Run, which calls them at the tags it meets. The handlers call back into
// that same editor to change the tag or element at hand, so they must be in place before Run.
// Other cases record what a tag reports, parse the edited part again, or compare the error of a
// refused part as text.
TEST(XmlPartEdit, EditsChangeWhatTheyNameAndCopyEveryOtherByte)
{
    // Quotes of both kinds, a tab between attributes, spaces around "=" and before ">", a CRLF and
    // comments are all here because an editor that rebuilt tags from parsed values would lose
    // them.
    const std::string part = "<?xml version=\"1.0\"?>\r\n<!-- kept --><x:t xmlns:x=\"urn:t\">\n"
                             "  <x:col id='1' name=\"A\"/><x:col id=\"2\"\tname = 'B' ></x:col>\n"
                             "  <x:v>old<!-- c --></x:v><x:e/></x:t >";
    // What stands before the first column, the two spaces of its indent included; no handler below
    // touches it.
    const std::string copied = part.substr(0, part.find("<x:col"));
    const struct {
        const char* name;
        std::function<void(TXmlPartEdit&, const TXmlTag&)> start, end;
        std::string edited;
    } cases[] = {
        {"nothing", nullptr, nullptr, part},
        {"an attribute set in its place, with either quotes, and one added",
         [](TXmlPartEdit& E, const TXmlTag& T) {
             // Only the value and its quotes are written anew: name = 'B' becomes name = "B &amp;
             // &lt;2&gt;", the spaces around "=" staying.
             if (T.Local == "col")
                 E.SetAttribute("name", std::string(T.Attr("name")) + " & <" + T.Attr("id") + ">");
             if (T.Local == "e")
                 E.SetAttribute("new", "\"1\"");
         },
         nullptr,
         copied +
             "<x:col id='1' name=\"A &amp; &lt;1&gt;\"/><x:col id=\"2\"\tname = \"B &amp; &lt;2&gt;\" ></x:col>\n"
             "  <x:v>old<!-- c --></x:v><x:e new=\"&quot;1&quot;\"/></x:t >"},
        {"line breaks and tabs in a value set, which a reader would take as spaces",
         [](TXmlPartEdit& E, const TXmlTag& T) {
             // XML turns a literal tab or line break in an attribute value into a space, so only
             // character references bring them back unchanged.
             if (T.Local == "e")
                 E.SetAttribute("new", "a\tb\nc\rd");
         },
         nullptr,
         copied +
             "<x:col id='1' name=\"A\"/><x:col id=\"2\"\tname = 'B' ></x:col>\n"
             "  <x:v>old<!-- c --></x:v><x:e new=\"a&#9;b&#10;c&#13;d\"/></x:t >"},
        {"an attribute taken out, and the tag then set",
         [](TXmlPartEdit& E, const TXmlTag& T) {
             if (T.Local == "col") {
                 // The white space before the attribute goes with it. The added one brings its own
                 // space and follows the one already before ">", hence two spaces in the second
                 // column's result.
                 E.RemoveAttribute("id");
                 E.SetAttribute("width", "9");
             }
         },
         nullptr,
         copied +
             "<x:col name=\"A\" width=\"9\"/><x:col\tname = 'B'  width=\"9\"></x:col>\n"
             "  <x:v>old<!-- c --></x:v><x:e/></x:t >"},
        {"an element dropped from its start, another replaced from its end, a content replaced",
         [](TXmlPartEdit& E, const TXmlTag& T) {
             // The name is tested first because other elements have no id, and a std::string must
             // not be made from a null pointer.
             if (T.Local == "col" && std::string(T.Attr("id")) == "1")
                 E.ReplaceElement("");
             if (T.Local == "v")
                 E.ReplaceContent("new");
         },
         [](TXmlPartEdit& E, const TXmlTag& T) {
             // Attr may give null here, hence the fallback to "". An empty text also differs from
             // "1", so it is T.Empty that surely keeps out the first column, which the start
             // handler has dropped.
             if (T.Local == "col" && std::string(T.Attr("id") ? T.Attr("id") : "") != "1" && !T.Empty)
                 E.ReplaceElement("<x:col id=\"3\"/>");
         },
         copied + "<x:col id=\"3\"/>\n  <x:v>new</x:v><x:e/></x:t >"},
        {"texts put before and after tags, and into an empty element, which is opened",
         [](TXmlPartEdit& E, const TXmlTag& T) {
             if (T.Local == "v") {
                 E.InsertBefore("<x:a/>");
                 // After a start tag means inside the element, ahead of its old content.
                 E.InsertAfter("<x:b/>");
             }
         },
         [](TXmlPartEdit& E, const TXmlTag& T) {
             if (T.Local == "e") {
                 // Before the end of an element written as <x:e/> is inside it, so the tag is
                 // split in two; the two texts stay in the order of the calls.
                 E.InsertBefore("<x:c/>");
                 E.InsertBefore("<x:d/>");
                 E.InsertAfter("<x:f/>");
             }
             // The root has depth 1, so this text lands last inside it.
             if (T.Depth == 1)
                 E.InsertBefore("<x:g/>");
         },
         copied +
             "<x:col id='1' name=\"A\"/><x:col id=\"2\"\tname = 'B' ></x:col>\n"
             "  <x:a/><x:v><x:b/>old<!-- c --></x:v><x:e><x:c/><x:d/></x:e><x:f/><x:g/></x:t >"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TXmlPartEdit edit(part);
        // A case without a handler leaves the editor's own unset, since calling an empty
        // std::function throws.
        if (k.start)
            edit.OnStart = [&](const TXmlTag& T) { k.start(edit, T); };
        if (k.end)
            edit.OnEnd = [&](const TXmlTag& T) { k.end(edit, T); };
        EXPECT_EQ(edit.Run(), k.edited);
    }
}

TEST(XmlPartEdit, TagsComeWithTheirPlaceNamesAndBytes)
{
    const std::string part = "<a:r xmlns:a=\"urn:a\"><a:c n=\"1\"/><d>t</d></a:r>";
    std::string seen;
    TXmlPartEdit edit(part);
    const auto note = [&](const TXmlTag& T) {
        // The last field runs from the element's start to the end of the current tag: the tag
        // alone at a start, the whole element at an end. An empty element reports both, its end
        // with no bytes of its own, hence the double space in the "-c" line.
        seen += (T.Start ? "+" : "-") + std::string(T.Local) + " " + std::string(T.Prefix) + " " +
            std::to_string(T.Depth) + " " + std::string(T.Bytes) + " " + std::string(edit.Bytes(T.ElementAt, T.End)) +
            "\n";
    };
    edit.OnStart = note;
    edit.OnEnd = note;
    EXPECT_EQ(edit.Run(), part);
    EXPECT_EQ(seen,
              "+r a: 1 <a:r xmlns:a=\"urn:a\"> <a:r xmlns:a=\"urn:a\">\n"
              "+c a: 2 <a:c n=\"1\"/> <a:c n=\"1\"/>\n"
              "-c a: 2  <a:c n=\"1\"/>\n"
              "+d  2 <d> <d>\n"
              "-d  2 </d> <d>t</d>\n"
              "-r a: 1 </a:r> " +
                  part + "\n");
}

// Texts go into a part in its own encoding; one in UTF-16 is written in UTF-8, saying so.
TEST(XmlPartEdit, TextsAreWrittenInThePartsEncoding)
{
    const auto Utf16 = [](const std::string& Ascii) {
        // A little-endian byte order mark, then each character as its low byte and a zero, which
        // holds for ASCII only.
        std::string out = "\xFF\xFE";
        for (char c : Ascii)
            out += {c, '\0'};
        return out;
    };
    // The first 9 bytes end after the second non-ASCII character: 3 letters, 2 bytes, a space, 3
    // bytes. Latin-1 has the first of the two but not the second, which is therefore written as
    // &#28450; there.
    const std::string text = "caf\xC3\xA9 \xE6\xBC\xA2 <&>";
    const struct {
        std::string part, edited;
    } cases[] = {
        {"<t>x</t>", "<t>" + text.substr(0, 9) + " &lt;&amp;&gt;</t>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>\xFC</t>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t>caf\xE9 &#28450; &lt;&amp;&gt;</t>"},
        {"<?xml version='1.0' encoding='us-ascii'?><t>x</t>",
         "<?xml version='1.0' encoding='us-ascii'?><t>caf&#233; &#28450; &lt;&amp;&gt;</t>"},
        {Utf16("<?xml version='1.0' encoding='UTF-16'?><t/>"),
         "<?xml version='1.0' encoding='UTF-8'?><t>" + text.substr(0, 9) + " &lt;&amp;&gt;</t>"},
    };
    for (const auto& k : cases) {
        TXmlPartEdit edit(k.part);
        // ReplaceContent takes markup as it is, so plain text must go through Text, which escapes
        // it and fits it to the part's encoding.
        edit.OnStart = [&](const TXmlTag&) { edit.ReplaceContent(edit.Text(text)); };
        const std::string edited = edit.Run();
        EXPECT_EQ(edited, k.edited);
        // Whatever the encoding or references used, a reader must get the same UTF-8 text back.
        EXPECT_EQ(ParseXml(edited).Text, text);
    }
}

TEST(XmlPartEdit, PartsNestedTooDeepOrMalformedAreRefusedSayingWhy)
{
    std::string deep;
    // One level past the limit. The tags are left unclosed, so the depth must be reported before
    // the missing ends. The expected message spells out 1000 and must change along with
    // XmlMaxDepth.
    for (int i = 0; i < XmlMaxDepth + 1; ++i)
        deep += "<x>";
    const struct {
        std::string part, why;
    } cases[] = {
        {deep, "EXmlError: XML error at line 1: elements nested more than 1000 deep"},
        {"<a>\n<b></a>", "EXmlError: XML error at line 2: mismatched tag"},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a/>",
         "EXmlError: XML error: an entity declaration, which these files never hold"},
    };
    for (const auto& k : cases) {
        // Built outside ErrorOf, so the refusal must come from Run; an exception from the
        // constructor would fail the test.
        TXmlPartEdit edit(k.part);
        EXPECT_EQ(ErrorOf([&] { edit.Run(); }), k.why);
    }
}
