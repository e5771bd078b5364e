/*
 * Turns the root element of a 3D scene into a stored options table and, on loading, into a plain
 * node with a name, a custom property and possibly a sky box. The sky box is not attached to the
 * node: it goes into one static slot that holds its own reference, and cameras read later fetch it
 * through getSceneBrush. The root must therefore be read before the cameras that depend on it.
 * Reading another root with options empties the slot first, so a sky box does not carry over from
 * one scene to the next.
 */
#include "studio/GameNode3DReader.h"

#include <tinyxml2.h>

#include <string>

#include "scene/CameraBackgroundBrush.h"
#include "scene/Node.h"
#include "storage/FileUtils.h"
#include "studio/ComExtensionData.h"
#include "studio/CsbFile_generated.h"
#include "studio/CsbReaderSupport.h"

namespace engine::studio {

namespace {
namespace game_node_reader {

// The editor's face elements, in the order +x, -x, +y, -y, +z, -z.
constexpr const char* kFaceNames[] = {"LeftImage", "RightImage", "UpImage", "DownImage", "ForwardImage", "BackImage"};

// The sky box the last scene root defined (retained), read by the cameras that follow it.
CameraBackgroundSkyBoxBrush*& sceneBrush()
{
    // The slot is empty until a scene root fills it; setSceneBrush does the writing, which keeps
    // the reference count in step with the pointer.
    static CameraBackgroundSkyBoxBrush* brush = nullptr;
    return brush;
}

void setSceneBrush(CameraBackgroundSkyBoxBrush* brush)
{
    // The new brush is retained before the old one is released. If both are the same object, the
    // opposite order could destroy it before it is stored again.
    if (brush) brush->retain();
    if (sceneBrush()) sceneBrush()->release();
    sceneBrush() = brush;
}

}  // namespace game_node_reader
}  // namespace

GameNode3DReader* GameNode3DReader::getInstance()
{
    static GameNode3DReader* instance = new GameNode3DReader();
    return instance;
}

Ref* GameNode3DReader::createInstance() { return getInstance(); }

// The caller gets a borrowed pointer. It must retain the brush to keep it beyond the next scene
// root or clearSceneBrush call.
CameraBackgroundSkyBoxBrush* GameNode3DReader::getSceneBrush() { return game_node_reader::sceneBrush(); }

void GameNode3DReader::clearSceneBrush() { game_node_reader::setSceneBrush(nullptr); }

CameraBackgroundSkyBoxBrush* GameNode3DReader::createSkyBox(const csb::ResourceRefTable* const (&faces)[6])
{
    std::string paths[6];
    for (int i = 0; i < 6; ++i) {
        paths[i] = CsbReaderSupport::pathOf(faces[i]);
        // The first empty path or missing file ends the search, so five good faces and one bad one
        // give no sky box at all rather than an incomplete one.
        if (paths[i].empty() || !FileUtils::getInstance()->isFileExist(paths[i])) return nullptr;
    }
    return CameraBackgroundSkyBoxBrush::create(paths[0], paths[1], paths[2], paths[3], paths[4], paths[5]);
}

void GameNode3DReader::writeSkyBoxFaces(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder& builder,
                                        flatbuffers::Offset<csb::ResourceRefTable> (&faces)[6])
{
    for (int i = 0; i < 6; ++i) {
        faces[i] = CsbReaderSupport::writeResource(element, game_node_reader::kFaceNames[i], builder, true);
    }
}

flatbuffers::Offset<flatbuffers::Table> GameNode3DReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    flatbuffers::Offset<csb::ResourceRefTable> faces[6];
    writeSkyBoxFaces(element, *builder, faces);
    const bool skyBox =
        CsbReaderSupport::flag(element, "SkyBoxEnabled") && CsbReaderSupport::flag(element, "SkyBoxValid", true);
    const std::string name = CsbReaderSupport::text(element, "Name");
    // This stays a raw pointer because the attribute may be absent: a null leaves the field out of
    // the table, whereas the name and user data are written as strings even when empty.
    const char* frameEvent = element->Attribute("FrameEvent");
    const std::string userData = CsbReaderSupport::text(element, "UserData");
    const auto options = csb::CreateGameNode3DOptionsDirect(
        *builder, name.c_str(), element->IntAttribute("skyBoxMask", 1), skyBox, faces[0], faces[1], faces[2],
        faces[3], faces[4], faces[5], frameEvent, userData.c_str(), CsbReaderSupport::flag(element, "UseDefaultLight"));
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void GameNode3DReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    // Returning here also leaves the scene sky box alone, so a root without options keeps the one
    // defined earlier.
    if (!node || !options) return;
    const auto* table = CsbReaderSupport::as<csb::GameNode3DOptions>(options);
    // 1. The name.
    node->setName(CsbReaderSupport::str(table->name()));
    // 2-3. The scene sky box: cleared, then built when enabled and every face exists.
    clearSceneBrush();
    // createSkyBox may return null, in which case the slot simply stays empty after the clearing
    // above.
    if (table->skyBoxEnabled()) game_node_reader::setSceneBrush(createSkyBox(*table));
    // 4. The custom property, with action tag 0.
    ComExtensionData::attachTo(node, CsbReaderSupport::str(table->userData()), 0);
}

Node* GameNode3DReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    Node* node = Node::create();
    setPropsWithFlatBuffers(node, options);
    return node;
}

bool GameNode3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::GameNode3DOptions>(verifier, options);
}

}  // namespace engine::studio
