/*
 * Gives a node a second child list and carries drawing, life-cycle calls, camera mask, colour and
 * opacity over to it. Changes of order only set a dirty flag, and visit sorts both lists before
 * walking them. Life-cycle calls go to Node first and then to a copy of the protected list,
 * because a callback may add or remove children. A protected child also has this node as its
 * parent, so reorderChild has to find out which list holds it.
 */
#include "scene/ProtectedNode.h"

#include <algorithm>

#include "base/Log.h"
#include "scene/Director.h"

namespace engine {

ProtectedNode* ProtectedNode::create() { return createAutoreleased<ProtectedNode>(); }

ProtectedNode::ProtectedNode() = default;

ProtectedNode::~ProtectedNode()
{
    // A child that something else still retains would otherwise keep a parent pointer to a
    // destroyed node.
    for (Node* child : _protectedChildren) child->setParent(nullptr);
    _protectedChildren.clear();
}

// ---- Protected children -----------------------------------------------------------------------

void ProtectedNode::addProtectedChild(Node* child)
{
    if (child) addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder)
{
    if (child) addProtectedChild(child, localZOrder, child->getTag());
}

// The checks come before any change, so a refused child keeps its tag, z-order and parent. An
// accepted one takes the next arrival number, which sorts it after earlier children of equal
// z-order.
void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag)
{
    if (!child || child == this || child->getParent()) {
        log("ProtectedNode::addProtectedChild: the child is null or already has a parent");
        return;
    }
    if (_protectedChildren.empty()) _protectedChildren.reserve(4);

    _reorderProtectedChildDirty = true;
    _protectedChildren.pushBack(child);
    child->setLocalZOrder(localZOrder);

    child->setTag(tag);
    child->setParent(this);
    child->takeNextOrderOfArrival();

    welcomeChild(child);
}

// With duplicate tags the answer follows the list order, so it can change when a pending sort
// runs.
Node* ProtectedNode::getProtectedChildByTag(int tag)
{
    for (Node* child : _protectedChildren) {
        if (child && child->getTag() == tag) return child;
    }
    return nullptr;
}

// The list entry goes last, so the child is still listed while releaseChild takes it down. An
// ordinary child is left alone.
void ProtectedNode::removeProtectedChild(Node* child, bool cleanup)
{
    if (!child || !_protectedChildren.contains(child)) return;
    releaseChild(child, cleanup);
    _protectedChildren.eraseObject(child);
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup)
{
    if (Node* child = getProtectedChildByTag(tag)) removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup)
{
    // The loop walks a copy so that a change to the member list during releaseChild cannot break
    // the iteration.
    const Vector<Node*> children = _protectedChildren;
    for (Node* child : children) releaseChild(child, cleanup);
    _protectedChildren.clear();
}

// Only marks the list; the sort waits for the next visit, so several calls in one frame cost one
// sort. The new arrival number puts the child after siblings of equal z-order.
void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder)
{
    if (!child) return;
    _reorderProtectedChildDirty = true;
    child->takeNextOrderOfArrival();
    child->setLocalZOrder(localZOrder);
}

void ProtectedNode::reorderChild(Node* child, int localZOrder)
{
    if (!child || !_protectedChildren.contains(child)) {
        Node::reorderChild(child, localZOrder);
        return;
    }
    // A protected child whose z-order changed re-sorts the protected list, not the ordinary one.
    _reorderProtectedChildDirty = true;
    child->takeNextOrderOfArrival();
    child->setLocalZOrderOnly(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren()
{
    if (!_reorderProtectedChildDirty) return;
    // std::sort does not keep equal elements in order, so the comparison has to settle equal
    // z-orders by arrival number.
    std::sort(_protectedChildren.begin(), _protectedChildren.end(), nodeComparisonLess);
    _reorderProtectedChildDirty = false;
}

// ---- Visiting ---------------------------------------------------------------------------------

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform,
                          std::uint32_t parentFlags)
{
    if (!_visible) return;

    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _director->pushModelView(_modelViewTransform);

    sortAllChildren();
    sortAllProtectedChildren();

    // Relies on the sorted order: it stops at the first child with z-order 0 or more and returns
    // that index, where visitFrom picks up. For z-orders -2, -1, 0, 3 it visits two children and
    // returns 2.
    auto visitBelowZero = [&](Vector<Node*>& list) {
        std::size_t i = 0;
        for (; i < list.size(); ++i) {
            Node* child = list.at(i);
            if (!child || child->getLocalZOrder() >= 0) break;
            child->visit(renderer, _modelViewTransform, flags);
        }
        return i;
    };
    auto visitFrom = [&](Vector<Node*>& list, std::size_t first) {
        for (std::size_t i = first; i < list.size(); ++i) {
            if (Node* child = list.at(i)) child->visit(renderer, _modelViewTransform, flags);
        }
    };

    // Back to front: ordinary children below zero, protected ones below zero, the node itself, the
    // other protected ones, the other ordinary ones. Protected children thus lie closer to the
    // node's own drawing on both sides.
    const std::size_t ordinaryRest = visitBelowZero(_children);
    const std::size_t protectedRest = visitBelowZero(_protectedChildren);
    if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);
    visitFrom(_protectedChildren, protectedRest);
    visitFrom(_children, ordinaryRest);

    _director->popModelView();
}

// ---- Life cycle -------------------------------------------------------------------------------

void ProtectedNode::onEnter()
{
    Node::onEnter();
    if (!isRunning()) return;  // taken away by its own enter callback
    const Vector<Node*> children = _protectedChildren;
    for (Node* child : children) {
        // An earlier part's enter may have taken this one away.
        if (child->getParent() == this) child->onEnter();
    }
}

void ProtectedNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    const Vector<Node*> children = _protectedChildren;
    for (Node* child : children) child->onEnterTransitionDidFinish();
}

void ProtectedNode::onExit()
{
    Node::onExit();
    const Vector<Node*> children = _protectedChildren;
    for (Node* child : children) child->onExit();
}

void ProtectedNode::onExitTransitionDidStart()
{
    Node::onExitTransitionDidStart();
    const Vector<Node*> children = _protectedChildren;
    for (Node* child : children) child->onExitTransitionDidStart();
}

void ProtectedNode::cleanup()
{
    Node::cleanup();
    const Vector<Node*> children = _protectedChildren;
    for (Node* child : children) child->cleanup();
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (!applyChildren) return;
    for (Node* child : _protectedChildren) child->setCameraMask(mask, true);
}

// ---- Colour and opacity -----------------------------------------------------------------------

void ProtectedNode::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    applyDisplayedOpacity(parentOpacity);
    // The cascade switch governs the ordinary children only; protected ones take this node's
    // displayed opacity in either case.
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
    for (Node* child : _protectedChildren) child->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor)
{
    applyDisplayedColor(parentColor);
    if (_cascadeColorEnabled) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
    for (Node* child : _protectedChildren) child->updateDisplayedColor(_displayedColor);
}

// Children are updated as if their parent were fully opaque, so this node's opacity no longer dims
// them.
void ProtectedNode::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) child->updateDisplayedOpacity(255);
    for (Node* child : _protectedChildren) child->updateDisplayedOpacity(255);
}

void ProtectedNode::disableCascadeColor()
{
    for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
    for (Node* child : _protectedChildren) child->updateDisplayedColor(Color3B::WHITE);
}

}  // namespace engine
