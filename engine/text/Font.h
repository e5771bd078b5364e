#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"

namespace engine {

class FontAtlas;

/// Where one character's glyph lies on its atlas page and how the layout places it.
struct FontLetterDefinition {
    float U = 0.0f;        ///< left edge on the page, points
    float V = 0.0f;        ///< top edge on the page, points
    float width = 0.0f;    ///< points
    float height = 0.0f;   ///< points
    float offsetX = 0.0f;  ///< pixels from the pen position to the glyph's left edge
    float offsetY = 0.0f;  ///< pixels from the top of the line down to the glyph's top edge
    int textureID = 0;     ///< page index
    bool validDefinition = false;
    int xAdvance = 0;      ///< pen advance, pixels
};

/// A source of glyphs for labels: TrueType, bitmap-font and character-map fonts derive from it.
class Font : public Ref {
public:
    /// Makes (or returns) the font's atlas; null on failure.
    virtual FontAtlas* createFontAtlas() = 0;
    /// One kerning value in pixels per code unit of `text` (entry i is the kerning between
    /// characters i - 1 and i, entry 0 is 0); empty when the font has no kerning or `text` is
    /// empty. `letterCount` receives the text's length.
    virtual std::vector<int> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                              int& letterCount) const = 0;
    /// Line height in pixels (0 for bitmap and char-map fonts).
    virtual int getFontMaxHeight() const { return 0; }
};

}  // namespace engine
