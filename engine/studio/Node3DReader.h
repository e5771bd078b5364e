#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

namespace csb {
struct Node3DOptionsTable;
}

/// The reader of "Node3D" nodes (a plain node with a 3D position, rotation, scale and camera
/// mask); the other 3D readers apply their 3D part through it.
class Node3DReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static Node3DReader* getInstance();
    /// The registry's creation function for "Node3DReader".
    static Ref* createInstance();

    /// Writes a `Node3DOptionsTable` from an editor element ("Position3D", "Rotation3D" and
    /// "Scale3D" children with X, Y, Z; "CameraFlagMode"/"CameraMask" attributes).
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// 3D position, rotation and scale when present, the camera mask (children too), then the
    /// common options.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new plain node with the options applied; autoreleased.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    /// The bit of a light name "LIGHT0" ... "LIGHT12" (editor files); 0 for other text or null.
    static int lightBitOf(const char* name);
    /// The table as its own type.
    static const csb::Node3DOptionsTable* asOptions(const flatbuffers::Table* options);
};

}  // namespace engine::studio
