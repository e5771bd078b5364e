/*
 * Gives the four corners of a colour layer different colours, so that interpolation between them
 * shows a gradient along a vector. The setters here store one parameter and call updateColor,
 * which recomputes all corners from the stored parameters and the node's displayed colour and
 * opacity. Size, shader and drawing are inherited.
 */
#include "2d/LayerGradient.h"

#include <cmath>
#include <new>

#include "base/Ref.h"

#include "base/StringUtils.h"
#include "scene/Director.h"

namespace engine {

LayerGradient* LayerGradient::create()
{
    return createWithInitializer<LayerGradient>([](LayerGradient* l) { return l->init(); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    return createWithInitializer<LayerGradient>([&](LayerGradient* l) { return l->initWithColor(start, end); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector)
{
    return createWithInitializer<LayerGradient>([&](LayerGradient* l) { return l->initWithColor(start, end, vector); });
}

bool LayerGradient::init()
{
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255), Vec2(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    return initWithColor(start, end, Vec2(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector)
{
    // These fields are set first because the base initialiser calls updateColor, which dispatches
    // to the override here and reads them. The base receives alpha 255 since _startOpacity already
    // holds start.a; passing it as well would apply it twice.
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = vector;
    _compressedInterpolation = true;
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::setEndColor(const Color3B& color)
{
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(std::uint8_t opacity)
{
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(std::uint8_t opacity)
{
    _endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& vector)
{
    _alongVector = vector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed)
{
    _compressedInterpolation = compressed;
    updateColor();
}

void LayerGradient::updateColor()
{
    LayerColor::updateColor();
    const float h = _alongVector.length();
    // A zero vector has no direction to normalise, so the flat colour just written by the base
    // version stays.
    if (h == 0) return;

    const float c = std::sqrt(2.0f);
    Vec2 u(_alongVector.x / h, _alongVector.y / h);
    if (_compressedInterpolation) {
        // Scaling makes |u.x| + |u.y| equal c, so the extreme corners reach t = 0 and t = 1. For
        // (0, -1), u becomes (0, -1.414): the bottom corners get t = 0, the end colour, and the
        // top ones t = 1, the start colour. Without scaling they get about 0.15 and 0.85.
        const float factor = c / (std::fabs(u.x) + std::fabs(u.y));
        u = u * factor;
    }
    const float opacity = _displayedOpacity / 255.0f;
    const Color4F start(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f,
                        _displayedColor.b / 255.0f, _startOpacity * opacity / 255.0f);
    const Color4F end(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f,
                      _endOpacity * opacity / 255.0f);
    auto mix = [&start, &end, c](float numerator) {
        const float t = numerator / (2.0f * c);
        return Color4F(end.r + (start.r - end.r) * t, end.g + (start.g - end.g) * t,
                       end.b + (start.b - end.b) * t, end.a + (start.a - end.a) * t);
    };
    _squareColors[0] = mix(c + u.x + u.y);  // bottom-left
    _squareColors[1] = mix(c - u.x + u.y);  // bottom-right
    _squareColors[2] = mix(c + u.x - u.y);  // top-left
    _squareColors[3] = mix(c - u.x - u.y);  // top-right
}

std::string LayerGradient::getDescription() const
{
    return StringUtils::format("<LayerGradient | Tag = %d>", _tag);
}

}  // namespace engine
