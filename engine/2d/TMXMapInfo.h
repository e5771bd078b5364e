#pragma once

#include <cstdint>
#include <string>

#include "2d/TMXLayerInfo.h"
#include "2d/TMXObjectGroup.h"
#include "2d/TMXTilesetInfo.h"
#include "base/Ref.h"
#include "base/SAXParser.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "math/Size.h"

namespace engine {

/// Reads a TMX tile map (the XML format of a common tile-map editor) into description records:
/// tile layers, tile sets, object groups and properties. Tile data may be XML elements or
/// Base64, optionally gzip- or zlib-compressed. External tile sets and images are looked up
/// relative to the map's folder through the search paths; nothing in a map is executed. Image
/// layers and the shapes drawn on a tile set's tiles are not read.
///
/// Untrusted input: a layer larger than kMaxLayerCells, or whose data holds fewer ids than
/// cells, keeps no tiles (logged); external tile sets are not followed from inside another.
class TMXMapInfo : public Ref, public SAXDelegator {
public:
    enum Orientation : std::int32_t { ORTHOGONAL = 0, HEXAGONAL = 1, ISOMETRIC = 2, STAGGERED = 3 };
    /// The largest layer, in cells, whose tiles are kept: 16 Mi (64 MiB of ids).
    static constexpr std::size_t kMaxLayerCells = std::size_t(1) << 24;

    /// The map in `tmxFile` (found through the search paths), autoreleased; null when it does
    /// not parse.
    static TMXMapInfo* create(const std::string& tmxFile);
    /// The map in the text `tmxString`, relative paths taken from `resourcePath`; null when it
    /// does not parse.
    static TMXMapInfo* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    std::int32_t getOrientation() const { return _orientation; }
    const Size& getMapSize() const { return _mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    const Vector<TMXLayerInfo*>& getLayers() const { return _layers; }
    Vector<TMXLayerInfo*>& getLayers() { return _layers; }
    const Vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    const ValueMap& getProperties() const { return _properties; }
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
    const std::string& getTMXFileName() const { return _tmxFileName; }

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* text, int length) override;

private:
    enum class Parent { NONE, MAP, LAYER, OBJECT_GROUP, OBJECT, TILE };
    enum LayerAttribute : std::uint32_t { kNone = 1u << 0, kBase64 = 1u << 1, kGzip = 1u << 2, kZlib = 1u << 3 };

    void internalInit(const std::string& tmxFile, const std::string& resourcePath);
    bool parseXMLFile(const std::string& path);
    bool parseXMLString(const std::string& text);
    const char* source() const;
    std::string pathBesideMap(const std::string& source) const;

    void startMap(const ValueMap& a);
    void startTileset(const ValueMap& a);
    void startTile(const ValueMap& a);
    void startLayer(const ValueMap& a);
    void startObjectGroup(const ValueMap& a);
    void startImage(const ValueMap& a);
    void startData(const ValueMap& a);
    void startObject(const ValueMap& a);
    void startProperty(const ValueMap& a);
    void startPointList(const ValueMap& a, const char* key);
    void finishBase64Data();

    std::int32_t _orientation = ORTHOGONAL;
    Size _mapSize;
    Size _tileSize;
    Vector<TMXLayerInfo*> _layers;
    Vector<TMXTilesetInfo*> _tilesets;
    Vector<TMXObjectGroup*> _objectGroups;
    Parent _parentElement = Parent::NONE;
    std::uint32_t _parentGID = 0;
    std::uint32_t _layerAttribs = kNone;
    bool _storingCharacters = false;
    ValueMap _properties;
    std::size_t _xmlTileIndex = 0;
    std::string _tmxFileName;
    std::string _resources;
    std::string _currentString;
    ValueMapIntKey _tileProperties;
    std::int64_t _currentFirstGID = -1;
    bool _recordFirstGID = true;
    bool _inImageLayer = false;  // an image layer's picture is not a tile set's
    bool _inTileset = false;
    Parent _parentBeforeTileset = Parent::NONE;  // what following properties belong to again after a tile set
    int _skippedDepth = 0;  // > 0 inside a tile's collision shapes, which are not the map's objects
};

}  // namespace engine
