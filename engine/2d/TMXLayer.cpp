/*
 * Draws one layer of a tile map as quads in a single texture atlas. Creation copies the layer's
 * description and sizes the atlas, but no tile exists until setupTiles runs, which needs _tiles to
 * be filled by then. Each non-empty cell then passes through one reused sprite, which is placed,
 * flipped and copied into the atlas as a quad. _atlasIndexArray runs parallel to those quads and
 * holds the cell each came from, so insertion and removal must change both together.
 */
#include "2d/TMXLayer.h"

#include <cmath>

#include "2d/Sprite.h"
#include "2d/TMXMapInfo.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/StringUtils.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"

namespace engine {

namespace {
namespace tmx_layer {

// Expects a value of zero or more: a negative odd number leaves a remainder of -1 and counts as
// not odd, which is why calculateLayerOffset passes the absolute value. Fractions are cut off
// first, so 3.7 counts as 3.
bool isOdd(float value)
{
    // From 2^24 on every float is an even whole number (a layer offset may be any number; NaN is
    // not odd either).
    if (!(std::fabs(value) < 16777216.0f)) return false;
    const auto whole = static_cast<long long>(value);
    return whole % 2 == 1;
}

}  // namespace tmx_layer
}  // namespace

TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    return createWithInitializer<TMXLayer>(
        [&](TMXLayer* layer) { return layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo); });
}

TMXLayer::~TMXLayer()
{
    if (_reusedTile) _reusedTile->release();
    if (_tileSet) _tileSet->release();
}

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    // 1. The tile set's image.
    if (!tilesetInfo || !layerInfo || !mapInfo) return false;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(tilesetInfo->sourceImage);
    if (!texture) {
        log("TMXLayer: image %s of layer \"%s\" cannot be loaded", tilesetInfo->sourceImage.c_str(),
            layerInfo->name.c_str());
        return false;
    }
    // 2. The atlas, at about a third of the cells.
    const std::size_t cells = layerInfo->cellCount();
    // With 100 cells the starting capacity is 36; the added 1 keeps it above zero for a layer with
    // no cells.
    if (!SpriteBatchNode::initWithTexture(texture, static_cast<std::int64_t>(double(cells) * 0.35 + 1))) return false;
    // 3. The description.
    _layerName = layerInfo->name;
    _layerSize = layerInfo->layerSize;
    _opacity = layerInfo->opacity;
    _properties = layerInfo->properties;
    _contentScaleFactor = Director::getInstance()->getContentScaleFactor();
    // The negated test also catches NaN, so the divisions by this factor below and in the tile
    // methods never divide by zero.
    if (!(_contentScaleFactor > 0)) _contentScaleFactor = 1;
    // The layer holds its own reference to the tile set, given back in the destructor. This and
    // the two lines after it must come before calculateLayerOffset, which reads the tile size and
    // orientation from the members.
    assignRetained(_tileSet, tilesetInfo);
    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();
    // 4. Position from the layer offset.
    setPosition(calculateLayerOffset(layerInfo->offset) / _contentScaleFactor);
    // 5. Atlas index array.
    _atlasIndexArray.reserve(cells);
    // 6. Content size.
    setContentSize(Size(_layerSize.width * _mapTileSize.width / _contentScaleFactor,
                        _layerSize.height * _mapTileSize.height / _contentScaleFactor));
    // 7. Vertex z.
    _useAutomaticVertexZ = false;
    _vertexZvalue = 0;
    return true;
}

// Turns an offset in tiles into pixels, with y negated because map rows count downwards while node
// positions grow upwards. With 64x32 tiles, a staggered offset of (1, 3) gives x = 64 + 32 = 96
// and y = -48. Hexagonal maps take the default branch, so their layer offset has no effect.
Vec2 TMXLayer::calculateLayerOffset(const Vec2& offset) const
{
    const float tw = _mapTileSize.width, th = _mapTileSize.height;
    switch (_layerOrientation) {
    case TMXMapInfo::ORTHOGONAL:
        return Vec2(offset.x * tw, -offset.y * th);
    case TMXMapInfo::ISOMETRIC:
        return Vec2(tw / 2 * (offset.x - offset.y), th / 2 * (-offset.x - offset.y));
    case TMXMapInfo::STAGGERED:
        return Vec2(offset.x * tw + (tmx_layer::isOdd(std::fabs(offset.y)) ? tw / 2 : 0), -offset.y * th / 2);
    default:
        return Vec2::ZERO;
    }
}

void TMXLayer::setupTiles()
{
    // 1. Image size and crisp filtering.
    _tileSet->imageSize = getTexture()->getContentSizeInPixels();
    getTexture()->setAliasTexParameters();
    // 2. Layer properties.
    parseInternalProperties();
    // 3. Every non-empty cell, row by row from the top.
    const auto width = static_cast<std::size_t>(_layerSize.width);
    const auto height = static_cast<std::size_t>(_layerSize.height);
    // Guards the indexing below: when _tiles holds fewer entries than the map has cells, no tile
    // is created at all.
    if (_tiles.size() < width * height) return;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t gid = _tiles[x + y * width];
            if (gid != 0) appendTileForGID(gid, Vec2(float(x), float(y)));
        }
    }
}

// "cc_vertexz" is either a whole number, used as the z of every tile, or "automatic", which
// derives z from the cell and switches to the alpha test shader. It must run before the first tile
// is appended, since setupTileSprite reads the result.
void TMXLayer::parseInternalProperties()
{
    const Value vertexZ = getProperty("cc_vertexz");
    if (vertexZ.isNull()) return;
    if (vertexZ.asString() != "automatic") {
        _vertexZvalue = vertexZ.asInt();
        return;
    }
    _useAutomaticVertexZ = true;
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorAlphaTest);
    setGLProgramState(state);
    if (GLProgram* program = state ? state->getGLProgram() : nullptr) {
        // A uniform is written to the program currently in use, so the program is bound first.
        program->use();
        program->setUniformLocationWith1f(program->getUniformLocation("CC_alpha_value"),
                                          getProperty("cc_alpha_func").asFloat());
    }
}

void TMXLayer::appendTileForGID(std::uint32_t gid, const Vec2& cell)
{
    const std::uint32_t id = gid & kTMXFlippedMask;
    if (id == 0) return;
    // A layer draws from one tile set: ids of an earlier set are outside it as well.
    if (id < _tileSet->firstGid || id - _tileSet->firstGid >= _tileSet->tileCount()) {
        if (!_outOfSetLogged) {
            log("TMXLayer: layer \"%s\" uses tile %u, outside its tile set (%u tiles from %u); drawn empty",
                _layerName.c_str(), id, _tileSet->tileCount(), _tileSet->firstGid);
            _outOfSetLogged = true;
        }
        return;
    }
    // 1-2. The tile's quad through the reused sprite.
    Rect rect = _tileSet->getRectForGID(gid);
    rect = Rect(rect.origin.x / _contentScaleFactor, rect.origin.y / _contentScaleFactor,
                rect.size.width / _contentScaleFactor, rect.size.height / _contentScaleFactor);
    Sprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, cell, gid);
    // 3-4. Into the atlas, remembering its cell.
    const std::size_t index = _atlasIndexArray.size();
    insertQuadFromSprite(tile, static_cast<std::int64_t>(index));
    _atlasIndexArray.push_back(static_cast<std::size_t>(cell.x + cell.y * _layerSize.width));
}

// Returns the same sprite on each call, so its quad must be copied into the atlas before the next
// call changes it. The layer retains it until destruction.
Sprite* TMXLayer::reusedTileWithRect(const Rect& rect)
{
    if (!_reusedTile) {
        _reusedTile = Sprite::createWithTexture(getTexture(), rect, false);
        _reusedTile->setBatchNode(this);
        _reusedTile->retain();
    } else {
        // The sprite is detached while its rect changes, then bound to this layer again, as the
        // first branch leaves it.
        _reusedTile->setBatchNode(nullptr);
        _reusedTile->setTextureRect(rect, false, rect.size);
        _reusedTile->setBatchNode(this);
    }
    return _reusedTile;
}

void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& cell, std::uint32_t gid)
{
    // 1. Plain placement.
    sprite->setPosition(getPositionAt(cell));
    sprite->setPositionZ(float(getVertexZForPos(cell)));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setOpacity(_opacity);
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0.0f);
    // 2. Diagonal flips become quarter turns about the centre.
    if (gid & kTMXTileDiagonalFlag) {
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        const Size& size = sprite->getContentSize();
        // A quarter turn swaps width and height, so the centre is offset by half of the swapped
        // size. A 32x64 tile covers 64x32 once turned, and its centre moves by (32, 16).
        sprite->setPosition(Vec2(sprite->getPositionX() + size.height / 2, sprite->getPositionY() + size.width / 2));
        const std::uint32_t flips = gid & (kTMXTileHorizontalFlag | kTMXTileVerticalFlag);
        if (flips == kTMXTileHorizontalFlag) {
            sprite->setRotation(90.0f);
        } else if (flips == kTMXTileVerticalFlag) {
            sprite->setRotation(270.0f);
        } else if (flips == (kTMXTileHorizontalFlag | kTMXTileVerticalFlag)) {
            sprite->setRotation(90.0f);
            sprite->setFlippedX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlippedX(true);
        }
        // The horizontal and vertical flags are already expressed by the turn and flip above, so
        // the plain flips must not be applied on top.
        return;
    }
    // 3. Plain flips.
    sprite->setFlippedX((gid & kTMXTileHorizontalFlag) != 0);
    sprite->setFlippedY((gid & kTMXTileVerticalFlag) != 0);
}

// Gives a tile's lower left corner in points, with row 0 at the top. In an orthogonal map of 10
// rows of 32 pixels, row 0 lies at y = 288 and row 9 at 0. Hexagonal columns stand three quarters
// of a tile apart with odd ones half a tile lower; staggered rows stand half a tile apart with odd
// ones half a tile to the right.
Vec2 TMXLayer::getPositionAt(const Vec2& cell) const
{
    const float x = cell.x, y = cell.y;
    const float w = _layerSize.width, h = _layerSize.height;
    const float tw = _mapTileSize.width, th = _mapTileSize.height;
    Vec2 position;
    switch (_layerOrientation) {
    case TMXMapInfo::ORTHOGONAL:
        position = Vec2(x * tw, (h - y - 1) * th);
        break;
    case TMXMapInfo::ISOMETRIC:
        position = Vec2(tw / 2 * (w + x - y - 1), th / 2 * (2 * h - x - y - 2));
        break;
    case TMXMapInfo::HEXAGONAL:
        position = Vec2(x * tw * 3 / 4, (h - y - 1) * th - (tmx_layer::isOdd(x) ? th / 2 : 0));
        break;
    case TMXMapInfo::STAGGERED:
        position = Vec2(x * tw + (tmx_layer::isOdd(y) ? tw / 2 : 0), (h - y - 1) * th / 2);
        break;
    default:
        break;
    }
    return position / _contentScaleFactor;
}

// In automatic mode z rises towards the bottom of the map, so lower rows come in front. With 10
// rows, row 0 gets -10 and row 9 gets -1; a 10x10 isometric map runs from -20 at (0, 0) to -2 at
// (9, 9). Hexagonal maps get 0.
int TMXLayer::getVertexZForPos(const Vec2& cell) const
{
    if (!_useAutomaticVertexZ) return _vertexZvalue;
    const float w = _layerSize.width, h = _layerSize.height;
    switch (_layerOrientation) {
    case TMXMapInfo::ORTHOGONAL:
    case TMXMapInfo::STAGGERED:
        return static_cast<int>(-(h - cell.y));
    case TMXMapInfo::ISOMETRIC:
        return static_cast<int>(-(float(static_cast<int>(w + h)) - (cell.x + cell.y)));
    default:
        return 0;
    }
}

// The result keeps its flip bits, so mask it with kTMXFlippedMask to get the plain id. 0 stands
// for an empty cell as well as one outside the layer.
std::uint32_t TMXLayer::getTileGIDAt(const Vec2& cell) const
{
    // Written so that a NaN coordinate is outside too.
    if (!(cell.x >= 0 && cell.y >= 0 && cell.x < _layerSize.width && cell.y < _layerSize.height)) return 0;
    const std::size_t index = std::size_t(cell.x) + std::size_t(cell.y) * std::size_t(_layerSize.width);
    return index < _tiles.size() ? _tiles[index] : 0;
}

// A missing property gives a null Value, which parseInternalProperties relies on to tell "not set"
// from a set value.
Value TMXLayer::getProperty(const std::string& name) const
{
    const auto found = _properties.find(name);
    return found == _properties.end() ? Value() : found->second;
}

std::string TMXLayer::getDescription() const
{
    return StringUtils::format("<TMXLayer | tag = %d, size = %d,%d>", _tag, static_cast<int>(_layerSize.width),
                               static_cast<int>(_layerSize.height));
}

// Ignores the child, since a node added this way would have no cell in _atlasIndexArray.
void TMXLayer::addChild(Node* /*child*/, int /*localZOrder*/, int /*tag*/) {}

void TMXLayer::addChild(Node* /*child*/, int /*localZOrder*/, const std::string& /*name*/) {}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup)
{
    // A batch node would empty its whole atlas here, tiles and all.
    Node::removeAllChildrenWithCleanup(cleanup);
}

// Ignores null and anything that is not a Sprite. The sprite must belong to this layer, because
// its atlas index is looked up in this layer's array.
void TMXLayer::removeChild(Node* child, bool cleanup)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) return;
    // Read before the base class removes the sprite, while the index still matches the array.
    const std::int64_t atlasIndex = sprite->getAtlasIndex();
    if (atlasIndex >= 0 && std::size_t(atlasIndex) < _atlasIndexArray.size()) {
        const std::size_t cellIndex = _atlasIndexArray[std::size_t(atlasIndex)];
        if (cellIndex < _tiles.size()) _tiles[cellIndex] = 0;
        // Later entries move down by one: with cells [0, 3, 7], removing index 1 empties cell 3
        // and leaves [0, 7].
        _atlasIndexArray.erase(_atlasIndexArray.begin() + atlasIndex);
    }
    SpriteBatchNode::removeChild(sprite, cleanup);
}

}  // namespace engine
