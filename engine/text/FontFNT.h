#pragma once

#include <string>

#include "math/Vec2.h"
#include "text/Font.h"

namespace engine {

class BMFontConfiguration;

/// A bitmap font: a parsed ".fnt" description and its page image.
class FontFNT : public Font {
public:
    /// An autoreleased font, or null (logged) when the description or its page image cannot be used.
    static FontFNT* create(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    /// Releases every cached description.
    static void purgeCachedData();

    ~FontFNT() override;

    /// A new atlas with one page; null when the font has no characters or no line height.
    FontAtlas* createFontAtlas() override;
    std::vector<int> getHorizontalKerningForTextUTF16(const std::u16string& text, int& letterCount) const override;
    /// The kerning amount of the pair in pixels; 0 when there is none.
    int getHorizontalKerningForChars(char16_t first, char16_t second) const;

private:
    FontFNT() = default;
    bool init(const std::string& fntFile, const Vec2& imageOffset);

    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);

    BMFontConfiguration* _configuration = nullptr;
    Vec2 _imageOffset;
};

}  // namespace engine
