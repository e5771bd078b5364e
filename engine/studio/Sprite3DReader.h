#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

/// The reader of "Sprite3D" nodes: a 3D model, optionally playing its animation for ever,
/// with its light mask, face culling and the 3D and common options.
class Sprite3DReader : public Ref, public NodeReaderProtocol {
public:
    static Sprite3DReader* getInstance();
    /// The registry's creation function for "Sprite3DReader".
    static Ref* createInstance();

    /// Writes a `Sprite3DOptionsTable` from an editor element ("FileData" child with "Path";
    /// "RunAction3D", "IsFlipped", "LightFlag" = LIGHT0 ... LIGHT12 attributes).
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Animation, colour and opacity, culling, light mask, then the 3D options.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A sprite of the model (empty when the file is missing or unreadable) with its options.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
