/*
 * Builds a node tree from a parsed TMX map, with one TMXLayer child for each visible layer that
 * can be built. Both init methods parse into a TMXMapInfo and pass it to buildWithMapInfo, which
 * copies the map-wide data, then has parseLayer choose a tile set, create the layer and move the
 * tile ids into it. The lookups by name or GID afterwards read only what was kept here.
 */
#include "2d/TMXTiledMap.h"

#include <algorithm>

#include "2d/TMXLayer.h"
#include "2d/TMXMapInfo.h"
#include "2d/TMXTilesetInfo.h"
#include "base/Ref.h"
#include "base/StringUtils.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile)
{
    return createWithInitializer<TMXTiledMap>([&tmxFile](TMXTiledMap* map) { return map->initWithTMXFile(tmxFile); });
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    return createWithInitializer<TMXTiledMap>(
        [&](TMXTiledMap* map) { return map->initWithXML(tmxString, resourcePath); });
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile)
{
    // The build only ever grows the content size, so it has to start from zero.
    setContentSize(Size::ZERO);
    TMXMapInfo* mapInfo = TMXMapInfo::create(tmxFile);
    if (!mapInfo) return false;
    buildWithMapInfo(mapInfo);
    return true;
}

bool TMXTiledMap::initWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    setContentSize(Size::ZERO);
    TMXMapInfo* mapInfo = TMXMapInfo::createWithXML(tmxString, resourcePath);
    if (!mapInfo) return false;
    buildWithMapInfo(mapInfo);
    return true;
}

void TMXTiledMap::buildWithMapInfo(TMXMapInfo* mapInfo)
{
    // 1. What the map keeps.
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();
    // 2. One child per visible layer; a layer that cannot be built still uses its index.
    int index = 0;
    // Hidden layers take no index, while a visible one that fails does. With A visible, B hidden,
    // C failing and D visible, A gets z-order and tag 0 and D gets 2.
    for (TMXLayerInfo* layerInfo : mapInfo->getLayers()) {
        if (!layerInfo->visible) continue;
        if (TMXLayer* layer = parseLayer(layerInfo, mapInfo)) {
            addChild(layer, index, index);
            const Size& size = layer->getContentSize();
            setContentSize(Size(std::max(_contentSize.width, size.width), std::max(_contentSize.height, size.height)));
        }
        ++index;
    }
}

TMXLayer* TMXTiledMap::parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    // Has to come before the move below, since the choice is made from the ids still held by
    // layerInfo.
    TMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    if (!tileset) return nullptr;
    TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) return nullptr;
    layer->_tiles = std::move(layerInfo->tiles);  // the layer owns the ids from here on
    layerInfo->tiles.clear();
    // Needs the moved ids in place, as it writes the quads from the layer's own tiles.
    layer->setupTiles();
    return layer;
}

// The last tile set whose first GID does not exceed the first id that reaches it.
TMXTilesetInfo* TMXTiledMap::tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    // Layers whose data was refused or could not be read end here and get no child; so do layers
    // holding only zeros, through the final return.
    if (layerInfo->tiles.empty()) return nullptr;
    const Vector<TMXTilesetInfo*>& tilesets = mapInfo->getTilesets();
    // With first GIDs 1 and 101, a layer holding 5 and 120 gets the second set because 120 reaches
    // it; one holding only 5 and 7 gets the first. This relies on the sets being listed by rising
    // first GID.
    for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
        TMXTilesetInfo* tileset = *it;
        for (std::uint32_t gid : layerInfo->tiles) {
            const std::uint32_t id = gid & kTMXFlippedMask;
            if (gid != 0 && id >= tileset->firstGid) return tileset;
        }
    }
    return nullptr;
}

// Other nodes may be children too, hence the cast. Hidden or unbuilt layers are not found, and the
// first match wins when names repeat.
TMXLayer* TMXTiledMap::getLayer(const std::string& name) const
{
    for (Node* child : _children) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const
{
    for (TMXObjectGroup* group : _objectGroups) {
        if (group->groupName == name) return group;
    }
    return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& name) const
{
    const auto found = _properties.find(name);
    return found == _properties.end() ? Value() : found->second;
}

// A tile its set describes without properties gives an empty map; one it does not describe gives
// an empty value.
Value TMXTiledMap::getPropertiesForGID(int gid) const
{
    // A flipped or turned tile is the same tile.
    const auto found = _tileProperties.find(int(std::uint32_t(gid) & kTMXFlippedMask));
    return found == _tileProperties.end() ? Value() : found->second;
}

std::string TMXTiledMap::getDescription() const
{
    // Counts all children, including nodes added beside the layers.
    return StringUtils::format("<TMXTiledMap | Tag = %d, Layers = %d", _tag, static_cast<int>(_children.size()));
}

}  // namespace engine
