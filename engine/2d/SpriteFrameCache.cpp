/*
 * Reads sprite sheets of formats 0 to 3 into named frames and finds them again by name or alias.
 * The file overloads locate the sheet and its texture, then pass through addSheetFrames to
 * addSpriteFramesWithDictionary, which checks the metadata once and turns each entry into a frame,
 * with a polygon or cap inset where the sheet calls for one. Two further records matter on
 * removal: _frameSheets tells which sheet supplied a name, and _loadedFileNames stops a sheet from
 * being read twice. The first sheet to supply a name keeps it.
 */
#include "2d/SpriteFrameCache.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <vector>

#include "2d/PolygonInfo.h"
#include "2d/SpriteFrame.h"
#include "base/BraceParsers.h"
#include "base/Log.h"
#include "image/Image.h"
#include "renderer/NinePatchImageParser.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/VertexTypes.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "storage/PropertyList.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::s_instance = nullptr;

namespace {
namespace sprite_frame_cache {

// The values every sheet format describes a frame with, all in pixels.
struct SheetFrameValues {
    // Only the position and size within the texture; format 3 takes them from two different keys.
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size untrimmedSize;
};

// A sheet's shared context while its frames are added.
struct SheetContext {
    // Stays 0 when the sheet has no metadata, so such a sheet is read as format 0.
    int format = 0;
    // Stays empty when the metadata gives no size. Plain frames do not need it, but
    // buildSheetPolygon divides by it and refuses to work without it.
    Size textureSize;
    // Borrowed from the caller and not released here, unlike ninePatchImage.
    Texture2D* texture = nullptr;
    std::string texturePath;
    Image* ninePatchImage = nullptr;  // decoded on the first nine-patch frame
};

// Gives the shared null value for a missing key, so callers can test or convert the result without
// a separate check. The result is a reference into the dictionary and must not outlive it.
const Value& sheetLookup(const ValueMap& dictionary, const std::string& key)
{
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? Value::Null : found->second;
}

bool sheetIsNumber(const Value& value)
{
    switch (value.getType()) {
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        return true;
    // The content of the text is not examined, so any string passes as a number at this point.
    case Value::Type::STRING:  // XML property lists written by hand sometimes quote numbers
        return true;
    default:
        return false;
    }
}

// Checks that every key present has the expected kind; a missing key reads as zero.
bool sheetKeysHaveTypes(const ValueMap& frame, const std::string& name,
                        std::initializer_list<const char*> numbers,
                        std::initializer_list<const char*> texts,
                        std::initializer_list<const char*> flags)
{
    auto reject = [&name](const char* key, const char* kind) {
        log("SpriteFrameCache: frame '%s' skipped: \"%s\" is not %s", name.c_str(), key, kind);
        return false;
    };
    // Only the first key of a wrong kind is logged; the frame is given up at once.
    for (const char* key : numbers) {
        const Value& value = sheetLookup(frame, key);
        if (!value.isNull() && !sheetIsNumber(value)) return reject(key, "a number");
    }
    for (const char* key : texts) {
        const Value& value = sheetLookup(frame, key);
        if (!value.isNull() && value.getType() != Value::Type::STRING) return reject(key, "a text");
    }
    // Flags may be booleans, numbers or texts, since sheetIsNumber accepts all but the first of
    // these.
    for (const char* key : flags) {
        const Value& value = sheetLookup(frame, key);
        const auto type = value.getType();
        if (!value.isNull() && type != Value::Type::BOOLEAN && !sheetIsNumber(value)) {
            return reject(key, "a boolean");
        }
    }
    return true;
}

// Format 0 stores each measure under a key of its own, as a number, and has no rotation.
bool readSheetFrameFormat0(const ValueMap& frame, const std::string& name, SheetFrameValues& out)
{
    if (!sheetKeysHaveTypes(frame, name,
                            {"x", "y", "width", "height", "offsetX", "offsetY", "originalWidth",
                             "originalHeight"},
                            {}, {})) {
        return false;
    }
    auto number = [&frame](const char* key) { return sheetLookup(frame, key).asFloat(); };
    out.rect = Rect(number("x"), number("y"), number("width"), number("height"));
    out.rotated = false;
    out.offset = Vec2(number("offsetX"), number("offsetY"));
    // The sign is dropped and the value read as a whole number, so an originalWidth of -64 gives
    // 64.
    out.untrimmedSize = Size(float(std::abs(sheetLookup(frame, "originalWidth").asInt())),
                             float(std::abs(sheetLookup(frame, "originalHeight").asInt())));
    return true;
}

// Formats 1 and 2 pack rectangle, offset and size into texts. They share their keys and differ
// only in rotation.
bool readSheetFrameFormat1or2(const ValueMap& frame, const std::string& name, int format,
                              SheetFrameValues& out)
{
    if (!sheetKeysHaveTypes(frame, name, {}, {"frame", "offset", "sourceSize"}, {"rotated"})) {
        return false;
    }
    out.rect = RectFromString(sheetLookup(frame, "frame").asString());
    // Format 1 ignores a "rotated" key even when the sheet has one.
    out.rotated = format == 2 && sheetLookup(frame, "rotated").asBool();
    out.offset = PointFromString(sheetLookup(frame, "offset").asString());
    out.untrimmedSize = SizeFromString(sheetLookup(frame, "sourceSize").asString());
    return true;
}

bool readSheetFrameFormat3(const ValueMap& frame, const std::string& name, SheetFrameValues& out)
{
    if (!sheetKeysHaveTypes(frame, name, {},
                            {"spriteSize", "spriteOffset", "spriteSourceSize", "textureRect",
                             "vertices", "verticesUV", "triangles"},
                            {"textureRotated"})) {
        return false;
    }
    const Size spriteSize = SizeFromString(sheetLookup(frame, "spriteSize").asString());
    const Rect textureRect = RectFromString(sheetLookup(frame, "textureRect").asString());
    // Only the origin comes from textureRect; its width and height are ignored in favour of
    // spriteSize.
    out.rect = Rect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
    out.rotated = sheetLookup(frame, "textureRotated").asBool();
    out.offset = PointFromString(sheetLookup(frame, "spriteOffset").asString());
    out.untrimmedSize = SizeFromString(sheetLookup(frame, "spriteSourceSize").asString());
    return true;
}

// Picks the reader for the format. A false result makes the caller skip this one frame and go on
// with the rest.
bool readSheetFrame(const ValueMap& frame, const std::string& name, int format,
                    SheetFrameValues& out)
{
    switch (format) {
    case 0: return readSheetFrameFormat0(frame, name, out);
    case 1:
    case 2: return readSheetFrameFormat1or2(frame, name, format, out);
    case 3: return readSheetFrameFormat3(frame, name, out);
    default: return false;
    }
}

// Leading digits with an optional sign, 0 when there are none; values beyond int are clamped.
int sheetParseInteger(const std::string& piece)
{
    errno = 0;
    // strtol stops at the first character that is not a digit, so "12abc" gives 12. It also
    // saturates at the limits of long, and the comparisons below narrow that to int where long is
    // wider: "3000000000" gives 2147483647.
    const long value = std::strtol(piece.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int(value);
}

// The texture a sheet names ("textureFileName" next to the sheet), else the sheet's name with
// ".png".
std::string texturePathOf(const ValueMap& dictionary, const std::string& plist)
{
    FileUtils* files = FileUtils::getInstance();
    const Value& metadata = sheetLookup(dictionary, "metadata");
    if (metadata.getType() == Value::Type::MAP) {
        const Value& name = sheetLookup(metadata.asValueMap(), "textureFileName");
        if (name.getType() == Value::Type::STRING && !name.asString().empty()) {
            // The name is resolved against the sheet's own location, so sheet and picture can move
            // together.
            return files->fullPathFromRelativeFile(name.asString(), plist);
        }
        if (!name.isNull() && name.getType() != Value::Type::STRING) {
            log("SpriteFrameCache: \"textureFileName\" of '%s' is not a text; using the sheet's name",
                plist.c_str());
        }
    }
    // A dot counts as the start of an extension only after the last slash: "ui/menu.plist" gives
    // "ui/menu.png", while "v1.2/menu" keeps its folder name and gives "v1.2/menu.png".
    const std::size_t dot = plist.find_last_of('.');
    const std::size_t slash = plist.find_last_of('/');
    const bool dotInName = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (dotInName ? plist.substr(0, dot) : plist) + ".png";
}

}  // namespace sprite_frame_cache
}  // namespace

// Splits at every single space and does not skip empty pieces, which read as 0: two spaces between
// 1 and 2 give 1, 0, 2. The result therefore has at least one element, even for an empty text, and
// its length is one more than the number of spaces.
std::vector<int> SpriteFrameCache::parseIntegerList(const std::string& text)
{
    std::vector<int> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        // On the last piece space is npos, so the length is larger than what remains and substr
        // cuts it to the end of the text.
        values.push_back(sprite_frame_cache::sheetParseInteger(text.substr(start, space - start)));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return values;
}

namespace {
namespace sprite_frame_cache {

// Builds the polygon of a format-3 frame; false (logged) when its lists do not fit together,
// so the frame is kept as a plain rectangle.
bool buildSheetPolygon(const ValueMap& frame, const std::string& name, const Size& textureSize,
                       const Size& untrimmedSize, PolygonInfo& polygon)
{
    auto reject = [&name](const char* why) {
        log("SpriteFrameCache: polygon of frame '%s' dropped: %s", name.c_str(), why);
        return false;
    };
    // All lists are checked before any array is allocated, so a rejected polygon leaves nothing to
    // free. An empty list arrives as a single 0 and fails the test for pairs or for triples.
    const std::vector<int> positions = SpriteFrameCache::parseIntegerList(sheetLookup(frame, "vertices").asString());
    const std::vector<int> uvs = SpriteFrameCache::parseIntegerList(sheetLookup(frame, "verticesUV").asString());
    const std::vector<int> triangles = SpriteFrameCache::parseIntegerList(sheetLookup(frame, "triangles").asString());
    if (positions.size() % 2 != 0) return reject("\"vertices\" holds an odd count of numbers");
    const std::size_t vertexCount = positions.size() / 2;
    // With 65536 vertices the highest index is 65535, the largest an unsigned short holds where it
    // has 16 bits.
    if (vertexCount > 65536) return reject("more vertices than 16-bit indices reach");
    if (uvs.size() != positions.size()) return reject("\"verticesUV\" does not match \"vertices\"");
    if (triangles.size() % 3 != 0) return reject("\"triangles\" is not a list of triples");
    // Checked while the values are still int; narrowing them first could turn a bad index into one
    // that looks valid.
    for (int index : triangles) {
        if (index < 0 || std::size_t(index) >= vertexCount) {
            return reject("a triangle index points past the vertices");
        }
    }
    if (textureSize.width <= 0 || textureSize.height <= 0) {
        return reject("the sheet's metadata gives no texture \"size\"");
    }
    float scale = Director::getInstance()->getContentScaleFactor();
    if (scale <= 0) scale = 1;
    auto* verts = new V3F_C4B_T2F[vertexCount];
    for (std::size_t i = 0; i < vertexCount; ++i) {
        // Sheet positions count y downwards from the top of the untrimmed picture, vertices
        // upwards from its bottom. With height 100 and scale 2, the point 40, 30 becomes 20, (100
        // - 30) / 2 = 35.
        verts[i].vertices = Vec3(float(positions[2 * i]) / scale,
                                 (untrimmedSize.height - float(positions[2 * i + 1])) / scale, 0);
        verts[i].colors = Color4B(255, 255, 255, 255);
        // Texture coordinates are fractions of the whole sheet, so the content scale plays no
        // part: 128 on a sheet 256 pixels wide is 0.5.
        verts[i].texCoords = Tex2F{float(uvs[2 * i]) / textureSize.width,
                                   float(uvs[2 * i + 1]) / textureSize.height};
    }
    auto* indices = new unsigned short[triangles.size()];
    for (std::size_t i = 0; i < triangles.size(); ++i) indices[i] = static_cast<unsigned short>(triangles[i]);
    // Hands both arrays over to the polygon, so they are not deleted here.
    polygon.adoptTriangles(verts, std::int64_t(vertexCount), indices, std::int64_t(triangles.size()));
    polygon.rect = Rect(0, 0, untrimmedSize.width, untrimmedSize.height);
    return true;
}

// Maps each alias to the frame's name, not to the frame, so a lookup goes through the frame table
// again. An alias that is already known is pointed at the newer name.
void addSheetAliases(const ValueMap& frame, const std::string& name, ValueMap& aliases)
{
    const Value& list = sheetLookup(frame, "aliases");
    // Having no aliases is normal and is not logged.
    if (list.isNull()) return;
    if (list.getType() != Value::Type::VECTOR) {
        log("SpriteFrameCache: \"aliases\" of frame '%s' is not an array", name.c_str());
        return;
    }
    for (const Value& alias : list.asValueVector()) {
        if (alias.getType() != Value::Type::STRING) {
            log("SpriteFrameCache: an alias of frame '%s' is not a text", name.c_str());
            continue;
        }
        // Bad entries are passed over one at a time; the good ones around them still count.
        aliases[alias.asString()] = Value(name);
    }
}

// Reads the cap inset from the sheet's pixels and stores it in the texture under the frame's
// address. The decoded image is kept in the context so that a sheet with many nine-patch frames is
// decoded once. The caller releases it after the last frame.
void recordSheetNinePatch(SheetContext& sheet, SpriteFrame* frame)
{
    if (!sheet.texture) return;
    if (!sheet.ninePatchImage) {
        // An empty path means that the texture cache gave none or that decoding failed for an
        // earlier frame.
        if (sheet.texturePath.empty()) return;
        sheet.ninePatchImage = new (std::nothrow) Image();
        if (!sheet.ninePatchImage) return;
        if (!sheet.ninePatchImage->initWithImageFile(sheet.texturePath)) {
            log("SpriteFrameCache: cannot decode '%s' for nine-patch frames", sheet.texturePath.c_str());
            sheet.texturePath.clear();  // do not try again for the next frame
            safeRelease(sheet.ninePatchImage);
            return;
        }
    }
    // The parser works on the decoded image, so it gets the pixel rectangle and the rotation, not
    // the point values.
    NinePatchImageParser parser(sheet.ninePatchImage, frame->getRectInPixels(), frame->isRotated());
    sheet.texture->addSpriteFrameCapInset(frame, parser.parseCapInset());
}

TextureCache* spriteFrameCacheTextures()
{
    return Director::getInstance()->getTextureCache();
}

}  // namespace sprite_frame_cache
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    // A function-local static runs its initializer once, so the hook is registered a single time
    // even when the instance is destroyed and made again.
    static const bool s_purgedWithDirector = [] {
        Director::addPurgeHook(&SpriteFrameCache::destroyInstance);
        return true;
    }();
    (void)s_purgedWithDirector;
    if (!s_instance) {
        s_instance = new (std::nothrow) SpriteFrameCache();
        if (s_instance) s_instance->init();
    }
    // Null when the allocation failed.
    return s_instance;
}

void SpriteFrameCache::destroyInstance()
{
    safeRelease(s_instance);
}

SpriteFrameCache::~SpriteFrameCache() = default;

bool SpriteFrameCache::init()
{
    _spriteFrames.reserve(20);
    _spriteFramesAliases.reserve(20);
    _loadedFileNames.clear();
    return true;
}

// Adds the frames of a sheet already read into memory. Problems with the sheet as a whole stop
// before any frame is added, while a problem in one entry costs only that entry. It does not
// record the sheet as loaded or as the source of its frames; addSheetFrames does that.
void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture)
{
    const Value& framesValue = sprite_frame_cache::sheetLookup(dictionary, "frames");
    if (framesValue.isNull()) return;
    if (framesValue.getType() != Value::Type::MAP) {
        log("SpriteFrameCache: \"frames\" is not a dictionary; no frames added");
        return;
    }
    sprite_frame_cache::SheetContext sheet;
    sheet.texture = texture;
    const Value& metadataValue = sprite_frame_cache::sheetLookup(dictionary, "metadata");
    if (metadataValue.getType() == Value::Type::MAP) {
        const ValueMap& metadata = metadataValue.asValueMap();
        const Value& format = sprite_frame_cache::sheetLookup(metadata, "format");
        if (!format.isNull() && !sprite_frame_cache::sheetIsNumber(format)) {
            log("SpriteFrameCache: \"format\" is not a number; no frames added");
            return;
        }
        sheet.format = format.asInt();
        const Value& size = sprite_frame_cache::sheetLookup(metadata, "size");
        if (size.getType() == Value::Type::STRING) sheet.textureSize = SizeFromString(size.asString());
    } else if (!metadataValue.isNull()) {
        log("SpriteFrameCache: \"metadata\" is not a dictionary; read as format 0");
    }
    // Checked here for the whole sheet, so that an unknown format gives one message and not one
    // for each frame.
    if (sheet.format < 0 || sheet.format > 3) {
        log("SpriteFrameCache: unsupported sheet format %d; no frames added", sheet.format);
        return;
    }
    // The path is needed only by recordSheetNinePatch, which decodes the picture again to look at
    // its pixels.
    if (TextureCache* textures = sprite_frame_cache::spriteFrameCacheTextures()) {
        sheet.texturePath = textures->getTextureFilePath(texture);
    }

    for (const auto& [name, entry] : framesValue.asValueMap()) {
        // Skipping the entry also skips its aliases, polygon and cap inset.
        if (_spriteFrames.at(name)) continue;  // the first frame of a name wins
        if (entry.getType() != Value::Type::MAP) {
            log("SpriteFrameCache: frame '%s' skipped: not a dictionary", name.c_str());
            continue;
        }
        const ValueMap& frameDictionary = entry.asValueMap();
        sprite_frame_cache::SheetFrameValues values;
        if (!sprite_frame_cache::readSheetFrame(frameDictionary, name, sheet.format, values)) continue;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, values.rect, values.rotated,
                                                            values.offset, values.untrimmedSize);
        if (!frame) continue;
        if (sheet.format == 3) {
            sprite_frame_cache::addSheetAliases(frameDictionary, name, _spriteFramesAliases);
            // Format 3 frames without "vertices" are plain rectangles, so a missing list is not
            // treated as an error.
            if (!sprite_frame_cache::sheetLookup(frameDictionary, "vertices").isNull()) {
                PolygonInfo polygon;
                if (sprite_frame_cache::buildSheetPolygon(frameDictionary, name, sheet.textureSize,
                                      values.untrimmedSize, polygon)) {
                    // The frame takes a deep copy, so the local polygon may end with this block.
                    frame->setPolygonInfo(polygon);
                }
            }
        }
        if (NinePatchImageParser::isNinePatchImage(name)) sprite_frame_cache::recordSheetNinePatch(sheet, frame);
        _spriteFrames.insert(name, frame);
    }
    // The returns above all come before the loop that can create the image, so this one release is
    // enough.
    safeRelease(sheet.ninePatchImage);
}

// Finds the texture from the sheet itself. A missing sheet or texture returns before the name is
// recorded as loaded, so a later call tries again.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) {
        log("SpriteFrameCache: sprite sheet '%s' not found", plist.c_str());
        return;
    }
    // Names are compared as the caller wrote them, not as full paths, so two spellings of one path
    // count as two sheets.
    if (isSpriteFramesWithFileLoaded(plist)) return;
    const ValueMap dictionary = files->getValueMapFromFile(fullPath);
    const std::string texturePath = sprite_frame_cache::texturePathOf(dictionary, plist);
    TextureCache* textures = sprite_frame_cache::spriteFrameCacheTextures();
    Texture2D* texture = textures ? textures->addImage(texturePath) : nullptr;
    if (!texture) {
        log("SpriteFrameCache: texture '%s' of sheet '%s' cannot be loaded; no frames added",
            texturePath.c_str(), plist.c_str());
        return;
    }
    addSheetFrames(plist, dictionary, texture);
}

// Works out the texture path that addSpriteFramesWithFile would use, without loading the texture
// or adding frames. The sheet is read from storage on each call.
std::string SpriteFrameCache::getTextureFileName(const std::string& plist) const
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) {
        log("SpriteFrameCache: sprite sheet '%s' not found", plist.c_str());
        return "";
    }
    return files->fullPathForFilename(sprite_frame_cache::texturePathOf(files->getValueMapFromFile(fullPath), plist));
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFileName)
{
    TextureCache* textures = sprite_frame_cache::spriteFrameCacheTextures();
    // The texture is requested before the check for a loaded sheet, which happens in the overload
    // called below.
    Texture2D* texture = textures ? textures->addImage(textureFileName) : nullptr;
    if (!texture) {
        log("SpriteFrameCache: texture '%s' of sheet '%s' cannot be loaded; no frames added",
            textureFileName.c_str(), plist.c_str());
        return;
    }
    addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    // Comes first, so a sheet that is already loaded costs no file access.
    if (isSpriteFramesWithFileLoaded(plist)) return;
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) {
        log("SpriteFrameCache: sprite sheet '%s' not found", plist.c_str());
        return;
    }
    addSheetFrames(plist, files->getValueMapFromFile(fullPath), texture);
}

// Adds the frames and notes where they came from. If one sheet holds x and y and the next y and z,
// then x and y are recorded for the first and only z for the second.
void SpriteFrameCache::addSheetFrames(const std::string& plist, const ValueMap& dictionary,
                                      Texture2D* texture)
{
    // A name already cached stays with the sheet that added it: only the new names are this
    // sheet's.
    std::vector<std::string> added;
    const Value& frames = sprite_frame_cache::sheetLookup(dictionary, "frames");
    if (frames.getType() == Value::Type::MAP) {
        for (const auto& entry : frames.asValueMap()) {
            // Must be done before the frames are added; afterwards new names and old ones look the
            // same.
            if (!_spriteFrames.at(entry.first)) added.push_back(entry.first);
        }
    }
    addSpriteFramesWithDictionary(dictionary, texture);
    for (const std::string& name : added) {
        // An entry may have been skipped as faulty, so only names that really got a frame are
        // recorded.
        if (_spriteFrames.at(name)) _frameSheets[name] = plist;
    }
    // Recorded even when no entry produced a frame, so an unusable sheet is not read again on each
    // call.
    _loadedFileNames.insert(plist);
}

// The result tells whether the text was a dictionary, not whether frames were added. There is no
// file name, so neither the loaded list nor _frameSheets gets an entry.
bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent,
                                                      Texture2D* texture)
{
    Value root;
    if (!PropertyList::parse(plistContent.data(), plistContent.size(), "sprite sheet text", root)) {
        return false;
    }
    if (root.getType() != Value::Type::MAP) {
        log("SpriteFrameCache: sprite sheet text is not a dictionary");
        return false;
    }
    addSpriteFramesWithDictionary(root.asValueMap(), texture);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    return _loadedFileNames.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame) return;
    _spriteFrames.insert(name, frame);
    // The name no longer belongs to a sheet. removeSheetFrames skips only names recorded for
    // another sheet, so this frame goes with any sheet that lists its name.
    _frameSheets.erase(name);
}

// A frame of the name itself comes before an alias. Aliases are followed one step only, and one
// whose frame has been removed gives null.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    if (SpriteFrame* frame = _spriteFrames.at(name)) return frame;
    const auto alias = _spriteFramesAliases.find(name);
    if (alias == _spriteFramesAliases.end()) return nullptr;
    const std::string target = alias->second.asString();
    return target.empty() ? nullptr : _spriteFrames.at(target);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    if (name.empty()) return;
    const auto alias = _spriteFramesAliases.find(name);
    // As the lookup does, a frame of that name comes before an alias of it.
    if (alias != _spriteFramesAliases.end() && !_spriteFrames.at(name)) {
        // The alias entry goes last because both erasures read the frame's name from it. Other
        // aliases of the same frame stay and find nothing.
        _spriteFrames.erase(alias->second.asString());
        _frameSheets.erase(alias->second.asString());
        _spriteFramesAliases.erase(alias);
    } else {
        _spriteFrames.erase(name);
        _frameSheets.erase(name);
    }
    // The whole list is cleared, not just one sheet. Reading a sheet again is harmless to frames
    // still cached, since existing names are skipped.
    _loadedFileNames.clear();  // a sheet missing a frame must be readable again
}

void SpriteFrameCache::removeSpriteFrames()
{
    _spriteFrames.clear();
    _spriteFramesAliases.clear();
    _loadedFileNames.clear();
    _frameSheets.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    bool removed = false;
    for (const std::string& name : _spriteFrames.keys()) {
        SpriteFrame* frame = _spriteFrames.at(name);
        // A count of 1 means that the cache holds the only reference, so no sprite or other owner
        // uses the frame.
        if (frame && frame->getReferenceCount() == 1) {
            _spriteFrames.erase(name);
            _frameSheets.erase(name);
            removed = true;
        }
    }
    // Without this, the sheets would still count as loaded and the frames just dropped could not
    // be brought back by adding them again.
    if (removed) _loadedFileNames.clear();
}

// Reads the sheet again to learn its frame names. When that fails nothing is removed and the sheet
// still counts as loaded.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    const ValueMap dictionary = fullPath.empty() ? ValueMap() : files->getValueMapFromFile(fullPath);
    if (dictionary.empty()) {
        log("SpriteFrameCache: cannot remove the frames of '%s': sheet empty or missing", plist.c_str());
        return;
    }
    removeSheetFrames(dictionary, &plist);
    _loadedFileNames.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromDictionary(const ValueMap& dictionary)
{
    // The null name switches off the ownership test, so every cached frame the dictionary lists is
    // removed, whichever sheet supplied it.
    removeSheetFrames(dictionary, nullptr);
}

// Collects the names first and erases afterwards. If y came from a first sheet and a second lists
// y and z, removing the second by file takes only z.
void SpriteFrameCache::removeSheetFrames(const ValueMap& dictionary, const std::string* plist)
{
    const Value& frames = sprite_frame_cache::sheetLookup(dictionary, "frames");
    if (frames.getType() != Value::Type::MAP) return;
    std::vector<std::string> names;
    for (const auto& entry : frames.asValueMap()) {
        // Names without a cached frame have nothing to remove.
        if (!_spriteFrames.at(entry.first)) continue;
        // A name the sheet shares with another sheet read before it shows that sheet's frame.
        const auto sheet = _frameSheets.find(entry.first);
        if (plist && sheet != _frameSheets.end() && sheet->second != *plist) continue;
        names.push_back(entry.first);
    }
    for (const std::string& name : names) {
        _spriteFrames.erase(name);
        _frameSheets.erase(name);
    }
}

}  // namespace engine
