#pragma once

#include "base/Ref.h"

namespace engine::experimental {

/// Something a frame buffer draws into: a texture, a colour render buffer or a depth-stencil
/// render buffer, of a fixed size in pixels.
class RenderTargetBase : public Ref {
public:
    enum class Type {
        RenderBuffer = 0,
        Texture2D = 1,
    };

    Type getType() const { return _type; }
    unsigned int getWidth() const { return _width; }
    unsigned int getHeight() const { return _height; }

protected:
    explicit RenderTargetBase(Type type) : _type(type) {}
    /// Stores the size; false when either side is 0.
    bool init(unsigned int width, unsigned int height);

    Type _type;
    unsigned int _width = 0;
    unsigned int _height = 0;
};

}  // namespace engine::experimental
