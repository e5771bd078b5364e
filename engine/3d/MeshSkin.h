#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Vec4.h"

namespace engine {

class Bone3D;
class Skeleton3D;

/// Binds one mesh to bones of a skeleton and builds the matrix palette the skinning programs
/// read: three rows per bone (the first three rows of world × inverse bind pose).
class MeshSkin : public Ref {
public:
    /// A skin over the named bones of `skeleton`; null when a name names no bone of it or the
    /// poses are fewer than the names (such a skin could not be drawn correctly).
    static MeshSkin* create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                            const std::vector<Mat4>& inverseBindPoses);
    ~MeshSkin() override;

    /// The palette, recomputed from the bones' current world matrices.
    const Vec4* getMatrixPalette();
    /// Number of Vec4 rows: bone count × 3.
    int getMatrixPaletteSize() const { return static_cast<int>(_skinBones.size()) * 3; }
    /// The inverse bind pose of `bone`, or identity when it is not a bone of this skin.
    const Mat4& getInvBindPose(const Bone3D* bone) const;
    const std::vector<Bone3D*>& getBones() const { return _skinBones; }
    /// True when `bone` is one of this skin's bones.
    bool hasBone(const Bone3D* bone) const;
    /// The skin's root: its first bone, walked up while the parent is a skin bone; null
    /// without bones.
    Bone3D* getRootBone() const;

private:
    MeshSkin() = default;
    template <typename T, typename... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    bool init(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
              const std::vector<Mat4>& inverseBindPoses);

    std::vector<Bone3D*> _skinBones;  // retained
    std::vector<Mat4> _invBindPoses;
    Skeleton3D* _skeleton = nullptr;  // retained
    std::vector<Vec4> _matrixPalette;
};

}  // namespace engine
