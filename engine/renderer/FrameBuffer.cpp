/*
 * Wraps GL frame buffer objects and the colour and depth-stencil targets drawn into. Attaching a
 * target only retains it and marks the binding dirty; the GL attachment calls wait until applyFBO
 * next binds the object. Instances register themselves in a static set, which clearAllFBOs walks.
 * The default instance instead adopts the object GL had bound when it was set up, and it ignores
 * attached targets.
 */
#include "renderer/FrameBuffer.h"

#include <GLES2/gl2.h>

#include "base/Log.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderTarget.h"
#include "renderer/RenderTargetDepthStencil.h"
#include "renderer/RenderTargetRenderBuffer.h"

namespace engine::experimental {

FrameBuffer* FrameBuffer::_defaultFBO = nullptr;
std::set<FrameBuffer*> FrameBuffer::_frameBuffers;

FrameBuffer::FrameBuffer()
{
    _frameBuffers.insert(this);
}

FrameBuffer::~FrameBuffer()
{
    _frameBuffers.erase(this);
    // The default instance did not generate its GL name and never holds targets, so it deletes
    // nothing. Resetting the static pointer lets getOrCreateDefaultFBO build a new instance later.
    if (_isDefault) {
        if (_defaultFBO == this) _defaultFBO = nullptr;
        return;
    }
    safeRelease(_rt);
    safeRelease(_rtDepthStencil);
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
}

FrameBuffer* FrameBuffer::create(std::uint8_t fid, unsigned int width, unsigned int height)
{
    return createAutoreleased<FrameBuffer>(fid, width, height);
}

bool FrameBuffer::init(std::uint8_t fid, unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0) {
        log("FrameBuffer: invalid size %ux%u", width, height);
        return false;
    }
    _fid = fid;
    _width = width;
    _height = height;
    glGenFramebuffers(1, &_fbo);
    if (_fbo == 0) {
        log("FrameBuffer: glGenFramebuffers failed");
        return false;
    }
    return true;
}

bool FrameBuffer::initWithGLView(GLView* view)
{
    if (!view) {
        log("FrameBuffer: no GL view for the default frame buffer");
        return false;
    }
    GLint binding = 0;
    // Whichever object is bound at this moment becomes the default, so this must run while the
    // screen's frame buffer is bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    _fbo = GLuint(binding);
    _isDefault = true;
    _fboBindingDirty = false;
    return true;
}

FrameBuffer* FrameBuffer::getOrCreateDefaultFBO(GLView* view)
{
    if (_defaultFBO) return _defaultFBO;
    auto* frameBuffer = new (std::nothrow) FrameBuffer();
    if (!frameBuffer || !frameBuffer->initWithGLView(view)) {
        delete frameBuffer;
        return nullptr;
    }
    // The static pointer adds no reference of its own: unless someone retains the object it goes
    // with the autorelease pool, and the destructor clears the pointer.
    frameBuffer->autorelease();
    _defaultFBO = frameBuffer;
    return _defaultFBO;
}

void FrameBuffer::applyDefaultFBO()
{
    if (_defaultFBO) _defaultFBO->applyFBO();
}

void FrameBuffer::clearAllFBOs()
{
    // Clearing binds frame buffers but never creates or destroys one, so the set is stable. The
    // default one was cleared a moment before by the renderer, in the program's clear colour.
    for (FrameBuffer* frameBuffer : _frameBuffers) {
        if (!frameBuffer->isDefaultFBO() && !frameBuffer->isKeptBetweenFrames()) frameBuffer->clearFBO();
    }
}

void FrameBuffer::attachRenderTarget(RenderTargetBase* renderTarget)
{
    if (_isDefault) return;
    assignRetained(_rt, renderTarget);
    _fboBindingDirty = true;
}

void FrameBuffer::attachDepthStencilTarget(RenderTargetDepthStencil* renderTarget)
{
    if (_isDefault) return;
    assignRetained(_rtDepthStencil, renderTarget);
    _fboBindingDirty = true;
}

// Works on the currently bound frame buffer, so applyFBO binds _fbo first.
void FrameBuffer::attachTargets()
{
    if (_rt && _rt->getType() == RenderTargetBase::Type::Texture2D) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               static_cast<RenderTarget*>(_rt)->getTextureName(), 0);
    } else {
        // The cast relies on every target that is not a Texture2D being a render buffer. Without a
        // target, name 0 detaches the colour attachment.
        const GLuint colorBuffer = _rt ? static_cast<RenderTargetRenderBuffer*>(_rt)->getBuffer() : 0;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    }
    // One render buffer serves both depth and stencil, so its name is attached at both points; 0
    // detaches both.
    const GLuint depthStencil = _rtDepthStencil ? _rtDepthStencil->getDepthStencilBuffer() : 0;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    _fboBindingDirty = false;
}

bool FrameBuffer::checkStatus()
{
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        _lastReportedStatus = 0;
        return true;
    }
    // Repeated binds of a broken frame buffer log once per status; becoming complete resets this,
    // so a later failure is logged again.
    if (status != _lastReportedStatus) {
        log("FrameBuffer %u: incomplete (status 0x%x); drawing into it has no effect", _fbo, status);
        _lastReportedStatus = status;
    }
    return false;
}

bool FrameBuffer::applyFBO()
{
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    if (_fboBindingDirty && !_isDefault) attachTargets();
    return checkStatus();
}

void FrameBuffer::clearFBO()
{
    if (applyFBO()) {
        // Whatever write masks the last drawing left, every bit of the three buffers is reset.
        GL::clearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                         _clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a, _clearDepth,
                         _clearStencil);
    }
    // Runs even when the clear was skipped, so that later drawing goes to the default frame
    // buffer, provided one exists.
    applyDefaultFBO();
}

}  // namespace engine::experimental
