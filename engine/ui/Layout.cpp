/*
 * Arranges child widgets, paints an optional background colour and image behind them, and can clip
 * them to its own rectangle. Child and size changes mark the arrangement as dirty; visit then
 * adapts the renderers, runs the layout pass and takes the plain, scissor or stencil path. Both
 * clipping paths queue callbacks around the children's draw commands, so the GL work happens
 * later, when the renderer executes the queue. Members such as _saved, _mask and _clippingOldRect
 * carry state from the opening callback to the closing one, which must therefore run as a pair.
 * Background setters store their values first, so a layer or sprite created later still receives
 * them.
 */
#include "ui/Layout.h"

#include <cfloat>
#include <cmath>

#include "2d/LayerColor.h"
#include "2d/LayerGradient.h"
#include "base/ObjectFactory.h"
#include "math/AffineTransform.h"
#include "platform/GLView.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLFunctions.h"
#include "ui/Scale9Sprite.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/StencilState.h"
#include "scene/Director.h"

namespace engine::ui {

namespace {
namespace layout_clipping {

// The colour sits below the image, and both are negative so that they come before the layout's own
// draw and before protected children at z 0 or above.
constexpr int kBackGroundColorZOrder = -2;
constexpr int kBackGroundImageZOrder = -1;
constexpr int kBackGroundTag = -1;

/// Draws a quad given in clip-space corners with the plain-colour program, identity matrices.
void drawClipSpaceQuad(const Vec2 (&corners)[4], Renderer* renderer)
{
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, Mat4::IDENTITY);
    director->pushMatrix(MatrixStackType::PROJECTION);
    // With both matrices at identity, the built-in uniforms leave the vertices unchanged, so the
    // corners are taken as clip-space positions.
    director->loadMatrix(MatrixStackType::PROJECTION, Mat4::IDENTITY);

    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShaderPositionUColor);
    if (program) {
        program->use();
        program->setUniformsForBuiltins();
        program->setUniformLocationWith4f(program->getUniformLocation("u_color"), 1, 1, 1, 1);
        GL::enableVertexAttribs(1u << GLProgram::kAttribPosition);
        // With no buffer bound, GL reads the last argument below as a client memory address. If a
        // buffer stayed bound, the same pointer would be taken as an offset into it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(GLProgram::kAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, corners);
        // A fan shares its first vertex between both triangles, so the corners have to follow the
        // outline in order; a zigzag order would not fill the rectangle.
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        if (renderer) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(4);
        }
    }
    director->popMatrix(MatrixStackType::PROJECTION);
    director->popMatrix(MatrixStackType::MODELVIEW);
}

/// The rectangle (0, 0, size) under `modelView`, in clip space through the current projection.
void rectangleInClipSpace(const Size& size, const Mat4& modelView, Vec2 (&corners)[4])
{
    const Mat4& projection = Director::getInstance()->getMatrix(MatrixStackType::PROJECTION);
    // The model-view is applied first and the projection second, hence this order of the product.
    // The projection is the one on the stack when the queued callback runs.
    Mat4 toClip = projection * modelView;
    const Vec2 local[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    for (int i = 0; i < 4; ++i) {
        Vec4 point(local[i].x, local[i].y, 0.0f, 1.0f);
        Vec4 clip;
        toClip.transformVector(point, &clip);
        // The perspective divide: a clip x of 1 with w of 2 gives 0.5. A w of zero is replaced by
        // 1 so that the corner stays finite.
        float w = clip.w != 0.0f ? clip.w : 1.0f;
        corners[i] = Vec2(clip.x / w, clip.y / w);
    }
}

}  // namespace layout_clipping
}  // namespace

using namespace layout_clipping;

namespace {
namespace layout_touch {

/// Whether `target` lies anywhere below `node`; `target` itself is never followed.
bool holdsDescendant(const Node* node, const Node* target)
{
    for (const Node* child : node->getChildren()) {
        if (child == target || holdsDescendant(child, target)) {
            return true;
        }
    }
    return false;
}

}  // namespace layout_touch
}  // namespace

Layout* Layout::create()
{
    return createAutoreleased<Layout>();
}

Layout::Layout() = default;

Layout::~Layout() = default;

bool Layout::init()
{
    if (!Widget::init()) {
        return false;
    }
    // The layout keeps the size it is given instead of following the size of its content.
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    // The lambda holds this layout's raw pointer, so a copy of the function assigned to another
    // layout would still search the children of this one.
    onPassFocusToChild = [this](FocusDirection direction, Widget* base) {
        return findNearestChildWidgetIndex(direction, base);
    };
    return true;
}

Widget* Layout::createCloneInstance()
{
    return Layout::create();
}

// ---- children --------------------------------------------------------------------------------

void Layout::addChild(Node* child)
{
    // A null child (a failed create) reaches the node's own refusal, which logs it.
    addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getTag() : INVALID_TAG);
}

void Layout::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

// The overloads without a name end up here. Widgets get a fitting layout parameter before they are
// attached; a plain node, or a null child, fails the cast and goes on to the base class without
// one.
void Layout::addChild(Node* child, int localZOrder, int tag)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        supplyMissingLayoutParameter(widget);
    }
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        supplyMissingLayoutParameter(widget);
    }
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::interceptTouchOf(Widget* child)
{
    _isInterceptTouch = true;
    _interceptedChild = child;
}

// The remembered child is compared by address and not dereferenced, so the check also works after
// that child was destroyed. The search goes through ordinary children at any depth; when it fails,
// the flag alone is cleared and the old pointer stays behind it.
void Layout::dropInterceptionOfLostChild()
{
    if (_isInterceptTouch && !layout_touch::holdsDescendant(this, _interceptedChild)) {
        _isInterceptTouch = false;
    }
}

void Layout::removeAllChildren()
{
    Widget::removeAllChildren();
    _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

// A failed cast covers both a missing parameter and one of the wrong kind, so a child's settings
// for another layout type are replaced by defaults. ABSOLUTE leaves the parameter alone: going
// from VERTICAL to ABSOLUTE and back keeps the children's linear settings.
void Layout::supplyMissingLayoutParameter(Widget* child)
{
    LayoutParameter* current = child->getLayoutParameter();
    switch (_layoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        if (!dynamic_cast<LinearLayoutParameter*>(current)) {
            child->setLayoutParameter(LinearLayoutParameter::create());
        }
        break;
    case Type::RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(current)) {
            child->setLayoutParameter(RelativeLayoutParameter::create());
        }
        break;
    case Type::ABSOLUTE:
        break;
    }
}

void Layout::supplyMissingLayoutParameterToAll()
{
    for (Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            supplyMissingLayoutParameter(widget);
        }
    }
}

// ---- layout pass -----------------------------------------------------------------------------

void Layout::setLayoutType(Type type)
{
    _layoutType = type;
    supplyMissingLayoutParameterToAll();
    _doLayoutDirty = true;
}

// Null for ABSOLUTE, which doLayout takes to mean that the children stay where they were put.
LayoutManager* Layout::createLayoutManager()
{
    switch (_layoutType) {
    case Type::VERTICAL: return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL: return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE: return RelativeLayoutManager::create();
    case Type::ABSOLUTE: break;
    }
    return nullptr;
}

void Layout::forceDoLayout()
{
    requestDoLayout();
    doLayout();
}

void Layout::doLayout()
{
    if (!_doLayoutDirty) {
        return;
    }
    sortAllChildren();
    if (LayoutManager* manager = createLayoutManager()) {
        manager->doLayout(this);
    }
    // Cleared after the manager has run, so dirty marks set on this layout during the pass are
    // absorbed instead of starting another pass on the next visit.
    _doLayoutDirty = false;
}

// Background layers and image follow the new size at once, while the arrangement and the clipping
// rectangle are just marked and worked out when next needed.
void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
    fitBackGroundImage();
    resizeBackGroundLayers();
}

void Layout::onEnter()
{
    Widget::onEnter();
    _doLayoutDirty = true;
    // The layout may have entered under a different parent, which changes its world position even
    // though its own size is the same.
    _clippingRectDirty = true;
}

void Layout::onExit()
{
    Widget::onExit();
}

// ---- drawing and clipping --------------------------------------------------------------------

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    // A hidden layout returns before the layout pass, so its dirty marks wait until it is visible
    // again.
    if (!_visible) {
        return;
    }
    adaptRenderers();
    // Has to come before either clipping path, so that the children are visited at their new
    // positions in this same frame.
    doLayout();
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentTransform, parentFlags);
    } else if (_clippingType == ClippingType::STENCIL) {
        stencilClippingVisit(renderer, parentTransform, parentFlags);
    } else {
        scissorClippingVisit(renderer, parentTransform, parentFlags);
    }
}

// Draws negative children, negative protected children, the layout itself, the other protected
// children, then the other children. A child at z -1 therefore lies behind the background image,
// although that also has z -1, and a child at z 0 lies in front of it.
void Layout::visitChildrenInOrder(Renderer* renderer, std::uint32_t flags)
{
    sortAllChildren();
    sortAllProtectedChildren();
    auto visitBelowZero = [&](Vector<Node*>& list) {
        // Relies on the list being sorted: it stops at the first z of 0 or more, and the returned
        // index is where the second pass resumes, so no node is visited twice or skipped.
        std::size_t i = 0;
        for (; i < list.size() && list.at(i)->getLocalZOrder() < 0; ++i) {
            list.at(i)->visit(renderer, _modelViewTransform, flags);
        }
        return i;
    };
    auto visitFrom = [&](Vector<Node*>& list, std::size_t first) {
        for (std::size_t i = first; i < list.size(); ++i) {
            list.at(i)->visit(renderer, _modelViewTransform, flags);
        }
    };
    const std::size_t childrenRest = visitBelowZero(_children);
    const std::size_t protectedRest = visitBelowZero(_protectedChildren);
    // The camera test covers the layout's own draw; the children are visited regardless.
    if (isVisitableByVisitingCamera()) {
        draw(renderer, _modelViewTransform, flags);
    }
    visitFrom(_protectedChildren, protectedRest);
    visitFrom(_children, childrenRest);
}

void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    // Must come first, because it brings _modelViewTransform up to date, and that matrix is loaded
    // below and used again when the stencil shape is drawn.
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // 1. The layout's model-view on the stack.
    _director->pushMatrix(MatrixStackType::MODELVIEW);
    _director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);
    // 2. Everything below goes into the group's own queue. The group stands at the layout's
    // global z-order; inside it the stencil steps stay in the list of the children (global
    // z 0), so they wrap them whatever the layout's global z-order.
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    // From here until popGroup, added commands land in the group's queue. The two calls must stay
    // paired, or later siblings would be queued inside this layout's mask.
    renderer->pushGroup(_groupCommand.getRenderQueueID());
    // 3-5. Clear this layer's bit, draw the shape into it.
    _beforeVisitCmdStencil.init(0.0f);
    // The callback runs when the queue is executed, not here. The renderer is given the address of
    // a member command and the lambda holds `this`, so the layout has to live until then.
    _beforeVisitCmdStencil.func = [this]() { onBeforeVisitStencil(); };
    renderer->addCommand(&_beforeVisitCmdStencil);
    _afterDrawStencilCmd.init(0.0f);
    _afterDrawStencilCmd.func = [this]() { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);
    // 6. The children, drawn only inside the shape.
    visitChildrenInOrder(renderer, flags);
    _afterVisitCmdStencil.init(0.0f);
    _afterVisitCmdStencil.func = [this]() { onAfterVisitStencil(); };
    renderer->addCommand(&_afterVisitCmdStencil);
    renderer->popGroup();
    _director->popMatrix(MatrixStackType::MODELVIEW);
}

void Layout::onBeforeVisitStencil()
{
    // 7. This layer's bit, and the bits of every layer below it.
    // The bits are counted with the clipping nodes', so either kind of mask nests in the other.
    const int layer = GL::pushStencilLayer();
    // The remainder keeps the shift between 0 and 31, since shifting a 32-bit value by 32 is
    // undefined. For layer 2 the mask is binary 100 and the layer mask, which adds the bits below
    // it, is binary 111.
    _mask = 1u << (static_cast<unsigned>(layer) % 32u);
    _layerMask = _mask | (_mask - 1);

    // The state is read back from GL because an enclosing mask may have set it, and its values
    // have to return once this layout is done. GL writes signed integers, so the unsigned fields
    // are filled through this variable.
    GLint value = 0;
    _saved.testEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    _saved.writeMask = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    _saved.function = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_REF, &_saved.reference);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _saved.valueMask = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    _saved.fail = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    _saved.depthFail = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    _saved.depthPass = static_cast<unsigned>(value);

    glEnable(GL_STENCIL_TEST);
    // Limits stencil writes to this layer's bit, so clearing and drawing the shape cannot disturb
    // the bits of the enclosing layers.
    glStencilMask(_mask);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    _saved.depthWriteMask = depthWrite == GL_TRUE;
    glDepthMask(GL_FALSE);
    // Keeps the renderer's own record of the depth-write state in step with the direct GL call
    // above; onAfterDrawStencil restores both together.
    if (RenderState::StateBlock::_defaultState) {
        RenderState::StateBlock::_defaultState->setDepthWrite(false);
    }
    clearStencilFullScreen();
    // Since the test never passes, no pixel of the shape reaches the colour buffer, and the fail
    // operation does the work: it writes the reference into the one writable bit. With mask binary
    // 100, a stored 011 becomes 111.
    glStencilFunc(GL_NEVER, static_cast<GLint>(_mask), _mask);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    drawStencilShape();
}

// Zeroes this layer's bit across the viewport with a quad that always fails the test; with mask
// binary 100, a stored 111 becomes 011. It has to run before the shape is drawn, because an
// earlier mask at the same depth may have left the bit set.
void Layout::clearStencilFullScreen()
{
    glStencilFunc(GL_NEVER, static_cast<GLint>(_mask), _mask);
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    drawClipSpaceQuad(corners, Director::getInstance()->getRenderer());
}

void Layout::drawStencilShape()
{
    // Without a shape the bit stays clear everywhere, so an empty layout clips its children away
    // completely.
    if (_contentSize.width <= 0.0f || _contentSize.height <= 0.0f) {
        return;
    }
    Vec2 corners[4];
    // The corners go through the full transform, so a rotated or skewed layout clips to its real
    // outline, unlike the scissor path.
    rectangleInClipSpace(_contentSize, _modelViewTransform, corners);
    drawClipSpaceQuad(corners, Director::getInstance()->getRenderer());
}

void Layout::onAfterDrawStencil()
{
    // 8. Children draw only where every enclosing layer's bit is set.
    glDepthMask(_saved.depthWriteMask ? GL_TRUE : GL_FALSE);
    if (RenderState::StateBlock::_defaultState) {
        RenderState::StateBlock::_defaultState->setDepthWrite(_saved.depthWriteMask);
    }
    // With a layer mask of binary 111, a pixel holding 101 lies outside the middle shape and is
    // rejected, even though it is inside this layout's own.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(_layerMask), _layerMask);
    // The children leave the stencil untouched, so the mask stays the same from the first child to
    // the last.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Layout::onAfterVisitStencil()
{
    // 9. The stencil state as it was.
    glStencilFunc(_saved.function, _saved.reference, _saved.valueMask);
    glStencilOp(_saved.fail, _saved.depthFail, _saved.depthPass);
    glStencilMask(_saved.writeMask);
    // When nested in another mask the test was already on and has to stay on for the siblings that
    // follow inside the outer mask.
    if (!_saved.testEnabled) {
        glDisable(GL_STENCIL_TEST);
    }
    // Pairs with pushStencilLayer in onBeforeVisitStencil, so that the next sibling mask starts
    // again from the same depth.
    GL::popStencilLayer();
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    // Dirty flags from the parent mean that this layout's world transform may have changed, which
    // makes the cached rectangle stale even when nothing changed here.
    if (parentFlags & (FLAGS_DIRTY_MASK)) {
        _clippingRectDirty = true;
    }
    // The children draw in the list of global z 0 whatever the layout's global z-order: the
    // scissor steps go there too, around them.
    _beforeVisitCmdScissor.init(0.0f);
    _beforeVisitCmdScissor.func = [this]() { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);
    // The base visit is called directly because visit has already checked visibility, adapted the
    // renderers and run the layout pass.
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
    _afterVisitCmdScissor.init(0.0f);
    _afterVisitCmdScissor.func = [this]() { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

void Layout::onBeforeVisitScissor()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    _scissorOldState = view && view->isScissorEnabled();
    if (!_scissorOldState) {
        glEnable(GL_SCISSOR_TEST);
    }
    // Already cut to the clipping layouts found above, so the new scissor can simply replace the
    // current one and nested clipping still narrows.
    const Rect& clipping = getClippingRect();
    _clippingOldRect = view ? view->getScissorRect() : Rect();
    if (view && !clipping.equals(_clippingOldRect)) {
        view->setScissorInPoints(clipping.origin.x, clipping.origin.y, clipping.size.width, clipping.size.height);
    }
}

void Layout::onAfterVisitScissor()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    // The scissor was on before, so an enclosing area needs its rectangle back and the test stays
    // enabled. Otherwise this layout switched the test on, and switching it off is enough,
    // whatever rectangle remains set.
    if (_scissorOldState) {
        if (view && !_clippingOldRect.equals(_clippingRect)) {
            view->setScissorInPoints(_clippingOldRect.origin.x, _clippingOldRect.origin.y,
                                     _clippingOldRect.size.width, _clippingOldRect.size.height);
        }
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void Layout::setClippingEnabled(bool enabled)
{
    if (enabled == _clippingEnabled) {
        return;
    }
    _clippingEnabled = enabled;
    // True while clipping is on and of the stencil type, so it has to be worked out again whenever
    // either of the two changes.
    _stencilEnabled = enabled && _clippingType == ClippingType::STENCIL;
    _clippingRectDirty = true;
}

void Layout::setClippingType(ClippingType type)
{
    if (type == _clippingType) {
        return;
    }
    bool clipping = _clippingEnabled;
    // Clipping is switched off around the change because setClippingEnabled returns early for an
    // equal value; switching it back on is what recomputes _stencilEnabled for the new type.
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(clipping);
}

// The walk passes through layouts that do not clip and ends at the first ancestor that is not a
// Layout, so a clipping layout above such a node is not found.
Layout* Layout::findClippingParent() const
{
    for (Node* parent = _parent; parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (!layout) {
            return nullptr;
        }
        if (layout->isClippingEnabled()) {
            return layout;
        }
    }
    return nullptr;
}

const Rect& Layout::getClippingRect()
{
    if (!_clippingRectDirty) {
        return _clippingRect;
    }
    // 1. World origin and the scaled size (rotation and skew are not taken into account).
    Vec2 world = convertToWorldSpace(Vec2::ZERO);
    // Without rotation or skew, t.a and t.d are the total horizontal and vertical scales: a width
    // of 200 with t.a of 0.5 covers 100 in world units.
    AffineTransform t = getNodeToWorldAffineTransform();
    float scissorWidth = _contentSize.width * t.a;
    float scissorHeight = _contentSize.height * t.d;
    // A mirrored layout (a negative scale here or above) runs back from its origin: start from
    // its far edge, so that the area it covers is clipped and the sizes stay positive.
    if (scissorWidth < 0.0f) {
        // For an origin at 300 and a width of -100, the area starts at 200 and is 100 wide.
        world.x += scissorWidth;
        scissorWidth = -scissorWidth;
    }
    if (scissorHeight < 0.0f) {
        world.y += scissorHeight;
        scissorHeight = -scissorHeight;
    }
    float x = world.x - scissorWidth * _anchorPoint.x;
    float y = world.y - scissorHeight * _anchorPoint.y;
    float width = scissorWidth;
    float height = scissorHeight;
    // 2-4. Cut to the nearest clipping layout above, when there is one now (a parent found on
    // an earlier pass may since have been removed, so it is never reused).
    _clippingParent = findClippingParent();
    if (_clippingParent) {
        // This call recurses, so the outer rectangle has already been cut to its own clipping
        // parent and the result respects the whole chain.
        Rect outer = _clippingParent->getClippingRect();
        float leftOffset = world.x - outer.origin.x;
        if (leftOffset < 0.0f) {
            // Example with anchor zero: the outer area spans 100 to 300 and this layout starts at
            // 80 with width 100. The offset is -20, so x becomes 100 and the width 80.
            x = outer.origin.x;
            width += leftOffset;
        }
        float rightOffset = (world.x + scissorWidth) - (outer.origin.x + outer.size.width);
        if (rightOffset > 0.0f) {
            // With the same outer area, a layout from 250 to 350 overshoots by 50 and keeps a
            // width of 50.
            width -= rightOffset;
        }
        float topOffset = (world.y + scissorHeight) - (outer.origin.y + outer.size.height);
        if (topOffset > 0.0f) {
            height -= topOffset;
        }
        float bottomOffset = world.y - outer.origin.y;
        if (bottomOffset < 0.0f) {
            y = outer.origin.y;
            height += bottomOffset;
        }
        // A layout wholly outside ends up with a negative size: from 400 to 500 against an outer
        // edge at 300 gives 100 - 200 = -100. Zero makes that an empty area.
        width = std::max(width, 0.0f);
        height = std::max(height, 0.0f);
    }
    _clippingRect = Rect(x, y, width, height);
    // 5. Cached until the transform, the size or the scene membership changes.
    _clippingRectDirty = false;
    return _clippingRect;
}

// ---- background colour -----------------------------------------------------------------------

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    if (type == _colorType) {
        return;
    }
    // At most one of the two colour layers exists at a time. The old one is removed and its
    // pointer cleared, because the setters and resizeBackGroundLayers use these pointers to tell
    // which layer is there.
    if (_colorRender) {
        removeProtectedChild(_colorRender);
        _colorRender = nullptr;
    }
    if (_gradientRender) {
        removeProtectedChild(_gradientRender);
        _gradientRender = nullptr;
    }
    _colorType = type;
    if (type == BackGroundColorType::SOLID) {
        _colorRender = LayerColor::create();
        // The new layer starts from the stored size, opacity and colours, so values set while no
        // layer existed take effect now.
        _colorRender->setContentSize(_contentSize);
        _colorRender->setOpacity(_cOpacity);
        _colorRender->setColor(_cColor);
        addProtectedChild(_colorRender, kBackGroundColorZOrder, kBackGroundTag);
    } else if (type == BackGroundColorType::GRADIENT) {
        _gradientRender = LayerGradient::create();
        _gradientRender->setContentSize(_contentSize);
        _gradientRender->setOpacity(_cOpacity);
        _gradientRender->setStartColor(_gStartColor);
        _gradientRender->setEndColor(_gEndColor);
        _gradientRender->setVector(_alongVector);
        addProtectedChild(_gradientRender, kBackGroundColorZOrder, kBackGroundTag);
    }
}

// Null when the type is neither SOLID nor GRADIENT, so callers have to test the result.
Node* Layout::getBackGroundColorLayer() const
{
    if (_colorRender) {
        return _colorRender;
    }
    return _gradientRender;
}

void Layout::setBackGroundColor(const Color3B& color)
{
    _cColor = color;
    if (_colorRender) {
        _colorRender->setColor(color);
    }
}

void Layout::setBackGroundColorGradient(const Color3B& start, const Color3B& end)
{
    _gStartColor = start;
    _gEndColor = end;
    if (_gradientRender) {
        _gradientRender->setStartColor(start);
        _gradientRender->setEndColor(end);
    }
}

void Layout::setBackGroundColorOpacity(std::uint8_t opacity)
{
    _cOpacity = opacity;
    if (Node* layer = getBackGroundColorLayer()) {
        layer->setOpacity(opacity);
    }
}

void Layout::setBackGroundColorVector(const Vec2& vector)
{
    _alongVector = vector;
    if (_gradientRender) {
        _gradientRender->setVector(vector);
    }
}

void Layout::resizeBackGroundLayers()
{
    if (_colorRender) {
        _colorRender->setContentSize(_contentSize);
    }
    if (_gradientRender) {
        _gradientRender->setContentSize(_contentSize);
    }
}

// ---- background image ------------------------------------------------------------------------

void Layout::addBackGroundImage()
{
    // Makes the call repeatable: a second image is loaded into the existing sprite instead of
    // adding another one.
    if (_backGroundImage) {
        return;
    }
    _backGroundImage = Scale9Sprite::create();
    _backGroundImage->setScale9Enabled(false);
    addProtectedChild(_backGroundImage, kBackGroundImageZOrder, kBackGroundTag);
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

// Needs the sprite to exist, so both callers run addBackGroundImage first. Without a file name the
// sprite and the recorded texture size stay as they are.
void Layout::loadBackGroundImage()
{
    if (_backGroundImageFileName.empty()) {
        return;
    }
    if (_backGroundImageTexType == TextureResType::PLIST) {
        _backGroundImage->initWithSpriteFrameName(_backGroundImageFileName, Rect());
    } else {
        _backGroundImage->initWithFile(_backGroundImageFileName, Rect(), Rect());
    }
    // The image's own size, before nine-slice stretches the node over the layout.
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
}

void Layout::fitBackGroundImage()
{
    if (!_backGroundImage) {
        return;
    }
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
    // A plain image keeps its own size and is just centred: in a 400 by 300 layout it sits at
    // (200, 150). Nine-slice also stretches it over the whole layout.
    if (_backGroundScale9Enabled) {
        _backGroundImage->setPreferredSize(_contentSize);
    }
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type)
{
    // An empty name leaves the current background image in place; it does not remove it.
    if (file.empty()) {
        return;
    }
    addBackGroundImage();
    _backGroundImage->setScale9Enabled(_backGroundScale9Enabled);
    _backGroundImageFileName = file;
    _backGroundImageTexType = type;
    loadBackGroundImage();
    if (_backGroundScale9Enabled) {
        // Loading passes empty insets to the sprite, so the stored ones are applied again
        // afterwards.
        _backGroundImage->setCapInsets(_backGroundImageCapInsets);
    }
    fitBackGroundImage();
    // Tint and opacity may have been set before the sprite existed, when the setters could do no
    // more than remember them.
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (_backGroundScale9Enabled == enabled) {
        return;
    }
    _backGroundScale9Enabled = enabled;
    // The sprite is created even when no image was chosen yet; with an empty file name the load
    // returns at once and leaves it blank.
    if (!_backGroundImage) {
        addBackGroundImage();
        loadBackGroundImage();
    }
    _backGroundImage->setScale9Enabled(enabled);
    fitBackGroundImage();
    // Insets given while nine-slice was off were stored without reaching the sprite; going through
    // the setter now passes them on.
    setBackGroundImageCapInsets(_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const Rect& insets)
{
    _backGroundImageCapInsets = insets;
    if (_backGroundImage && _backGroundScale9Enabled) {
        _backGroundImage->setCapInsets(insets);
    }
}

void Layout::setBackGroundImageColor(const Color3B& color)
{
    _backGroundImageColor = color;
    if (_backGroundImage) {
        _backGroundImage->setColor(color);
    }
}

void Layout::setBackGroundImageOpacity(std::uint8_t opacity)
{
    _backGroundImageOpacity = opacity;
    if (_backGroundImage) {
        _backGroundImage->setOpacity(opacity);
    }
}

void Layout::copySpecialProperties(Widget* model)
{
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) {
        return;
    }
    setBackGroundImageScale9Enabled(layout->_backGroundScale9Enabled);
    setBackGroundImage(layout->_backGroundImageFileName, layout->_backGroundImageTexType);
    // Comes after the image, because setBackGroundImage applies this layout's earlier insets and
    // the model's have to replace them.
    setBackGroundImageCapInsets(layout->_backGroundImageCapInsets);
    // Creates the layer first, with this layout's own stored colours; the setters that follow then
    // bring it to the model's values.
    setBackGroundColorType(layout->_colorType);
    setBackGroundColor(layout->_cColor);
    setBackGroundColorGradient(layout->_gStartColor, layout->_gEndColor);
    setBackGroundColorOpacity(layout->_cOpacity);
    setBackGroundColorVector(layout->_alongVector);
    setLayoutType(layout->_layoutType);
    setClippingEnabled(layout->_clippingEnabled);
    // May follow the enabled flag, because changing the type switches clipping off and on again
    // and so keeps the state just copied.
    setClippingType(layout->_clippingType);
    _loopFocus = layout->_loopFocus;
    _passFocusToChild = layout->_passFocusToChild;
    _isInterceptTouch = layout->_isInterceptTouch;
}

}  // namespace engine::ui
