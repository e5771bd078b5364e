#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/Map.h"
#include "studio/BoneNode.h"

namespace engine::studio::timeline {

/// The root of a bone skeleton: draws the skins of all its bones in one order across the whole
/// skeleton (by each bone's local z-order) and, with debug drawing on, its own rack and every
/// bone's rack in one batch.
class SkeletonNode : public BoneNode {
public:
    /// A new autoreleased skeleton (rack 20 × 20, its own root skeleton); null on failure.
    static SkeletonNode* create();
    ~SkeletonNode() override;

    bool init() override;

    /// The bone of that name in the skeleton's tree, or null.
    BoneNode* getBoneNode(const std::string& name) const { return _subBonesMap.at(name); }
    /// Every bone of the skeleton by name.
    const Map<std::string, BoneNode*>& getAllSubBonesMap() const { return _subBonesMap; }
    /// The bones in draw order (rebuilt when bones joined, left, hid or moved in z).
    const Vector<BoneNode*>& getSortedBones()
    {
        checkSubBonesDirty();
        return _sortedBones;
    }

    using BoneNode::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    using BoneNode::draw;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    Rect getBoundingBox() const override;
    void updateColor() override;

protected:
    friend class BoneNode;

    void updateVertices() override;
    void onDraw(const Mat4& transform, std::uint32_t flags) override;

private:
    void checkSubBonesDirty();
    void updateOrderedAllBones();
    void batchDrawAllSubBones(const Mat4& transform);
    /// Marks the bone list for rebuilding and re-sorting.
    void markBonesDirty()
    {
        _subBonesDirty = true;
        _subBonesOrderDirty = true;
    }

    Map<std::string, BoneNode*> _subBonesMap;
    std::array<Vec2, 8> _squareVertices{};
    std::array<Color4F, 8> _squareColors{};
    std::array<Vec3, 8> _noMVPVertices{};
    Vector<BoneNode*> _sortedBones;
    bool _subBonesDirty = true;
    bool _subBonesOrderDirty = true;
    std::vector<Vec3> _batchedBoneVertices;
    std::vector<Color4F> _batchedBoneColors;
    std::uint32_t _batchedVerticesCount = 0;
    CustomCommand _batchBoneCommand;
};

}  // namespace engine::studio::timeline
