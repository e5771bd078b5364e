#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "text/Font.h"

namespace engine {

class FontFreeType;
class Texture2D;

/// The glyph images of one font at one size and style on 512 × 512 texture pages, and one
/// letter definition per 16-bit character. TrueType atlases grow on demand: new glyphs are
/// rasterised into a CPU-side page buffer, packed in rows, and the changed rows are uploaded.
class FontAtlas : public Ref {
public:
    static constexpr int CacheTextureWidth = 512;
    static constexpr int CacheTextureHeight = 512;

    /// An atlas for `font` (retained). A TrueType font gets page 0 and its buffer at once.
    explicit FontAtlas(Font& font);
    ~FontAtlas() override;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// Retains `texture` and stores it as page `slot`.
    void addTexture(Texture2D* texture, int slot);
    /// The page texture, null when none.
    Texture2D* getTexture(int slot) const;
    /// Number of pages.
    int getTextureCount() const { return static_cast<int>(_atlasTextures.size()); }

    /// Stores or replaces the definition of `character`.
    void addLetterDefinition(char16_t character, const FontLetterDefinition& definition);
    /// False when `character` has no definition; otherwise copies it out and returns its
    /// validDefinition.
    bool getLetterDefinitionForChar(char16_t character, FontLetterDefinition& definition) const;
    /// Number of characters with a definition.
    std::size_t getLetterCount() const { return _letterDefinitions.size(); }

    void setLineHeight(float height) { _lineHeight = height; }
    float getLineHeight() const { return _lineHeight; }
    Font* getFont() const { return _font; }

    /// Renders the glyphs of `text` that have no definition yet (TrueType atlases only) and
    /// uploads the rows they changed; true when new glyphs were added.
    bool prepareLetterDefinitions(const std::u16string& text);
    /// Character → glyph code of the face's encoding, for the characters of `text` without a
    /// definition (all of them while the atlas is empty). Empty for faces of other encodings.
    void findNewCharacters(const std::u16string& text, std::unordered_map<char16_t, unsigned>& codes);
    /// Character → GB2312 code of each character of `text` (through iconv, opened once).
    void convertToGB2312Codes(const std::u16string& text, std::unordered_map<char16_t, unsigned>& codes);

    /// Whether new pages filter linearly.
    void setAntiAliasTexParameters() { _antialiasEnabled = true; }
    void setAliasTexParameters() { _antialiasEnabled = false; }

private:
    struct GlyphPlacement;
    void initTrueTypePage();
    void addGlyph(char16_t character, unsigned code, GlyphPlacement& placement);
    bool startNewRowOrPage(float glyphWidth, float glyphHeight, GlyphPlacement& placement);
    void startNewPage(GlyphPlacement& placement);
    void uploadRows(int startY, int rowCount);
    int bytesPerPixel() const;

    std::unordered_map<int, Texture2D*> _atlasTextures;
    std::unordered_map<char16_t, FontLetterDefinition> _letterDefinitions;
    float _lineHeight = 0.0f;
    Font* _font = nullptr;
    FontFreeType* _fontFreeType = nullptr;
    void* _iconv = nullptr;  // iconv_t; (void*)-1 when opening failed
    bool _iconvTried = false;
    int _currentPage = 0;
    std::vector<std::uint8_t> _currentPageData;
    float _currentPageOrigX = 0.0f;
    float _currentPageOrigY = 0.0f;
    int _letterPadding = 0;
    int _letterEdgeExtend = 0;
    int _fontAscender = 0;
    bool _antialiasEnabled = true;
    int _currLineHeight = 0;
};

}  // namespace engine
