#include "renderer/RenderTarget.h"

#include <GLES2/gl2.h>

#include "base/Log.h"
#include "renderer/GLStateCache.h"

namespace engine::experimental {

RenderTarget* RenderTarget::create(unsigned int width, unsigned int height)
{
    return createAutoreleased<RenderTarget>(width, height);
}

bool RenderTarget::init(unsigned int width, unsigned int height)
{
    if (!RenderTargetBase::init(width, height)) return false;
    while (glGetError() != GL_NO_ERROR) {
    }  // report only this target's own failure
    glGenTextures(1, &_texture);
    GL::bindTexture2D(_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    const GLenum error = glGetError();
    if (_texture == 0 || error != GL_NO_ERROR) {
        log("RenderTarget: cannot make a %ux%u texture (GL error 0x%x)", width, height, error);
        return false;
    }
    return true;
}

RenderTarget::~RenderTarget()
{
    if (_texture) GL::deleteTexture(_texture);
}

}  // namespace engine::experimental
