#pragma once

#include <cstdint>
#include <string>

#include "2d/TMXObjectGroup.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "math/Size.h"
#include "scene/Node.h"

namespace engine {

class TMXLayer;
class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;

/// A node showing a TMX tile map: one TMXLayer child per visible tile layer (local z-order and
/// tag = the layer's index among visible layers), plus the map's object groups and properties.
class TMXTiledMap : public Node {
public:
    /// The map in `tmxFile`, autoreleased; null when it does not parse.
    static TMXTiledMap* create(const std::string& tmxFile);
    /// The map in TMX text; relative paths from `resourcePath`. Null when it does not parse.
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    /// The layer child named `name`, or null.
    TMXLayer* getLayer(const std::string& name) const;
    /// The object group named `name`, or null.
    TMXObjectGroup* getObjectGroup(const std::string& name) const;
    /// The map property `name`, or an empty value.
    Value getProperty(const std::string& name) const;
    /// The properties of tile `gid` (its flip flags ignored), or an empty value.
    Value getPropertiesForGID(int gid) const;

    const Size& getMapSize() const { return _mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    std::int32_t getMapOrientation() const { return _mapOrientation; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    const ValueMap& getProperties() const { return _properties; }
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }

    /// "<TMXTiledMap | Tag = %d, Layers = %d" (no closing bracket).
    std::string getDescription() const override;

private:
    void buildWithMapInfo(TMXMapInfo* mapInfo);
    TMXLayer* parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    TMXTilesetInfo* tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    Size _mapSize;
    Size _tileSize;
    std::int32_t _mapOrientation = 0;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
};

}  // namespace engine
