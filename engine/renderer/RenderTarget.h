#pragma once

#include "renderer/RenderTargetBase.h"

namespace engine::experimental {

/// A colour render target backed by an RGBA8888 2D texture, so that what is drawn into it can
/// be sampled afterwards.
class RenderTarget : public RenderTargetBase {
public:
    /// A texture target of the size, autoreleased; null (logged) on a zero size or when GL cannot
    /// make the texture.
    static RenderTarget* create(unsigned int width, unsigned int height);

    RenderTarget() : RenderTargetBase(Type::Texture2D) {}
    ~RenderTarget() override;
    bool init(unsigned int width, unsigned int height);

    /// The GL name of the texture drawn into (owned by the target).
    unsigned int getTextureName() const { return _texture; }

private:
    unsigned int _texture = 0;
};

}  // namespace engine::experimental
