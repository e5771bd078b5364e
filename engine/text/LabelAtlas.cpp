/*
 * Turns a byte string into textured quads, one per byte, cut from a sheet of equal cells. Creation
 * runs through initWithString into setString, which makes room in the atlas, stores the string and
 * has updateAtlasValues write positions, texture coordinates and colours. updateColor later
 * rewrites the colours of quads that are already there. The grid counts must be in place before
 * the first setString, since a row count of zero makes updateAtlasValues write nothing.
 */
#include "text/LabelAtlas.h"

#include "base/StringUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/VertexTypes.h"
#include "scene/Director.h"

namespace engine {

LabelAtlas* LabelAtlas::create()
{
    return createWithInitializer<LabelAtlas>([](LabelAtlas* label) { return label->Node::init(); });
}

LabelAtlas* LabelAtlas::create(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                               int startCharMap)
{
    return createWithInitializer<LabelAtlas>([&](LabelAtlas* label) {
        return label->initWithString(text, texture, itemWidth, itemHeight, startCharMap);
    });
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap)
{
    if (!initWithTexture(texture, itemWidth, itemHeight, int(text.size()))) return false;
    // Set before setString, because updateAtlasValues subtracts it from each byte to find the
    // cell.
    _mapStartChar = startCharMap;
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text)
{
    const auto length = std::int64_t(text.size());
    if (_textureAtlas && length > _textureAtlas->getTotalQuads()) _textureAtlas->resizeCapacity(length);
    _string = text;
    updateAtlasValues();
    setContentSize(Size(float(length * _itemWidth), float(_itemHeight)));
    // The atlas's own quad total is not lowered for a shorter text, so the new length is kept
    // separately here.
    _quadsToDraw = length;
}

void LabelAtlas::updateAtlasValues()
{
    if (_itemsPerRow == 0 || !_textureAtlas || !_textureAtlas->getTexture()) return;
    Texture2D* texture = _textureAtlas->getTexture();
    // Cell sizes become pixels because they are divided by the texture's pixel size; the vertex
    // positions below stay unscaled.
    const float scale = _ignoreContentScaleFactor ? 1.0f : Director::getInstance()->getContentScaleFactor();
    const float itemWidthInPixels = float(_itemWidth) * scale;
    const float itemHeightInPixels = float(_itemHeight) * scale;
    const float textureWide = float(texture->getPixelsWide());
    const float textureHigh = float(texture->getPixelsHigh());
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    const auto length = std::int64_t(_string.size());
    if (length > _textureAtlas->getCapacity() && !_textureAtlas->resizeCapacity(length)) return;
    // Fetched after the resize, which may move the array.
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    for (std::int64_t i = 0; i < length; ++i) {
        // The unsigned cast keeps bytes above 127 positive, and the mask wraps bytes below the
        // start. With a start of 46, byte 48 gives cell 2 and byte 32 gives cell 242; at 16 cells
        // per row, the latter is column 2 of row 15.
        const int code = (std::uint8_t(_string[std::size_t(i)]) - _mapStartChar) & 0xFF;
        const float column = float(code % _itemsPerRow);
        const float row = float(code / _itemsPerRow);
        if (row >= float(_itemsPerColumn)) {
            // A byte past the sheet's last cell has no picture: its place stays empty.
            const V3F_C4B_T2F empty{Vec3(float(i * _itemWidth), 0, 0), color, Tex2F{0, 0}};
            // Four equal corners enclose no area, yet the slot is filled, so quad i still belongs
            // to byte i.
            quads[i].tl = quads[i].tr = quads[i].bl = quads[i].br = empty;
            continue;
        }
        const float left = column * itemWidthInPixels / textureWide;
        const float right = left + itemWidthInPixels / textureWide;
        const float top = row * itemHeightInPixels / textureHigh;
        const float bottom = top + itemHeightInPixels / textureHigh;
        const float x0 = float(i * _itemWidth);
        const float x1 = float((i + 1) * _itemWidth);
        const float y1 = float(_itemHeight);
        V3F_C4B_T2F_Quad& quad = quads[i];
        quad.tl = {Vec3(x0, y1, 0), color, Tex2F{left, top}};
        quad.tr = {Vec3(x1, y1, 0), color, Tex2F{right, top}};
        quad.bl = {Vec3(x0, 0, 0), color, Tex2F{left, bottom}};
        quad.br = {Vec3(x1, 0, 0), color, Tex2F{right, bottom}};
    }
    // The quads were written straight into the array, so the atlas's total has to be raised
    // separately: from 3 quads to 5 bytes adds 2.
    if (length > 0 && length > _textureAtlas->getTotalQuads()) {
        _textureAtlas->increaseTotalQuadsWith(length - _textureAtlas->getTotalQuads());
    }
}

void LabelAtlas::updateColor()
{
    if (!_textureAtlas) return;
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_isOpacityModifyRGB) {
        // Integer scaling, rounded down: 200 at opacity 128 becomes 100.
        color.r = std::uint8_t(color.r * _displayedOpacity / 255);
        color.g = std::uint8_t(color.g * _displayedOpacity / 255);
        color.b = std::uint8_t(color.b * _displayedOpacity / 255);
    }
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    // Bounded by the atlas's total as well, so no slot beyond the counted quads is touched.
    const auto length = std::min<std::int64_t>(std::int64_t(_string.size()), _textureAtlas->getTotalQuads());
    for (std::int64_t i = 0; i < length; ++i) {
        V3F_C4B_T2F_Quad quad = quads[i];
        quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
        _textureAtlas->updateQuad(quad, i);
    }
}

std::string LabelAtlas::getDescription() const
{
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", getTag(), _string.c_str());
}

}  // namespace engine
