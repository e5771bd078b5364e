#pragma once

#include <array>
#include <string>

#include "base/BlendFunc.h"
#include "math/Rect.h"
#include "scene/Node.h"

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

namespace engine::ui {

/// Draws one image cut by its cap insets into nine slices: corners keep their size, edges
/// stretch along, the centre both ways. With slicing off the whole image is drawn once.
/// Sizes smaller than the caps shrink the caps instead of drawing negative sizes.
class Scale9Sprite : public Node {
public:
    enum class State { NORMAL = 0, GRAY = 1 };
    /// Slice indices, in the order the slices are stored.
    enum Slice { TOP_LEFT = 0, TOP, TOP_RIGHT, LEFT, CENTRE, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT };

    /// An empty nine-slice sprite that draws nothing until it gets an image.
    static Scale9Sprite* create();
    /// From an image file; an unloadable file gives an empty sprite (logged once by the loader).
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());
    /// From a cached sprite frame name; null when the cache does not hold it.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());

    Scale9Sprite();
    ~Scale9Sprite() override;
    bool init() override;
    /// Loads the file (failure leaves an empty sprite and still returns true).
    bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    /// False when the frame is null.
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    /// False when the cache does not hold the name.
    bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    /// The full init; true in every case. Without a sprite the node shows nothing.
    bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& untrimmedSize,
              const Rect& capInsets);

    /// Replaces the image and cuts new slices; false (nothing drawn) when the sprite has no frame.
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                          const Size& untrimmedSize, const Rect& capInsets);
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    /// Takes a new image from a frame with these insets.
    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());

    /// New insets (the content size is kept).
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setInsetLeft(float value) { _insetLeft = value; updateCapInset(); }
    void setInsetTop(float value) { _insetTop = value; updateCapInset(); }
    void setInsetRight(float value) { _insetRight = value; updateCapInset(); }
    void setInsetBottom(float value) { _insetBottom = value; updateCapInset(); }
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }
    /// Sets the content size and records it as the preferred size.
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return _preferredSize; }
    /// Untrimmed size of the image.
    const Size& getOriginalSize() const { return _originalSize; }
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchor) override;
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    /// True when the image carries a one-pixel nine-patch border that is not drawn.
    bool isNinePatchImage() const { return _isPatch9; }
    /// Normal or grey program on the image and every slice.
    void setState(State state);
    State getState() const { return _brightState; }
    /// The whole image, or null.
    Sprite* getSprite() const { return _scale9Image; }
    /// A slice, or null when it is absent or slicing is off.
    Sprite* getSlice(Slice slice) const { return _slices[std::size_t(slice)]; }
    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    float getScale() const override { return getScaleX(); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

protected:
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

private:
    void cleanupSlicedSprites();
    /// Drops the image: an init without a sprite (a missing file) shows nothing.
    void clearImage();
    void createSlicedSprites();
    void updatePositions();
    void updateCapInset();
    /// Cuts the one-pixel nine-patch border off the outer slices' texture rectangles.
    void trimNinePatchBorder(std::array<Rect, 9>& rects) const;
    /// Calls `visitor` with every existing slice, in storage order.
    template <typename Visitor>
    void forEachSlice(Visitor visitor) const;

    bool _spritesGenerated = false;
    Rect _spriteRect;
    bool _spriteFrameRotated = false;
    Rect _capInsetsInternal;
    bool _positionsAreDirty = true;
    Sprite* _scale9Image = nullptr;
    std::array<Sprite*, 9> _slices{};
    bool _scale9Enabled = true;
    bool _isPatch9 = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Size _topLeftSize;
    Size _centerSize;
    Size _bottomRightSize;
    Vec2 _centerOffset;
    Size _originalSize;
    Vec2 _offset;
    Size _preferredSize;
    Rect _capInsets;
    float _insetLeft = 0;
    float _insetTop = 0;
    float _insetRight = 0;
    float _insetBottom = 0;
    bool _flippedX = false;
    bool _flippedY = false;
    State _brightState = State::NORMAL;
};

}  // namespace engine::ui
