/*
 * Makes one GL render buffer that holds depth and stencil together, judges success by the GL error
 * flag, and deletes the buffer with the object.
 */
#include "renderer/RenderTargetDepthStencil.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "base/Log.h"
#include "renderer/GLStateCache.h"

namespace engine::experimental {

RenderTargetDepthStencil* RenderTargetDepthStencil::create(unsigned int width, unsigned int height)
{
    return createAutoreleased<RenderTargetDepthStencil>(width, height);
}

bool RenderTargetDepthStencil::init(unsigned int width, unsigned int height)
{
    if (!RenderTargetBase::init(width, height)) return false;
    GL::clearErrors();  // report only this target's own failure
    glGenRenderbuffers(1, &_depthStencilBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, GLsizei(width), GLsizei(height));
    // Unbound before the error is read, so a failed init leaves no render buffer bound either.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const GLenum error = glGetError();
    if (_depthStencilBuffer == 0 || error != GL_NO_ERROR) {
        log("RenderTargetDepthStencil: cannot make a %ux%u depth-stencil buffer (GL error 0x%x)",
            width, height, error);
        // A generated name is kept here and deleted by the destructor, so this path needs no
        // cleanup of its own.
        return false;
    }
    return true;
}

RenderTargetDepthStencil::~RenderTargetDepthStencil()
{
    if (_depthStencilBuffer) glDeleteRenderbuffers(1, &_depthStencilBuffer);
}

}  // namespace engine::experimental
