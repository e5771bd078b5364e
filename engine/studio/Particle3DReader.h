#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

/// The reader of "Particle3D" nodes: a script-driven 3D particle system loaded from its script
/// file (left empty when the file is missing) and started, with the 3D and common options.
class Particle3DReader : public Ref, public NodeReaderProtocol {
public:
    static Particle3DReader* getInstance();
    /// The registry's creation function for "Particle3DReader".
    static Ref* createInstance();

    /// Writes a `Particle3DOptionsTable` from an editor element (the 3D node options and the
    /// "Path" of its "FileData" child).
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// The 3D and common options.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A particle system from the script (empty when it is missing), with its options, started.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
