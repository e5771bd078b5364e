/*
 * Keeps a GL surface together with a cached copy of its pixel size. Creation makes the context
 * current, binds frame buffer 0 and then reads the size. A later resize goes to the surface first,
 * and the cached size is read back from it rather than taken from the request.
 */
#include "platform/linux/CCES2Renderer.h"

#include "base/Log.h"
#include "platform/linux/RenderSurface.h"

#include <GLES2/gl2.h>

#include <cstdio>

namespace engine {

namespace {
namespace cces2_renderer {

void es2RendererReportGLError(const char* where, int line)
{
    // glGetError returns and clears one recorded error, which may stem from an earlier GL call
    // than the place named in the message.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) std::printf("OpenGL error 0x%04X in %s %d\n", error, where, line);
}

}  // namespace cces2_renderer
}  // namespace

std::unique_ptr<CCES2Renderer> CCES2Renderer::create(std::unique_ptr<RenderSurface> surface,
                                                     std::uint32_t depthFormat,
                                                     std::uint32_t pixelFormat)
{
    if (!surface) {
        log("CCES2Renderer: OpenGL ES 2.0 is required but no surface was made");
        return nullptr;
    }
    std::unique_ptr<CCES2Renderer> renderer(
        new CCES2Renderer(std::move(surface), depthFormat, pixelFormat));
    // The GL calls below need a current context, so a failure has to return before them; the
    // surface already taken over is destroyed with the renderer.
    if (!renderer->makeCurrent()) return nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer->readBackingSize();
    cces2_renderer::es2RendererReportGLError("CCES2Renderer::create", __LINE__);
    return renderer;
}

CCES2Renderer::CCES2Renderer(std::unique_ptr<RenderSurface> surface, std::uint32_t depthFormat,
                             std::uint32_t pixelFormat)
    : _surface(std::move(surface)), _depthFormat(depthFormat), _pixelFormat(pixelFormat)
{
}

// Defined here because unique_ptr needs the complete RenderSurface to delete it, and the header
// only forward-declares that type.
CCES2Renderer::~CCES2Renderer() = default;

void CCES2Renderer::readBackingSize()
{
    _backingWidth = _surface->getWidth();
    _backingHeight = _surface->getHeight();
}

bool CCES2Renderer::resizeFromLayer(int width, int height)
{
    if (width != _backingWidth || height != _backingHeight) _surface->resize(width, height);
    readBackingSize();
    cces2_renderer::es2RendererReportGLError("CCES2Renderer::resizeFromLayer", __LINE__);
    // This tests whichever frame buffer is bound, so it speaks for the surface only while frame
    // buffer 0 is bound.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool CCES2Renderer::makeCurrent()
{
    return _surface->makeCurrent();
}

void CCES2Renderer::present()
{
    _surface->swapBuffers();
}

std::string CCES2Renderer::description() const
{
    char text[96];
    std::snprintf(text, sizeof text, "<CCES2Renderer = %p | size = %ix%i>",
                  static_cast<const void*>(this), _backingWidth, _backingHeight);
    return text;
}

}  // namespace engine
