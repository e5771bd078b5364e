#pragma once

#include "renderer/RenderTargetBase.h"

namespace engine::experimental {

/// A combined depth (24-bit) and stencil (8-bit) render buffer for a frame buffer.
class RenderTargetDepthStencil : public RenderTargetBase {
public:
    /// A depth-stencil render buffer of the size, autoreleased; null (logged) on a zero size or
    /// when GL fails to make it.
    static RenderTargetDepthStencil* create(unsigned int width, unsigned int height);

    RenderTargetDepthStencil() : RenderTargetBase(Type::RenderBuffer) {}
    ~RenderTargetDepthStencil() override;
    bool init(unsigned int width, unsigned int height);

    /// The GL render-buffer name.
    unsigned int getDepthStencilBuffer() const { return _depthStencilBuffer; }

private:
    unsigned int _depthStencilBuffer = 0;
};

}  // namespace engine::experimental
