#pragma once

#include <string>

#include "2d/PolygonInfo.h"
#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace engine {

class Texture2D;

/// One picture of a sprite sheet: its region of a texture (in pixels and in points), whether
/// it is stored turned 90 degrees clockwise, and where its trimmed region sits inside the
/// untrimmed picture. Point values are the pixel values divided by the content scale factor.
class SpriteFrame : public Ref, public Clonable {
public:
    /// A frame on `texture` from pixel values; autoreleased, null on failure.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels,
                                          bool rotated, const Vec2& offsetInPixels,
                                          const Size& untrimmedSizeInPixels);
    /// A frame whose texture is looked up by file name when asked for; autoreleased.
    static SpriteFrame* createWithTextureFilename(const std::string& filename,
                                                  const Rect& rectInPixels, bool rotated,
                                                  const Vec2& offsetInPixels,
                                                  const Size& untrimmedSizeInPixels);

    ~SpriteFrame() override;

    /// Retains `texture` and stores the pixel and point values; true.
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                         const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);
    /// Keeps the file name instead of a texture and stores the values; true.
    bool initWithTextureFilename(const std::string& filename, const Rect& rectInPixels,
                                 bool rotated, const Vec2& offsetInPixels,
                                 const Size& untrimmedSizeInPixels);

    /// The stored texture; else the texture cache's texture for the file name; else null.
    Texture2D* getTexture();
    /// Retains the new texture and releases the old one.
    void setTexture(Texture2D* texture);
    /// The texture file name given at creation (empty when made with a texture).
    const std::string& getTextureFilename() const { return _textureFilename; }

    /// Region in the texture, in points.
    const Rect& getRect() const { return _rect; }
    /// Sets the rect in points (and in pixels).
    void setRect(const Rect& rect);
    /// Region in the texture, in pixels.
    const Rect& getRectInPixels() const { return _rectInPixels; }
    /// Whether the region is stored turned 90 degrees clockwise.
    bool isRotated() const { return _rotated; }
    /// Sets the rotated flag.
    void setRotated(bool rotated) { _rotated = rotated; }
    /// Centre of the trimmed region relative to the centre of the untrimmed picture, points.
    const Vec2& getOffset() const { return _offset; }
    /// The offset in pixels.
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    /// Size of the untrimmed picture, points.
    const Size& getOriginalSize() const { return _originalSize; }
    /// Size of the untrimmed picture, pixels.
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }

    /// The frame's polygon becomes a deep copy of `info`.
    void setPolygonInfo(const PolygonInfo& info) { _polygonInfo = info; }
    /// The frame's polygon (vertex count 0 for a rectangular frame).
    const PolygonInfo& getPolygonInfo() const { return _polygonInfo; }
    /// Whether the frame has a polygon.
    bool hasPolygonInfo() const { return _polygonInfo.triangles.vertCount != 0; }

    /// A copy of the values and texture, without the polygon; autoreleased.
    SpriteFrame* clone() const override;

private:
    void storeValues(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                     const Size& untrimmedSizeInPixels);

    Vec2 _offset;
    Size _originalSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
    Texture2D* _texture = nullptr;
    std::string _textureFilename;
    PolygonInfo _polygonInfo;
};

}  // namespace engine
