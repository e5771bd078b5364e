/*
 * Resolves bone names to retained bones once, then builds skinning matrices from those bones on
 * demand. Bones and inverse bind poses are kept in two lists matched by position, in the order of
 * the names, and that position is also the bone's place in the palette. The lookups search the
 * bone list by pointer.
 */
#include "3d/MeshSkin.h"

#include <algorithm>

#include "3d/Bone3D.h"
#include "3d/Skeleton3D.h"

namespace engine {

MeshSkin* MeshSkin::create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                           const std::vector<Mat4>& inverseBindPoses)
{
    return createAutoreleased<MeshSkin>(skeleton, boneNames, inverseBindPoses);
}

MeshSkin::~MeshSkin()
{
    for (Bone3D* bone : _skinBones) bone->release();
    safeRelease(_skeleton);
}

bool MeshSkin::init(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                    const std::vector<Mat4>& inverseBindPoses)
{
    if (!skeleton || inverseBindPoses.size() < boneNames.size()) return false;
    for (const std::string& name : boneNames) {
        Bone3D* bone = skeleton->getBoneByName(name);
        if (!bone) return false;  // the destructor releases the bones taken so far
        bone->retain();
        _skinBones.push_back(bone);
    }
    assignRetained(_skeleton, skeleton);
    // Surplus poses are cut off, so both lists end up with the same length.
    _invBindPoses.assign(inverseBindPoses.begin(), inverseBindPoses.begin() + boneNames.size());
    return true;
}

const Vec4* MeshSkin::getMatrixPalette()
{
    // The returned pointer leads into this member, so the next call overwrites what it shows.
    _matrixPalette.resize(_skinBones.size() * 3);
    for (std::size_t i = 0; i < _skinBones.size(); ++i) {
        const Mat4 m = _skinBones[i]->getWorldMat() * _invBindPoses[i];
        // Translation sits in elements 12 to 14, so a row is every fourth element: row 0 is 0, 4,
        // 8, 12. The fourth row is left out.
        _matrixPalette[3 * i] = Vec4(m.m[0], m.m[4], m.m[8], m.m[12]);
        _matrixPalette[3 * i + 1] = Vec4(m.m[1], m.m[5], m.m[9], m.m[13]);
        _matrixPalette[3 * i + 2] = Vec4(m.m[2], m.m[6], m.m[10], m.m[14]);
    }
    return _matrixPalette.data();
}

const Mat4& MeshSkin::getInvBindPose(const Bone3D* bone) const
{
    auto found = std::find(_skinBones.begin(), _skinBones.end(), bone);
    if (found == _skinBones.end()) return Mat4::IDENTITY;
    return _invBindPoses[static_cast<std::size_t>(found - _skinBones.begin())];
}

bool MeshSkin::hasBone(const Bone3D* bone) const
{
    return std::find(_skinBones.begin(), _skinBones.end(), bone) != _skinBones.end();
}

Bone3D* MeshSkin::getRootBone() const
{
    if (_skinBones.empty()) return nullptr;
    // The walk stops at the first parent outside the skin, even if a bone further up belongs to
    // it.
    Bone3D* root = _skinBones.front();
    while (root->getParentBone() && hasBone(root->getParentBone())) root = root->getParentBone();
    return root;
}

}  // namespace engine
