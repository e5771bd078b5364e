#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

/// Reads "GameMap" records: a tile map from a TMX file, checked for layers that use none of its tiles.
class GameMapReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static GameMapReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Writes the reader's options table from an editor XML node element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies the common options.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// The tile map; a plain node when the file is missing (logged); a node with an error label when a visible layer uses no tile of the map; null when the map cannot be built.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
