/*
 * Turns a parsed bitmap-font description and its page image into a FontAtlas, and answers kerning
 * queries from the same description. init takes the cached configuration, checks that the page
 * image loads, and keeps a reference that the destructor gives back. createFontAtlas later asks
 * the texture cache for the image again and converts each parsed character into one letter
 * definition.
 */
#include "text/FontFNT.h"

#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "text/BMFontConfiguration.h"
#include "text/FontAtlas.h"

namespace engine {

FontFNT* FontFNT::create(const std::string& fntFile, const Vec2& imageOffset)
{
    return createAutoreleased<FontFNT>(fntFile, imageOffset);
}

bool FontFNT::init(const std::string& fntFile, const Vec2& imageOffset)
{
    BMFontConfiguration* configuration = BMFontConfiguration::getCached(fntFile);
    if (!configuration) return false;
    if (!Director::getInstance()->getTextureCache()->addImage(configuration->getAtlasName())) {
        log("FontFNT: cannot load the page image \"%s\" of \"%s\"", configuration->getAtlasName().c_str(),
            fntFile.c_str());
        return false;
    }
    // The reference is taken only after both checks have passed, so a font that failed init holds
    // nothing for its destructor to release.
    _configuration = configuration;
    _configuration->retain();
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Kept in the same scaled units as the letter rectangles: an offset of 10 at scale 2 becomes
    // 5.
    _imageOffset = Vec2(imageOffset.x / scale, imageOffset.y / scale);
    return true;
}

FontFNT::~FontFNT()
{
    if (_configuration) _configuration->release();
}

void FontFNT::purgeCachedData()
{
    BMFontConfiguration::purgeCache();
}

FontAtlas* FontFNT::createFontAtlas()
{
    if (!_configuration || _configuration->getFontDefs().empty() || _configuration->getCharacterSet().empty() ||
        _configuration->getCommonHeight() == 0) {
        return nullptr;
    }
    Texture2D* page = Director::getInstance()->getTextureCache()->addImage(_configuration->getAtlasName());
    if (!page) return nullptr;
    auto* atlas = new (std::nothrow) FontAtlas(*this);
    if (!atlas) return nullptr;
    atlas->setLineHeight(float(_configuration->getCommonHeight()));
    const float scale = Director::getInstance()->getContentScaleFactor();
    for (const BMFontDef& def : _configuration->getFontDefs()) {
        FontLetterDefinition letter;
        letter.U = def.rect.origin.x / scale + _imageOffset.x;
        letter.V = def.rect.origin.y / scale + _imageOffset.y;
        letter.width = def.rect.size.width / scale;
        letter.height = def.rect.size.height / scale;
        letter.offsetX = def.xOffset;
        letter.offsetY = def.yOffset;
        // Slot 0 is where the single page is added after the loop.
        letter.textureID = 0;
        letter.validDefinition = true;
        letter.xAdvance = def.xAdvance;
        atlas->addLetterDefinition(char16_t(def.charID & 0xFFFF), letter);
    }
    atlas->addTexture(page, 0);
    return atlas;
}

std::vector<int> FontFNT::getHorizontalKerningForTextUTF16(const std::u16string& text, int& letterCount) const
{
    letterCount = int(text.size());
    if (text.empty()) return {};
    std::vector<int> kerning(text.size(), 0);
    // Entry i adjusts the gap between letters i - 1 and i, so entry 0 stays 0: "AVA" gives 0, then
    // the AV amount, then the VA amount.
    for (std::size_t i = 1; i < text.size(); ++i) kerning[i] = getHorizontalKerningForChars(text[i - 1], text[i]);
    return kerning;
}

int FontFNT::getHorizontalKerningForChars(char16_t first, char16_t second) const
{
    return _configuration ? _configuration->getKerningAmount(first, second) : 0;
}

}  // namespace engine
