#pragma once

#include <string>

#include "base/BlendFunc.h"
#include "base/Vector.h"
#include "math/Mat4.h"
#include "scene/Node.h"

namespace engine::studio {

class Armature;
class BaseData;
class BoneData;
class ColliderDetector;
class DisplayManager;
class FrameData;
class Tween;

/// One bone of an armature: its rest data, the values its tween writes, the transform from
/// bone space to armature space composed from both, its displays and its child bones. Every
/// bone is a child node of its armature; the bone tree is held in each bone's child-bone list.
class Bone : public Node {
public:
    /// A bone named `name`, autoreleased; null on failure.
    static Bone* create(const std::string& name = "");
    ~Bone() override;

    /// init("") — true.
    bool init() override { return init(""); }
    /// Sets the name and makes fresh tween data, tween, displays, world info and bone data; true.
    virtual bool init(const std::string& name);

    /// Replaces the rest data (retained; nothing for null), takes its name and z-order and
    /// builds its display options.
    virtual void setBoneData(BoneData* boneData);
    virtual BoneData* getBoneData() const { return _boneData; }
    /// Stores the armature (not retained) and takes its animation, data version and parent bone.
    virtual void setArmature(Armature* armature);
    virtual Armature* getArmature() const { return _armature; }
    /// The armature shown as this bone's display (retained), or null.
    virtual void setChildArmature(Armature* armature);
    virtual Armature* getChildArmature() const { return _childArmature; }

    /// Adopts `child` (retained) unless it is already a child bone or would make a cycle.
    void addChildBone(Bone* child);
    /// Removes `bone` from the child bones (with its own child bones first when `recursion`).
    void removeChildBone(Bone* bone, bool recursion);
    /// Lets go of the child bone `bone` (released) for another parent; unlike removeChildBone,
    /// it keeps its display and its own child bones.
    void detachChildBone(Bone* bone);
    /// Leaves the parent bone.
    void removeFromParent(bool recursion);
    using Node::removeFromParent;
    /// The child bones, in order of adoption.
    const Vector<Bone*>& getChildBones() const { return _childBones; }
    void setParentBone(Bone* parent) { _parentBone = parent; }
    Bone* getParentBone() const { return _parentBone; }

    /// Shows display option `index` (negative: none); see DisplayManager.
    void changeDisplayWithIndex(int index, bool force);
    /// The node shown now, or null; and its display type.
    Node* getDisplayRenderNode() const;
    int getDisplayRenderNodeType() const;
    /// The collider detector of the option shown, or null.
    virtual ColliderDetector* getColliderDetector() const;

    virtual void setTransformDirty(bool dirty) { _boneTransformDirty = dirty; }
    virtual bool isTransformDirty() const { return _boneTransformDirty; }
    /// The transform from bone space to armature space.
    virtual Mat4 getNodeToArmatureTransform() const { return _worldTransform; }
    /// The bone's transform to world space (through its armature).
    Mat4 getNodeToWorldTransform() const override;

    /// Composes the transform when dirty, updates the display, then the child bones.
    void update(float dt) override;
    /// Sets the local z-order (re-sorting the armature) only when it changes.
    void setLocalZOrder(int zOrder) override;
    /// z-order from the tween data (plus the rest z-order for combined data).
    void updateZOrder();
    /// Passes displayed colour × tween colour to the display node.
    void updateColor() override;

    virtual void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    virtual bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    virtual void setBlendFunc(const BlendFunc& blendFunc);
    virtual const BlendFunc& getBlendFunc() const { return _blendFunc; }
    virtual void setBlendDirty(bool dirty) { _blendDirty = dirty; }
    virtual bool isBlendDirty() const { return _blendDirty; }

    virtual FrameData* getTweenData() const { return _tweenData; }
    virtual BaseData* getWorldInfo() const { return _worldInfo; }
    virtual Tween* getTween() const { return _tween; }
    virtual DisplayManager* getDisplayManager() const { return _displayManager; }

private:
    void composeTransform();
    void applyParentTransform(const Bone* parent);
    bool isAncestorOf(const Bone* bone) const;

    BoneData* _boneData = nullptr;
    Armature* _armature = nullptr;
    Armature* _childArmature = nullptr;
    DisplayManager* _displayManager = nullptr;
    bool _ignoreMovementBoneData = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _blendDirty = false;
    Tween* _tween = nullptr;
    FrameData* _tweenData = nullptr;
    Bone* _parentBone = nullptr;
    bool _boneTransformDirty = true;
    Mat4 _worldTransform;
    BaseData* _worldInfo = nullptr;
    Bone* _armatureParentBone = nullptr;
    float _dataVersion = 0;
    Vector<Bone*> _childBones;
};

}  // namespace engine::studio
