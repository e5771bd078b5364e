#pragma once

#include "renderer/RenderTargetBase.h"

namespace engine::experimental {

/// A colour render target backed by a GL render buffer (RGBA8 by default; GL_RGBA4, GL_RGB565
/// and GL_RGB5_A1 are the formats every GLES2 device has).
class RenderTargetRenderBuffer : public RenderTargetBase {
public:
    /// A colour render buffer of the size and GL internal format (default RGBA8),
    /// autoreleased; null (logged) on a zero size or when GL fails to make it.
    static RenderTargetRenderBuffer* create(unsigned int width, unsigned int height,
                                            unsigned int format = 0x8058 /* GL_RGBA8_OES */);

    RenderTargetRenderBuffer() : RenderTargetBase(Type::RenderBuffer) {}
    ~RenderTargetRenderBuffer() override;
    bool init(unsigned int width, unsigned int height, unsigned int format);

    /// The GL render-buffer name.
    unsigned int getBuffer() const { return _colorBuffer; }
    /// The GL internal format.
    unsigned int getFormat() const { return _format; }

private:
    unsigned int _colorBuffer = 0;
    unsigned int _format = 0;
};

}  // namespace engine::experimental
