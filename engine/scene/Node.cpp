/*
 * Implements the element of the scene tree: it holds its children, places itself in its parent's
 * space, uses the director's services and is visited recursively to be drawn. Geometry setters
 * only raise dirty flags; matrices are rebuilt when asked for, and a visit hands change flags down
 * so that unmoved branches reuse their last matrices. Enter, exit and cleanup also run down the
 * tree and may call user code, so those walks go over copies of the child list. `_running` decides
 * whether newly scheduled callbacks and actions start paused; `onEnter` resumes them.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "action/ActionManager.h"
#include "base/Log.h"
#include "base/ReplaceableCallback.h"
#include "event/EventDispatcher.h"
#include "event/Touch.h"
#include "math/AffineTransform.h"
#include "math/MathBase.h"
#include "math/Rect.h"
#include "math/Vec4.h"
#include "renderer/GLProgramState.h"
#include "scene/Camera.h"
#include "scene/Component.h"
#include "scene/ComponentContainer.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"

namespace engine {

namespace {
namespace node {

// Differences below `kFloatEpsilon` count as equal. The setters for position, normalized position,
// anchor and content size use these overloads, while the scalar setters compare exactly.
bool fuzzyEqual(float a, float b) { return std::fabs(a - b) < kFloatEpsilon; }

bool fuzzyEqual(const Vec2& a, const Vec2& b)
{
    return fuzzyEqual(a.x, b.x) && fuzzyEqual(a.y, b.y);
}

bool fuzzyEqual(const Size& a, const Size& b)
{
    return fuzzyEqual(a.width, b.width) && fuzzyEqual(a.height, b.height);
}

// Siblings are visited one after another; the one this many places ahead has its hot fields
// fetched meanwhile, so that large scenes do not wait on memory for every node.
constexpr std::size_t kVisitLookAhead = 2;
// Step of the prefetch loop in bytes. On hardware with longer lines some hints are repeated, with
// shorter ones some lines go without a hint; results do not change either way.
constexpr std::ptrdiff_t kCacheLine = 64;

std::uint8_t scaleChannel(std::uint8_t real, std::uint8_t parent)
{
    // The product is divided in floating point and cut, not rounded: 200 under a parent value of
    // 128 gives 100.39, so 100. A parent value of 255 returns `real` unchanged, which is why the
    // cascade code passes 255 for "no influence".
    return static_cast<std::uint8_t>(real * static_cast<double>(parent) / 255.0);
}

// product = a × b, written straight into `product` (which is neither operand); the same sums in
// the same order as Mat4's product, in a form the compiler turns into vector instructions.
void multiplyInto(const Mat4& a, const Mat4& b, Mat4& product)
{
    // Column c of the product = the columns of a weighted by column c of b.
    const float* x = a.m;
    const float* y = b.m;
#if defined(__SSE__)
    // The unaligned load and store forms are needed because nothing here guarantees that a matrix
    // starts on a 16-byte boundary. Each register holds one column, since the matrices are stored
    // column by column.
    const __m128 a0 = _mm_loadu_ps(x), a1 = _mm_loadu_ps(x + 4);
    const __m128 a2 = _mm_loadu_ps(x + 8), a3 = _mm_loadu_ps(x + 12);
    for (int column = 0; column < 4; ++column) {
        const float* w = y + 4 * column;
        __m128 sum = _mm_mul_ps(a0, _mm_set1_ps(w[0]));
        sum = _mm_add_ps(sum, _mm_mul_ps(a1, _mm_set1_ps(w[1])));
        sum = _mm_add_ps(sum, _mm_mul_ps(a2, _mm_set1_ps(w[2])));
        sum = _mm_add_ps(sum, _mm_mul_ps(a3, _mm_set1_ps(w[3])));
        _mm_storeu_ps(product.m + 4 * column, sum);
    }
#else
    for (int column = 0; column < 4; ++column) {
        const float* w = y + 4 * column;
        for (int row = 0; row < 4; ++row) {
            product.m[4 * column + row] =
                x[row] * w[0] + x[4 + row] * w[1] + x[8 + row] * w[2] + x[12 + row] * w[3];
        }
    }
#endif
}

// The inverse of a node-to-world matrix. A node flattened in depth (a z scale of 0 here or
// above) has no inverse, yet its plane still shows whole: a depth axis across that plane is
// put in its place, so points of the plane map back to the node as they are seen.
Mat4 inverseOfNodeToWorld(const Mat4& nodeToWorld)
{
    // The second attempt below edits this same copy, so it relies on a failed `inverse()` leaving
    // the matrix as it was.
    Mat4 inverse = nodeToWorld;
    if (inverse.inverse()) return inverse;
    const float* m = nodeToWorld.m;
    Vec3 depth;
    Vec3::cross(Vec3(m[0], m[1], m[2]), Vec3(m[4], m[5], m[6]), &depth);
    depth.normalize();
    // Elements 8 to 10 are the z column, the one a z scale of 0 wipes out. For an unrotated node
    // of scale 1 the x and y columns are (1,0,0) and (0,1,0), their cross product is (0,0,1), and
    // the matrix can be inverted again.
    inverse.m[8] = depth.x;
    inverse.m[9] = depth.y;
    inverse.m[10] = depth.z;
    if (inverse.inverse()) return inverse;
    // Reached when the x and y columns span no plane, as with an x scale of 0. The caller then
    // gets the singular matrix itself, not an inverse; the determinant test in
    // `isScreenPointInRect` recognises such a matrix.
    return nodeToWorld;
}

Vec2 applyToPoint(const Mat4& m, const Vec2& point)
{
    // The w of 1 lets the translation act on the point, and z = 0 puts it in the node's plane. The
    // resulting z and w are dropped without a perspective division, so this suits node matrices,
    // not projections.
    Vec4 v(point.x, point.y, 0.0f, 1.0f);
    m.transformVector(&v);
    return Vec2(v.x, v.y);
}

}  // namespace node
}  // namespace

// One counter shared by all nodes. Numbers from it are compared only between siblings, so the gaps
// left by other parents' children do no harm.
int Node::s_globalOrderOfArrival = 1;

// ---- Creation and destruction -----------------------------------------------------------------

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node()
{
    _director = Director::getInstance();
    // Each node holds its own references to the services, so they outlive a reset of the director
    // for as long as a node still needs them to unregister itself in its destructor.
    assignRetained(_scheduler, _director->getScheduler());
    assignRetained(_actionManager, _director->getActionManager());
    assignRetained(_eventDispatcher, _director->getEventDispatcher());
}

Node::~Node()
{
    safeRelease(_userObject);
    safeRelease(_glProgramState);
    // A child that someone else retains outlives this node, and must not be left pointing at a
    // destroyed parent.
    for (Node* child : _children) child->_parent = nullptr;

    removeAllComponents();
    delete _componentContainer;
    _componentContainer = nullptr;

    // The services know this node by its address, so actions, scheduled callbacks and listeners
    // have to be taken out before the references to those services are given up.
    stopAllActions();
    unscheduleAllCallbacks();
    safeRelease(_actionManager);
    safeRelease(_scheduler);

    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    safeRelease(_eventDispatcher);
}

bool Node::init() { return true; }

std::string Node::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof text, "<Node | Tag = %d", _tag);
    return text;
}

// ---- Z-order ----------------------------------------------------------------------------------

void Node::setLocalZOrder(int localZOrder)
{
    if (_localZOrder == localZOrder) return;
    // The parent is asked first: a parent that skips a child whose z-order is unchanged (a
    // sprite batch) must still see the old one.
    if (_parent) _parent->reorderChild(this, localZOrder);
    // `reorderChild` has usually stored the value already; this line covers a node without a
    // parent and a parent that skipped the change.
    _localZOrder = localZOrder;
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
}

void Node::setGlobalZOrder(float globalZOrder)
{
    if (_globalZOrder == globalZOrder) return;
    _globalZOrder = globalZOrder;
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
}

int Node::takeNextOrderOfArrival()
{
    // Taken on each add and each reorder, so the node that was added or moved last ranks behind
    // its siblings of the same z-order.
    _orderOfArrival = s_globalOrderOfArrival++;
    return _orderOfArrival;
}

// ---- Geometry setters -------------------------------------------------------------------------

void Node::markTransformDirty()
{
    // The three flags have different readers: `processParentFlags` clears the first once the
    // change has been passed down in a visit, `getNodeToParentTransform` clears the second when it
    // rebuilds the matrix, and `getParentToNodeTransform` clears the third when it rebuilds the
    // inverse. A getter called between two visits therefore does not hide the change from the next
    // visit.
    _transformUpdated = true;
    _transformDirty = true;
    _inverseDirty = true;
}

void Node::setScaleX(float scaleX)
{
    if (_scaleX == scaleX) return;
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY)
{
    if (_scaleY == scaleY) return;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleZ(float scaleZ)
{
    if (_scaleZ == scaleZ) return;
    _scaleZ = scaleZ;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) return;
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setPosition(const Vec2& position) { setPosition(position.x, position.y); }

void Node::setPosition(float x, float y)
{
    // The comparison is against the stored position, so a step smaller than the tolerance is
    // dropped, and a series of such steps requested from the current position never adds up to a
    // move.
    if (node::fuzzyEqual(_position, Vec2(x, y))) return;
    _position.set(x, y);
    _usingNormalizedPosition = false;
    markTransformDirty();
}

void Node::getPosition(float* x, float* y) const
{
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

void Node::setPositionX(float x) { setPosition(x, _position.y); }

void Node::setPositionY(float y) { setPosition(_position.x, y); }

void Node::setPositionZ(float positionZ)
{
    if (_positionZ == positionZ) return;
    _positionZ = positionZ;
    markTransformDirty();
}

void Node::setPosition3D(const Vec3& position)
{
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

Vec3 Node::getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }

void Node::setNormalizedPosition(const Vec2& position)
{
    if (node::fuzzyEqual(_normalizedPosition, position)) return;
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

void Node::setSkewX(float skewX)
{
    if (_skewX == skewX) return;
    _skewX = skewX;
    markTransformDirty();
}

void Node::setSkewY(float skewY)
{
    if (_skewY == skewY) return;
    _skewY = skewY;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchorPoint)
{
    if (node::fuzzyEqual(_anchorPoint, anchorPoint)) return;
    _anchorPoint = anchorPoint;
    // The anchor in points is a stored product, also renewed by `setContentSize`: an anchor of
    // (0.5, 0.5) on a 40 by 20 node gives (20, 10). Writing `_anchorPoint` or `_contentSize`
    // directly would leave it stale.
    _anchorPointInPoints.set(_contentSize.width * anchorPoint.x,
                             _contentSize.height * anchorPoint.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& contentSize)
{
    if (node::fuzzyEqual(_contentSize, contentSize)) return;
    _contentSize = contentSize;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x,
                             _contentSize.height * _anchorPoint.y);
    // The next visit turns this into `FLAGS_CONTENT_SIZE_DIRTY` for the children, which makes
    // those with a normalized position work out their place again.
    _contentSizeDirty = true;
    markTransformDirty();
}

void Node::setVisible(bool visible)
{
    if (_visible == visible) return;
    _visible = visible;
    // A hidden node returns from `visit` at once and misses the flags its parent passed down
    // meanwhile. Without this mark it would reappear with the matrix from before it was hidden.
    if (visible) markTransformDirty();
}

void Node::setRotation(float rotation)
{
    // Both angles are compared: after a rotation skew, the same angle must still rotate.
    if (_rotationZ_X == rotation && _rotationZ_Y == rotation) return;
    _rotationZ_X = _rotationZ_Y = rotation;
    updateRotationQuat();
    markTransformDirty();
}

void Node::setRotationSkewX(float rotationX)
{
    if (_rotationZ_X == rotationX) return;
    _rotationZ_X = rotationX;
    // While the two angles differ, the quaternion carries no z rotation, and `rotatedTranslation`
    // applies both angles itself. Once they are equal again the quaternion takes the rotation
    // back.
    updateRotationQuat();
    markTransformDirty();
}

void Node::setRotationSkewY(float rotationY)
{
    if (_rotationZ_Y == rotationY) return;
    _rotationZ_Y = rotationY;
    updateRotationQuat();
    markTransformDirty();
}

void Node::setRotation3D(const Vec3& rotation)
{
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z) return;
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_X = _rotationZ_Y = rotation.z;
    updateRotationQuat();
    markTransformDirty();
}

Vec3 Node::getRotation3D() const { return Vec3(_rotationX, _rotationY, _rotationZ_X); }

void Node::setRotationQuat(const Quaternion& quaternion)
{
    // The angles are derived from the quaternion afterwards, with both z angles set to the same
    // value, so a rotation skew set earlier is lost. The formulas in `updateRotation3D` assume a
    // quaternion of unit length.
    _rotationQuat = quaternion;
    updateRotation3D();
    markTransformDirty();
}

void Node::updateRotationQuat()
{
    const float halfX = _rotationX * kDegreesToRadians / 2;
    const float halfY = _rotationY * kDegreesToRadians / 2;
    // The z angle is negated, so positive degrees turn clockwise with y up. For 90 degrees and no
    // x or y rotation the half angle is -45 degrees, which gives z = -0.707 and w = 0.707. Unequal
    // angles count as 0 here, as one quaternion cannot hold them both.
    const float halfZ =
        _rotationZ_X == _rotationZ_Y ? -_rotationZ_X * kDegreesToRadians / 2 : 0.0f;
    const float cx = std::cos(halfX), sx = std::sin(halfX);
    const float cy = std::cos(halfY), sy = std::sin(halfY);
    const float cz = std::cos(halfZ), sz = std::sin(halfZ);
    _rotationQuat.x = sx * cy * cz - cx * sy * sz;
    _rotationQuat.y = cx * sy * cz + sx * cy * sz;
    _rotationQuat.z = cx * cy * sz - sx * sy * cz;
    _rotationQuat.w = cx * cy * cz + sx * sy * sz;
}

void Node::updateRotation3D()
{
    const float x = _rotationQuat.x, y = _rotationQuat.y, z = _rotationQuat.z, w = _rotationQuat.w;
    _rotationX = std::atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y)) * kRadiansToDegrees;
    // Rounding can push this slightly past 1 or -1, where `asin` would return NaN and spoil the
    // angle; hence the clamp.
    const float sinY = std::max(-1.0f, std::min(1.0f, 2 * (w * y - z * x)));
    _rotationY = std::asin(sinY) * kRadiansToDegrees;
    // The minus sign undoes the one in `updateRotationQuat`: z = -0.707 and w = 0.707 give
    // atan2(-1, 0), which is -90 degrees, and so 90 again.
    _rotationZ_X = _rotationZ_Y =
        -std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z)) * kRadiansToDegrees;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setAdditionalTransform(const Mat4* additionalTransform)
{
    // The matrix is copied, so the caller's may go away after the call. Null turns the extra step
    // off and leaves the old copy unused.
    _useAdditionalTransform = additionalTransform != nullptr;
    if (additionalTransform) _additionalTransform = *additionalTransform;
    markTransformDirty();
}

void Node::setNodeToParentTransform(const Mat4& transform)
{
    // The given matrix stands until a geometry setter marks the transform dirty; then it is
    // rebuilt from position, rotation, scale and skew, none of which are changed here.
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
}

// ---- Children ---------------------------------------------------------------------------------

void Node::addChild(Node* child)
{
    // A null child is passed on with default values, so that the check and the log message stay in
    // `addChildHelper` alone.
    addChild(child, child ? child->getLocalZOrder() : 0, child ? child->_name : "");
}

void Node::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child ? child->_name : "");
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    addChildHelper(child, localZOrder, tag, std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    // The tag is only a filler here: with `setTag` false the helper sets the name and leaves the
    // child's tag as it is. The overload taking a tag does the reverse and keeps the name.
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name,
                          bool setTag)
{
    if (!child || child == this) {
        log("Node::addChild: a node cannot be its own child, nor can a null child be added");
        return;
    }
    // A node has one `_parent` pointer, so it cannot stand in two lists. Moving a node therefore
    // takes a removal first; a refused child stays where it was.
    if (child->_parent) {
        log("Node::addChild: child already has a parent; remove it first");
        return;
    }
    if (_children.empty()) _children.reserve(4);

    _transformUpdated = true;
    // The child is appended whatever its z-order; the flag makes the next `sortAllChildren` move
    // it to its place.
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_localZOrder = localZOrder;

    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    // The parent has to be set before `welcomeChild`, because `onEnter` compares `_parent` before
    // and after its callback to notice a removal.
    child->setParent(this);
    child->takeNextOrderOfArrival();

    welcomeChild(child);
}

void Node::welcomeChild(Node* child)
{
    if (_running) {
        child->onEnter();
        // The enter callback may have removed the child or moved it to another parent, so the
        // parent is checked again. While this node's own transition is still going on, the call is
        // left to its `onEnterTransitionDidFinish`, which reaches the new child too.
        if (_isTransitionFinished && child->_parent == this) child->onEnterTransitionDidFinish();
    }
    // Only the newcomer's branch takes on this node's colour and opacity: the rest of the tree
    // already shows them, and walking it again made each addition cost the whole subtree.
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
}

Node* Node::getChildByTag(int tag) const
{
    // Looks at direct children only and returns the first match in list order. When several share
    // a tag, a later sort can change which one that is.
    for (Node* child : _children) {
        if (child && child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    // Comparing the hashes first avoids most string comparisons; the names are still compared,
    // since different names can share a hash. This relies on names being set through `setName`,
    // which keeps the hash in step.
    const std::size_t hash = std::hash<std::string>()(name);
    for (Node* child : _children) {
        if (child->_hashOfName == hash && child->_name == name) return child;
    }
    return nullptr;
}

void Node::setParent(Node* parent)
{
    _parent = parent;
    markTransformDirty();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    // A child whose exit callbacks ask for its removal is already on its way out.
    if (!child || _children.empty() || child->_beingReleased) return;
    const std::ptrdiff_t index = _children.getIndex(child);
    // A negative index means the node is not a child of this one, and the call does nothing.
    if (index >= 0) detachChild(child, static_cast<std::size_t>(index), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    // Removes one child at most, the first that matches, even when others have the same tag.
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::releaseChild(Node* child, bool doCleanup)
{
    // Marks the child for the time its callbacks run, so that a `removeChild` for it from inside
    // them returns at once instead of exiting it a second time.
    child->_beingReleased = true;
    // Exit calls mirror the enter calls: children are entered only under a running parent, so they
    // are exited only under one.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    // The parent is cleared after exit and cleanup, so that those callbacks can still reach it
    // through the child.
    child->setParent(nullptr);
    child->_beingReleased = false;
}

void Node::detachChild(Node* child, std::size_t index, bool doCleanup)
{
    // This must come before the erase: the list's reference may be the last one, and then erasing
    // destroys the child.
    releaseChild(child, doCleanup);
    // The exit callbacks may have moved the child; erase it where it is now.
    if (_children.at(index) == child)
        _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
    else
        _children.eraseObject(child);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    const Vector<Node*> children = _children;  // keeps them alive while callbacks run
    for (Node* child : children) {
        // An earlier child's exit callbacks may have taken this one away already.
        if (child->_parent == this) releaseChild(child, cleanup);
    }
    // Only the released children go: one that the exit callbacks added meanwhile stays.
    const auto released = std::stable_partition(_children.begin(), _children.end(),
                                                [this](Node* child) { return child->_parent == this; });
    // Erasing drops the list's references only; the copy in `children` holds the nodes until the
    // function returns, so the last release comes after the list is consistent again.
    _children.erase(released, _children.end());
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child) return;
    _reorderChildDirty = true;
    // A fresh arrival number puts the child behind siblings of equal z-order, even if
    // `localZOrder` is the value it already had.
    child->takeNextOrderOfArrival();
    child->_localZOrder = localZOrder;
}

bool Node::nodeComparisonLess(const Node* a, const Node* b)
{
    // The arrival number breaks ties. Siblings have different numbers, so the order is fully
    // determined and the unstable `std::sort` still gives the same result each time.
    const int za = a->getLocalZOrder();
    const int zb = b->getLocalZOrder();
    return za < zb || (za == zb && a->_orderOfArrival < b->_orderOfArrival);
}

void Node::sortAllChildren()
{
    // Visits call this every time; the flag keeps an unchanged list from being sorted in every
    // frame.
    if (!_reorderChildDirty) return;
    std::sort(_children.begin(), _children.end(), nodeComparisonLess);
    _reorderChildDirty = false;
}

// ---- Naming and enumeration -------------------------------------------------------------------

void Node::setName(const std::string& name)
{
    _name = name;
    // Must be set together with `_name`, as `getChildByName` rejects a child on the hash alone.
    _hashOfName = std::hash<std::string>()(name);
}

void Node::enumerateChildren(const std::string& pattern,
                             const std::function<bool(Node*)>& callback) const
{
    if (pattern.empty() || !callback) return;

    std::string expression = pattern;
    bool recursive = false;
    if (expression.size() > 2 && expression.compare(0, 2, "//") == 0) {
        recursive = true;
        expression.erase(0, 2);
    }
    if (expression.size() > 3 && expression.compare(expression.size() - 3, 3, "/..") == 0) {
        expression.erase(expression.size() - 3);
        // A trailing "/.." becomes a leading level that matches a child with an alphanumeric name.
        // "//a/.." loses its "//" and turns into a recursive search for "[[:alnum:]]+/a", which
        // finds nodes matching `a` one level below such a child.
        expression = "[[:alnum:]]+/" + expression;
    }

    // Levels are compiled only when the search reaches them, so a mistake in a later level throws
    // only after the earlier levels have matched, possibly after some callbacks have run.
    try {
        if (recursive)
            doEnumerateRecursive(this, expression, callback);
        else
            doEnumerate(expression, callback);
    } catch (const std::regex_error& error) {
        log("Node::enumerateChildren: invalid pattern '%s': %s", pattern.c_str(), error.what());
    }
}

bool Node::doEnumerateRecursive(const Node* node, const std::string& pattern,
                                const std::function<bool(Node*)>& callback) const
{
    // True means that the callback asked to stop, and it is passed up through each level to end
    // the whole search. The pattern is compiled again for each node searched, so a recursive
    // search over a large tree is costly.
    if (node->doEnumerate(pattern, callback)) return true;
    // Through getChildren, as getChildByName: a node that keeps its children elsewhere (a
    // scroll view's container) is searched where its lookups look.
    const Vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        if (doEnumerateRecursive(child, pattern, callback)) return true;
    }
    return false;
}

bool Node::doEnumerate(std::string pattern, const std::function<bool(Node*)>& callback) const
{
    std::string rest;
    const std::size_t slash = pattern.find('/');
    const bool lastLevel = slash == std::string::npos;
    if (!lastLevel) {
        // Splits off the first level: "a/b/c" is matched here as `a`, and "b/c" goes on to the
        // matching children.
        rest = pattern.substr(slash + 1);
        pattern.erase(slash);
    }
    const std::regex expression(pattern, std::regex::ECMAScript);

    const Vector<Node*> children = getChildren();  // the callback may change the tree
    for (Node* child : children) {
        // The expression has to match the whole name: "enemy" does not find "enemy1", but
        // "enemy[0-9]+" does.
        if (!std::regex_match(child->_name, expression)) continue;
        if (lastLevel ? callback(child) : child->doEnumerate(rest, callback)) return true;
    }
    return false;
}

// ---- User data and program state --------------------------------------------------------------

void Node::setUserObject(Ref* userObject) { assignRetained(_userObject, userObject); }

void Node::setGLProgramState(GLProgramState* state)
{
    // Besides saving work, this return protects the release below: with the same state given
    // again, it could drop the last reference before the new one is taken.
    if (state == _glProgramState) return;
    safeRelease(_glProgramState);
    _glProgramState = state;
    if (_glProgramState) {
        _glProgramState->retain();
        _glProgramState->setNodeBinding(this);
    }
}

void Node::setGLProgram(GLProgram* program)
{
    if (_glProgramState && _glProgramState->getGLProgram() == program) return;
    safeRelease(_glProgramState);
    // The state is retained below, balancing the release in the destructor and in later changes.
    _glProgramState = GLProgramState::getOrCreateWithGLProgram(program);
    if (_glProgramState) {
        _glProgramState->retain();
        _glProgramState->setNodeBinding(this);
    }
}

GLProgram* Node::getGLProgram() const
{
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

// ---- Life cycle -------------------------------------------------------------------------------

void Node::onEnter()
{
    // Remembered before the callback, which may remove this node. A node entered without a parent,
    // such as a root, skips the test that follows.
    Node* const parent = _parent;
    callReplaceable(_onEnterCallback);
    // Taken away by its own enter callback: that removal has exited it already.
    if (parent && _parent != parent) return;
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->onEnter();
    // Cleared before the children enter; until `onEnterTransitionDidFinish` sets it again, a child
    // added to this node does not get that call on its own.
    _isTransitionFinished = false;
    const Vector<Node*> children = _children;
    for (Node* child : children) {
        // An earlier child's enter may have taken this one away.
        if (child->_parent == this) child->onEnter();
    }
    // A child added meanwhile (by an earlier child's enter) found this node not running yet,
    // so nothing entered it: it enters now.
    if (!std::equal(_children.begin(), _children.end(), children.begin(), children.end())) {
        const Vector<Node*> joined = _children;
        for (Node* child : joined) {
            if (child->_parent == this && !child->_running &&
                std::find(children.begin(), children.end(), child) == children.end()) {
                // Children found in the first copy are skipped, as the loop above has dealt with
                // them, and so are those already running.
                child->onEnter();
            }
        }
    }
    // Callbacks and actions started while `_running` was false were registered as paused,
    // including those from the enter callback above. This sets them going.
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish()
{
    callReplaceable(_onEnterTransitionDidFinishCallback);
    _isTransitionFinished = true;
    // A callback may add or remove children, which would upset a loop over the list itself; the
    // copy also keeps each child alive until its turn.
    const Vector<Node*> children = _children;
    for (Node* child : children) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    callReplaceable(_onExitTransitionDidStartCallback);
    const Vector<Node*> children = _children;
    for (Node* child : children) child->onExitTransitionDidStart();
}

void Node::onExit()
{
    callReplaceable(_onExitCallback);
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->onExit();
    // Only pauses: actions, callbacks and listeners stay registered, so a node removed without
    // cleanup carries on after it enters a running tree again.
    pause();
    // Cleared before the children exit. If a child's callback removes a sibling, `releaseChild`
    // then sends it no exit calls, and the loop below, which works on a copy, still exits it once.
    _running = false;
    const Vector<Node*> children = _children;
    for (Node* child : children) child->onExit();
}

void Node::cleanup()
{
    // Ends actions and scheduled callbacks for the whole branch. Event listeners are not touched
    // here; they go in the destructor or when the dispatcher is replaced.
    stopAllActions();
    unscheduleAllCallbacks();
    const Vector<Node*> children = _children;
    for (Node* child : children) child->cleanup();
}

// ---- Services ---------------------------------------------------------------------------------

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == _eventDispatcher) return;
    // Listeners are registered with the old dispatcher under this node; they are dropped, not
    // moved to the new one. Changing the action manager or the scheduler likewise stops what was
    // running there.
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    assignRetained(_eventDispatcher, dispatcher);
}

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == _actionManager) return;
    stopAllActions();
    assignRetained(_actionManager, actionManager);
}

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == _scheduler) return;
    unscheduleAllCallbacks();
    assignRetained(_scheduler, scheduler);
}

void Node::pause()
{
    // Affects this node alone. Children have their own entries in the services and are paused
    // through their own `onExit`.
    if (_scheduler) _scheduler->pauseTarget(this);
    if (_actionManager) _actionManager->pauseTarget(this);
    if (_eventDispatcher) _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume()
{
    if (_scheduler) _scheduler->resumeTarget(this);
    if (_actionManager) _actionManager->resumeTarget(this);
    if (_eventDispatcher) _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::update(float delta)
{
    // Components are driven from here, so a subclass that overrides `update` has to call this one
    // for them to keep running.
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->visit(delta);
}

void Node::updateTransform()
{
    for (Node* child : _children) child->updateTransform();
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority)
{
    // The last argument starts the update paused while the node is not running; `resume` in
    // `onEnter` releases it. The selector schedules and `runAction` follow the same rule.
    if (_scheduler) _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    if (_scheduler) _scheduler->unscheduleUpdate(this);
}

void Node::schedule(void (Ref::*selector)(float), float interval, std::uint32_t repeat, float delay)
{
    if (_scheduler && selector)
        _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::schedule(void (Ref::*selector)(float), float interval)
{
    schedule(selector, interval, kRepeatForever, 0.0f);
}

void Node::unschedule(void (Ref::*selector)(float))
{
    if (_scheduler && selector) _scheduler->unschedule(selector, this);
}

void Node::unscheduleAllCallbacks()
{
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
}

// ---- Actions ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action)
{
    // The action is returned even when nothing could run it, so a non-null result does not show
    // that it has started.
    if (!action || !_actionManager) return action;
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    if (_actionManager && action) _actionManager->removeAction(action);
}

Action* Node::getActionByTag(int tag)
{
    return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr;
}

// ---- Transforms -------------------------------------------------------------------------------

Mat4 Node::rotatedTranslation(float x, float y, float z, const Vec2& anchor) const
{
    // 5-6. Rotation, with the two rotation-skew angles applied apart when they differ.
    Mat4 rotation;
    Mat4::createRotation(_rotationQuat, &rotation);
    // The quaternion holds only the x and y rotation in this case, so the z part is applied here
    // by mixing the first two rows. With equal angles the mixing would be a plain rotation; with
    // different ones the two axes turn by different amounts.
    if (_rotationZ_X != _rotationZ_Y) {
        const float rx = -_rotationZ_X * kDegreesToRadians;
        const float ry = -_rotationZ_Y * kDegreesToRadians;
        const float cx = std::cos(rx), sx = std::sin(rx);
        const float cy = std::cos(ry), sy = std::sin(ry);
        for (int column = 0; column < 3; ++column) {
            float& first = rotation.m[column * 4];
            float& second = rotation.m[column * 4 + 1];
            // Both old values are needed for both results, so they are saved before the first is
            // overwritten.
            const float f = first, s = second;
            first = cy * f - sx * s;
            second = sy * f + cx * s;
        }
    }
    // 7-8. Translate to the position, pivoting on the scaled anchor.
    Mat4 translation;
    Mat4::createTranslation(x + anchor.x, y + anchor.y, z, &translation);
    Mat4 pivot;
    Mat4::createTranslation(-anchor.x, -anchor.y, 0, &pivot);
    // Read from right to left: move the scaled anchor to the origin, rotate, then move it to its
    // place. The caller has already taken the scaled anchor off x and y when there is no skew, and
    // adding it here brings the pivot back to the position.
    return translation * rotation * pivot;
}

const Mat4& Node::getNodeToParentTransform() const
{
    // The cached matrix is returned by reference, so its contents change when the node is moved
    // and this is called again.
    if (!_transformDirty) return _transform;

    // 1. Position, moved to the anchor when the anchor is ignored for positioning.
    float x = _position.x;
    float y = _position.y;
    const float z = _positionZ;
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // 2-4. Scaled anchor; without skew the translation already accounts for it.
    const bool needsSkew = _skewX != 0 || _skewY != 0;
    const Vec2 anchor(_anchorPointInPoints.x * _scaleX, _anchorPointInPoints.y * _scaleY);
    if (!needsSkew && !_anchorPointInPoints.isZero()) {
        // Example: position (100, 50), anchor (20, 10) in points and scale 2 give a scaled anchor
        // of (40, 20) and a translation of (60, 30). The anchor then lands on 60 + 2 × 20 = 100
        // and 30 + 2 × 10 = 50, the position.
        x -= anchor.x;
        y -= anchor.y;
    }
    // Without rotation, steps 5 to 8 come down to a translation to the position.
    const bool rotated = _rotationZ_X != _rotationZ_Y || _rotationQuat.x != 0.0f ||
                         _rotationQuat.y != 0.0f || _rotationQuat.z != 0.0f || _rotationQuat.w != 1.0f;
    if (!rotated && !needsSkew && !_useAdditionalTransform) {
        // The common 2D case: step 9 scales the diagonal of a translation.
        _transform = Mat4(_scaleX, 0, 0, x, 0, _scaleY, 0, y, 0, 0, _scaleZ, z, 0, 0, 0, 1);
        // Elements are given row by row here but stored by column, so x, y and z end up in `m[12]`
        // to `m[14]`, as in the general branch below.
        _transformDirty = false;
        return _transform;
    }
    Mat4 result;
    if (rotated) {
        result = rotatedTranslation(x, y, z, anchor);
    } else {
        result.m[12] = x;
        result.m[13] = y;
        result.m[14] = z;
    }
    // 9. Scale the columns.
    if (_scaleX != 1)
        for (int i = 0; i < 3; ++i) result.m[i] *= _scaleX;
    if (_scaleY != 1)
        for (int i = 4; i < 7; ++i) result.m[i] *= _scaleY;
    if (_scaleZ != 1)
        for (int i = 8; i < 11; ++i) result.m[i] *= _scaleZ;
    // 10. Skew, then move the (unscaled) anchor to the origin.
    if (needsSkew) {
        Mat4 skew;
        // Tangents off the diagonal shift one axis by the other: a skew x of 45 degrees makes
        // `m[4]` 1, so a point (0, 10) moves to (10, 10).
        skew.m[1] = std::tan(_skewY * kDegreesToRadians);
        skew.m[4] = std::tan(_skewX * kDegreesToRadians);
        result = result * skew;
        if (!_anchorPointInPoints.isZero()) {
            // Equals multiplying from the right by a translation of minus the anchor. It uses the
            // columns after scale and skew, so the unscaled anchor is the right amount.
            result.m[12] +=
                result.m[0] * -_anchorPointInPoints.x + result.m[4] * -_anchorPointInPoints.y;
            result.m[13] +=
                result.m[1] * -_anchorPointInPoints.x + result.m[5] * -_anchorPointInPoints.y;
        }
    }
    // 11. Additional transform.
    if (_useAdditionalTransform) result = result * _additionalTransform;
    // 12.
    _transform = result;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    AffineTransform affine;
    GLToCGAffine(getNodeToParentTransform().m, &affine);
    return affine;
}

Mat4 Node::getNodeToParentTransform(Node* ancestor) const
{
    // Parents are multiplied on from the left, nearest first, so a point passes through this
    // node's matrix before theirs. The ancestor's own matrix is left out. With null, or a node
    // that is not above this one, the walk goes on to the root and gives the world transform.
    Mat4 result = getNodeToParentTransform();
    for (const Node* parent = _parent; parent && parent != ancestor; parent = parent->_parent)
        result = parent->getNodeToParentTransform() * result;
    return result;
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const
{
    AffineTransform result = getNodeToParentAffineTransform();
    for (const Node* parent = _parent; parent && parent != ancestor; parent = parent->_parent)
        result = AffineTransformConcat(result, parent->getNodeToParentAffineTransform());
    return result;
}

AffineTransform Node::nodeToParentTransform() const { return getNodeToParentAffineTransform(); }

const Mat4& Node::getParentToNodeTransform() const
{
    // Kept apart from the forward matrix's flag, so the inversion is paid for only by callers that
    // ask for it.
    if (_inverseDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    AffineTransform affine;
    GLToCGAffine(getParentToNodeTransform().m, &affine);
    return affine;
}

AffineTransform Node::parentToNodeTransform() const { return getParentToNodeAffineTransform(); }

Mat4 Node::getNodeToWorldTransform() const { return getNodeToParentTransform(nullptr); }

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    return getNodeToParentAffineTransform(nullptr);
}

AffineTransform Node::nodeToWorldTransform() const { return getNodeToWorldAffineTransform(); }

Mat4 Node::getWorldToNodeTransform() const
{
    // Not cached: each call walks up to the root and inverts, so converting many points is cheaper
    // with one matrix kept by the caller.
    return node::inverseOfNodeToWorld(getNodeToWorldTransform());
}

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

AffineTransform Node::worldToNodeTransform() const { return getWorldToNodeAffineTransform(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return node::applyToPoint(getWorldToNodeTransform(), worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return node::applyToPoint(getNodeToWorldTransform(), nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // Moves the origin from the node's corner to its anchor: with an anchor of (20, 10) in points,
    // node point (25, 10) becomes (5, 0). `convertToWorldSpaceAR` adds the same offset before it
    // converts.
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const
{
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const
{
    return convertToNodeSpaceAR(touch->getLocation());
}

Rect Node::getBoundingBox() const
{
    // The box covers the node's own content size in its parent's coordinates; children that reach
    // beyond it are not counted.
    const Rect content(0, 0, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(content, getNodeToParentAffineTransform());
}

Rect Node::boundingBox() const { return getBoundingBox(); }

// ---- Visiting ---------------------------------------------------------------------------------

Mat4 Node::transform(const Mat4& parentTransform)
{
    return parentTransform * getNodeToParentTransform();
}

std::uint32_t Node::processParentFlags(const Mat4& parentTransform, std::uint32_t parentFlags)
{
    const bool parentSizeChanged = (parentFlags & FLAGS_CONTENT_SIZE_DIRTY) != 0;
    // The position follows the parent's size, so it is worked out here, when that size or the
    // fraction has changed: (0.5, 0.25) in a 200 by 100 parent gives (100, 25). It must precede
    // the flag test below, which picks up the transform it has just marked dirty.
    if (_usingNormalizedPosition && _parent && (parentSizeChanged || _normalizedPositionDirty)) {
        const Size& parentSize = _parent->getContentSize();
        _position.set(_normalizedPosition.x * parentSize.width,
                      _normalizedPosition.y * parentSize.height);
        markTransformDirty();
        _normalizedPositionDirty = false;
    }

    std::uint32_t flags = parentFlags;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    // With no dirty bit the matrix of the last visit is kept. A caller that passes a different
    // `parentTransform` must therefore set a flag as well, or the branch stays where it was.
    if (flags & FLAGS_DIRTY_MASK) {
        const Mat4& local = getNodeToParentTransform();
        // `multiplyInto` writes its result while still reading the operands, so it cannot be used
        // when the parent's matrix is this node's own; `transform` builds a temporary first.
        if (&parentTransform == &_modelViewTransform) _modelViewTransform = transform(parentTransform);
        else node::multiplyInto(parentTransform, local, _modelViewTransform);
    }

    // Cleared once the change is in `flags`, which the children receive in the same visit.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::prefetchForVisit(const Node* node)
{
    if (!node) return;
    const char* first = reinterpret_cast<const char*>(node);
    // Covers the node from its start through `_modelViewTransform`. Fields declared after that
    // member are not fetched, so moving members around in the class changes what this helps.
    const char* last = reinterpret_cast<const char*>(&node->_modelViewTransform + 1);
    for (const char* line = first; line < last; line += node::kCacheLine) __builtin_prefetch(line);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    if (!_visible) return;

    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Pushed so that code which reads the director's model-view stack while drawing sees this
    // node's matrix; the pop at the end has to match it.
    _director->pushModelView(_modelViewTransform);

    const bool visibleByCamera = isVisitableByVisitingCamera();
    if (!_children.empty()) {
        sortAllChildren();
        std::size_t i = 0;
        for (; i < _children.size(); ++i) {
            Node* child = _children.at(i);
            // Children with a negative z-order come before this node's own drawing, the rest after
            // it: with orders -1, 0 and 2, the first is visited, then `draw` runs, then the other
            // two. This needs the sorted list.
            if (!child || child->getLocalZOrder() >= 0) break;
            prefetchForVisit(_children.at(i + node::kVisitLookAhead));
            child->visit(renderer, _modelViewTransform, flags);
        }
        // A camera that does not see this node skips only its drawing. The children are visited
        // all the same, since each has its own mask.
        if (visibleByCamera) draw(renderer, _modelViewTransform, flags);
        for (; i < _children.size(); ++i) {
            prefetchForVisit(_children.at(i + node::kVisitLookAhead));
            if (Node* child = _children.at(i)) child->visit(renderer, _modelViewTransform, flags);
        }
    } else if (visibleByCamera) {
        draw(renderer, _modelViewTransform, flags);
    }

    _director->popModelView();
}

void Node::visit()
{
    // Taken by value: the stack returns a reference into a vector, and the push in the visit can
    // move that storage. The dirty flag forces the matrix to be rebuilt from this parent
    // transform.
    const Mat4 parentTransform = _director->getMatrix(MatrixStackType::MODELVIEW);
    visit(_director->getRenderer(), parentTransform, FLAGS_TRANSFORM_DIRTY);
}

void Node::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, std::uint32_t /*flags*/) {}

void Node::draw() { draw(_director->getRenderer(), _modelViewTransform, FLAGS_TRANSFORM_DIRTY); }

bool Node::isVisitableByVisitingCamera() const
{
    const Camera* camera = Camera::getVisitingCamera();
    // Outside a camera's pass every node counts as visible. Otherwise one shared bit is enough: a
    // camera flag of 2 sees a mask of 3, but not a mask of 1.
    return !camera || (camera->getCameraFlag() & _cameraMask) != 0;
}

void Node::setCameraMask(unsigned short mask, bool applyChildren)
{
    // Reaches the children present now; a child added later keeps its own mask.
    _cameraMask = mask;
    if (!applyChildren) return;
    for (Node* child : _children) child->setCameraMask(mask, true);
}

Scene* Node::getScene() const
{
    // The search starts above this node, so one without a parent gets null. Null also comes back
    // when the topmost node is not a `Scene`.
    if (!_parent) return nullptr;
    const Node* root = _parent;
    while (root->_parent) root = root->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

bool Node::isScreenPointInRect(const Vec2& point, const Camera* camera, const Mat4& worldToLocal,
                               const Rect& rect, Vec3* hitPoint)
{
    if (!camera || rect.size.width <= 0 || rect.size.height <= 0) return false;
    // A node squeezed to no width or no height has no inverse: it covers no point on screen.
    if (std::fabs(worldToLocal.determinant()) <= kLengthTolerance) return false;

    // The screen point is a line in space. Its ends on the near (-1) and far (1) planes are
    // brought into the node's space, where the rectangle lies in the plane z = 0.
    Vec3 nearPoint = camera->unprojectGL(Vec3(point.x, point.y, -1.0f));
    Vec3 farPoint = camera->unprojectGL(Vec3(point.x, point.y, 1.0f));
    worldToLocal.transformPoint(&nearPoint);
    worldToLocal.transformPoint(&farPoint);

    const Vec3 direction = farPoint - nearPoint;
    const Vec3 a(rect.origin.x, rect.origin.y, 0);
    const Vec3 b(rect.origin.x + rect.size.width, rect.origin.y, 0);
    const Vec3 c(rect.origin.x, rect.origin.y + rect.size.height, 0);
    Vec3 normal;
    Vec3::cross(b - a, c - a, &normal);

    const float denominator = normal.dot(direction);
    // The line runs parallel to the rectangle's plane, and the division below would have no valid
    // result.
    if (denominator == 0) return false;
    // Example: a 40 by 20 rectangle at the origin has the normal (0, 0, 800). A line from z = 10
    // to z = -10 gives (0 - 8000) / -16000 = 0.5, halfway along it.
    const float t = (normal.dot(a) - normal.dot(nearPoint)) / denominator;
    const Vec3 hit = nearPoint + direction * t;
    // Written even when the point misses the rectangle, but not when one of the earlier tests
    // returns false.
    if (hitPoint) *hitPoint = hit;
    return rect.containsPoint(Vec2(hit.x, hit.y));
}

// ---- Components -------------------------------------------------------------------------------

bool Node::addComponent(Component* component)
{
    if (!component) return false;
    if (!_componentContainer) {
        // Created with the first component, so nodes without any carry only a null pointer. The
        // non-throwing form of `new` gives null on failure, which is reported as false.
        _componentContainer = new (std::nothrow) ComponentContainer(this);
        if (!_componentContainer) return false;
    }
    // Components get their time through `Node::update`, which runs only if this node is scheduled
    // for updates.
    if (component->needsUpdate()) scheduleUpdate();
    return _componentContainer->add(component);
}

Component* Node::getComponent(const std::string& name) const
{
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

bool Node::removeComponent(const std::string& name)
{
    return _componentContainer && _componentContainer->remove(name);
}

bool Node::removeComponent(Component* component)
{
    return _componentContainer && component && _componentContainer->remove(component);
}

void Node::removeAllComponents()
{
    if (_componentContainer) _componentContainer->removeAll();
}

// ---- Colour and opacity -----------------------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::applyDisplayedOpacity(std::uint8_t parentOpacity)
{
    // Starts from the real opacity, not from the displayed one, so repeated calls do not fade the
    // node further each time.
    _displayedOpacity = node::scaleChannel(_realOpacity, parentOpacity);
    updateColor();
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    applyDisplayedOpacity(parentOpacity);
    // Without cascading the children do not depend on this node's opacity, and the walk ends here.
    if (!_cascadeOpacityEnabled) return;
    for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    if (_cascadeOpacityEnabled == cascadeOpacityEnabled) return;
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity()
{
    // A parent that does not cascade, or none at all, counts as fully opaque. The parent's
    // displayed value already includes its own ancestors.
    std::uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    // 255 gives each child its own opacity back; children that cascade pass their new value on to
    // their own branch.
    for (Node* child : _children) child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color)
{
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::applyDisplayedColor(const Color3B& parentColor)
{
    // Each channel is scaled by itself: (255, 128, 0) under a parent of (128, 128, 255) shows as
    // (128, 64, 0).
    _displayedColor.r = node::scaleChannel(_realColor.r, parentColor.r);
    _displayedColor.g = node::scaleChannel(_realColor.g, parentColor.g);
    _displayedColor.b = node::scaleChannel(_realColor.b, parentColor.b);
    updateColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    applyDisplayedColor(parentColor);
    if (!_cascadeColorEnabled) return;
    for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    if (_cascadeColorEnabled == cascadeColorEnabled) return;
    _cascadeColorEnabled = cascadeColorEnabled;
    if (cascadeColorEnabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor()
{
    Color3B parentColor = Color3B::WHITE;
    // Uses the parent's displayed colour, so one step up is enough to take in all tints above it.
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor()
{
    // White is the neutral parent colour, 255 in each channel, so the children return to their own
    // colours.
    for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
}

}  // namespace engine
