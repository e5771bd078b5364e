#pragma once

#include "scene/Node.h"

namespace engine {

/// A node with a second child list, the protected children, that is drawn, entered, exited and
/// coloured with the ordinary children but is invisible to the ordinary child operations
/// (addChild, getChildren, removeAllChildren, the child searches). Widgets keep their internal
/// renderers there so that user-added children never collide with them.
class ProtectedNode : public Node {
public:
    /// A plain protected node, autoreleased; null when `init` fails.
    static ProtectedNode* create();

    ProtectedNode();
    ~ProtectedNode() override;

    /// Adds a protected child with its own local z-order and tag.
    virtual void addProtectedChild(Node* child);
    /// Adds a protected child with its own tag.
    virtual void addProtectedChild(Node* child, int localZOrder);
    /// Adds a protected child; it must not be null and must have no parent.
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    /// The first protected child with the tag, or null.
    virtual Node* getProtectedChildByTag(int tag);
    /// Removes a protected child; nothing when it is not one.
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    /// Removes every protected child with cleanup.
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    /// Gives a protected child a new local z-order and the next arrival number.
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    /// Also re-sorts the protected children when `child` is one of them.
    void reorderChild(Node* child, int localZOrder) override;
    /// Sorts the protected children by local z-order and arrival when they are marked.
    virtual void sortAllProtectedChildren();
    /// The protected children in their current order.
    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    using Node::visit;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

protected:
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;
};

}  // namespace engine
