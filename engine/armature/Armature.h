#pragma once

#include <string>

#include "2d/BlendProtocol.h"
#include "base/Map.h"
#include "base/Vector.h"
#include "math/Rect.h"
#include "scene/Node.h"

namespace engine::studio {

class ArmatureAnimation;
class ArmatureData;
class Bone;

/// The scene node of one skeletal animation: builds its bone tree from the armature data
/// held under its name, owns the animation that plays its movements, updates its bones every
/// frame and draws their displays itself (displays are not child nodes).
class Armature : public Node, public BlendProtocol {
public:
    /// Most bones above one another; a deeper bone is put at the top level.
    static constexpr int kMaxBoneDepth = 128;

    /// An armature without data, autoreleased; null on failure.
    static Armature* create();
    /// An armature built from the data named `name`; null on failure.
    static Armature* create(const std::string& name);
    /// A nested armature shown by `parentBone`.
    static Armature* create(const std::string& name, Bone* parentBone);
    ~Armature() override;

    /// init("").
    bool init() override;
    /// Builds the bones and first-frame poses of the data named `name` (an empty name makes
    /// empty data "new_armature"; a name without data leaves the armature bone-less); true.
    virtual bool init(const std::string& name);
    /// Stores the parent bone, then init(name).
    virtual bool init(const std::string& name, Bone* parentBone);

    /// Adds a bone under the parent of that name (top level when there is none).
    virtual void addBone(Bone* bone, const std::string& parentName);
    /// The bone of that name, or null.
    virtual Bone* getBone(const std::string& name) const { return _boneDic.at(name); }
    /// Moves a bone under another parent (empty: detached from the tree, still in the map).
    virtual void changeBoneParent(Bone* bone, const std::string& parentName);
    /// Removes a bone (and, with `recursion`, takes its child bones from it first).
    virtual void removeBone(Bone* bone, bool recursion);
    /// Every bone by name.
    const Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
    /// The bones without a parent bone, in order of addition.
    const Vector<Bone*>& getTopBoneList() const { return _topBoneList; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    /// Fits the content size to the bounding box and puts the anchor on the armature's origin.
    virtual void updateOffsetPoint();
    virtual const Vec2& getOffsetPoints() const { return _offsetPoint; }
    void setAnchorPoint(const Vec2& point) override;
    const Vec2& getAnchorPointInPoints() const override { return _realAnchorPointInPoints; }

    virtual void setAnimation(ArmatureAnimation* animation);
    virtual ArmatureAnimation* getAnimation() const { return _animation; }
    virtual bool getArmatureTransformDirty() const { return _armatureTransformDirty; }
    /// Debugging aid: draws the outline of every collider contour as a closed polyline (with
    /// the current model-view and draw colour); the number of outlines drawn.
    virtual int drawContour();
    /// Keeps the skeleton data (retained): bones and tweens read it for as long as the armature
    /// lives, also after the data manager has let the file's data go.
    virtual void setArmatureData(ArmatureData* data);
    virtual ArmatureData* getArmatureData() const { return _armatureData; }
    /// Stores the enclosing bone and lets every bone pick it up.
    virtual void setParentBone(Bone* parentBone);
    virtual Bone* getParentBone() const { return _parentBone; }
    virtual void setVersion(float version) { _version = version; }
    virtual float getVersion() const { return _version; }
    virtual void setBatchNode(Node* batchNode) { _batchNode = batchNode; }
    virtual Node* getBatchNode() const { return _batchNode; }

    /// Advances the animation, then updates the bone tree.
    void update(float dt) override;
    /// Sorts the bones and draws their displays with this node's model-view matrix.
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    using Node::visit;
    /// Draws every bone's display (skins, nested armatures, particle systems).
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    using Node::draw;
    /// The union of the shown displays' boxes, in the parent's space (zero size when none).
    Rect getBoundingBox() const override;
    const Mat4& getNodeToParentTransform() const override;
    using Node::getNodeToParentTransform;
    void onEnter() override;
    void onExit() override;

private:
    Bone* createBone(const std::string& boneName, int depth = 0);
    void showFirstFrame(Bone* bone);
    void chooseSkinBlend(Bone* bone, class Skin* skin) const;

    ArmatureData* _armatureData = nullptr;
    Node* _batchNode = nullptr;
    Bone* _parentBone = nullptr;
    float _version = 0;
    mutable bool _armatureTransformDirty = true;
    Map<std::string, Bone*> _boneDic;
    Vector<Bone*> _topBoneList;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Vec2 _offsetPoint;
    Vec2 _realAnchorPointInPoints;
    ArmatureAnimation* _animation = nullptr;
};

}  // namespace engine::studio
