/*
 * Refuses a zero width or height before storing anything, so a failed init leaves the old size
 * untouched.
 */
#include "renderer/RenderTargetBase.h"

#include "base/Log.h"

namespace engine::experimental {

bool RenderTargetBase::init(unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0) {
        log("RenderTarget: invalid size %ux%u", width, height);
        return false;
    }
    _width = width;
    _height = height;
    return true;
}

}  // namespace engine::experimental
