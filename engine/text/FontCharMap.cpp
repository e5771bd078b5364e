/*
 * Turns one image into a font by cutting it into equal cells and giving them consecutive character
 * codes. A property list or an image path is first resolved to a texture from the texture cache,
 * and both routes end in the create overload that takes a texture, where init checks the cell
 * sizes. createFontAtlas then relies on those checks to compute the grid, and hands over the image
 * as page 0.
 */
#include "text/FontCharMap.h"

#include "base/Log.h"
#include "base/Value.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "text/FontAtlas.h"

namespace engine {

namespace {
namespace char_map {

Texture2D* loadImage(const std::string& path)
{
    return Director::getInstance()->getTextureCache()->addImage(path);
}

int intValue(const ValueMap& map, const char* key)
{
    // A missing number reads as 0. parseDescription rejects that for the cell sizes but accepts it
    // for firstChar.
    auto found = map.find(key);
    return found == map.end() ? 0 : found->second.asInt();
}

}  // namespace char_map
}  // namespace


bool FontCharMap::parseDescription(const ValueMap& map, CharMapDescription& description)
{
    auto name = map.find("textureFilename");
    if (name == map.end()) return false;
    description.textureFilename = name->second.asString();
    description.itemWidth = char_map::intValue(map, "itemWidth");
    description.itemHeight = char_map::intValue(map, "itemHeight");
    description.firstChar = char_map::intValue(map, "firstChar");
    return !description.textureFilename.empty() && description.itemWidth > 0 && description.itemHeight > 0;
}

FontCharMap* FontCharMap::create(const std::string& plistFile)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plistFile);
    const std::size_t slash = fullPath.find_last_of('/');
    // The image name is relative to the list, so "maps/digits.plist" gives the prefix "maps/".
    const std::string directory = (slash == std::string::npos ? fullPath : fullPath.substr(0, slash)) + "/";
    CharMapDescription description;
    FontCharMap* font = nullptr;
    if (parseDescription(files->getValueMapFromFile(plistFile), description)) {
        if (Texture2D* texture = char_map::loadImage(directory + description.textureFilename)) {
            font = create(texture, description.itemWidth, description.itemHeight, description.firstChar);
        }
    }
    // The overload that takes a texture does not log, so this one message covers a bad list, a
    // missing image and rejected cells.
    if (!font) log("FontCharMap: cannot use the char map \"%s\"", plistFile.c_str());
    return font;
}

FontCharMap* FontCharMap::create(const std::string& imageFile, int itemWidth, int itemHeight, int startCharMap)
{
    Texture2D* texture = char_map::loadImage(imageFile);
    FontCharMap* font = texture ? create(texture, itemWidth, itemHeight, startCharMap) : nullptr;
    if (!font) log("FontCharMap: cannot use the char map image \"%s\"", imageFile.c_str());
    return font;
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    return createAutoreleased<FontCharMap>(texture, itemWidth, itemHeight, startCharMap);
}

bool FontCharMap::init(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    // Cells of no size would divide by zero when the atlas is cut.
    if (!texture || itemWidth <= 0 || itemHeight <= 0) return false;
    // Held without a retain, so the texture must stay alive until createFontAtlas has passed it to
    // an atlas, which retains it.
    _texture = texture;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _mapStartChar = startCharMap;
    return true;
}

FontAtlas* FontCharMap::createFontAtlas()
{
    // The atlas retains this font. As it is no FontFreeType, no page buffer is made and slot 0
    // stays free for the image.
    auto* atlas = new (std::nothrow) FontAtlas(*this);
    if (!atlas) return nullptr;
    // Integer division drops a partial cell at the right or bottom edge: 100 pixels at 16 per cell
    // give 6 columns and leave 4 unused. An image smaller than one cell yields an atlas without
    // definitions.
    const int columns = _texture->getPixelsWide() / _itemWidth;
    const int rows = _texture->getPixelsHigh() / _itemHeight;
    const float scale = Director::getInstance()->getContentScaleFactor();
    atlas->setLineHeight(float(_itemHeight));

    FontLetterDefinition letter;
    letter.textureID = 0;
    letter.validDefinition = true;
    letter.width = float(_itemWidth) / scale;
    letter.height = float(_itemHeight) / scale;
    // The advance stays in pixels, unlike the size above, which is divided by the scale to give
    // points.
    letter.xAdvance = _itemWidth;
    // Runs on across rows without a reset: starting at 48 with 16 columns, the first cell of the
    // second row is 64.
    int code = _mapStartChar;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column, ++code) {
            // At a scale of 2, column 3 of 16-pixel cells starts at 48 / 2 = 24 points. Only U and
            // V differ between cells, so one definition is reused and copied for each.
            letter.U = float(_itemWidth * column) / scale;
            letter.V = float(_itemHeight * row) / scale;
            atlas->addLetterDefinition(char16_t(code), letter);
        }
    }
    atlas->addTexture(_texture, 0);
    return atlas;
}

std::vector<int> FontCharMap::getHorizontalKerningForTextUTF16(const std::u16string& text, int& letterCount) const
{
    // The length is reported even though the result is empty, since an empty vector here means no
    // kerning rather than no text.
    letterCount = int(text.size());
    return {};
}

}  // namespace engine
