#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

/// Reads "BoneNode" records: a bone with its rack length, blend function and common options.
class BoneNodeReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static BoneNodeReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Writes a bone table from an editor XML element ("Length", "BlendFunc"); returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Sets the rack length (cut to a whole number) and, when given, the blend function.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed bone table.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    /// A new bone with the options applied, autoreleased; null on allocation failure.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;

protected:
    /// Applies the bone options, then the common options, to a new bone or skeleton.
    Node* finishNode(Node* bone, const flatbuffers::Table* options);
};

}  // namespace engine::studio
