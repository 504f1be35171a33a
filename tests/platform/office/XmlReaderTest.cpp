/*
 * Checks that ParseXml turns a document into a tree of TXmlElement, and that malformed input
 * raises EXmlError naming the line. ErrorOf gives the raised error as "Class: message" text, so
 * the failing cases are tables of a document and its expected text. TXmlPullReader, which streams
 * the same documents, must end in the same errors as the tree.
 */
#include <gtest/gtest.h>

#include "platform/office/XmlReader.h"
#include "tests/support/TestSupport.h"

TEST(XmlReader, ReadsElementsAttributesAndTextWithoutPrefixes)
{
    // The space after \xA9 also ends the hex escape; a hex digit there would be read as part of
    // it.
    const TXmlElement root =
        ParseXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<w:book xmlns:w=\"urn:a\" xmlns:r=\"urn:b\"><sheet name=\"S &amp; T\" r:id=\"rId1\"/>"
                 "<t>caf\xC3\xA9 &lt;1&gt;</t><t/></w:book>");
    EXPECT_EQ(root.Name, "book");
    // Asserted, because the lines below index Children[0]. The empty second <t/> counts too.
    ASSERT_EQ(root.Children.size(), 3u);
    EXPECT_EQ(root.Children[0].Attr("name"), "S & T");
    EXPECT_EQ(root.Children[0].Attr("id"), "rId1");
    EXPECT_FALSE(root.Children[0].HasAttr("missing"));
    // Two children are named "t": the first one is given, as the second has no text.
    EXPECT_EQ(root.Child("t")->Text, "caf\xC3\xA9 <1>");
    EXPECT_EQ(root.Child("none"), nullptr);
}

TEST(XmlReader, MalformedDocumentsRaiseWithTheirLine)
{
    const struct {
        const char* xml;
        const char* error;
    } cases[] = {
        {"<a><b></a>", "EXmlError: XML error at line 1: "},
        {"<a>\n<b x=1/></a>", "EXmlError: XML error at line 2: "},
        {"", "EXmlError: XML error"},
        {"<a/><b/>", "EXmlError: XML error"},
    };
    for (const auto& k : cases) {
        const AnsiString e = ErrorOf([&] { ParseXml(k.xml); });
        // Only the beginning is compared, as long as the expected text, so the parser's own
        // wording after it may vary.
        EXPECT_EQ(e.substr(0, std::string(k.error).size()), k.error) << k.xml << " gave " << e;
    }
}

// Elements nested past the limit, and entity declarations (entities within entities are
// expanded by recursion), make a document malformed: no document exhausts the stack. A
// document type without declarations, as XHTML has, still reads.
TEST(XmlReader, NestingPastTheLimitAndEntityDeclarationsAreMalformed)
{
    const int limit = 1000;
    // nested(2) gives "<e><e></e></e>": Depth counts the root element as well.
    auto nested = [](int Depth) {
        std::string open, close;
        for (int i = 0; i < Depth; ++i) {
            open += "<e>";
            close += "</e>";
        }
        return open + close;
    };
    const TXmlElement root = ParseXml(nested(limit));
    // Starts at 1 for the root, so 999 steps down make 1000.
    int depth = 1;
    for (const TXmlElement* e = &root; !e->Children.empty(); e = &e->Children[0])
        ++depth;
    EXPECT_EQ(depth, limit);
    EXPECT_EQ(ParseXml("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html>&amp;</html>")
                  .Text,
              "&");
    const struct {
        std::string xml;
        const char* error;
    } cases[] = {
        {nested(limit + 1), "EXmlError: XML error at line 1: elements nested more than 1000 deep"},
        {"<a>\n" + nested(limit) + "</a>", "EXmlError: XML error at line 2: elements nested more than 1000 deep"},
        {"<!DOCTYPE a [\n<!ENTITY e \"x\">]><a>&e;</a>",
         "EXmlError: XML error at line 2: an entity declaration, which these files never hold"},
        {"<!DOCTYPE a [<!ENTITY % p \"x\">]><a/>",
         "EXmlError: XML error at line 1: an entity declaration, which these files never hold"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(ErrorOf([&] { ParseXml(k.xml); }), k.error) << k.xml.substr(0, 60);
        // The streamed reader gives what comes before and then the same error.
        EXPECT_EQ(ErrorOf([&] {
                      TXmlPullReader r(k.xml);
                      // The error must end this loop: reaching xtDone raises nothing, and the
                      // comparison fails.
                      while (r.Next() != TXmlPullReader::xtDone) {
                      }
                  }),
                  k.error);
    }
}
