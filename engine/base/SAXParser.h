#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/Data.h"

namespace engine {

/// Receiver of the events of SAXParser. `ctx` is the SAXParser reporting the event; texts are
/// zero-terminated UTF-8 and live only during the call (copy what you keep).
class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;

    /// An element opens. `atts` holds name, value, name, value, ... in document order, closed by
    /// a null pointer (only the null pointer when the element has no attributes).
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;

    /// An element closes.
    virtual void endElement(void* ctx, const char* name) = 0;

    /// A text node: `len` bytes at `s` (entities already replaced).
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

/// Event-style XML reading: parses a whole document, then reports its elements and texts in
/// document order to a SAXDelegator.
class SAXParser {
public:
    /// Reads a whole file; returns an empty Data when the file cannot be read.
    using FileReader = std::function<Data(const std::string& filename)>;

    SAXParser() = default;
    ~SAXParser() = default;

    /// Accepts any encoding name (documents are read as UTF-8); returns true.
    bool init(const char* encoding);

    /// Sets the receiver of the events (not owned); null stops reporting.
    void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }

    /// Parses `size` bytes of XML and reports its events. Returns false, logging the parser's
    /// error and reporting nothing, when the document is not well-formed or has an element of
    /// more than kMaxAttributes attributes.
    bool parse(const char* xmlData, std::size_t size);

    /// Reads `filename` through the installed file reader and parses it. Returns false (logged)
    /// when the file is missing or empty or the document is not well-formed.
    bool parse(const std::string& filename);

    /// Installs the function that parse(filename) reads files with (the file service installs
    /// one that resolves search paths). The default reads the path as given; an empty function
    /// restores it.
    static void setFileReader(FileReader reader);

    /// Most attributes one element may carry. The XML library checks each new attribute of an
    /// element against all its earlier ones, so an element of many attributes costs time in
    /// the square of their number (seconds for a few hundred kilobytes); the readers of XML
    /// files refuse a document holding such an element before it is parsed.
    static constexpr int kMaxAttributes = 256;

    /// Whether some element of the `size` bytes of XML at `xml` carries more than
    /// kMaxAttributes attributes (comments, CDATA sections, declarations and quoted values
    /// are passed over). Linear in `size`; false for null.
    static bool hasCrowdedElement(const char* xml, std::size_t size);

private:
    // Parses and walks one document; `source` names it in the error log.
    bool parseDocument(const char* xmlData, std::size_t size, const char* source);

    SAXDelegator* _delegator = nullptr;
};

}  // namespace engine
