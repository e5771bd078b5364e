/*
 * Builds sprite frames from pixel values and keeps each measure in points as well, converted with
 * the director's content scale factor. A frame either retains a texture or holds a file name that
 * getTexture resolves through the texture cache on request. Both init paths end in storeValues,
 * which is where the two sets of values are brought into step.
 */
#include "2d/SpriteFrame.h"


#include "base/Ref.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"

namespace engine {

namespace {
namespace sprite_frame {
float spriteFrameScale()
{
    // A scale of zero or less falls back to 1, since storeValues divides by the result.
    const float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0 ? scale : 1.0f;
}
}  // namespace sprite_frame
}  // namespace

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels,
                                            bool rotated, const Vec2& offsetInPixels,
                                            const Size& untrimmedSizeInPixels)
{
    return createWithInitializer<SpriteFrame>([&](SpriteFrame* frame) {
        return frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels,
                                      untrimmedSizeInPixels);
    });
}

SpriteFrame* SpriteFrame::createWithTextureFilename(const std::string& filename,
                                                    const Rect& rectInPixels, bool rotated,
                                                    const Vec2& offsetInPixels,
                                                    const Size& untrimmedSizeInPixels)
{
    return createWithInitializer<SpriteFrame>([&](SpriteFrame* frame) {
        return frame->initWithTextureFilename(filename, rectInPixels, rotated, offsetInPixels,
                                              untrimmedSizeInPixels);
    });
}

SpriteFrame::~SpriteFrame()
{
    // The texture keys cap insets by frame: a frame made later at this address must not find them.
    if (_texture) _texture->removeSpriteFrameCapInset(this);
    safeRelease(_texture);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels)
{
    assignRetained(_texture, texture);
    storeValues(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rectInPixels,
                                          bool rotated, const Vec2& offsetInPixels,
                                          const Size& untrimmedSizeInPixels)
{
    safeRelease(_texture);
    _textureFilename = filename;
    storeValues(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

// At scale 2, a region of 100 by 60 pixels becomes 50 by 30 points. The scale is read once, so a
// later change of the factor does not reach values already stored.
void SpriteFrame::storeValues(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                              const Size& untrimmedSizeInPixels)
{
    const float scale = sprite_frame::spriteFrameScale();
    _rectInPixels = rectInPixels;
    _rect = Rect(rectInPixels.origin.x / scale, rectInPixels.origin.y / scale,
                 rectInPixels.size.width / scale, rectInPixels.size.height / scale);
    _offsetInPixels = offsetInPixels;
    _offset = Vec2(offsetInPixels.x / scale, offsetInPixels.y / scale);
    _originalSizeInPixels = untrimmedSizeInPixels;
    _originalSize = Size(untrimmedSizeInPixels.width / scale, untrimmedSizeInPixels.height / scale);
    _rotated = rotated;
}

// The reverse of storeValues for the region alone: at scale 2, a width of 50 points becomes 100
// pixels. Offset and untrimmed size stay as they were.
void SpriteFrame::setRect(const Rect& rect)
{
    const float scale = sprite_frame::spriteFrameScale();
    _rect = rect;
    _rectInPixels = Rect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                         rect.size.height * scale);
}

Texture2D* SpriteFrame::getTexture()
{
    if (_texture) return _texture;
    if (_textureFilename.empty()) return nullptr;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // The result is not kept in _texture, so each call asks the cache again and the frame holds no
    // reference of its own.
    return cache ? cache->addImage(_textureFilename) : nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    if (texture != _texture) assignRetained(_texture, texture);
}

SpriteFrame* SpriteFrame::clone() const
{
    // Passing the pixel values makes the copy work out its points with the current scale factor.
    SpriteFrame* copy = createWithTextureFilename(_textureFilename, _rectInPixels, _rotated,
                                                  _offsetInPixels, _originalSizeInPixels);
    // Gives the copy the texture of a frame that was made without a file name. For a frame known
    // only by name both pointers are null and nothing changes.
    if (copy) copy->setTexture(_texture);
    return copy;
}

}  // namespace engine
