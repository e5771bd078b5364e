/*
 * Creates a colour target by letting the base accept the size, then uploading a zero-filled buffer
 * as its texture. The target owns one reference to that texture and gives it up on destruction.
 */
#include "renderer/RenderTarget.h"

#include <new>
#include <vector>

#include "base/Log.h"
#include "math/Size.h"
#include "renderer/Texture2D.h"

namespace engine::experimental {

RenderTarget* RenderTarget::create(unsigned int width, unsigned int height)
{
    return createAutoreleased<RenderTarget>(width, height);
}

bool RenderTarget::init(unsigned int width, unsigned int height)
{
    if (!RenderTargetBase::init(width, height)) return false;
    // Four zero bytes per pixel, so a 4x2 target takes 32. Widening the width first makes the
    // multiplication run in size_t.
    const std::vector<unsigned char> transparent(std::size_t(width) * height * 4, 0);
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture || !texture->initWithData(transparent.data(), std::int64_t(transparent.size()),
                                           Texture2D::PixelFormat::RGBA8888, int(width), int(height),
                                           Size(float(width), float(height)))) {
        log("RenderTarget: cannot make a %ux%u texture", width, height);
        if (texture) texture->release();
        return false;
    }
    // Takes over the reference from new, so no retain is needed; failures above leave _texture
    // null and getTextureName answers 0.
    _texture = texture;
    return true;
}

RenderTarget::~RenderTarget()
{
    safeRelease(_texture);
}

unsigned int RenderTarget::getTextureName() const
{
    return _texture ? _texture->getName() : 0;
}

}  // namespace engine::experimental
