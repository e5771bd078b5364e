#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

/// Reads "Sprite" records: a sprite with its image (file or sprite frame), blend function, colour and flips.
class SpriteReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static SpriteReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Writes the reader's options table from an editor XML node element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies the common options, then the image, blend function, colour and flips.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new sprite with the options applied, autoreleased; without its image when that is missing.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
