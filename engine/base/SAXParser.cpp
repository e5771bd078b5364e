/*
 * Turns XML bytes into start, end and text calls on a delegator. Both parse() overloads end in
 * parseDocument(), which first scans the raw bytes for an element with too many attributes, then
 * builds the whole tinyxml2 document, and only then walks it with a visitor. A document that fails
 * either step therefore produces no events at all. The file overload gets its bytes from a
 * replaceable reader, shared by all parsers and guarded by a mutex.
 */
#include "base/SAXParser.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "base/Log.h"

namespace engine {

namespace {
namespace sax_parser {

// Walks a parsed document and reports elements and texts to the parser's delegator.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    XmlSaxHander(SAXParser* parser, SAXDelegator* delegator) : _parser(parser), _delegator(delegator) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* first) override
    {
        // An element with x="1" and y="2" gives x, 1, y, 2, null. The array is local to this call
        // and the strings belong to the document, so a delegator must copy what it keeps.
        std::vector<const char*> attributes;
        for (const tinyxml2::XMLAttribute* attribute = first; attribute; attribute = attribute->Next()) {
            attributes.push_back(attribute->Name());
            attributes.push_back(attribute->Value());
        }
        attributes.push_back(nullptr);
        _delegator->startElement(_parser, element.Name(), attributes.data());
        // Returning true makes tinyxml2 go on into the element's children; false would skip them.
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        _delegator->endElement(_parser, element.Name());
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override
    {
        const char* characters = text.Value();
        _delegator->textHandler(_parser, characters, static_cast<int>(std::strlen(characters)));
        return true;
    }

private:
    SAXParser* _parser;
    SAXDelegator* _delegator;
};

Data readFileDirectly(const std::string& filename)
{
    Data data;
    std::ifstream file(filename, std::ios::binary);
    if (!file) return data;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::int64_t>(bytes.size()));
    return data;
}

std::mutex& readerMutex()
{
    static std::mutex mutex;
    return mutex;
}

SAXParser::FileReader& installedReader()
{
    static SAXParser::FileReader reader;
    return reader;
}

Data readFile(const std::string& filename)
{
    // The reader is copied under the lock but called after it is released, so a slow read blocks
    // no other thread and a reader may itself call setFileReader() without deadlock.
    SAXParser::FileReader reader;
    {
        std::lock_guard<std::mutex> lock(readerMutex());
        reader = installedReader();
    }
    return reader ? reader(filename) : readFileDirectly(filename);
}

}  // namespace sax_parser
}  // namespace

bool SAXParser::init(const char* /*encoding*/)
{
    return true;
}

bool SAXParser::parse(const char* xmlData, std::size_t size)
{
    return parseDocument(xmlData, size, "XML data");
}

bool SAXParser::parse(const std::string& filename)
{
    const Data data = sax_parser::readFile(filename);
    if (data.isNull()) {
        log("SAXParser: cannot read '%s' (missing or empty)", filename.c_str());
        return false;
    }
    return parseDocument(reinterpret_cast<const char*>(data.getBytes()),
                         static_cast<std::size_t>(data.getSize()), filename.c_str());
}

// Works on raw bytes, without building a document, by counting equals signs inside each tag.
// Malformed input is not diagnosed here: an unfinished tag or comment yields false and is left to
// the real parser.
bool SAXParser::hasCrowdedElement(const char* xml, std::size_t size)
{
    if (!xml) return false;
    const char* const end = xml + size;
    const auto startsWith = [end](const char* at, const char* text) {
        const std::size_t length = std::strlen(text);
        return std::size_t(end - at) >= length && std::memcmp(at, text, length) == 0;
    };
    for (const char* at = xml; at < end; ++at) {
        if (*at != '<') continue;
        if (end - at > 1 && (at[1] == '!' || at[1] == '?')) {
            // A comment, CDATA section, declaration or processing instruction: to its end.
            const char* close = ">";
            if (startsWith(at, "<!--")) close = "-->";
            else if (startsWith(at, "<![CDATA[")) close = "]]>";
            else if (at[1] == '?') close = "?>";
            // The search starts after the two opening characters, which the length test above has
            // shown to exist.
            const char* found = std::search(at + 2, end, close, close + std::strlen(close));
            if (found == end) return false;
            // Stops on the last character of the closing mark, because the loop's own increment
            // then steps past it.
            at = found + std::strlen(close) - 1;
            continue;
        }
        // A tag: each '=' outside quoted values gives one attribute.
        int attributes = 0;
        char quote = 0;
        for (++at; at < end; ++at) {
            // Inside quotes only the same quote character ends the value, so in a="x=1>2" just the
            // first equals sign counts and the > does not close the tag.
            if (quote) {
                if (*at == quote) quote = 0;
            } else if (*at == '"' || *at == '\'') {
                quote = *at;
            } else if (*at == '=') {
                // With the limit at 256, the 257th attribute ends the scan; exactly 256 are
                // accepted.
                if (++attributes > kMaxAttributes) return true;
            } else if (*at == '>') {
                break;
            }
        }
        // Leaves before the outer loop's increment could move the pointer beyond the end.
        if (at == end) return false;
    }
    return false;
}

bool SAXParser::parseDocument(const char* xmlData, std::size_t size, const char* source)
{
    // Must come before Parse(), since parsing is where the cost of many attributes arises.
    if (hasCrowdedElement(xmlData, size)) {
        log("SAXParser: '%s' has an element of more than %d attributes", source, kMaxAttributes);
        return false;
    }
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(xmlData, size) != tinyxml2::XML_SUCCESS) {
        log("SAXParser: '%s' is not well-formed XML: %s", source, document.ErrorStr());
        return false;
    }
    // Without a delegator the call still tells whether the document is acceptable.
    if (_delegator) {
        sax_parser::XmlSaxHander handler(this, _delegator);
        document.Accept(&handler);
    }
    return true;
}

void SAXParser::setFileReader(FileReader reader)
{
    std::lock_guard<std::mutex> lock(sax_parser::readerMutex());
    sax_parser::installedReader() = std::move(reader);
}

}  // namespace engine
