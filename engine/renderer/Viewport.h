#pragma once

namespace engine::experimental {

/// A viewport rectangle: left, bottom, width and height (pixels for the screen, fractions of the
/// frame buffer for cameras that draw into one).
class Viewport {
public:
    /// (0, 0, 1, 1).
    Viewport() = default;
    Viewport(float left, float bottom, float width, float height)
        : _left(left), _bottom(bottom), _width(width), _height(height)
    {
    }

    float _left = 0.0f;
    float _bottom = 0.0f;
    float _width = 1.0f;
    float _height = 1.0f;
};

}  // namespace engine::experimental
