#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/Rect.h"
#include "text/Font.h"

namespace engine {

/// Which glyphs an atlas renders when it is created.
enum class GlyphCollection { DYNAMIC = 0, NEHE = 1, ASCII = 2, CUSTOM = 3 };

/// One rendered glyph: coverage rows (one byte per pixel, or two for outlined fonts: outline
/// coverage then glyph coverage), its rectangle relative to the pen and the baseline, and the
/// advance. `pixels` is empty when the glyph has no usable bitmap.
struct GlyphBitmap {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    Rect rect;  // x = left bearing, y = -(top above baseline), width, height (pixels)
    int xAdvance = 0;
};

/// A TrueType or OpenType face loaded through FreeType at one size: renders single glyphs
/// (plain, with a stroked outline, or as a distance field) for its atlas and supplies kerning
/// and line metrics. The bytes of a font file are read once and shared by every size.
class FontFreeType : public Font {
public:
    /// Pixels added on each side of a distance-field glyph.
    static constexpr int DistanceMapSpread = 3;

    /// Encodings of the selected character map that the atlas understands.
    enum class Encoding { UNICODE, GB2312, OTHER };

    /// A new font with one reference (not autoreleased), or null (logged with the file name)
    /// when the file cannot be read, FreeType rejects it or it has no usable character map.
    static FontFreeType* create(const std::string& fontName, float fontSize, GlyphCollection glyphs,
                                const char* customGlyphs, bool distanceFieldEnabled, int outline);
    /// Stops FreeType; fonts made later start it again. Fonts alive now stop using their faces.
    static void shutdownFreeType();
    /// Number of font files whose bytes are cached (shared between sizes).
    static std::size_t cachedFontDataCount();

    ~FontFreeType() override;

    /// The font's atlas (made on first call, then the font is owned by it); null on failure.
    FontAtlas* createFontAtlas() override;
    std::vector<int> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                      int& letterCount) const override;
    int getFontMaxHeight() const override { return _lineHeight; }

    /// Kerning between two characters in pixels; 0 without kerning.
    int getHorizontalKerningForChars(char16_t first, char16_t second) const;
    /// The sized face's ascender in pixels.
    int getFontAscender() const;
    /// Renders glyph `code`; a bitmap without pixels when the glyph cannot be loaded or is empty.
    GlyphBitmap getGlyphBitmap(unsigned code) const;
    /// Copies `glyph` (as a distance field for distance-field fonts) to (x, y) of a page of
    /// `pageWidth` × `pageHeight` pixels; pixels outside the page are dropped.
    void renderCharAt(std::vector<std::uint8_t>& page, int pageWidth, int pageHeight, int x, int y,
                      const GlyphBitmap& glyph) const;

    Encoding getEncoding() const { return _encoding; }
    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    /// Outline width in pixels; 0 without outline.
    float getOutlineSize() const { return _outlineSize; }
    const std::string& getFontName() const { return _fontName; }

private:
    FontFreeType(bool distanceFieldEnabled, int outline);
    bool createFontObject(const std::string& fontName, float fontSize);
    bool selectCharMap();
    /// Closes the face and the stroker (while FreeType runs) and forgets them.
    void releaseFace();
    GlyphBitmap addOutline(unsigned code, GlyphBitmap glyph) const;
    std::vector<std::uint8_t> renderOutlineBitmap(unsigned code, long bbox[4]) const;

    void* _face = nullptr;     // FT_Face
    void* _stroker = nullptr;  // FT_Stroker
    Encoding _encoding = Encoding::UNICODE;
    std::string _fontName;
    bool _distanceFieldEnabled = false;
    float _outlineSize = 0.0f;
    int _lineHeight = 0;
    FontAtlas* _fontAtlas = nullptr;
    GlyphCollection _usedGlyphs = GlyphCollection::ASCII;
    std::string _customGlyphs;
    bool _ownsFontData = false;
};

/// A distance field of a coverage bitmap of `width` × `height`: (width + 6) × (height + 6)
/// bytes, 128 on the glyph's edge, 16 levels per pixel of distance, larger inside. The glyph
/// sits 3 pixels from the left and at the top of the grid.
std::vector<std::uint8_t> makeDistanceMap(const std::uint8_t* bitmap, int width, int height);

}  // namespace engine
