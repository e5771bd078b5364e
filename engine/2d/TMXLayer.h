#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "2d/SpriteBatchNode.h"
#include "base/Value.h"
#include "math/Size.h"

namespace engine {

class Sprite;
class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;

/// One tile layer of a tiled map: every non-empty cell is one quad of the layer's texture
/// atlas, placed by the map's orientation, so the whole layer draws with one command. Tiles are
/// not child nodes; one reused sprite computes each tile's quad.
///
/// A GID whose tile lies outside the tile set's image (or below its first GID) is drawn empty
/// and logged once per layer.
class TMXLayer : public SpriteBatchNode {
public:
    /// A layer over `tilesetInfo`'s image, autoreleased; null when the image cannot be loaded.
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    TMXLayer() = default;
    ~TMXLayer() override;

    bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    /// Writes the quads of every non-empty cell (once, after the layer owns its tiles).
    void setupTiles();

    /// The layer property `name`, or an empty value.
    Value getProperty(const std::string& name) const;
    /// Where cell (x, y) (row 0 at the top) is placed, in points.
    Vec2 getPositionAt(const Vec2& cell) const;
    /// The GID at cell (x, y), with its flags; 0 outside the layer.
    std::uint32_t getTileGIDAt(const Vec2& cell) const;

    const std::string& getLayerName() const { return _layerName; }
    const Size& getLayerSize() const { return _layerSize; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    const ValueMap& getProperties() const { return _properties; }
    std::int32_t getLayerOrientation() const { return _layerOrientation; }
    /// Quads written to the atlas (one per drawn cell).
    std::size_t getTileCount() const { return _atlasIndexArray.size(); }

    /// "<TMXLayer | tag = %d, size = %d,%d>".
    std::string getDescription() const override;
    /// Tiles are not children, and the layer takes no others: does nothing (in every form, so
    /// a node added through Node's shorter forms stays out of the tiles' atlas too).
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    /// Clears the cell of a tile sprite's atlas index and removes its quad.
    void removeChild(Node* child, bool cleanup = true) override;
    /// The layer has no children, and its tiles are not children: they stay.
    void removeAllChildrenWithCleanup(bool cleanup) override;

private:
    friend class TMXTiledMap;

    Vec2 calculateLayerOffset(const Vec2& offset) const;
    void parseInternalProperties();
    void appendTileForGID(std::uint32_t gid, const Vec2& cell);
    Sprite* reusedTileWithRect(const Rect& rect);
    void setupTileSprite(Sprite* sprite, const Vec2& cell, std::uint32_t gid);
    int getVertexZForPos(const Vec2& cell) const;

    std::string _layerName;
    std::uint8_t _opacity = 255;
    int _vertexZvalue = 0;
    bool _useAutomaticVertexZ = false;
    Sprite* _reusedTile = nullptr;
    std::vector<std::size_t> _atlasIndexArray;
    float _contentScaleFactor = 1.0f;
    Size _layerSize;
    Size _mapTileSize;
    std::vector<std::uint32_t> _tiles;
    TMXTilesetInfo* _tileSet = nullptr;
    std::int32_t _layerOrientation = 0;
    ValueMap _properties;
    bool _outOfSetLogged = false;
};

}  // namespace engine
