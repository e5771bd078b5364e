/*
 * Maps a text key made from the font's source and settings to a shared atlas, and builds the atlas
 * on the first request. Each getter forms its key and passes findOrBuild a function that creates
 * the font only on a miss. The map holds plain pointers and owns no reference: the first caller
 * receives the creation reference and each later hit adds one. releaseFontAtlas must therefore see
 * the last release, so that the entry disappears together with the atlas.
 */
#include "text/FontAtlasCache.h"

#include <unordered_map>

#include "base/StringUtils.h"
#include "renderer/Texture2D.h"
#include "text/FontAtlas.h"
#include "text/FontCharMap.h"
#include "text/FontFNT.h"
#include "text/FontFreeType.h"
#include "text/Label.h"

namespace engine {

namespace {
namespace atlas_cache {

std::unordered_map<std::string, FontAtlas*>& atlases()
{
    // Constructed on the first call and shared by every function here.
    static std::unordered_map<std::string, FontAtlas*> map;
    return map;
}

/// The cached atlas under `key` retained for the caller, or the one `makeFont` builds (stored
/// with its creation reference, which goes to the caller); null when nothing can be built.
template <typename MakeFont>
FontAtlas* findOrBuild(const std::string& key, MakeFont&& makeFont)
{
    auto& map = atlases();
    auto found = map.find(key);
    if (found != map.end()) {
        found->second->retain();
        return found->second;
    }
    Font* font = makeFont();
    // A failed build stores nothing, so the next request with the same key tries again.
    if (!font) return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    if (!atlas) return nullptr;
    map[key] = atlas;
    return atlas;
}

}  // namespace atlas_cache
}  // namespace


std::string FontAtlasCache::generateFontName(const std::string& fileName, float size, bool useDistanceField)
{
    // For example, "a.ttf" at size 24 gives "a.ttf24.00", or "a.ttfdf24.00" with a distance field.
    // Sizes that agree to two decimals give the same key.
    return fileName + (useDistanceField ? "df" : "") + StringUtils::format("%.2f", size);
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config)
{
    // An outline switches the distance field off. The resolved flag goes into both the key and the
    // font, so outlined requests share one atlas whichever way the flag was set.
    const bool useDistanceField = config.distanceFieldEnabled && config.outlineSize <= 0;
    const std::string key = generateFontName(config.fontFilePath, config.fontSize, useDistanceField) +
                            "_outline_" + std::to_string(config.outlineSize);
    return atlas_cache::findOrBuild(key, [&]() -> Font* {
        return FontFreeType::create(config.fontFilePath, config.fontSize, config.glyphs, config.customGlyphs,
                                    useDistanceField, config.outlineSize);
    });
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fontFile, const Vec2& imageOffset)
{
    return atlas_cache::findOrBuild(generateFontName(fontFile, 0, false),
                       [&]() -> Font* { return FontFNT::create(fontFile, imageOffset); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& plistFile)
{
    return atlas_cache::findOrBuild(generateFontName(plistFile, 0, false),
                       [&]() -> Font* { return FontCharMap::create(plistFile); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    // Checked here because the key below already reads the texture's name.
    if (!texture) return nullptr;
    // Texture 7 cut into 16 × 16 cells from code 48 gives "name:7_16_16_48", and the final key
    // adds the size 0 as "0.00".
    const std::string name =
        StringUtils::format("name:%u_%d_%d_%d", texture->getName(), itemWidth, itemHeight, startCharMap);
    return atlas_cache::findOrBuild(generateFontName(name, 0, false), [&]() -> Font* {
        return FontCharMap::create(texture, itemWidth, itemHeight, startCharMap);
    });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& imageFile, int itemWidth, int itemHeight,
                                               int startCharMap)
{
    std::string name = StringUtils::format("name:%s_%d_%d_%d", imageFile.c_str(), itemWidth, itemHeight, startCharMap);
    if (name.size() > 249) name.resize(249);
    return atlas_cache::findOrBuild(generateFontName(name, 0, false), [&]() -> Font* {
        return FontCharMap::create(imageFile, itemWidth, itemHeight, startCharMap);
    });
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas)
{
    if (!atlas) return false;
    auto& map = atlas_cache::atlases();
    // The map is keyed by text and only the pointer is known here, so the values are searched one
    // by one.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->second != atlas) continue;
        // A count of 1 means this release frees the atlas, so the entry goes first and no later
        // lookup can find a dead pointer. The loop returns straight after, so the erased iterator
        // is not advanced.
        if (atlas->getReferenceCount() == 1) map.erase(it);
        atlas->release();
        return true;
    }
    return false;
}

std::size_t FontAtlasCache::size()
{
    return atlas_cache::atlases().size();
}

}  // namespace engine
