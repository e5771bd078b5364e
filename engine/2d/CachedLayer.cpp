#include "2d/CachedLayer.h"

#include <cmath>

#include "base/Log.h"
#include "base/Ref.h"
#include "math/Vec4.h"
#include "platform/GLView.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderQueue.h"
#include "renderer/RenderTarget.h"
#include "renderer/RenderTargetDepthStencil.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/VertexTypes.h"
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
    GL::clearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    if (scissorWasOn) glEnable(GL_SCISSOR_TEST);
}

void CachedLayer::endDrawing()
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_savedFrameBuffer));
    glViewport(_savedViewport[0], _savedViewport[1], _savedViewport[2], _savedViewport[3]);
}

namespace {
namespace cached_layer {

template <class T>
void append(std::vector<unsigned char>& look, const T& value)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    look.insert(look.end(), bytes, bytes + sizeof(T));
}

void appendBytes(std::vector<unsigned char>& look, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    look.insert(look.end(), bytes, bytes + size);
}

/// What a quads or triangles command draws with: material, texture, program, blend and model-view.
template <class Command>
void appendMaterial(std::vector<unsigned char>& look, const Command* command)
{
    append(look, command->getMaterialID());
    append(look, command->getTextureID());
    append(look, command->getGLProgramState());
    append(look, command->getBlendType());
    append(look, command->getModelView());
}

// Group commands inside group commands deeper than this are not followed.
constexpr int kDeepestGroup = 16;

}  // namespace cached_layer
}  // namespace

bool CachedLayer::recordLook(const Renderer* renderer, int queueID, std::vector<unsigned char>& look, int depth) const
{
    const RenderQueue* queue = renderer->getRenderQueue(queueID);
    if (queue == nullptr || depth > cached_layer::kDeepestGroup) return false;
    for (int group = 0; group < RenderQueue::QUEUE_COUNT; ++group) {
        for (const RenderCommand* command : queue->getSubQueue(static_cast<RenderQueue::QUEUE_GROUP>(group))) {
            cached_layer::append(look, command->getType());
            cached_layer::append(look, command->getGlobalOrder());
            cached_layer::append(look, command->getDepth());
            switch (command->getType()) {
            case RenderCommand::Type::QUAD_COMMAND: {
                const auto* quads = static_cast<const QuadCommand*>(command);
                cached_layer::appendMaterial(look, quads);
                cached_layer::append(look, quads->getQuadCount());
                if (quads->getQuads() != nullptr) {
                    cached_layer::appendBytes(look, quads->getQuads(),
                                              sizeof(V3F_C4B_T2F_Quad) * static_cast<std::size_t>(quads->getQuadCount()));
                }
                break;
            }
            case RenderCommand::Type::TRIANGLES_COMMAND: {
                const auto* triangles = static_cast<const TrianglesCommand*>(command);
                cached_layer::appendMaterial(look, triangles);
                cached_layer::append(look, triangles->getVertexCount());
                cached_layer::append(look, triangles->getIndexCount());
                if (triangles->getVertices() != nullptr) {
                    cached_layer::appendBytes(look, triangles->getVertices(),
                                              sizeof(V3F_C4B_T2F) * static_cast<std::size_t>(triangles->getVertexCount()));
                }
                if (triangles->getIndices() != nullptr) {
                    cached_layer::appendBytes(look, triangles->getIndices(),
                                              sizeof(unsigned short) * static_cast<std::size_t>(triangles->getIndexCount()));
                }
                break;
            }
            case RenderCommand::Type::GROUP_COMMAND:
                if (!recordLook(renderer, static_cast<const GroupCommand*>(command)->getRenderQueueID(), look, depth + 1)) {
                    return false;
                }
                break;
            default:
                return false;
            }
        }
    }
    return true;
}

void CachedLayer::drawChildren(Renderer* renderer)
{
    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this] { beginDrawing(); };
    renderer->addCommand(&_beginCommand);
    renderer->addCommand(&_childrenCommand);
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

    // The children ask for their commands into the layer's own queue; it is drawn into the
    // texture when they differ from those the texture holds, and otherwise dropped.
    _childrenCommand.init(_globalZOrder);
    renderer->pushGroup(_childrenCommand.getRenderQueueID());
    _director->pushModelView(_modelViewTransform);
    sortAllChildren();
    for (Node* child : _children) child->visit(renderer, _modelViewTransform, flags);
    _director->popModelView();
    renderer->popGroup();
    // The texture holds the children as seen through the projection and the camera's view of
    // the pass that drew them: a camera that moves or turns sees them anew.
    _look.clear();
    cached_layer::append(_look, _director->getMatrix(MatrixStackType::PROJECTION));
    const bool recorded = recordLook(renderer, _childrenCommand.getRenderQueueID(), _look, 0);
    // Children that draw more than quads and triangles (a clipping node masks with the stencil)
    // get a depth and stencil target of their own, as the window has; quads and triangles alone
    // need none, and the texture keeps its memory.
    if (!recorded && _frameBuffer->getDepthStencilTarget() == nullptr) {
        auto* depthStencil = experimental::RenderTargetDepthStencil::create(_targetWidth, _targetHeight);
        if (depthStencil != nullptr) _frameBuffer->attachDepthStencilTarget(depthStencil);
    }
    if (!recorded || _look != _drawnLook) _cacheValid = false;
    if (!_cacheValid) {
        drawChildren(renderer);
        if (recorded) _drawnLook.swap(_look);
        else _drawnLook.clear();
    }

    // The quad covers the viewport GL draws through, whole pixels, and the texture's part under
    // it: texel for pixel. (Not the view's fractional viewport, and not the design rectangle,
    // which a perspective camera may project a fraction of a pixel past the viewport's edges:
    // either puts texels a row or a column off their pixels.)
    const Size win = _director->getWinSize();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float u0 = static_cast<float>(viewport[0]) / static_cast<float>(_targetWidth);
    const float v0 = static_cast<float>(viewport[1]) / static_cast<float>(_targetHeight);
    const float u1 = static_cast<float>(viewport[0] + viewport[2]) / static_cast<float>(_targetWidth);
    const float v1 = static_cast<float>(viewport[1] + viewport[3]) / static_cast<float>(_targetHeight);
    Rect area(0.0f, 0.0f, win.width, win.height);
    const Mat4& projection = _director->getMatrix(MatrixStackType::PROJECTION);
    if (projection.m[3] == 0.0f && projection.m[7] == 0.0f) {
        // The z = 0 plane reaches the screen through an affine map: find where it meets the
        // viewport's edges.
        Vec4 low;
        Vec4 high;
        projection.transformVector(Vec4(0.0f, 0.0f, 0.0f, 1.0f), &low);
        projection.transformVector(Vec4(win.width, win.height, 0.0f, 1.0f), &high);
        const float spanX = (high.x - low.x) / high.w;
        const float spanY = (high.y - low.y) / high.w;
        if (low.w > 0.0f && low.w == high.w && std::isfinite(spanX) && std::isfinite(spanY) && spanX != 0.0f &&
            spanY != 0.0f) {
            const float x0 = (-1.0f - low.x / low.w) / spanX * win.width;
            const float y0 = (-1.0f - low.y / low.w) / spanY * win.height;
            area = Rect(x0, y0, 2.0f / spanX * win.width, 2.0f / spanY * win.height);
        }
    }
    const Color4B white(255, 255, 255, 255);
    const float left = area.getMinX();
    const float right = area.getMaxX();
    const float bottom = area.getMinY();
    const float top = area.getMaxY();
    _quad.bl = {Vec3(left, bottom, 0.0f), white, Tex2F{u0, v0}};
    _quad.br = {Vec3(right, bottom, 0.0f), white, Tex2F{u1, v0}};
    _quad.tl = {Vec3(left, top, 0.0f), white, Tex2F{u0, v1}};
    _quad.tr = {Vec3(right, top, 0.0f), white, Tex2F{u1, v1}};
    _quadCommand.init(_globalZOrder, getCacheTexture()->getName(),
                      GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorNoMVP), _blendFunc,
                      &_quad, 1, Mat4::IDENTITY, 0);
    renderer->addCommand(&_quadCommand);
}

}  // namespace engine
