/*
 * Converts XML property lists to Value trees and back. Reading runs from parse through
 * parseDocument, which screens the raw bytes, lets tinyxml2 build its document and hands the root
 * object to PlistTreeReader; there readObject, readDictionary and readArray recurse, and the first
 * failure leaves a message behind and travels up as false. Writing runs through serializeRoot,
 * where writeValue, writeDictionary and writeArray recurse over one PlistPrinter. The printer only
 * notes bad characters and excess depth while it prints, so its output may be used only after both
 * notes have been checked.
 */
#include "storage/PropertyList.h"

#include "base/Log.h"
#include "base/SAXParser.h"
#include "storage/NumberText.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace engine {

namespace {
namespace property_list {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// ---- reading ----

bool isBlank(const char* text)
{
    // A null or empty text counts as blank.
    for (; text && *text; ++text) {
        // The cast matters: isspace is undefined for negative values, which a UTF-8 byte becomes
        // where char is signed.
        if (!std::isspace(static_cast<unsigned char>(*text))) return false;
    }
    return true;
}

// Copies nothing; the result points into the caller's text and lives no longer than it.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// Decimal or 0x-hexadecimal integer, kept modulo 2^64 and then cut to its low 32 bits, the
// way a 64-bit number is narrowed to a C int.
bool parseInteger(std::string_view text, int& out)
{
    // The sign is taken before the prefix, so "-0x10" is read as hexadecimal 10 negated, which
    // gives -16. White space after the sign is refused.
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned base = 10;
    // At least one digit must follow the prefix. A bare "0x" stays decimal and then fails on its
    // "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Catches an empty element as well as a lone sign; `out` is untouched on every failure.
    if (text.empty()) return false;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') digit = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
        else return false;
        if (digit >= base) return false;
        // Unsigned arithmetic wraps without undefined behaviour, so a number of any length is
        // accepted.
        magnitude = magnitude * base + digit;
    }
    // Inverting and adding one negates in two's complement without leaving unsigned arithmetic.
    // For "4294967295" the low 32 bits are all ones and the result is -1.
    const std::uint64_t bits = negative ? ~magnitude + 1 : magnitude;
    out = static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
    return true;
}

bool parseReal(std::string_view text, double& out)
{
    text = trimmed(text);
    // "+infinity" is the spelling realText writes for a positive infinity, so it has to be matched
    // here; the comparison is case-sensitive.
    if (text == "+infinity" || text == "infinity") {
        out = HUGE_VAL;
        return true;
    }
    const auto value = NumberText::parseDouble(text);
    if (!value) return false;
    out = *value;
    return true;
}

// Walks a parsed document and builds the Value tree; stops at the first problem.
class PlistTreeReader {
public:
    // Reads one object element into `out`; `produced` is false for kinds that are dropped.
    bool readObject(const XMLElement& element, Value& out, bool& produced)
    {
        // Holds for all kinds but the dropped ones below, and means something only when true is
        // returned.
        produced = true;
        const char* name = element.Name();
        if (std::strcmp(name, "dict") == 0) return readDictionary(element, out);
        if (std::strcmp(name, "array") == 0) return readArray(element, out);
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            if (element.FirstChildElement()) return fail("a boolean with content", element);
            // Only "true" and "false" get this far, so the first letter decides.
            out = name[0] == 't';
            return true;
        }
        // The content is skipped unchecked, and success is reported so that one such entry does
        // not spoil the whole document.
        if (std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
            produced = false;
            return true;
        }
        // The remaining kinds all hold plain text, so it is read before the kind is known. An
        // unknown element with an element inside is therefore reported for that inner element, not
        // for its own name.
        std::string text;
        if (!readText(element, text)) return false;
        if (std::strcmp(name, "string") == 0) {
            out = std::move(text);
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            int number = 0;
            if (!parseInteger(text, number)) return fail("a malformed <integer>", element);
            out = number;
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            double number = 0.0;
            if (!parseReal(text, number)) return fail("a malformed <real>", element);
            out = number;
            return true;
        }
        return fail("an unknown element", element);
    }

    const std::string& error() const { return _error; }

private:
    bool fail(const char* what, const XMLNode& node)
    {
        _error = std::string(what);
        if (const XMLElement* element = node.ToElement()) {
            _error += std::string(" <") + element->Name() + ">";
        }
        _error += " on line " + std::to_string(node.GetLineNum());
        return false;
    }

    // The concatenated texts of an element that must not hold elements.
    bool readText(const XMLElement& element, std::string& text)
    {
        // Comments are passed over and the texts around them joined, so "a<!--x-->b" reads as
        // "ab". An element without children gives an empty text.
        for (const XMLNode* child = element.FirstChild(); child; child = child->NextSibling()) {
            if (child->ToElement()) return fail("an element inside a text", *child);
            if (child->ToText()) text += child->Value();
        }
        return true;
    }

    // The element children of a container, checking that no stray text stands between them.
    bool elementChildren(const XMLElement& element, std::vector<const XMLElement*>& children)
    {
        for (const XMLNode* child = element.FirstChild(); child; child = child->NextSibling()) {
            if (const XMLElement* childElement = child->ToElement()) {
                // Borrowed pointers: they stay valid only while the tinyxml2 document lives.
                children.push_back(childElement);
            } else if (child->ToText() && !isBlank(child->Value())) {
                return fail("text between entries of", element);
            }
        }
        return true;
    }

    bool readDictionary(const XMLElement& element, Value& out)
    {
        std::vector<const XMLElement*> children;
        if (!elementChildren(element, children)) return false;
        // Checked before the loop, because the loop takes children in pairs and reads index i + 1
        // without a test of its own.
        if (children.size() % 2 != 0) return fail("a key without a value in", element);
        ValueMap dictionary;
        dictionary.max_load_factor(1.0f);
        for (std::size_t i = 0; i < children.size(); i += 2) {
            if (std::strcmp(children[i]->Name(), "key") != 0) {
                return fail("a value without a key", *children[i]);
            }
            std::string key;
            Value value;
            bool produced = false;
            // The key is read first, so when both halves are bad the error names the key.
            if (!readText(*children[i], key) || !readObject(*children[i + 1], value, produced)) {
                return false;
            }
            // A dropped value leaves the map alone: a <date> under a key that appeared earlier
            // does not remove the earlier value.
            if (produced) dictionary[key] = std::move(value);
        }
        // Assigned only once every entry has been read, so a failure part-way never hands out half
        // a dictionary.
        out = std::move(dictionary);
        return true;
    }

    bool readArray(const XMLElement& element, Value& out)
    {
        std::vector<const XMLElement*> children;
        if (!elementChildren(element, children)) return false;
        ValueVector list;
        list.reserve(children.size());
        for (const XMLElement* child : children) {
            Value value;
            bool produced = false;
            if (!readObject(*child, value, produced)) return false;
            // Dropped elements leave no gap, so later ones move up: 1, a <date>, 2 becomes a list
            // of two with 2 at index 1.
            if (produced) list.push_back(std::move(value));
        }
        out = std::move(list);
        return true;
    }

    std::string _error;
};

bool parseDocument(const char* bytes, std::size_t size, Value& root, std::string& error)
{
    static const char kBinaryMagic[] = "bplist";
    // The size test must come first, or memcmp could read past the end of a short input. Testing
    // before the XML parse gives binary files a message of their own instead of a syntax error.
    if (size >= 6 && std::memcmp(bytes, kBinaryMagic, 6) == 0) {
        error = "binary property lists are not supported (convert it to XML)";
        return false;
    }
    if (size == 0) {
        error = "the file is empty";
        return false;
    }
    // Works on the raw bytes, so a crowded element is turned away before tinyxml2 builds anything
    // from it.
    if (SAXParser::hasCrowdedElement(bytes, size)) {
        error = "an element has more than " + std::to_string(SAXParser::kMaxAttributes) + " attributes";
        return false;
    }
    // The first argument turns on entity decoding, which the references written by PlistPrinter
    // need. Preserved white space keeps leading and trailing spaces of a <string>.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(bytes, size) != tinyxml2::XML_SUCCESS) {
        error = std::string("not well-formed XML: ") + document.ErrorStr();
        return false;
    }
    const XMLElement* object = document.RootElement();
    // The wrapper is optional: a document whose root is directly a <dict> or another object is
    // read too.
    if (object && std::strcmp(object->Name(), "plist") == 0) {
        const XMLElement* inner = object->FirstChildElement();
        // Refuses both an empty <plist> and one with two or more elements.
        if (!inner || inner->NextSiblingElement()) {
            error = "<plist> must hold exactly one object";
            return false;
        }
        object = inner;
    }
    // Reached with null when the document parsed but holds no element at all.
    if (!object) {
        error = "no root element";
        return false;
    }
    PlistTreeReader reader;
    bool produced = false;
    Value value;
    if (!reader.readObject(*object, value, produced)) {
        error = reader.error();
        return false;
    }
    // For a dropped root the caller's value stays as it was and the call still succeeds; parse
    // relies on this and resets `root` beforehand.
    if (produced) root = std::move(value);
    return true;
}

// ---- writing ----

// A printer that writes texts exactly: besides the usual escapes, carriage returns become
// character references, since XML readers turn a literal one into a line feed, and a text of
// white space only is written as references, since readers drop blank texts. Control
// characters XML cannot hold at all (a zero byte among them) make the document unwritable,
// and so does nesting deeper than the reader takes.
class PlistPrinter : public tinyxml2::XMLPrinter {
public:
    // The reader refuses a document whose elements, or the text inside one, stand deeper than
    // this (the <plist> element standing 1 deep).
    static constexpr int kDeepestReadable = TINYXML2_MAX_ELEMENT_DEPTH - 1;

    void openElement(const char* name)
    {
        // The depth is raised before it is noted, so <plist> counts as 1, the root container as 2
        // and its entries as 3.
        noteDepth(++_depth);
        OpenElement(name);
    }

    void closeElement()
    {
        // Keeps the count in step with the printer; an element opened or closed past these two
        // wrappers would make the depth check wrong.
        --_depth;
        CloseElement();
    }

    void pushElementWithText(const char* name, const std::string& text)
    {
        openElement(name);
        noteDepth(_depth + 1);  // the text, even an empty one, is read one level deeper
        PushText("");  // closes the start tag and marks the element as holding text
        // isBlank stops at a zero byte, so a text such as a space followed by zero counts as
        // blank. That does no harm, since the zero byte makes the whole document unwritable.
        const bool blank = !text.empty() && isBlank(text.c_str());
        std::string escaped;
        escaped.reserve(text.size());
        for (const char c : text) appendEscaped(escaped, c, blank);
        // Writes the characters raw. PushText would escape them a second time and turn the "&" of
        // "&#13;" into "&amp;".
        Write(escaped.data(), escaped.size());
        closeElement();
    }

    /// The first character no XML document can hold, or -1 when every text could be written.
    int unwritableCharacter() const { return _unwritable; }
    /// Whether something stands deeper than the reader takes.
    bool tooDeep() const { return _tooDeep; }

private:
    void noteDepth(int depth)
    {
        // The flag is never cleared, so one deep branch marks the whole document even after the
        // depth has dropped again.
        if (depth > kDeepestReadable) _tooDeep = true;
    }

    void appendEscaped(std::string& out, char c, bool blank)
    {
        const auto code = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; return;
        case '<': out += "&lt;"; return;
        case '>': out += "&gt;"; return;
        case '\r': out += "&#13;"; return;
        // Inside a text such as "a b" the space stays literal; a text of two spaces becomes
        // "&#32;&#32;".
        case ' ': out += blank ? "&#32;" : " "; return;
        case '\t': out += blank ? "&#9;" : "\t"; return;
        case '\n': out += blank ? "&#10;" : "\n"; return;
        default: break;
        }
        // Tab, line feed and carriage return have already returned above. The unsigned `code`
        // keeps UTF-8 bytes from 0x80 up out of this test, where a signed char would be negative.
        // Only the first offender is kept, for the log.
        if (code < 0x20 && _unwritable < 0) _unwritable = code;
        out += c;
    }

    // Starts at -1 because 0 is itself a character that must be reported.
    int _unwritable = -1;
    int _depth = 0;
    bool _tooDeep = false;

public:
    void pushEmptyElement(const char* name)
    {
        openElement(name);
        closeElement();
    }
};

std::string realText(double value, bool single)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
    // A float is formatted as a float to get its own shortest text: 0.1f gives "0.1", while the
    // same value formatted as a double gives "0.10000000149011612".
    return single ? NumberText::formatFloat(static_cast<float>(value))
                  : NumberText::formatDouble(value);
}

// Declared ahead because containers and values call each other.
void writeValue(PlistPrinter& printer, const Value& value);

void writeDictionary(PlistPrinter& printer, const ValueMap& dictionary)
{
    // Pointers are sorted so that no value is copied; sorting makes equal dictionaries give equal
    // text, whatever order the map iterates in.
    std::vector<const ValueMap::value_type*> entries;
    entries.reserve(dictionary.size());
    for (const auto& entry : dictionary) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    printer.openElement("dict");
    for (const auto* entry : entries) {
        const Value::Type type = entry->second.getType();
        // These are the types for which writeValue prints nothing. They must be skipped before the
        // key goes out, or a key without a value would follow, which readDictionary refuses. Keep
        // this test and the empty cases of writeValue alike.
        if (type == Value::Type::NONE || type == Value::Type::BYTE ||
            type == Value::Type::INT_KEY_MAP) {
            continue;
        }
        printer.pushElementWithText("key", entry->first);
        writeValue(printer, entry->second);
    }
    printer.closeElement();
}

void writeArray(PlistPrinter& printer, const ValueVector& list)
{
    printer.openElement("array");
    // An element that writeValue leaves out shifts the later ones down by one index.
    for (const Value& element : list) writeValue(printer, element);
    printer.closeElement();
}

void writeValue(PlistPrinter& printer, const Value& value)
{
    switch (value.getType()) {
    case Value::Type::STRING: printer.pushElementWithText("string", value.asString()); break;
    case Value::Type::INTEGER:
        printer.pushElementWithText("integer", std::to_string(value.asInt()));
        break;
    case Value::Type::FLOAT:
        printer.pushElementWithText("real", realText(value.asFloat(), true));
        break;
    case Value::Type::DOUBLE:
        printer.pushElementWithText("real", realText(value.asDouble(), false));
        break;
    case Value::Type::BOOLEAN: printer.pushEmptyElement(value.asBool() ? "true" : "false"); break;
    case Value::Type::MAP: writeDictionary(printer, value.asValueMap()); break;
    case Value::Type::VECTOR: writeArray(printer, value.asValueVector()); break;
    case Value::Type::NONE:
    case Value::Type::BYTE:
    case Value::Type::INT_KEY_MAP: break;
    }
}

template <typename Container>
std::string serializeRoot(const Container& root, void (*writeRoot)(PlistPrinter&, const Container&))
{
    PlistPrinter printer;
    // No byte order mark, but an XML declaration.
    printer.PushHeader(false, true);
    // PushUnknown adds the surrounding "<!" and ">" itself.
    printer.PushUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    printer.openElement("plist");
    // Must directly follow the opening of <plist>, while its start tag still takes attributes.
    printer.PushAttribute("version", "1.0");
    writeRoot(printer, root);
    printer.closeElement();
    // The tree is printed in full before either problem is looked at, and the output is then
    // thrown away. With both problems present only the character is logged.
    if (printer.unwritableCharacter() >= 0) {
        log("PropertyList: a text holds character 0x%02X, which XML cannot hold; nothing is written",
            printer.unwritableCharacter());
        return std::string();
    }
    if (printer.tooDeep()) {
        log("PropertyList: the values are nested too deeply to be read back; nothing is written");
        return std::string();
    }
    // CStrSize counts the terminating zero, which must not end up in the file.
    return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
}

}  // namespace property_list
}  // namespace

bool PropertyList::parse(const char* bytes, std::size_t size, const std::string& source,
                         Value& root)
{
    root = Value();
    std::string error;
    // A null pointer is treated as no bytes whatever the size says, and is reported as an empty
    // file.
    if (!bytes && size > 0) size = 0;
    if (property_list::parseDocument(bytes ? bytes : "", size, root, error)) return true;
    root = Value();
    log("PropertyList: cannot read '%s': %s", source.c_str(), error.c_str());
    return false;
}

namespace {
namespace property_list {

// The root of the bytes when it is a `Container` (ValueMap or ValueVector); empty otherwise.
template <typename Container>
Container parseRootOf(const char* bytes, std::size_t size, const std::string& source)
{
    constexpr bool isMap = std::is_same_v<Container, ValueMap>;
    Value root;
    // parse has logged the reason already, so nothing is added here.
    if (!PropertyList::parse(bytes, size, source, root)) return Container();
    // A root that was dropped, such as a <date>, is NONE and ends up here as well.
    if (root.getType() != (isMap ? Value::Type::MAP : Value::Type::VECTOR)) {
        log("PropertyList: the root of '%s' is not %s", source.c_str(),
            isMap ? "a dictionary" : "an array");
        return Container();
    }
    // The branch must be chosen at compile time, since the other one returns a type that does not
    // match Container. Moving is fine because `root` is local.
    if constexpr (isMap) return std::move(root.asValueMap());
    else return std::move(root.asValueVector());
}

}  // namespace property_list
}  // namespace

// A failed read and an empty dictionary look the same to the caller; where the difference matters,
// parse tells them apart.
ValueMap PropertyList::parseValueMap(const char* bytes, std::size_t size,
                                     const std::string& source)
{
    return property_list::parseRootOf<ValueMap>(bytes, size, source);
}

ValueVector PropertyList::parseValueVector(const char* bytes, std::size_t size,
                                           const std::string& source)
{
    return property_list::parseRootOf<ValueVector>(bytes, size, source);
}

// An empty result can only mean failure, as even an empty dictionary yields the header and the
// <plist> element.
std::string PropertyList::serialize(const ValueMap& dictionary)
{
    return property_list::serializeRoot(dictionary, &property_list::writeDictionary);
}

std::string PropertyList::serialize(const ValueVector& list)
{
    return property_list::serializeRoot(list, &property_list::writeArray);
}

}  // namespace engine
