/*
 * Packs the glyphs of a TrueType face into a page buffer, row by row from the top left, and copies
 * the changed rows to textures. A request enters through prepareLetterDefinitions, which collects
 * the characters without a definition, renders each at the pen position, records where it lies and
 * uploads the touched rows. The pen, row height, page index and buffer persist between requests,
 * so later glyphs continue where earlier ones stopped. For a font of another class the buffer
 * stays empty, and the atlas only holds the definitions and textures handed to it.
 */
#include "text/FontAtlas.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>

#include "renderer/Texture2D.h"
#include "scene/Director.h"
#include "text/FontFreeType.h"

namespace engine {

namespace {
namespace font_atlas {

constexpr int kPageWidth = FontAtlas::CacheTextureWidth;
constexpr int kPageHeight = FontAtlas::CacheTextureHeight;
// Covers both sides of a glyph together. prepareLetterDefinitions halves it for the margin on one
// side, and does the same with kEdgeExtend, whose 2 pixels give 1 per side.
constexpr int kDistanceFieldPadding = 2 * FontFreeType::DistanceMapSpread;
constexpr int kEdgeExtend = 2;

iconv_t toIconv(void* handle) { return reinterpret_cast<iconv_t>(handle); }

}  // namespace font_atlas
}  // namespace


/// Where prepareLetterDefinitions is on the current page.
struct FontAtlas::GlyphPlacement {
    // Rows from here down may hold pixels that the texture lacks. startNewPage sets it back to 0
    // for the fresh page.
    int startY = 0;                 // first row not uploaded yet
    int adjustForDistanceMap = 0;
    int adjustForExtend = 0;
    Texture2D::PixelFormat format = Texture2D::PixelFormat::A8;
};

FontAtlas::FontAtlas(Font& font) : _font(&font)
{
    // This reference also keeps _fontFreeType valid, because that pointer refers to the same
    // object.
    _font->retain();
    // Null for a font of another class. It has to be set before initTrueTypePage runs, since the
    // metrics and bytesPerPixel are read through it.
    _fontFreeType = dynamic_cast<FontFreeType*>(&font);
    if (_fontFreeType) initTrueTypePage();
}

void FontAtlas::initTrueTypePage()
{
    // 1. Line metrics.
    _lineHeight = float(_font->getFontMaxHeight());
    _fontAscender = _fontFreeType->getFontAscender();
    // 2. Packing state.
    _letterEdgeExtend = font_atlas::kEdgeExtend;
    if (_fontFreeType->isDistanceFieldEnabled()) _letterPadding = font_atlas::kDistanceFieldPadding;
    // 3. An outline widens every line and needs two bytes per pixel.
    if (_fontFreeType->getOutlineSize() > 0.0f) _lineHeight += 2.0f * _fontFreeType->getOutlineSize();
    // 4. Page 0 from a zeroed buffer.
    _currentPageData.assign(std::size_t(font_atlas::kPageWidth) * font_atlas::kPageHeight * std::size_t(bytesPerPixel()), 0);
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return;
    // Must agree with the buffer allocated above: a 512 × 512 page takes 262144 bytes at one byte
    // per pixel and 524288 with an outline.
    const auto format = bytesPerPixel() == 2 ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8;
    texture->initWithData(_currentPageData.data(), std::int64_t(_currentPageData.size()), format, font_atlas::kPageWidth,
                          font_atlas::kPageHeight, Size(float(font_atlas::kPageWidth), float(font_atlas::kPageHeight)));
    addTexture(texture, 0);
    // addTexture took its own reference, so dropping the creation reference leaves the page map as
    // the owner.
    texture->release();
}

FontAtlas::~FontAtlas()
{
    _font->release();
    for (auto& page : _atlasTextures) page.second->release();
    // Two states have nothing to close: null when no GB2312 conversion was ever tried, and -1
    // after a failed open.
    if (_iconv && _iconv != reinterpret_cast<void*>(-1)) iconv_close(font_atlas::toIconv(_iconv));
}

int FontAtlas::bytesPerPixel() const
{
    // The buffer size, the texture format and the upload offset all follow from this value. The
    // buffer is allocated once, so the font's outline size must not change between zero and
    // positive during the atlas's life.
    return _fontFreeType && _fontFreeType->getOutlineSize() > 0.0f ? 2 : 1;
}

void FontAtlas::addTexture(Texture2D* texture, int slot)
{
    if (!texture) return;
    // Retaining before the old page is released keeps the texture alive when the same one is
    // stored in its slot again.
    texture->retain();
    auto found = _atlasTextures.find(slot);
    if (found != _atlasTextures.end()) found->second->release();
    _atlasTextures[slot] = texture;
}

Texture2D* FontAtlas::getTexture(int slot) const
{
    auto found = _atlasTextures.find(slot);
    return found == _atlasTextures.end() ? nullptr : found->second;
}

void FontAtlas::addLetterDefinition(char16_t character, const FontLetterDefinition& definition)
{
    _letterDefinitions[character] = definition;
}

bool FontAtlas::getLetterDefinitionForChar(char16_t character, FontLetterDefinition& definition) const
{
    auto found = _letterDefinitions.find(character);
    if (found == _letterDefinitions.end()) return false;
    definition = found->second;
    return definition.validDefinition;
}

// ---- new characters ---------------------------------------------------------------------------

void FontAtlas::findNewCharacters(const std::u16string& text, std::unordered_map<char16_t, unsigned>& codes)
{
    std::u16string fresh;
    // With no definitions every lookup would miss, so the text is taken whole. Repeated characters
    // do no harm, because codes is keyed by character.
    if (_letterDefinitions.empty()) {
        fresh = text;
    } else {
        for (char16_t c : text) {
            if (_letterDefinitions.find(c) == _letterDefinitions.end()) fresh += c;
        }
    }
    if (fresh.empty() || !_fontFreeType) return;
    switch (_fontFreeType->getEncoding()) {
    case FontFreeType::Encoding::UNICODE:
        for (char16_t c : fresh) codes[c] = c;
        break;
    case FontFreeType::Encoding::GB2312:
        convertToGB2312Codes(fresh, codes);
        break;
    // Without a code nothing is added, so prepareLetterDefinitions returns false and these
    // characters get no definition.
    case FontFreeType::Encoding::OTHER:
        break;
    }
}

void FontAtlas::convertToGB2312Codes(const std::u16string& text, std::unordered_map<char16_t, unsigned>& codes)
{
    // The flag is kept apart from the handle so that a failed open is not repeated for each new
    // text.
    if (!_iconvTried) {
        _iconvTried = true;
        _iconv = reinterpret_cast<void*>(iconv_open("gb2312", "utf-16le"));
    }
    // Two bytes per character are enough, since GB2312 uses one or two. The zero fill matters: if
    // the converter could not be opened, the loop below reads zeros and gives characters from 256
    // up the code 0.
    std::vector<char> converted(text.size() * 2, 0);
    if (_iconv != reinterpret_cast<void*>(-1)) {
        std::vector<char> input(text.size() * 2);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The low byte goes first to match utf-16le whatever the machine's byte order: 0x4E2D
            // is written as 2D 4E.
            input[2 * i] = char(text[i] & 0xFF);
            input[2 * i + 1] = char(text[i] >> 8);
        }
        char* in = input.data();
        char* out = converted.data();
        std::size_t inLeft = input.size();
        std::size_t outLeft = converted.size();
        iconv(font_atlas::toIconv(_iconv), &in, &inLeft, &out, &outLeft);
        iconv(font_atlas::toIconv(_iconv), nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    }
    // Bytes below 0x80 stand alone; every other character is a big-endian byte pair.
    std::size_t index = 0;
    for (char16_t c : text) {
        if (c < 256) {
            codes[c] = c;
            index += 1;
        } else {
            const unsigned high = index < converted.size() ? std::uint8_t(converted[index]) : 0;
            const unsigned low = index + 1 < converted.size() ? std::uint8_t(converted[index + 1]) : 0;
            // The bytes B0 A1, for example, give 176 * 256 + 161 = 45217.
            codes[c] = high * 256 + low;
            index += 2;
        }
    }
}

// ---- glyph packing ------------------------------------------------------------------------------

bool FontAtlas::prepareLetterDefinitions(const std::u16string& text)
{
    if (!_fontFreeType || _currentPageData.empty()) return false;
    // 1. Only the characters without a definition.
    std::unordered_map<char16_t, unsigned> codes;
    findNewCharacters(text, codes);
    if (codes.empty()) return false;
    // 2. Padding halves and the row to upload from.
    GlyphPlacement placement;
    placement.adjustForDistanceMap = _letterPadding / 2;
    placement.adjustForExtend = _letterEdgeExtend / 2;
    // Uploading starts at the top of the row in progress. Glyphs that earlier calls put in that
    // row are sent again unchanged, because the buffer still holds them.
    placement.startY = int(_currentPageOrigY);
    // 3. Each new glyph.
    for (const auto& entry : codes) addGlyph(entry.first, entry.second, placement);
    // 4. Upload what changed on the current page.
    const int bottom = int(_currentPageOrigY) + std::max(int(_lineHeight), _currLineHeight);
    // If a new page was started in the loop, startY is 0 by now and the previous page has already
    // been sent, so this call covers only the last page.
    uploadRows(placement.startY, bottom - placement.startY);
    return true;
}

void FontAtlas::addGlyph(char16_t character, unsigned code, GlyphPlacement& placement)
{
    const GlyphBitmap glyph = _fontFreeType->getGlyphBitmap(code);
    FontLetterDefinition definition;
    definition.xAdvance = glyph.xAdvance;
    const float padding = float(_letterPadding + _letterEdgeExtend);
    const float glyphWidth = glyph.rect.size.width + padding;
    const float glyphHeight = glyph.rect.size.height + padding;
    const bool drawable = !glyph.pixels.empty() && glyph.width > 0 && glyph.height > 0;

    // startNewRowOrPage may move the pen and clear the buffer, so the pen is read and the glyph
    // rendered only after it returns.
    if (drawable && startNewRowOrPage(glyphWidth, float(glyph.height + _letterPadding + _letterEdgeExtend), placement)) {
        definition.width = glyphWidth;
        definition.height = glyphHeight;
        definition.offsetX = glyph.rect.origin.x + float(placement.adjustForDistanceMap + placement.adjustForExtend);
        definition.offsetY = float(_fontAscender) + glyph.rect.origin.y -
                             float(placement.adjustForDistanceMap + placement.adjustForExtend);
        definition.validDefinition = true;
        _fontFreeType->renderCharAt(_currentPageData, font_atlas::kPageWidth, font_atlas::kPageHeight,
                                    int(_currentPageOrigX) + placement.adjustForExtend,
                                    int(_currentPageOrigY) + placement.adjustForExtend, glyph);
        definition.U = _currentPageOrigX;
        definition.V = _currentPageOrigY;
        definition.textureID = _currentPage;
        // Leaves one empty pixel column between neighbours. U was taken before this step and so
        // still marks the glyph's left edge.
        _currentPageOrigX += glyphWidth + 1.0f;
        const float scale = Director::getInstance()->getContentScaleFactor();
        // Packing works in pixels, while these four fields are points: at a scale of 2, a pen at
        // 100 and a padded width of 34 give U 50 and width 17. The offsets and xAdvance stay in
        // pixels.
        definition.U /= scale;
        definition.V /= scale;
        definition.width /= scale;
        definition.height /= scale;
    } else {
        // No bitmap (a space), or a glyph larger than a whole page: it only advances the pen.
        definition.validDefinition = glyph.xAdvance != 0;
        _currentPageOrigX += 1.0f;
    }
    // Stored even when invalid, so that findNewCharacters does not pick the same character again
    // on the next call.
    addLetterDefinition(character, definition);
}

bool FontAtlas::startNewRowOrPage(float glyphWidth, float glyphHeight, GlyphPlacement& placement)
{
    // A glyph that cannot fit even an empty page is never written.
    if (glyphWidth > float(font_atlas::kPageWidth) || glyphHeight > float(font_atlas::kPageHeight)) return false;
    if (glyphHeight > float(_currLineHeight)) _currLineHeight = int(glyphHeight) + 1;
    // With the pen at (480, 100), a row height of 25 and a glyph of 40 × 30, the row height has
    // just become 31; 480 + 40 exceeds 512, so the pen moves to (0, 131).
    if (_currentPageOrigX + glyphWidth > float(font_atlas::kPageWidth)) {
        _currentPageOrigY += float(_currLineHeight);
        _currLineHeight = int(glyphHeight) + 1;
        _currentPageOrigX = 0.0f;
    }
    // The row must hold one font line and the glyph itself; otherwise a new page starts. The
    // first row of a page stays: a new page could not hold a line taller than a page either.
    const float rowHeight = std::max(_lineHeight, glyphHeight);
    // A row at 480 that needs 40 pixels would end at 520, so it goes to a new page. Ending exactly
    // at 512 counts as full too.
    if (_currentPageOrigY > 0.0f && _currentPageOrigY + rowHeight >= float(font_atlas::kPageHeight)) {
        startNewPage(placement);
    }
    return true;
}

void FontAtlas::startNewPage(GlyphPlacement& placement)
{
    // The finished page has to be sent first, while _currentPage still names it and before the
    // fill below wipes the buffer that all pages share.
    uploadRows(placement.startY, font_atlas::kPageHeight - placement.startY);
    placement.startY = 0;
    _currentPageOrigY = 0.0f;
    _currentPageOrigX = 0.0f;
    std::fill(_currentPageData.begin(), _currentPageData.end(), std::uint8_t(0));
    ++_currentPage;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return;
    if (_antialiasEnabled) {
        texture->setAntiAliasTexParameters();
    } else {
        texture->setAliasTexParameters();
    }
    const auto format = bytesPerPixel() == 2 ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8;
    texture->initWithData(_currentPageData.data(), std::int64_t(_currentPageData.size()), format, font_atlas::kPageWidth,
                          font_atlas::kPageHeight, Size(float(font_atlas::kPageWidth), float(font_atlas::kPageHeight)));
    addTexture(texture, _currentPage);
    texture->release();
}

void FontAtlas::uploadRows(int startY, int rowCount)
{
    Texture2D* page = getTexture(_currentPage);
    // The caller's bottom edge may lie past the page: startY 480 with 40 rows is cut to 32.
    rowCount = std::min(rowCount, font_atlas::kPageHeight - startY);
    if (!page || startY < 0 || rowCount <= 0) return;
    // Rows are sent at full page width, so row 100 at two bytes per pixel begins at byte 100 * 512
    // * 2 = 102400.
    const std::size_t offset = std::size_t(startY) * font_atlas::kPageWidth * std::size_t(bytesPerPixel());
    page->updateWithData(_currentPageData.data() + offset, 0, startY, font_atlas::kPageWidth, rowCount);
}

}  // namespace engine
