/*
 * Keeps one letter's quad current in a shared texture atlas. updateTransform rebuilds the four
 * corners and updateColor the four vertex colours. Both write into the same _quad and push all of
 * it to the slot at _atlasIndex, so each push also carries the other method's last result.
 */
#include "text/LabelLetter.h"

#include "renderer/TextureAtlas.h"

namespace engine {

LabelLetter* LabelLetter::create()
{
    return createWithInitializer<LabelLetter>([](LabelLetter* letter) { return letter->init(); });
}

LabelLetter* LabelLetter::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return createWithInitializer<LabelLetter>([&](LabelLetter* letter) {
        if (!letter->initWithTexture(texture, rect, rotated)) return false;
        letter->setVisible(false);
        return true;
    });
}

void LabelLetter::updateTransform()
{
    if (isDirty()) {
        _transformToBatch = getNodeToParentTransform();
        float x1 = _offsetPosition.x;
        float y1 = _offsetPosition.y;
        float x2 = x1 + _rect.size.width;
        float y2 = y1 + _rect.size.height;
        // Swapping the edges mirrors the letter while its texture coordinates stay put: with x1 =
        // 2 and x2 = 12, a flip puts the left vertices at 12 and the right ones at 2.
        if (_flippedX) std::swap(x1, x2);
        if (_flippedY) std::swap(y1, y2);
        const float* m = _transformToBatch.m;
        auto place = [m, this](float x, float y) {
            return Vec3(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13], _positionZ);
        };
        _quad.bl.vertices = place(x1, y1);
        _quad.br.vertices = place(x2, y1);
        _quad.tl.vertices = place(x1, y2);
        _quad.tr.vertices = place(x2, y2);
        // A letter without an atlas or with an index outside its capacity keeps the new corners in
        // _quad only.
        if (_textureAtlas && _atlasIndex >= 0 && _atlasIndex < _textureAtlas->getCapacity()) {
            _textureAtlas->updateQuad(_quad, _atlasIndex);
        }
        _recursiveDirty = false;
        setDirty(false);
    }
    Node::updateTransform();
}

void LabelLetter::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, std::uint32_t /*flags*/) {}

void LabelLetter::updateColor()
{
    if (!_textureAtlas) return;
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // Scales the colour by the opacity for premultiplied blending: red 200 at opacity 128
        // becomes 200 * 128 / 255 = 100.
        color.r = std::uint8_t(color.r * _displayedOpacity / 255);
        color.g = std::uint8_t(color.g * _displayedOpacity / 255);
        color.b = std::uint8_t(color.b * _displayedOpacity / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
    if (_atlasIndex >= 0 && _atlasIndex < _textureAtlas->getCapacity()) _textureAtlas->updateQuad(_quad, _atlasIndex);
}

}  // namespace engine
