/*
 * Blends animation poses into bone matrices and chains them down a bone tree. Animations first
 * record tagged poses, then the bones are marked dirty, and the next world-matrix request consumes
 * the poses, rebuilds the local matrix and multiplies it onto the parent's. A pose recorded on a
 * bone that is not dirty waits until the bone is marked.
 */
#include "3d/Bone3D.h"

#include <algorithm>

namespace engine {

Bone3D* Bone3D::create(const std::string& name) { return createAutoreleased<Bone3D>(name); }

Bone3D::~Bone3D()
{
    // Balances the retain taken in addChildBone().
    for (Bone3D* child : _children) child->release();
}

void Bone3D::setAnimationValue(const float* translation, const float* rotation, const float* scale,
                               const void* tag, float weight)
{
    // The tag identifies the writer, so an animation that writes twice before an update overwrites
    // its own pose and is not counted twice in the blend.
    auto state = std::find_if(_blendStates.begin(), _blendStates.end(),
                              [tag](const BoneBlendState& s) { return s.tag == tag; });
    if (state == _blendStates.end()) {
        _blendStates.emplace_back();
        state = _blendStates.end() - 1;
        state->tag = tag;
    }
    if (translation) state->localTranslate.set(translation[0], translation[1], translation[2]);
    if (rotation) state->localRot.set(rotation[0], rotation[1], rotation[2], rotation[3]);
    if (scale) state->localScale.set(scale[0], scale[1], scale[2]);
    state->weight = weight;
}

void Bone3D::updateLocalMat()
{
    // With no new poses the local matrix keeps its last value, which may be the one resetPose()
    // put there.
    if (_blendStates.empty()) return;
    // 1. Start from zero and sum the weights.
    Vec3 translate;
    Vec3 scale;
    Quaternion rotation(0.0f, 0.0f, 0.0f, 0.0f);
    float total = 0.0f;
    for (const BoneBlendState& state : _blendStates) total += state.weight;

    // 2. One pose is taken as it is; several are blended by weight, rotations kept in the
    //    first pose's hemisphere.
    if (total != 0.0f) {
        if (_blendStates.size() == 1) {
            translate = _blendStates[0].localTranslate;
            rotation = _blendStates[0].localRot;
            scale = _blendStates[0].localScale;
        } else {
            const Quaternion& first = _blendStates[0].localRot;
            for (const BoneBlendState& state : _blendStates) {
                // Shares are relative to the total: weights 1 and 3 become 0.25 and 0.75.
                const float weight = state.weight / total;
                translate += state.localTranslate * weight;
                scale += state.localScale * weight;
                // q and -q are one turn: a pose in the other hemisphere is added negated.
                float rotationWeight = weight;
                const Quaternion& own = state.localRot;
                const float dot = first.x * own.x + first.y * own.y + first.z * own.z + first.w * own.w;
                if (dot < 0.0f) rotationWeight = -weight;
                rotation.x += state.localRot.x * rotationWeight;
                rotation.y += state.localRot.y * rotationWeight;
                rotation.z += state.localRot.z * rotationWeight;
                rotation.w += state.localRot.w * rotationWeight;
            }
            // A weighted sum of unit quaternions is generally shorter than one, so it is scaled
            // back to a pure rotation.
            rotation.normalize();
        }
    }

    // 3. Translation, then rotation, then scale.
    Mat4 rotationMatrix;
    Mat4::createTranslation(translate, &_local);
    Mat4::createRotation(rotation, &rotationMatrix);
    _local.multiply(rotationMatrix);
    _local.scale(scale);

    // 4. The poses are used up.
    _blendStates.clear();
}

const Mat4& Bone3D::getWorldMat()
{
    if (_worldDirty) {
        updateLocalMat();
        // The recursion brings the ancestors up to date first, so a bone can be asked for its
        // matrix in any order.
        _world = _parent ? _parent->getWorldMat() * _local : _local;
        _worldDirty = false;
    }
    return _world;
}

void Bone3D::addChildBone(Bone3D* child)
{
    if (!child || std::find(_children.begin(), _children.end(), child) != _children.end()) return;
    child->retain();
    child->_parent = this;
    _children.push_back(child);
}

void Bone3D::resetPose()
{
    // Only the local matrix changes: the world matrix follows once the bone is dirty, and poses
    // still waiting then replace this one.
    _local = _oriPose;
    for (Bone3D* child : _children) child->resetPose();
}

void Bone3D::setWorldMatDirty(bool dirty)
{
    _worldDirty = dirty;
    for (Bone3D* child : _children) child->setWorldMatDirty(dirty);
}

void Bone3D::updateWorldMat()
{
    getWorldMat();
    for (Bone3D* child : _children) child->updateWorldMat();
}

}  // namespace engine
