/*
 * Checks the XML parser through a delegator that turns each callback into one line of text, so a
 * whole parse can be compared with a list of strings. The tests cover event order, entity
 * replacement, malformed input, the limit on attributes per element, and files read directly or
 * through an installed reader. A document that is refused must produce no events at all, not just
 * a failed result.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/SAXParser.h"

namespace engine {
namespace {

// Records every event as one line of text.
class SAXParserTestRecorder : public SAXDelegator {
public:
    std::vector<std::string> events;
    void* lastContext = nullptr;

    void startElement(void* ctx, const char* name, const char** atts) override
    {
        lastContext = ctx;
        std::string event = std::string("start ") + name;
        // atts alternates names and values and ends with a null pointer, so x="1" y="2" becomes "
        // x 1 y 2". The array must exist even for an element without attributes.
        for (const char** attribute = atts; *attribute; ++attribute) event += std::string(" ") + *attribute;
        events.push_back(event);
    }
    void endElement(void* ctx, const char* name) override
    {
        lastContext = ctx;
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* ctx, const char* s, int len) override
    {
        lastContext = ctx;
        // The text is taken by length and not up to a terminator; the length is recorded as well,
        // so "hi" gives "text hi 2".
        events.push_back("text " + std::string(s, static_cast<std::size_t>(len)) + " " + std::to_string(len));
    }
};

class SAXParserTest : public ::testing::Test {
protected:
    SAXParser parser;
    SAXParserTestRecorder recorder;

    void SetUp() override
    {
        ASSERT_TRUE(parser.init("UTF-8"));
        parser.setDelegator(&recorder);
    }
    // The reader is shared by all parsers, and the one installed by a test captures a local of
    // that test by reference.
    void TearDown() override { SAXParser::setFileReader(nullptr); }

    bool parseText(const std::string& xml) { return parser.parse(xml.data(), xml.size()); }

    // A temporary path unique to this process (test processes may run at once).
    static std::string temporaryPath(const std::string& name)
    {
        return ::testing::TempDir() + "sax_parser_" + std::to_string(getpid()) + "_" + name;
    }
};

TEST_F(SAXParserTest, reports_elements_attributes_and_texts_in_document_order)
{
    ASSERT_TRUE(parseText("<?xml version=\"1.0\"?><!-- note --><a x=\"1\" y=\"2\">hi<b/></a>"));
    // The declaration and the comment cause no events, and the empty element b reports both a
    // start and an end.
    const std::vector<std::string> expected = {"start a x 1 y 2", "text hi 2", "start b", "end b", "end a"};
    EXPECT_EQ(recorder.events, expected);
    // The context passed to the callbacks is the parser itself.
    EXPECT_EQ(recorder.lastContext, &parser);
}

TEST_F(SAXParserTest, replaces_entities_in_texts_and_attribute_values)
{
    ASSERT_TRUE(parseText("<a t=\"&lt;&amp;\">x &amp; y</a>"));
    // The length 5 counts the characters after replacement: "x & y".
    const std::vector<std::string> expected = {"start a t <&", "text x & y 5", "end a"};
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(SAXParserTest, malformed_documents_fail_without_events)
{
    const char* documents[] = {"<a><b></a>", "<a", "", "just text", "<a x=1/>", "\xFF\xFE<"};
    for (const char* xml : documents) {
        SCOPED_TRACE(xml);
        recorder.events.clear();
        EXPECT_FALSE(parseText(xml));
        // In the first document a and b open correctly before the wrong end tag, yet neither may
        // be reported.
        EXPECT_TRUE(recorder.events.empty());
    }
    EXPECT_FALSE(parser.parse(nullptr, 10));
}

TEST_F(SAXParserTest, refuses_documents_with_an_element_of_more_attributes_than_the_limit)
{
    // Builds attributes with distinct names, because a repeated name would itself make the
    // document malformed: 2 gives a0="v" a1="v".
    const auto attributes = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"v\"";
        return text;
    };
    // Three times the limit, so counting bare '=' signs would wrongly refuse the documents in
    // which they stand outside attribute syntax.
    const std::string equals(3 * SAXParser::kMaxAttributes, '=');
    const int limit = SAXParser::kMaxAttributes;
    const struct {
        const char* name;
        std::string xml;
        // The expected verdict. The case with the quoted '>' has q plus the full limit, one too
        // many, and is missed if the tag is taken to end at that '>'.
        bool crowded;
    } cases[] = {
        {"exactly the limit", "<a" + attributes(limit) + "/>", false},
        {"one over the limit", "<a" + attributes(limit + 1) + "/>", true},
        {"one over on a nested element", "<a><b/><c" + attributes(limit + 1) + "></c></a>", true},
        {"'>' inside a quoted value", "<a q=\">\"" + attributes(limit) + "/>", true},
        {"'=' inside quoted values", "<a x=\"" + equals + "\" y='" + equals + "'/>", false},
        {"'=' in a declaration, comment and CDATA",
         "<?xml version=\"1.0\" x=\"" + equals + "\"?><!--" + equals + "--><a><![CDATA[" + equals + "]]></a>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scan is checked alone first, then parse() has to refuse exactly the same documents.
        EXPECT_EQ(SAXParser::hasCrowdedElement(c.xml.data(), c.xml.size()), c.crowded);
        recorder.events.clear();
        EXPECT_EQ(parseText(c.xml), !c.crowded);
        EXPECT_EQ(recorder.events.empty(), c.crowded);
    }
    EXPECT_FALSE(SAXParser::hasCrowdedElement(nullptr, 10));
}

TEST_F(SAXParserTest, missing_or_empty_files_fail_and_report_nothing)
{
    const std::string empty = temporaryPath("empty.xml");
    std::ofstream(empty).close();
    EXPECT_FALSE(parser.parse(empty));
    EXPECT_FALSE(parser.parse(temporaryPath("missing.xml")));
    EXPECT_TRUE(recorder.events.empty());
    std::remove(empty.c_str());
}

TEST_F(SAXParserTest, reads_files_directly_or_through_the_installed_reader)
{
    const std::string path = temporaryPath("file.xml");
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the parser opens the file.
    std::ofstream(path) << "<map w=\"3\"/>";
    ASSERT_TRUE(parser.parse(path));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start map w 3", "end map"}));
    std::remove(path.c_str());

    std::string asked;
    SAXParser::setFileReader([&asked](const std::string& name) {
        asked = name;
        Data data;
        const std::string xml = "<tile/>";
        data.copy(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::int64_t>(xml.size()));
        return data;
    });
    recorder.events.clear();
    ASSERT_TRUE(parser.parse(std::string("maps/level.tmx")));
    // The name reaches the reader unchanged, and the events below come from its data, so no such
    // file has to exist.
    EXPECT_EQ(asked, "maps/level.tmx");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start tile", "end tile"}));
}

}  // namespace
}  // namespace engine
