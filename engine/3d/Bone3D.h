#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "math/Vec3.h"

namespace engine {

/// One bone of a skeleton. Animations write tagged, weighted local poses into it; the next
/// world-matrix update blends them into the bone's local matrix.
class Bone3D : public Ref {
public:
    /// One animation's pose for this bone.
    struct BoneBlendState {
        Vec3 localTranslate;
        Quaternion localRot;
        Vec3 localScale{1.0f, 1.0f, 1.0f};
        float weight = 1.0f;
        const void* tag = nullptr;  ///< the writing animation
    };

    /// A bone named `name`; autoreleased.
    static Bone3D* create(const std::string& name);
    ~Bone3D() override;

    const std::string& getName() const { return _name; }

    /// Records a pose from `tag` (null parts are left as they were / default); replaces the
    /// pose `tag` wrote before, if any.
    void setAnimationValue(const float* translation, const float* rotation, const float* scale,
                           const void* tag, float weight);

    /// The skeleton-space matrix, recomputed when dirty.
    const Mat4& getWorldMat();
    /// The parent bone, or null for a root.
    Bone3D* getParentBone() const { return _parent; }
    /// Appends a child (retained) unless it is one already, and becomes its parent.
    void addChildBone(Bone3D* child);
    const std::vector<Bone3D*>& getChildBones() const { return _children; }
    /// The pose from the model file.
    void setOriPose(const Mat4& pose) { _oriPose = pose; }
    /// Local matrix back to the model pose, for this bone and every descendant.
    void resetPose();
    /// Marks this bone and every descendant dirty.
    void setWorldMatDirty(bool dirty);
    /// Recomputes the world matrix of this bone and every descendant.
    void updateWorldMat();
    /// The current local matrix.
    const Mat4& getLocalMat() const { return _local; }

private:
    Bone3D() = default;
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    bool init(const std::string& name)
    {
        _name = name;
        return true;
    }

    void updateLocalMat();

    std::string _name;
    Mat4 _oriPose;
    Bone3D* _parent = nullptr;  // weak
    std::vector<Bone3D*> _children;  // retained
    bool _worldDirty = true;
    Mat4 _world;
    Mat4 _local;
    std::vector<BoneBlendState> _blendStates;
};

}  // namespace engine
