#include "2d/ClippingNode.h"

#include "base/Log.h"
#include "base/Ref.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/ClientArrayDraw.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Director.h"

namespace engine {

namespace {
namespace clipping_node {

bool depthWarningLogged = false;

void setProgramRecursively(Node* node, GLProgram* program)
{
    node->setGLProgram(program);
    for (Node* child : node->getChildren()) setProgramRecursively(child, program);
}

}  // namespace clipping_node
}  // namespace

int ClippingNode::s_visitDepth = 0;

ClippingNode* ClippingNode::create()
{
    return createWithInitializer<ClippingNode>([](ClippingNode* node) { return node->init(); });
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    return createWithInitializer<ClippingNode>([stencil](ClippingNode* node) { return node->init(stencil); });
}

ClippingNode::~ClippingNode()
{
    if (_stencil) {
        _stencil->stopAllActions();
        _stencil->release();
    }
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil)
{
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil) { assignRetained(_stencil, stencil); }

bool ClippingNode::hasContent() const { return !_children.empty(); }

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (_stencil) _stencil->setCameraMask(mask, applyChildren);
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    if (!_visible || !hasContent()) return;
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _director->pushMatrix(MatrixStackType::MODELVIEW);
    _director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);

    // A level the stencil buffer has no bit for cannot be masked.
    if (s_visitDepth >= GL::stencilBits()) {
        visitUnclipped(renderer, flags);
        _director->popMatrix(MatrixStackType::MODELVIEW);
        return;
    }
    ++s_visitDepth;

    // The group stands at the node's global z-order among the other commands; inside its own
    // queue the stencil steps stay in the list of the stencil and the children (global z 0), so
    // they wrap them whatever the node's global z-order.
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCommand.init(0.0f);
    _beforeVisitCommand.func = [this]() { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCommand);
    if (_alphaThreshold < 1.0f) applyAlphaThreshold();
    if (_stencil) _stencil->visit(renderer, _modelViewTransform, flags);

    _afterDrawStencilCommand.init(0.0f);
    _afterDrawStencilCommand.func = [this]() { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCommand);

    visitChildrenAndSelf(renderer, flags);

    _afterVisitCommand.init(0.0f);
    _afterVisitCommand.func = [this]() { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCommand);

    renderer->popGroup();
    --s_visitDepth;
    _director->popMatrix(MatrixStackType::MODELVIEW);
}

void ClippingNode::visitUnclipped(Renderer* renderer, std::uint32_t flags)
{
    if (!clipping_node::depthWarningLogged) {
        log("ClippingNode: nesting deeper than the %d stencil bits; drawing unclipped", GL::stencilBits());
        clipping_node::depthWarningLogged = true;
    }
    visitChildrenAndSelf(renderer, flags);
}

void ClippingNode::visitChildrenAndSelf(Renderer* renderer, std::uint32_t flags)
{
    sortAllChildren();
    std::size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (!child || child->getLocalZOrder() >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) {
        if (Node* child = _children.at(i)) child->visit(renderer, _modelViewTransform, flags);
    }
}

// The threshold lives in the shared program, so the last clipping node visited in a frame sets
// it for all of them.
void ClippingNode::applyAlphaThreshold()
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShaderPositionTextureColorAlphaTestNoMV);
    if (!program || !_stencil) return;
    program->use();
    program->setUniformLocationWith1f(program->getUniformLocation("CC_alpha_value"), _alphaThreshold);
    clipping_node::setProgramRecursively(_stencil, program);
}

void ClippingNode::onBeforeVisit()
{
    // 1. This pass's bit, and every bit up to it.
    const int layer = GL::pushStencilLayer();
    const unsigned int mask = 1u << (static_cast<unsigned int>(layer) % 32u);
    _layerMaskUpToCurrent = static_cast<int>(mask | (mask - 1));
    // 2. What to put back afterwards.
    _saved = GL::captureStencilState();
    // 3. Only this layer's bit may change.
    GL::setStencilTest(true);
    GL::stencilMask(mask);
    // 4. The stencil must not hide anything in the depth buffer.
    GL::setDepthWrite(false);
    // 5. Reset this bit over the whole screen (0, or 1 when inverted) without writing colour.
    GL::stencilFunc(GL_NEVER, static_cast<int>(mask), mask);
    GL::stencilOp(_inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuadClearStencil();
    // 6. The stencil's drawing that follows flips the bit where it covers.
    GL::stencilFunc(GL_NEVER, static_cast<int>(mask), mask);
    GL::stencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil()
{
    GL::setDepthWrite(_saved.depthWriteMask);
    GL::stencilFunc(GL_EQUAL, _layerMaskUpToCurrent, static_cast<unsigned int>(_layerMaskUpToCurrent));
    GL::stencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterVisit()
{
    GL::restoreStencilState(_saved);
    GL::popStencilLayer();
}

void ClippingNode::drawFullScreenQuadClearStencil()
{
    _director->pushMatrix(MatrixStackType::MODELVIEW);
    _director->loadIdentityMatrix(MatrixStackType::MODELVIEW);
    _director->pushMatrix(MatrixStackType::PROJECTION);
    _director->loadIdentityMatrix(MatrixStackType::PROJECTION);

    if (GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShaderPositionUColor)) {
        program->use();
        program->setUniformsForBuiltins();
        program->setUniformLocationWith4f(program->getUniformLocation("u_color"), 1, 1, 1, 1);
        GL::bindVAO(0);
        static const Vec2 corners[4] = {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)};
        GL::drawClientPositions(GL_TRIANGLE_FAN, corners, 4);
    }

    _director->popMatrix(MatrixStackType::PROJECTION);
    _director->popMatrix(MatrixStackType::MODELVIEW);
}

}  // namespace engine
