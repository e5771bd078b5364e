/*
 * Makes a GL render buffer for colour in the caller's format, leaving the size check to the base
 * class and owning the buffer's name until destruction.
 */
#include "renderer/RenderTargetRenderBuffer.h"

#include <GLES2/gl2.h>

#include "base/Log.h"
#include "renderer/GLStateCache.h"

namespace engine::experimental {

RenderTargetRenderBuffer* RenderTargetRenderBuffer::create(unsigned int width, unsigned int height,
                                                           unsigned int format)
{
    return createAutoreleased<RenderTargetRenderBuffer>(width, height, format);
}

bool RenderTargetRenderBuffer::init(unsigned int width, unsigned int height, unsigned int format)
{
    // A zero size ends here before any GL call, so _colorBuffer stays 0 and the destructor has
    // nothing to delete.
    if (!RenderTargetBase::init(width, height)) return false;
    GL::clearErrors();  // report only this target's own failure
    _format = format;
    glGenRenderbuffers(1, &_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, GLsizei(width), GLsizei(height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Picks up an error from the calls above: a format or size that GL refuses shows here.
    const GLenum error = glGetError();
    if (_colorBuffer == 0 || error != GL_NO_ERROR) {
        log("RenderTargetRenderBuffer: cannot make a %ux%u render buffer of format 0x%x (GL error 0x%x)",
            width, height, format, error);
        return false;
    }
    return true;
}

RenderTargetRenderBuffer::~RenderTargetRenderBuffer()
{
    if (_colorBuffer) glDeleteRenderbuffers(1, &_colorBuffer);
}

}  // namespace engine::experimental
