#pragma once

#include <array>
#include <functional>
#include <string>

#include "2d/BlendProtocol.h"
#include "base/Color.h"
#include "base/Vector.h"
#include "renderer/CustomCommand.h"
#include "scene/Node.h"

namespace engine::studio::timeline {

class SkeletonNode;

/// One bone of a skeleton: its children are child bones and skins (any other node). A bone can
/// show a debug "rack" (a kite along its x axis). Inside a skeleton the skeleton draws the racks
/// and visits the skins in its own order; a standalone bone draws itself like a node.
class BoneNode : public Node, public BlendProtocol {
public:
    /// A new autoreleased bone (rack 50 × 20, hidden); null on allocation failure.
    static BoneNode* create();
    ~BoneNode() override;

    bool init() override;

    // ---- bones and skins ----------------------------------------------------------------------
    /// The bones among the children.
    const Vector<BoneNode*>& getChildBones() const { return _childBones; }
    /// The other children.
    const Vector<Node*>& getSkins() const { return _skins; }
    /// The skeleton whose tree holds the bone, or null.
    SkeletonNode* getRootSkeletonNode() const { return _rootSkeleton; }
    /// Adds a skin as a child, shown or hidden.
    void addSkin(Node* skin, bool display) { addSkin(skin, display, false); }
    /// The same, hiding the skins already there first when `hideOthers`.
    void addSkin(Node* skin, bool display, bool hideOthers);
    /// Shows `skin` (when it is one) and hides the others when `hideOthers`.
    void displaySkin(Node* skin, bool hideOthers);
    /// Shows every skin named `name` and hides the others when `hideOthers`.
    void displaySkin(const std::string& name, bool hideOthers);
    /// The visible skins, in order.
    Vector<Node*> getVisibleSkins() const;
    /// Every bone below `bone` (not itself), depth first with later children first.
    static Vector<BoneNode*> getAllSubBones(BoneNode* bone);
    /// Sets the skeleton of `bone` (null for none).
    static void setRootSkeleton(BoneNode* bone, SkeletonNode* skeleton) { bone->_rootSkeleton = skeleton; }

    // ---- blend function and rack --------------------------------------------------------------
    /// Sets the blend function of the bone and of every skin that takes one; nothing when equal.
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setDebugDrawEnabled(bool enabled) { _rackShown = enabled; }
    bool isDebugDrawEnabled() const { return _rackShown; }
    /// Stores the rack length cut to a whole number and rebuilds the rack.
    void setDebugDrawLength(float length);
    float getDebugDrawLength() const { return static_cast<float>(_rackLength); }
    /// Stores the rack width cut to a whole number and rebuilds the rack.
    void setDebugDrawWidth(float width);
    float getDebugDrawWidth() const { return static_cast<float>(_rackWidth); }
    void setDebugDrawColor(const Color4F& color);
    const Color4F& getDebugDrawColor() const { return _rackColor; }
    /// The rack corners in node space (the fan c0, c1, c2, c3).
    const std::array<Vec2, 4>& getRackVertices() const { return _rackVertices; }
    /// The box of the visible skins (and the rack inside a skeleton that shows racks); the zero
    /// rectangle when no skin contributes.
    Rect getVisibleSkinsRect() const;

    // ---- node overrides -----------------------------------------------------------------------
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void setLocalZOrder(int localZOrder) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& contentSize) override;
    void setVisible(bool visible) override;
    void setName(const std::string& name) override;
    void sortAllChildren() override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    Rect getBoundingBox() const override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;
    void updateColor() override;

protected:
    friend class SkeletonNode;

    /// Rebuilds the rack corners when the length, width or anchor changed.
    virtual void updateVertices();
    /// Draws the rack (render time).
    virtual void onDraw(const Mat4& transform, std::uint32_t flags);
    /// Visits the skins of `bone` with its transform (called by the skeleton).
    void visitSkins(Renderer* renderer, BoneNode* bone) const;
    /// Appends the rack of `bone` to the skeleton's batch (called by the skeleton).
    void batchBoneDrawToSkeleton(BoneNode* bone) const;
    /// A point of the node (at its z) in eye space.
    Vec3 toEyeSpace(const Vec2& point) const;
    /// The rack corners transformed to eye space.
    void eyeSpaceRack(std::array<Vec3, 4>& out) const;
    /// Marks the transform changed, as a new content size does.
    void markTransformChanged();

    void displaySkinsWhere(const std::function<bool(Node*)>& shown, bool hideOthers);
    void registerChild(Node* child);
    void unregisterChild(Node* child);
    void addToBoneList(BoneNode* child);
    void removeFromBoneList(BoneNode* child);
    void addToSkinList(Node* skin);
    void removeFromSkinList(Node* skin);

    CustomCommand _customCommand;
    BlendFunc _blendFunc{0x0302, 0x0303};
    bool _rackShown = false;
    Color4F _rackColor{1, 1, 1, 1};
    int _rackLength = 50;
    int _rackWidth = 20;
    Vector<BoneNode*> _childBones;
    Vector<Node*> _skins;
    SkeletonNode* _rootSkeleton = nullptr;

private:
    std::array<Vec2, 4> _rackVertices{};
    std::array<Color4F, 4> _rackColors{};
    std::array<Vec3, 4> _eyeRack{};
    Vec3 _builtFrom{-1, -1, -1};
    Vec2 _builtAnchor{-1, -1};
};

}  // namespace engine::studio::timeline
