#pragma once

#include "2d/BlendProtocol.h"
#include "2d/Layer.h"
#include "base/BlendFunc.h"
#include "base/Color.h"
#include "math/Vec3.h"
#include "renderer/CustomCommand.h"

namespace engine {

/// A layer that fills its content box with one colour (with alpha).
class LayerColor : public Layer, public BlendProtocol {
public:
    /// Transparent black of the window's size; autoreleased.
    static LayerColor* create();
    /// `color` over the window's size; autoreleased.
    static LayerColor* create(const Color4B& color);
    /// `color` over width × height points; autoreleased.
    static LayerColor* create(const Color4B& color, float width, float height);

    LayerColor();

    /// Transparent black of the window's size; true.
    bool init() override;
    /// `color` over the window's size; true.
    virtual bool initWithColor(const Color4B& color);
    /// `color` over width × height points; true.
    virtual bool initWithColor(const Color4B& color, float width, float height);

    /// Moves the right and top corners; the bottom-left stays at the local origin.
    void setContentSize(const Size& size) override;
    /// Sets the width only.
    void changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
    /// Sets the height only.
    void changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }

    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }

    /// Per-corner colours: bottom-left, bottom-right, top-left, top-right.
    const Color4F* getSquareColors() const { return _squareColors; }

    /// "<LayerColor | Tag = N>".
    std::string getDescription() const override;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    using Node::draw;

protected:
    void updateColor() override;
    void onDraw(const Mat4& transform, std::uint32_t flags);

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    Vec3 _noMVPVertices[4];
};

}  // namespace engine
