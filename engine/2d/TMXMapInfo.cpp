/*
 * Turns TMX XML into layer, tile set, object group and property records as a SAX parser calls back
 * into one TMXMapInfo. startElement picks a start method by element name, which appends a record
 * or fills the one appended last. Properties join whatever _parentElement points at, so document
 * order matters. Tile ids come either from tile elements, stored at once, or as text that
 * textHandler gathers and finishBase64Data decodes at the closing data tag. An external tile set
 * is parsed in the middle of startTileset and reports to the same object.
 */
#include "2d/TMXMapInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/Log.h"
#include "base/base64.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "storage/ZipUtils.h"

namespace engine {

namespace {
namespace tmx_map {

struct OrientationName {
    const char* name;
    std::int32_t code;
};
// A name not in this table leaves _orientation as it was, which is ORTHOGONAL from its
// initializer.
constexpr OrientationName kOrientations[] = {
    {"orthogonal", TMXMapInfo::ORTHOGONAL},
    {"hexagonal", TMXMapInfo::HEXAGONAL},
    {"isometric", TMXMapInfo::ISOMETRIC},
    {"staggered", TMXMapInfo::STAGGERED},
};

// The attributes of an element as string values; a repeated name keeps its first value.
ValueMap collectAttributes(const char** atts)
{
    ValueMap result;
    // SAX attributes alternate name and value up to a null, so the index moves by two; a null
    // array gives an empty map.
    for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) result.emplace(atts[i], Value(atts[i + 1]));
    return result;
}

// A missing attribute and an empty one both read as an empty string here. has() tells them apart,
// which startLayer needs for the defaults of visible and opacity.
std::string text(const ValueMap& a, const char* key)
{
    const auto found = a.find(key);
    return found == a.end() ? std::string() : found->second.asString();
}
int integer(const ValueMap& a, const char* key) { return Value(text(a, key)).asInt(); }
float real(const ValueMap& a, const char* key) { return Value(text(a, key)).asFloat(); }
bool has(const ValueMap& a, const char* key) { return a.find(key) != a.end(); }

// A float as an int, clamped to the int range (0 for NaN).
int clampToInt(float value)
{
    // NaN is the one value unequal to itself. It has to be caught first, as both range tests below
    // are false for it.
    if (!(value == value)) return 0;
    // 2147483520 is the largest float below 2^31. From there up, infinity included, the result is
    // the int maximum, because casting a float beyond the int range is undefined.
    if (value >= 2147483520.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

// a + b without overflowing the int range.
int addClamped(int a, int b)
{
    // Two ints cannot overflow a 64-bit sum: 2147483647 + 10 is held exactly, then cut back to
    // 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::max<long long>(-2147483647LL - 1, std::min<long long>(2147483647LL, sum)));
}

// Points "x1,y1 x2,y2 ..." as maps of integers shifted by the group's offset.
ValueVector parsePoints(const std::string& points, const Vec2& offset)
{
    ValueVector result;
    result.reserve(10);
    std::istringstream pairs(points);
    std::string pair;
    // With an offset of (64, 0), "10,20 30,40" gives the points (74, 20) and (94, 40). Whitespace
    // separates the pairs, so none may stand around a comma.
    while (pairs >> pair) {
        ValueMap point;
        // Without a comma, find gives npos: substr then takes the whole word as x, and the point
        // gets no "y" key.
        const std::size_t comma = pair.find(',');
        point["x"] = Value(addClamped(Value(pair.substr(0, comma)).asInt(), clampToInt(offset.x)));
        if (comma != std::string::npos) point["y"] = Value(addClamped(Value(pair.substr(comma + 1)).asInt(), clampToInt(offset.y)));
        result.push_back(Value(point));
    }
    return result;
}

}  // namespace tmx_map
}  // namespace

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile)
{
    return createWithInitializer<TMXMapInfo>([&tmxFile](TMXMapInfo* info) { return info->initWithTMXFile(tmxFile); });
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    return createWithInitializer<TMXMapInfo>(
        [&](TMXMapInfo* info) { return info->initWithXML(tmxString, resourcePath); });
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile)
{
    // Has to run before parsing, since pathBesideMap takes the map's folder from the file name set
    // here.
    internalInit(tmxFile, "");
    return parseXMLFile(_tmxFileName);
}

bool TMXMapInfo::initWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    internalInit("", resourcePath);
    return parseXMLString(tmxString);
}

// Puts the element tracking at its starting state. An empty argument leaves its member untouched,
// so map text has no _tmxFileName, which is what source() and pathBesideMap test for.
void TMXMapInfo::internalInit(const std::string& tmxFile, const std::string& resourcePath)
{
    if (!tmxFile.empty()) _tmxFileName = FileUtils::getInstance()->fullPathForFilename(tmxFile);
    if (!resourcePath.empty()) _resources = resourcePath;
    _objectGroups.reserve(4);
    _currentString.clear();
    _storingCharacters = false;
    _layerAttribs = kNone;
    _parentElement = Parent::NONE;
    _currentFirstGID = -1;
}

// Also called from startTileset while the map's own parse is still running, so each call uses a
// parser of its own and leaves the tracking state alone.
bool TMXMapInfo::parseXMLFile(const std::string& path)
{
    if (path.empty()) return false;
    SAXParser parser;
    if (!parser.init("UTF-8")) return false;
    parser.setDelegator(this);
    return parser.parse(path);
}

bool TMXMapInfo::parseXMLString(const std::string& text)
{
    if (text.empty()) return false;
    SAXParser parser;
    if (!parser.init("UTF-8")) return false;
    parser.setDelegator(this);
    return parser.parse(text.data(), text.size());
}

// The map's file name for messages.
const char* TMXMapInfo::source() const { return _tmxFileName.empty() ? "map text" : _tmxFileName.c_str(); }

// A file named by the map: beside the map file, or under the resource folder for map text.
std::string TMXMapInfo::pathBesideMap(const std::string& source) const
{
    // For "maps/a.tmx", "tiles.png" becomes "maps/tiles.png"; for map text with resource folder
    // "res" it becomes "res/tiles.png". The base stays the map's own name even while an external
    // tile set is being parsed.
    const std::size_t slash = _tmxFileName.rfind('/');
    if (slash != std::string::npos) return _tmxFileName.substr(0, slash + 1) + source;
    return _resources.empty() ? source : _resources + "/" + source;
}

void TMXMapInfo::startElement(void* /*ctx*/, const char* name, const char** atts)
{
    const std::string element = name ? name : "";
    // The shapes drawn on a tile of a tile set come as an object group inside the tile.
    if (_skippedDepth > 0 || (_inTileset && element == "objectgroup")) {
        // Counts nesting: the tile's object group makes the depth 1, an object in it 2, and end
        // tags count back down. The group's own end tag is swallowed too, so the tile stays the
        // parent of properties after it.
        ++_skippedDepth;
        return;
    }
    const ValueMap a = tmx_map::collectAttributes(atts);
    if (element == "map") {
        startMap(a);
    } else if (element == "tileset") {
        startTileset(a);
    } else if (element == "tile") {
        startTile(a);
    } else if (element == "layer") {
        startLayer(a);
    } else if (element == "objectgroup") {
        startObjectGroup(a);
    } else if (element == "imagelayer") {
        _inImageLayer = true;
        _parentElement = Parent::NONE;  // not read: its properties are not kept
    } else if (element == "group") {
        _parentElement = Parent::NONE;  // nor a layer group's
    } else if (element == "image") {
        startImage(a);
    } else if (element == "data") {
        startData(a);
    } else if (element == "object") {
        startObject(a);
    } else if (element == "property") {
        startProperty(a);
    } else if (element == "polygon") {
        startPointList(a, "points");
    } else if (element == "polyline") {
        startPointList(a, "polylinePoints");
    }
}

// Object groups and objects are placed using the sizes read here, so the map element has to come
// before them.
void TMXMapInfo::startMap(const ValueMap& a)
{
    const std::string orientation = tmx_map::text(a, "orientation");
    for (const tmx_map::OrientationName& entry : tmx_map::kOrientations) {
        if (orientation == entry.name) _orientation = entry.code;
    }
    _mapSize = Size(tmx_map::real(a, "width"), tmx_map::real(a, "height"));
    _tileSize = Size(tmx_map::real(a, "tilewidth"), tmx_map::real(a, "tileheight"));
    _parentElement = Parent::MAP;
}

void TMXMapInfo::startTileset(const ValueMap& a)
{
    // Tiles inside the set change _parentElement; the end tag puts this saved value back. For an
    // external set this runs twice and saves the same parent both times.
    if (!_inTileset) _parentBeforeTileset = _parentElement;
    const std::string tilesetFile = tmx_map::text(a, "source");
    if (!tilesetFile.empty()) {
        // The flag is false while a tile set file is being opened, so a reference met then comes
        // from inside that file. Following it could recurse without end if two files named each
        // other.
        if (!_recordFirstGID) {
            log("TMXMapInfo: %s: a tile set file names another (%s); not followed", source(),
                tilesetFile.c_str());
            return;
        }
        const std::string path = FileUtils::getInstance()->fullPathForFilename(pathBesideMap(tilesetFile));
        // The first GID stands in the map, not in the tile set file. It is handed over through
        // _currentFirstGID, and the cleared flag makes the nested call take it from there. The
        // referring element's end tag sets the flag again even when the file could not be read.
        _currentFirstGID = std::max(0, tmx_map::integer(a, "firstgid"));
        _recordFirstGID = false;
        if (!parseXMLFile(path)) log("TMXMapInfo: tile set %s of %s cannot be read", tilesetFile.c_str(), source());
        return;
    }
    _inTileset = true;
    auto* tileset = new TMXTilesetInfo();
    tileset->name = tmx_map::text(a, "name");
    if (_recordFirstGID) {
        tileset->firstGid = std::uint32_t(std::max(0, tmx_map::integer(a, "firstgid")));
    } else {
        tileset->firstGid = std::uint32_t(std::max<std::int64_t>(0, _currentFirstGID));
        _currentFirstGID = 0;
    }
    tileset->spacing = tmx_map::integer(a, "spacing");
    tileset->margin = tmx_map::integer(a, "margin");
    tileset->tileSize = Size(tmx_map::real(a, "tilewidth"), tmx_map::real(a, "tileheight"));
    _tilesets.pushBack(tileset);
    // Drops the reference from new, leaving the vector as the record's owner; layers and object
    // groups are handed over the same way.
    tileset->release();
}

void TMXMapInfo::startTile(const ValueMap& a)
{
    // The same element name means a cell inside layer data and a tile description inside a tile
    // set; the open parent decides which.
    if (_parentElement == Parent::LAYER) {
        if (_layers.empty()) return;
        TMXLayerInfo* layer = _layers.back();
        // The bound drops surplus elements, and all of them when startData left the layer without
        // cells.
        if (_xmlTileIndex < layer->tiles.size()) {
            // Read as 64 bits because flags occupy high bits of a GID: 2147483649 is id 1 with the
            // top bit set, which a signed 32-bit integer cannot hold.
            layer->tiles[_xmlTileIndex++] = static_cast<std::uint32_t>(std::strtoll(tmx_map::text(a, "gid").c_str(), nullptr, 10));
        }
        return;
    }
    if (_tilesets.empty()) return;
    // Ids inside a tile set are relative to its first GID: with 101 there, id 5 becomes GID 106.
    _parentGID = _tilesets.back()->firstGid + std::uint32_t(tmx_map::integer(a, "id"));
    // The entry must hold a map before any property arrives, as startProperty writes into it
    // directly.
    _tileProperties[int(_parentGID)] = Value(ValueMap());
    _parentElement = Parent::TILE;
}

void TMXMapInfo::startLayer(const ValueMap& a)
{
    auto* layer = new TMXLayerInfo();
    layer->name = tmx_map::text(a, "name");
    layer->layerSize = Size(tmx_map::real(a, "width"), tmx_map::real(a, "height"));
    // A layer that does not mention visibility is shown, and one without an opacity is fully
    // opaque. An opacity of 0.5 gives 127.5, cut to 127.
    layer->visible = !tmx_map::has(a, "visible") || Value(tmx_map::text(a, "visible")).asBool();
    layer->opacity = tmx_map::has(a, "opacity")
                         ? std::uint8_t(tmx_map::clampToInt(tmx_map::real(a, "opacity") * 255.0f) & 0xFF)
                         : std::uint8_t(255);
    layer->offset = Vec2(tmx_map::real(a, "x"), tmx_map::real(a, "y"));
    _layers.pushBack(layer);
    layer->release();
    _parentElement = Parent::LAYER;
}

void TMXMapInfo::startObjectGroup(const ValueMap& a)
{
    auto* group = new TMXObjectGroup();
    group->groupName = tmx_map::text(a, "name");
    // The group's offset is counted in tiles: x = 2 with tiles 32 wide gives 64.
    group->positionOffset = Vec2(tmx_map::real(a, "x") * _tileSize.width, tmx_map::real(a, "y") * _tileSize.height);
    _objectGroups.pushBack(group);
    group->release();
    _parentElement = Parent::OBJECT_GROUP;
}

void TMXMapInfo::startImage(const ValueMap& a)
{
    // An image goes to the tile set opened last. Without the flag, an image layer's picture would
    // replace that set's image.
    if (_tilesets.empty() || _inImageLayer) return;
    _tilesets.back()->sourceImage = pathBesideMap(tmx_map::text(a, "source"));
}

void TMXMapInfo::startData(const ValueMap& a)
{
    if (_layers.empty()) return;
    TMXLayerInfo* layer = _layers.back();
    const std::string encoding = tmx_map::text(a, "encoding");
    const std::string compression = tmx_map::text(a, "compression");
    _currentString.clear();
    _xmlTileIndex = 0;
    // Tested before anything is sized by the cell count. With no attribute bit set, the closing
    // data tag does nothing, and the empty tiles make startTile ignore any tile elements.
    if (layer->cellCount() > kMaxLayerCells) {
        log("TMXMapInfo: layer \"%s\" of %s is larger than %zu cells; left empty", layer->name.c_str(),
            source(), kMaxLayerCells);
        _layerAttribs = 0;
        return;
    }
    const bool knownCompression = compression.empty() || compression == "gzip" || compression == "zlib";
    if (encoding.empty()) {
        _layerAttribs = kNone;
        // Tile elements fill these cells in document order; cells that get no element stay 0, the
        // empty tile.
        layer->tiles.assign(layer->cellCount(), 0);
    } else if (encoding == "base64" && knownCompression) {
        _layerAttribs = kBase64;
        _storingCharacters = true;
        if (compression == "gzip") _layerAttribs |= kGzip;
        if (compression == "zlib") _layerAttribs |= kZlib;
    } else {
        // Read as it stands, such data would give ids that mean nothing.
        log("TMXMapInfo: layer \"%s\" of %s has its tiles in %s%s%s, which is not read; left empty",
            layer->name.c_str(), source(), encoding.c_str(), compression.empty() ? "" : " compressed with ",
            compression.c_str());
        _layerAttribs = 0;
    }
}

void TMXMapInfo::startObject(const ValueMap& a)
{
    if (_objectGroups.empty()) return;
    TMXObjectGroup* group = _objectGroups.back();
    ValueMap object;
    // Stored as text first; width and height are replaced by scaled numbers below.
    for (const char* key : {"name", "type", "width", "height", "gid"}) object[key] = Value(tmx_map::text(a, key));
    float scale = Director::getInstance()->getContentScaleFactor();
    // Also true for NaN, so the divisions below always have a positive divisor.
    if (!(scale > 0)) scale = 1;
    const float x = float(tmx_map::integer(a, "x")), y = float(tmx_map::integer(a, "y"));
    const float width = float(tmx_map::integer(a, "width")), height = float(tmx_map::integer(a, "height"));
    const Vec2& offset = group->positionOffset;
    object["x"] = Value((x + offset.x) / scale);
    // Turns the top-down y of the file into a bottom-up one for the object's lower edge. On a map
    // 10 tiles of 32 high, an object at y = 64 and 32 high, with no offset and scale 1, lands at
    // 320 - 64 - 32 = 224.
    object["y"] = Value((_mapSize.height * _tileSize.height - y - offset.y - height) / scale);
    object["width"] = Value(width / scale);
    object["height"] = Value(height / scale);
    group->objects.push_back(Value(object));
    _parentElement = Parent::OBJECT;
}

// On a repeated name, the map, layers and object groups keep the first value, while objects and
// tiles keep the last.
void TMXMapInfo::startProperty(const ValueMap& a)
{
    const std::string name = tmx_map::text(a, "name");
    const Value value(tmx_map::text(a, "value"));
    switch (_parentElement) {
    case Parent::NONE:
        break;
    case Parent::MAP:
        if (!_inTileset) _properties.emplace(name, value);  // a tile set's own are not kept
        break;
    case Parent::LAYER:
        if (!_layers.empty()) _layers.back()->properties.emplace(name, value);
        break;
    case Parent::OBJECT_GROUP:
        if (!_objectGroups.empty()) _objectGroups.back()->properties.emplace(name, value);
        break;
    case Parent::OBJECT:
        if (!_objectGroups.empty() && !_objectGroups.back()->objects.empty()) {
            _objectGroups.back()->objects.back().asValueMap()[name] = value;
        }
        break;
    case Parent::TILE:
        _tileProperties[int(_parentGID)].asValueMap()[name] = value;
        break;
    }
}

// Both shapes carry their points in the attribute "points"; key only chooses the name they are
// stored under in the object opened last.
void TMXMapInfo::startPointList(const ValueMap& a, const char* key)
{
    const std::string points = tmx_map::text(a, "points");
    if (points.empty() || _objectGroups.empty() || _objectGroups.back()->objects.empty()) return;
    TMXObjectGroup* group = _objectGroups.back();
    group->objects.back().asValueMap()[key] = Value(tmx_map::parsePoints(points, group->positionOffset));
}

void TMXMapInfo::endElement(void* /*ctx*/, const char* name)
{
    if (_skippedDepth > 0) {
        --_skippedDepth;
        return;
    }
    const std::string element = name ? name : "";
    if (element == "data") {
        // Decoding waits for the end tag because only then is the text complete. Neither branch
        // runs for data that startData refused.
        if (_layerAttribs & kBase64) {
            _storingCharacters = false;
            finishBase64Data();
            _currentString.clear();
        } else if (_layerAttribs & kNone) {
            _xmlTileIndex = 0;
        }
    } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object") {
        _parentElement = Parent::NONE;
    } else if (element == "tile") {
        // A tile of a tile set ends here; a tile of layer data leaves the layer open.
        if (_parentElement == Parent::TILE) _parentElement = Parent::NONE;
    } else if (element == "tileset") {
        _recordFirstGID = true;
        _inTileset = false;
        // Runs for the end tag in an external file and again for the element that named it;
        // repeating it changes nothing.
        _parentElement = _parentBeforeTileset;
    } else if (element == "imagelayer") {
        _inImageLayer = false;
    }
}

// Base64 (optionally compressed) tile ids into the last layer; a layer whose data is shorter
// than its cells keeps no tiles rather than reading past what was decoded.
void TMXMapInfo::finishBase64Data()
{
    if (_layers.empty()) return;
    TMXLayerInfo* layer = _layers.back();
    const std::size_t cells = layer->cellCount();
    unsigned char* decoded = nullptr;
    // The decoder allocates the buffer, so every path below has to free it.
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(_currentString.data()),
                                           static_cast<unsigned int>(_currentString.size()), &decoded);
    if (!decoded || decodedLength <= 0) {
        std::free(decoded);
        log("TMXMapInfo: tile data of layer \"%s\" in %s decodes to nothing (not Base64); layer left empty",
            layer->name.c_str(), source());
        return;
    }
    unsigned char* bytes = decoded;
    ssize_t length = decodedLength;
    if (_layerAttribs & (kGzip | kZlib)) {
        bytes = nullptr;
        // The hint is the size expected when inflated, four bytes per cell and at least 16. The
        // compressed buffer is finished with after this call, whether it worked or not.
        length = ZipUtils::inflateMemoryWithHint(decoded, decodedLength, &bytes, ssize_t(std::max<std::size_t>(cells * 4, 16)));
        std::free(decoded);
        if (!bytes || length <= 0) {
            std::free(bytes);
            log("TMXMapInfo: tile data of layer \"%s\" in %s does not inflate; layer left empty", layer->name.c_str(),
                source());
            return;
        }
    }
    // Division drops a partial id: 399 bytes hold 99 ids, too few for 100 cells. Surplus ids are
    // ignored.
    if (std::size_t(length) / 4 < cells) {
        log("TMXMapInfo: layer \"%s\" in %s has %zu tile ids for %zu cells; layer left empty", layer->name.c_str(),
            source(), std::size_t(length) / 4, cells);
        layer->tiles.clear();
    } else {
        layer->tiles.resize(cells);
        for (std::size_t i = 0; i < cells; ++i) {
            const unsigned char* p = bytes + i * 4;
            // Ids are little-endian and are put together byte by byte, so the host's byte order
            // and alignment do not matter: 05 00 00 80 gives 0x80000005.
            layer->tiles[i] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                              std::uint32_t(p[3]) << 24;
        }
    }
    // Frees the inflated buffer, or the decoded one when the data was not compressed.
    std::free(bytes);
}

// A parser may deliver one run of text in several pieces, hence the append. The flag keeps out
// text from anywhere but Base64 data.
void TMXMapInfo::textHandler(void* /*ctx*/, const char* text, int length)
{
    if (_storingCharacters && text && length > 0) _currentString.append(text, std::size_t(length));
}

}  // namespace engine
