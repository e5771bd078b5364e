#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

/// Reads "SingleNode" records: an empty grouping node with the common options.
class SingleNodeReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static SingleNodeReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Writes the reader's options table from an editor XML node element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies the common options.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new plain node with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
