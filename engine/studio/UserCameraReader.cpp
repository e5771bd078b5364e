/*
 * Converts camera records from editor XML to a FlatBuffers table and from that table to a
 * perspective Camera. Creation fixes the projection from the field of view, clip planes and window
 * shape, then hands the camera to setPropsWithFlatBuffers for the flag, the 3D options and the
 * background. The 3D part is delegated to Node3DReader and the sky box to GameNode3DReader, whose
 * scene brush is the fallback when the camera has no complete sky box of its own.
 */
#include "studio/UserCameraReader.h"

#include <tinyxml2.h>

#include <string>

#include "scene/Camera.h"
#include "scene/CameraBackgroundBrush.h"
#include "scene/Director.h"
#include "studio/CsbFile_generated.h"
#include "studio/GameNode3DReader.h"
#include "studio/Node3DReader.h"

namespace engine::studio {

namespace {
namespace user_camera_reader {

// The cast checks nothing: the table must really be a UserCameraOptionsTable.
const csb::UserCameraOptionsTable* asOptions(const flatbuffers::Table* options)
{
    return reinterpret_cast<const csb::UserCameraOptionsTable*>(options);
}

// The camera's own sky box when complete, else the scene's, else null (the default brush stays).
CameraBackgroundBrush* backgroundOf(const csb::UserCameraOptionsTable* table)
{
    if (table->skyBoxEnabled()) {
        // A null result means the camera's own box couldn't be made, and control falls through to
        // the scene's brush.
        if (CameraBackgroundBrush* own = GameNode3DReader::createSkyBox(*table)) return own;
    }
    return GameNode3DReader::getSceneBrush();
}

// Gives the camera flag as a bit: "DEFAULT" is 1 << 0 = 1 and "USER2" is 1 << 2 = 4. An absent or
// unknown mode gives 0.
int cameraFlagOf(const tinyxml2::XMLElement* element)
{
    int flag = 0;
    if (const char* mode = element->Attribute("UserCameraFlagMode")) {
        const std::string text(mode);
        const char* const names[] = {"DEFAULT", "USER1", "USER2", "USER3", "USER4"};
        for (int bit = 0; bit < 5; ++bit) {
            if (text == names[bit]) flag = 1 << bit;
        }
    }
    const int data = element->IntAttribute("CameraFlagData", 0);
    // A non-zero number overrides the named mode; 0 counts as not given.
    return data != 0 ? data : flag;
}

}  // namespace user_camera_reader
}  // namespace

UserCameraReader* UserCameraReader::getInstance()
{
    static UserCameraReader* instance = new UserCameraReader();
    return instance;
}

Ref* UserCameraReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> UserCameraReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    using namespace user_camera_reader;
    // Nested tables must be complete before the camera's table is begun, hence the 3D options and
    // the face images come first.
    const auto node3D = Node3DReader::getInstance()->createOptionsWithFlatBuffers(element, builder);
    flatbuffers::Offset<csb::ResourceRefTable> images[6];
    GameNode3DReader::writeSkyBoxFaces(element, *builder, images);
    const tinyxml2::XMLElement* clip = element->FirstChildElement("ClipPlane");
    // The defaults of 1 and 1000 apply only when the whole "ClipPlane" child is absent; a child
    // lacking X or Y yields 0 for that value.
    const float nearClip = clip ? clip->FloatAttribute("X", 0.0f) : 1.0f;
    const float farClip = clip ? clip->FloatAttribute("Y", 0.0f) : 1000.0f;
    const bool skyBox = element->BoolAttribute("SkyBoxEnabled", false) && element->BoolAttribute("SkyBoxValid", true);
    const auto options = csb::CreateUserCameraOptionsTable(
        *builder, flatbuffers::Offset<csb::Node3DOptionsTable>(node3D.o), element->FloatAttribute("Fov", 60.0f),
        nearClip, farClip, cameraFlagOf(element), skyBox, images[0], images[1], images[2], images[3], images[4],
        images[5]);
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

// Field of view and clip planes are not touched here, so applying a table to an existing camera
// leaves its projection as it was.
void UserCameraReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* camera = dynamic_cast<Camera*>(node);
    if (!camera || !options) return;
    const csb::UserCameraOptionsTable* table = user_camera_reader::asOptions(options);
    // Keeps the low 16 bits of the stored integer: 65537 becomes 1.
    camera->setCameraFlag(static_cast<std::uint16_t>(table->cameraFlag() & 0xFFFF));
    if (const csb::Node3DOptionsTable* node3D = table->node3DOption()) {
        Node3DReader::getInstance()->setPropsWithFlatBuffers(camera, reinterpret_cast<const flatbuffers::Table*>(node3D));
    }
    if (CameraBackgroundBrush* brush = user_camera_reader::backgroundOf(table)) camera->setBackgroundBrush(brush);
}

Node* UserCameraReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    if (!options) return nullptr;
    const csb::UserCameraOptionsTable* table = user_camera_reader::asOptions(options);
    const Size& window = Director::getInstance()->getWinSize();
    // A window of 960 by 640 gives 1.5; a height of 0 gives 1 instead of a division by zero.
    const float aspect = window.height > 0.0f ? window.width / window.height : 1.0f;
    Camera* camera = Camera::createPerspective(table->fov(), aspect, table->nearClip(), table->farClip());
    // A failed creation passes through harmlessly, since the cast there yields null, and null is
    // returned.
    setPropsWithFlatBuffers(camera, options);
    return camera;
}

bool UserCameraReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // The null test comes first because Verify reads through the table pointer.
    return options != nullptr && user_camera_reader::asOptions(options)->Verify(verifier);
}

}  // namespace engine::studio
