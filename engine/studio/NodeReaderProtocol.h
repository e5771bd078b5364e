#pragma once

#include <flatbuffers/flatbuffers.h>

namespace tinyxml2 {
class XMLElement;
}

namespace engine {
class Node;
}

namespace engine::studio {

/// How the layout loader creates and configures the nodes of one class. `options` is the
/// reader's own options table inside a layout file's buffer.
class NodeReaderProtocol {
public:
    virtual ~NodeReaderProtocol() = default;

    /// Writes the reader's options table from the editor's XML element of a node; returns its
    /// offset in `builder`. Used by the layout compiler only.
    virtual flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) = 0;
    /// Applies an options table to an existing node; nothing when either is null.
    virtual void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) = 0;
    /// A new autoreleased node of the reader's class with the options applied, or null.
    virtual Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) = 0;
    /// Whether `options` is a well-formed table of this reader's kind inside the verified
    /// buffer; the loader asks before handing the table to the reader.
    virtual bool verifyOptions(flatbuffers::Verifier& verifier,
                               const flatbuffers::Table* options) const = 0;
};

}  // namespace engine::studio
