#pragma once

#include <string>

#include "2d/Sprite.h"
#include "armature/ArmatureDataModel.h"
#include "renderer/QuadCommand.h"

namespace engine::studio {

class Armature;
class Bone;

/// The sprite a bone shows: its node transform places it in armature space (the bone's
/// transform followed by the skin's placement on the bone), and the armature draws it with
/// its own model-view matrix.
class Skin : public Sprite {
public:
    /// An empty skin, autoreleased; null on failure.
    static Skin* create();
    /// A skin showing the cached sprite frame `name`; null when the cache has none.
    static Skin* createWithSpriteFrameName(const std::string& name);
    /// A skin showing the image file; null when it cannot be loaded.
    static Skin* create(const std::string& fileName);

    bool initWithSpriteFrameName(const std::string& name) override;
    bool initWithFile(const std::string& fileName) override;

    /// Copies the placement, applies it to the sprite's own values and refreshes the transform.
    virtual void setSkinData(const BaseData& data);
    virtual const BaseData& getSkinData() const { return _skinData; }
    /// The node transform becomes the bone's armature transform followed by the placement.
    void updateArmatureTransform();
    /// Builds the quad in armature space (all corners 0 while invisible).
    void updateTransform() override;
    /// Queues the quad with the director's current model-view matrix (`transform` is unused).
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    using Sprite::draw;
    /// The armature's world transform followed by the skin's node transform.
    Mat4 getNodeToWorldTransform() const override;

    /// Stores the bone (not retained) and its armature.
    virtual void setBone(Bone* bone);
    virtual Bone* getBone() const { return _bone; }
    virtual const std::string& getDisplayName() const { return _displayName; }
    /// The placement's own transform.
    const Mat4& getSkinTransform() const { return _skinTransform; }

private:
    BaseData _skinData;
    Bone* _bone = nullptr;
    Armature* _armature = nullptr;
    Mat4 _skinTransform;
    std::string _displayName;
    QuadCommand _quadCommand;
};

}  // namespace engine::studio
