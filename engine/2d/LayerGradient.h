#pragma once

#include "2d/LayerColor.h"

namespace engine {

/// A layer whose colour runs from a start colour (the node's colour) to an end colour along a
/// direction vector.
class LayerGradient : public LayerColor {
public:
    /// Black to black, downwards, over the window; autoreleased.
    static LayerGradient* create();
    /// From `start` to `end` downwards; autoreleased.
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    /// From `start` to `end` along `vector`; autoreleased.
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    /// Opaque black to opaque black, vector (0, -1); true.
    bool init() override;
    /// From `start` to `end` downwards; true.
    virtual bool initWithColor(const Color4B& start, const Color4B& end);
    /// From `start` to `end` along `vector`; true.
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);
    using LayerColor::initWithColor;

    /// The node colour (start of the gradient).
    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getStartColor() const { return _realColor; }
    /// The colour at the end of the vector.
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    /// Opacity at the start, applied on top of the node's displayed opacity.
    void setStartOpacity(std::uint8_t opacity);
    std::uint8_t getStartOpacity() const { return _startOpacity; }
    /// Opacity at the end, applied on top of the node's displayed opacity.
    void setEndOpacity(std::uint8_t opacity);
    std::uint8_t getEndOpacity() const { return _endOpacity; }
    /// Direction from the start colour to the end colour.
    void setVector(const Vec2& vector);
    const Vec2& getVector() const { return _alongVector; }
    /// Whether the extreme corners receive exactly the start and end colours for any direction.
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

    /// "<LayerGradient | Tag = N>".
    std::string getDescription() const override;

protected:
    void updateColor() override;

    Color3B _endColor = Color3B::BLACK;
    std::uint8_t _startOpacity = 255;
    std::uint8_t _endOpacity = 255;
    Vec2 _alongVector{0, -1};
    bool _compressedInterpolation = true;
};

}  // namespace engine
