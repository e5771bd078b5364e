#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

/// The reader of "Light3D" nodes: a plain node holding one white light of the stored kind.
class Light3DReader : public Ref, public NodeReaderProtocol {
public:
    static Light3DReader* getInstance();
    /// The registry's creation function for "Light3DReader".
    static Ref* createInstance();

    /// Writes a `Light3DOptionsTable` from an editor element ("Type" DIRECTIONAL, POINT, SPOT,
    /// AMBIENT; "Flag" LIGHT0 ... LIGHT12; "Intensity", "Range", "OuterAngle", "Enable").
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// The holding node's 3D and common options.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// The holding node with its light (none for an unknown kind).
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
