/*
 * Converts 3D model sprites from editor XML into a FlatBuffers table and builds or updates a
 * Sprite3D from one. createNodeWithFlatBuffers loads the model and then calls
 * setPropsWithFlatBuffers, which adds animation, colour, culling and light mask itself and leaves
 * the shared 3D options to Node3DReader. Calling setPropsWithFlatBuffers alone never loads a
 * model; it uses the path only to find the animation.
 */
#include "studio/Sprite3DReader.h"

#include <tinyxml2.h>

#include <string>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Sprite3D.h"
#include "action/RepeatForever.h"
#include "storage/FileUtils.h"
#include "studio/CsbFile_generated.h"
#include "studio/Node3DReader.h"

namespace engine::studio {

namespace {
namespace sprite3d_reader {

constexpr unsigned int kGLFront = 0x0404;

// Generated FlatBuffers tables derive privately from Table, which rules out static_cast. The cast
// checks nothing, so the caller must pass a table that really is of this kind.
const csb::Sprite3DOptionsTable* asOptions(const flatbuffers::Table* options)
{
    return reinterpret_cast<const csb::Sprite3DOptionsTable*>(options);
}

// Both the file reference and its path are optional fields. Without either one the result is
// empty, which the callers take as having no model.
std::string modelPathOf(const csb::Sprite3DOptionsTable* table)
{
    return table->fileData() && table->fileData()->path() ? table->fileData()->path()->str() : std::string();
}


}  // namespace sprite3d_reader
}  // namespace

Sprite3DReader* Sprite3DReader::getInstance()
{
    static Sprite3DReader* instance = new Sprite3DReader();
    return instance;
}

Ref* Sprite3DReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> Sprite3DReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // The 3D options and the file reference are written first, since a FlatBuffers table can only
    // refer to tables already finished.
    const auto node3D = Node3DReader::getInstance()->createOptionsWithFlatBuffers(element, builder);
    const tinyxml2::XMLElement* file = element->FirstChildElement("FileData");
    const char* path = file ? file->Attribute("Path") : nullptr;
    // A resource entry is written even when the element has no "FileData" child or no "Path".
    const auto fileData = csb::CreateResourceRefTableDirect(*builder, path ? path : "", "", 0);
    const auto options = csb::CreateSprite3DOptionsTable(
        *builder, flatbuffers::Offset<csb::Node3DOptionsTable>(node3D.o), fileData,
        element->BoolAttribute("RunAction3D", false), element->BoolAttribute("IsFlipped", false),
        Node3DReader::lightBitOf(element->Attribute("LightFlag")));
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void Sprite3DReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* sprite = dynamic_cast<Sprite3D*>(node);
    if (!sprite || !options) return;
    const csb::Sprite3DOptionsTable* table = sprite3d_reader::asOptions(options);
    const std::string path = sprite3d_reader::modelPathOf(table);

    // 1. The model's animation, for ever.
    if (table->runAction() && !path.empty() && FileUtils::getInstance()->isFileExist(path)) {
        // When no animation can be made from the model file, the sprite simply stays still and the
        // remaining options are applied.
        if (Animation3D* animation = Animation3D::create(path, "")) {
            sprite->runAction(RepeatForever::create(Animate3D::create(animation)));
        }
    }
    // 2. Colour and opacity of the common options.
    const csb::Node3DOptionsTable* node3D = table->node3DOption();
    // Both nested tables may be absent, so each step is tested before the colour is read.
    const csb::WidgetOptions* common = node3D ? node3D->nodeOptions() : nullptr;
    if (common && common->color()) {
        const csb::ByteColor* color = common->color();
        // Full opacity and pure white are not applied, which leaves the sprite's present values in
        // place. For example, alpha 255 with colour (255, 128, 255) sets the colour but does not
        // touch the opacity.
        if (color->a() != 255) sprite->setOpacity(color->a());
        if (color->r() != 255 || color->g() != 255 || color->b() != 255) {
            sprite->setColor(Color3B(color->r(), color->g(), color->b()));
        }
    }
    // 3. Flipped models cull their front faces.
    if (table->isFlipped()) {
        // The choice of face has an effect only while culling is switched on, so both are set.
        sprite->setCullFaceEnabled(true);
        sprite->setCullFace(sprite3d_reader::kGLFront);
    }
    // 4. Light mask, at least light 0.
    sprite->setLightMask(table->lightFlag() < 1 ? 1u : static_cast<std::uint32_t>(table->lightFlag()));
    // 5. The 3D and common options.
    if (node3D) Node3DReader::getInstance()->setPropsWithFlatBuffers(sprite, reinterpret_cast<const flatbuffers::Table*>(node3D));
}

Node* Sprite3DReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    Sprite3D* sprite = Sprite3D::create();
    if (!sprite || !options) return sprite;
    const std::string path = sprite3d_reader::modelPathOf(sprite3d_reader::asOptions(options));
    // If the path is empty or the file is not found, the sprite stays without a model but still
    // receives its options.
    if (!path.empty() && FileUtils::getInstance()->isFileExist(path)) sprite->initWithFile(path);
    setPropsWithFlatBuffers(sprite, options);
    return sprite;
}

bool Sprite3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // The null test must come first because Verify is called through the pointer.
    return options != nullptr && sprite3d_reader::asOptions(options)->Verify(verifier);
}

}  // namespace engine::studio
