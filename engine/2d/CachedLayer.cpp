#include "2d/CachedLayer.h"

#include <cmath>

#include "base/Log.h"
#include "base/Ref.h"
#include "platform/GLView.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderTarget.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Director.h"

namespace engine {

CachedLayer* CachedLayer::create() { return createAutoreleased<CachedLayer>(); }

CachedLayer::~CachedLayer() { safeRelease(_frameBuffer); }

void CachedLayer::setOpaque(bool opaque)
{
    _opaque = opaque;
    _blendFunc = opaque ? BlendFunc::DISABLE : BlendFunc::ALPHA_PREMULTIPLIED;
}

Texture2D* CachedLayer::getCacheTexture() const
{
    auto* target = _frameBuffer != nullptr
                       ? dynamic_cast<experimental::RenderTarget*>(_frameBuffer->getRenderTarget())
                       : nullptr;
    return target != nullptr ? target->getTexture() : nullptr;
}

void CachedLayer::addChild(Node* child, int localZOrder, int tag)
{
    Node::addChild(child, localZOrder, tag);
    invalidate();
}

void CachedLayer::addChild(Node* child, int localZOrder, const std::string& name)
{
    Node::addChild(child, localZOrder, name);
    invalidate();
}

void CachedLayer::removeChild(Node* child, bool cleanup)
{
    Node::removeChild(child, cleanup);
    invalidate();
}

void CachedLayer::removeAllChildrenWithCleanup(bool cleanup)
{
    Node::removeAllChildrenWithCleanup(cleanup);
    invalidate();
}

void CachedLayer::reorderChild(Node* child, int localZOrder)
{
    Node::reorderChild(child, localZOrder);
    invalidate();
}

bool CachedLayer::prepareTarget()
{
    GLView* view = _director->getOpenGLView();
    if (view == nullptr) return false;
    const Size frame = view->getFrameSize();
    const auto width = static_cast<unsigned int>(std::lround(frame.width));
    const auto height = static_cast<unsigned int>(std::lround(frame.height));
    if (width == 0 || height == 0) return false;
    if (_frameBuffer != nullptr && width == _targetWidth && height == _targetHeight) return true;
    safeRelease(_frameBuffer);
    _cacheValid = false;
    experimental::FrameBuffer* frameBuffer = experimental::FrameBuffer::create(1, width, height);
    experimental::RenderTarget* target = experimental::RenderTarget::create(width, height);
    if (frameBuffer == nullptr || target == nullptr) {
        log("CachedLayer: cannot make a %ux%u texture to draw into", width, height);
        return false;
    }
    frameBuffer->attachRenderTarget(target);
    frameBuffer->setKeptBetweenFrames(true);
    frameBuffer->setClearColor(Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    // Texels map one to one onto pixels: no filtering can blur them.
    target->getTexture()->setAliasTexParameters();
    frameBuffer->retain();
    _frameBuffer = frameBuffer;
    _targetWidth = width;
    _targetHeight = height;
    return true;
}

void CachedLayer::beginDrawing()
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_savedFrameBuffer);
    glGetIntegerv(GL_VIEWPORT, _savedViewport);
    if (!_frameBuffer->applyFBO()) return;
    // The same viewport as on the window: every child lands on the texel of its pixel.
    glViewport(_savedViewport[0], _savedViewport[1], _savedViewport[2], _savedViewport[3]);
    const bool scissorWasOn = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    if (scissorWasOn) glDisable(GL_SCISSOR_TEST);
    GL::clearBuffers(GL_COLOR_BUFFER_BIT, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    if (scissorWasOn) glEnable(GL_SCISSOR_TEST);
}

void CachedLayer::endDrawing()
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_savedFrameBuffer));
    glViewport(_savedViewport[0], _savedViewport[1], _savedViewport[2], _savedViewport[3]);
}

void CachedLayer::drawChildren(Renderer* renderer, std::uint32_t flags)
{
    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this] { beginDrawing(); };
    renderer->addCommand(&_beginCommand);
    _director->pushModelView(_modelViewTransform);
    sortAllChildren();
    // Children skipped while the texture held them must take their transforms afresh.
    for (Node* child : _children) child->visit(renderer, _modelViewTransform, flags | FLAGS_TRANSFORM_DIRTY);
    _director->popModelView();
    _endCommand.init(_globalZOrder);
    _endCommand.func = [this] { endDrawing(); };
    renderer->addCommand(&_endCommand);
    ++_redraws;
    _cacheValid = true;
}

void CachedLayer::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    if (!_visible || !isVisitableByVisitingCamera()) return;
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if ((flags & FLAGS_TRANSFORM_DIRTY) != 0) _cacheValid = false;
    if (!prepareTarget()) return;
    if (!_cacheValid) drawChildren(renderer, flags);

    // The window's design area as the texture's part under the viewport.
    const Size win = _director->getWinSize();
    const Rect& viewport = _director->getOpenGLView()->getViewPortRect();
    const float u0 = viewport.origin.x / static_cast<float>(_targetWidth);
    const float v0 = viewport.origin.y / static_cast<float>(_targetHeight);
    const float u1 = (viewport.origin.x + viewport.size.width) / static_cast<float>(_targetWidth);
    const float v1 = (viewport.origin.y + viewport.size.height) / static_cast<float>(_targetHeight);
    const Color4B white(255, 255, 255, 255);
    _quad.bl = {Vec3(0.0f, 0.0f, 0.0f), white, Tex2F{u0, v0}};
    _quad.br = {Vec3(win.width, 0.0f, 0.0f), white, Tex2F{u1, v0}};
    _quad.tl = {Vec3(0.0f, win.height, 0.0f), white, Tex2F{u0, v1}};
    _quad.tr = {Vec3(win.width, win.height, 0.0f), white, Tex2F{u1, v1}};
    _quadCommand.init(_globalZOrder, getCacheTexture()->getName(),
                      GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorNoMVP), _blendFunc,
                      &_quad, 1, Mat4::IDENTITY, 0);
    renderer->addCommand(&_quadCommand);
}

}  // namespace engine
