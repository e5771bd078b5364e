#pragma once

#include "renderer/RenderTargetBase.h"

namespace engine {
class Texture2D;
}

namespace engine::experimental {

/// A colour render target backed by an RGBA8888 Texture2D, so that what is drawn into it can be
/// drawn again as a texture.
class RenderTarget : public RenderTargetBase {
public:
    /// A texture target of the size (cleared to transparent black), autoreleased; null (logged)
    /// on a zero size or when the texture cannot be made.
    static RenderTarget* create(unsigned int width, unsigned int height);

    RenderTarget() : RenderTargetBase(Type::Texture2D) {}
    ~RenderTarget() override;
    bool init(unsigned int width, unsigned int height);

    /// The texture drawn into (retained by the target).
    Texture2D* getTexture() const { return _texture; }
    /// The GL name of the texture.
    unsigned int getTextureName() const;

private:
    Texture2D* _texture = nullptr;
};

}  // namespace engine::experimental
