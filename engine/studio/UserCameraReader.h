#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine::studio {

/// The reader of "UserCamera" nodes: a perspective camera with its flag, the 3D and common
/// options and its own sky box when all six face files exist, else the scene's sky box.
class UserCameraReader : public Ref, public NodeReaderProtocol {
public:
    static UserCameraReader* getInstance();
    /// The registry's creation function for "UserCameraReader".
    static Ref* createInstance();

    /// Writes a `UserCameraOptionsTable` from an editor element ("Fov", "CameraFlagData" or
    /// "UserCameraFlagMode", "SkyBoxEnabled", "SkyBoxValid"; "ClipPlane" child with X near and
    /// Y far; "LeftImage" ... "BackImage" children with "Path").
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Camera flag (low 16 bits), 3D options, then the background: its own sky box when
    /// complete, else the scene's (`GameNode3DReader::getSceneBrush`), else the default.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A perspective camera with the window's aspect ratio and the options applied.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
