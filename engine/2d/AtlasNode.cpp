/*
 * Draws tiles from one texture through a texture atlas and a single quad command. Initialisation
 * builds the atlas first, because the blend function, the opacity handling and the tile counts are
 * all derived from the texture it holds. With premultiplied alpha the node keeps the colour as set
 * apart from the opacity-scaled one it passes to Node, and the colour and opacity setters keep the
 * two in step.
 */
#include "2d/AtlasNode.h"

#include <algorithm>
#include <new>

#include "base/Ref.h"
#include "base/Log.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"

namespace engine {

AtlasNode* AtlasNode::create(const std::string& filename, int tileWidth, int tileHeight,
                             int itemsToRender)
{
    return createWithInitializer<AtlasNode>([&](AtlasNode* node) {
        return node->initWithTileFile(filename, tileWidth, tileHeight, itemsToRender);
    });
}

AtlasNode::AtlasNode() = default;

AtlasNode::~AtlasNode()
{
    safeRelease(_textureAtlas);
}

bool AtlasNode::initWithTileFile(const std::string& filename, int tileWidth, int tileHeight,
                                 int itemsToRender)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A missing texture cache is treated like a file that cannot be loaded.
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture) {
        log("AtlasNode: cannot load '%s'", filename.c_str());
        return false;
    }
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender)
{
    if (!Node::init()) return false;
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _colorUnmodified = Color3B::WHITE;
    _isOpacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    auto* atlas = new (std::nothrow) TextureAtlas();
    if (!atlas) return false;
    // The old atlas is let go only once the new one exists, so a failed allocation leaves the node
    // with the atlas it had.
    safeRelease(_textureAtlas);
    _textureAtlas = atlas;
    _textureAtlas->initWithTexture(texture, itemsToRender);
    updateBlendFunc();
    _isOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorNoMVP));
    return true;
}

void AtlasNode::calculateMaxItems()
{
    Texture2D* texture = getTexture();
    // Without a texture or a positive tile size there is nothing to divide by, so both counts
    // become 0.
    if (!texture || _itemWidth <= 0 || _itemHeight <= 0) {
        _itemsPerRow = _itemsPerColumn = 0;
        return;
    }
    const Size size = _ignoreContentScaleFactor ? texture->getContentSizeInPixels()
                                                : texture->getContentSize();
    // The cast drops partial tiles: a texture 100 high with tiles 32 high gives 3 per column.
    _itemsPerColumn = int(size.height / float(_itemHeight));
    _itemsPerRow = int(size.width / float(_itemWidth));
}

void AtlasNode::updateBlendFunc()
{
    Texture2D* texture = getTexture();
    if (texture && texture->hasPremultipliedAlpha()) {
        // Premultiplied texels already carry their alpha in RGB, so the node's colour has to be
        // scaled by opacity as well to fade evenly.
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

Texture2D* AtlasNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture)
{
    if (_textureAtlas) _textureAtlas->setTexture(texture);
    updateBlendFunc();
    _isOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

void AtlasNode::setTextureAtlas(TextureAtlas* atlas)
{
    // Only the atlas changes here; the blend function, tile counts and number of quads to draw
    // stay as they were.
    assignRetained(_textureAtlas, atlas);
}

const Color3B& AtlasNode::getColor() const
{
    // While opacity modifies RGB, Node holds the scaled colour, so the one the caller set comes
    // from the separate copy.
    return _isOpacityModifyRGB ? _colorUnmodified : Node::getColor();
}

void AtlasNode::setColor(const Color3B& color)
{
    _colorUnmodified = color;
    Color3B shown = color;
    if (_isOpacityModifyRGB) {
        // Integer arithmetic rounds down: a red of 200 at displayed opacity 128 becomes 25600 /
        // 255 = 100.
        shown.r = static_cast<std::uint8_t>(color.r * _displayedOpacity / 255);
        shown.g = static_cast<std::uint8_t>(color.g * _displayedOpacity / 255);
        shown.b = static_cast<std::uint8_t>(color.b * _displayedOpacity / 255);
    }
    Node::setColor(shown);
}

void AtlasNode::setOpacity(std::uint8_t opacity)
{
    Node::setOpacity(opacity);
    // Scaling starts again from the colour as set, so repeated fades do not darken it step by
    // step. The base call comes first because setColor reads the displayed opacity.
    if (_isOpacityModifyRGB) setColor(_colorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool modify)
{
    // Read under the old flag, which decides where the colour is kept, and copied by value because
    // getColor returns a reference to state that setColor overwrites.
    const Color3B color = getColor();
    _isOpacityModifyRGB = modify;
    setColor(color);
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    if (!renderer || !_textureAtlas) return;
    Texture2D* texture = getTexture();
    // The quad count is capped at the atlas's capacity so that the command does not reach past the
    // quads it holds. The command is a member because the renderer is handed its address.
    _quadCommand.init(_globalZOrder, texture ? texture->getName() : 0, getGLProgramState(),
                      _blendFunc, _textureAtlas->getQuads(),
                      std::min(_quadsToDraw, _textureAtlas->getCapacity()), transform, flags);
    renderer->addCommand(&_quadCommand);
}

}  // namespace engine
