/*
 * Turns a stored sprite record into a live sprite, and an editor element into such a record.
 * createNodeWithFlatBuffers makes an empty sprite and passes it to setPropsWithFlatBuffers, which
 * reads the table and leaves the image and the colour to the two helpers at the top. The shown
 * code keeps nothing between calls beyond the one shared reader, so the order of records does not
 * matter to it.
 */
#include "studio/SpriteReader.h"

#include <tinyxml2.h>

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "studio/CsbReaderSupport.h"
#include "studio/NodeReader.h"

namespace engine::studio {

namespace {
namespace label_sprite_reader {

void applyImage(Sprite* sprite, const csb::ResourceRefTable* image)
{
    // LOCAL means the name is a texture file; any other type is looked up in the sprite frame
    // cache. A frame name the cache does not know leaves the sprite as it was.
    CsbReaderSupport::loadImage(image, "sprite image", [sprite](const std::string& name, ui::TextureResType type) {
        if (type == ui::TextureResType::LOCAL) {
            sprite->setTexture(name);
        } else if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
            sprite->setSpriteFrame(frame);
        }
    });
}

/// The colour and opacity of the common options' colour: its alpha byte overrides the
/// opacity when not opaque.
void applyColour(Sprite* sprite, const csb::WidgetOptions* common)
{
    if (common == nullptr || common->color() == nullptr) return;
    const csb::ByteColor& c = *common->color();
    // 255 stands for "nothing to override": an alpha of 128 replaces the present opacity, an alpha
    // of 255 keeps it.
    if (c.a() != 255) sprite->setOpacity(c.a());
    if (c.r() != 255 || c.g() != 255 || c.b() != 255) sprite->setColor(Color3B(c.r(), c.g(), c.b()));
}

}  // namespace label_sprite_reader
}  // namespace

using namespace label_sprite_reader;

SpriteReader* SpriteReader::getInstance()
{
    static SpriteReader* instance = new SpriteReader();
    return instance;
}

Ref* SpriteReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> SpriteReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // Nested tables are finished before the sprite table is started, because a FlatBufferBuilder
    // cannot build one table inside another.
    const auto common = NodeReader::writeNodeOptions(element, *builder, false);
    const auto image = CsbReaderSupport::writeResource(element, "FileData", *builder, true);
    const csb::BlendPair blend = CsbReaderSupport::blendPair(element);
    return flatbuffers::Offset<flatbuffers::Table>(csb::CreateSpriteOptions(*builder, common, image, &blend).o);
}

void SpriteReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite == nullptr || options == nullptr) return;
    const auto* table = CsbReaderSupport::as<csb::SpriteOptions>(options);
    const csb::WidgetOptions* common = table->nodeOptions();
    // 1. Common options; 2. the image; 3. the blend function; 4. colour; 5. flips.
    NodeReader::getInstance()->setPropsWithFlatBuffers(sprite, CsbReaderSupport::commonOptions(common));
    applyImage(sprite, table->fileNameData());
    if (const csb::BlendPair* blend = table->blendFunc()) {
        sprite->setBlendFunc(BlendFunc{static_cast<std::uint32_t>(blend->src()), static_cast<std::uint32_t>(blend->dst())});
    }
    // Runs after the common options, so the alpha byte has the last word on opacity.
    applyColour(sprite, common);
    // Flips are only switched on; a false flag does not undo a flip the sprite already has.
    if (common != nullptr && common->flipX()) sprite->setFlippedX(true);
    if (common != nullptr && common->flipY()) sprite->setFlippedY(true);
}

Node* SpriteReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    Sprite* sprite = Sprite::create();
    setPropsWithFlatBuffers(sprite, options);
    return sprite;
}

bool SpriteReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::SpriteOptions>(verifier, options);
}

}  // namespace engine::studio
