#pragma once

#include "base/Ref.h"
#include "studio/NodeReaderProtocol.h"

namespace engine {
class CameraBackgroundBrush;
class CameraBackgroundSkyBoxBrush;
}

namespace engine::studio {

namespace csb {
struct ResourceRefTable;
}

/// The reader of "GameNode3D" nodes: the root of a 3D scene, a plain node that may define a sky
/// box for the whole scene. The cameras read after it that have no sky box of their own show
/// that scene sky box.
class GameNode3DReader : public Ref, public NodeReaderProtocol {
public:
    /// The single reader, created on first use and never released.
    static GameNode3DReader* getInstance();
    /// The registry's creation function for "GameNode3DReader".
    static Ref* createInstance();

    /// The sky box the last scene root defined, or null (none, or a face file was missing).
    static CameraBackgroundSkyBoxBrush* getSceneBrush();
    /// Forgets the scene sky box, as a scene root without one does.
    static void clearSceneBrush();
    /// A sky box from six face references in the order +x, -x, +y, -y, +z, -z; null unless
    /// every face names an existing file (or when the brush cannot be built).
    static CameraBackgroundSkyBoxBrush* createSkyBox(const csb::ResourceRefTable* const (&faces)[6]);
    /// As above, from the six faces of an options table that has them ("leftImage" ...).
    template <typename Table>
    static CameraBackgroundSkyBoxBrush* createSkyBox(const Table& table)
    {
        const csb::ResourceRefTable* const faces[6] = {table.leftImage(), table.rightImage(),   table.upImage(),
                                                       table.downImage(), table.forwardImage(), table.backImage()};
        return createSkyBox(faces);
    }
    /// Writes the six face references of an editor element (children "LeftImage" ...
    /// "BackImage" with "Path", "Type", "Plist"), in the order +x, -x, +y, -y, +z, -z.
    static void writeSkyBoxFaces(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder& builder,
                                 flatbuffers::Offset<csb::ResourceRefTable> (&faces)[6]);

    /// Writes a `GameNode3DOptions` from an editor element ("Name", "skyBoxMask",
    /// "SkyBoxEnabled", "SkyBoxValid", "FrameEvent", "UserData", "UseDefaultLight"; the six
    /// face children "LeftImage" ... "BackImage" with "Path", "Type", "Plist").
    flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
        const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder) override;
    /// Name, scene sky box (replaced or cleared) and custom property; no other common option.
    void setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options) override;
    /// A new plain node with the options applied; autoreleased.
    Node* createNodeWithFlatBuffers(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

}  // namespace engine::studio
