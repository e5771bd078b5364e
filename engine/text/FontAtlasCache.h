#pragma once

#include <string>

#include "math/Vec2.h"

namespace engine {

class FontAtlas;
class Texture2D;
struct TTFConfig;

/// Shares font atlases between labels: one atlas per font file, size, distance-field setting
/// and outline size. Every get returns the atlas with one reference that the caller owns and
/// gives back only through `releaseFontAtlas`; the last release frees the atlas.
class FontAtlasCache {
public:
    /// The atlas of a TrueType configuration; null (logged) when the font cannot be used.
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    /// The atlas of a bitmap font; null (logged) when the .fnt or its page image cannot be used.
    static FontAtlas* getFontAtlasFNT(const std::string& fontFile, const Vec2& imageOffset = Vec2::ZERO);
    /// The atlas of a char-map property list; null (logged) when it cannot be used.
    static FontAtlas* getFontAtlasCharMap(const std::string& plistFile);
    /// The atlas of a char-map texture; null for a null texture or bad cell sizes.
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    /// The atlas of a char-map image file; null (logged) when the image cannot be loaded.
    static FontAtlas* getFontAtlasCharMap(const std::string& imageFile, int itemWidth, int itemHeight,
                                          int startCharMap);
    /// Gives one reference back; the entry is forgotten with the last one. False for null or an
    /// atlas the cache does not know.
    static bool releaseFontAtlas(FontAtlas* atlas);
    /// The key text: the file name, "df" with a distance field, the size with two decimals.
    static std::string generateFontName(const std::string& fileName, float size, bool useDistanceField);
    /// Number of atlases currently shared.
    static std::size_t size();
};

}  // namespace engine
