#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

/// Reads "Particle" records: a particle system from a particle property list.
class ParticleReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static ParticleReader* getInstance();
    /// The registry's creation function: the single reader.
    static Ref* createInstance();

    /// Writes the reader's options table from an editor XML node element; returns its offset.
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Applies the blend function (particle systems only), then the common options.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A particle system from the file, or a plain node when the file is missing (logged); null when the file exists but gives no system.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    /// Whether `options` is a well-formed table of this reader's kind.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
