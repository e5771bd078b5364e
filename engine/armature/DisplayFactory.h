#pragma once

#include <string>

namespace engine {
class ParticleSystemQuad;
}

namespace engine::studio {

class Bone;
class DecorativeDisplay;
class Skin;

/// Makes the display node of a bone's display option and keeps the shown node in step with
/// its bone every frame.
class DisplayFactory {
public:
    /// Most armatures nested inside one another; deeper (or self-naming) armature displays
    /// are left without a node.
    static constexpr int kMaxNestedArmatures = 8;
    /// Most nested armatures one top-level armature may build in all.
    static constexpr int kMaxNestedArmatureCount = 1024;

    /// Marks an armature of `name` as being built while it lives, so that its displays
    /// cannot nest it again.
    class BuildScope {
    public:
        explicit BuildScope(const std::string& name);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };

    /// Makes the option's node by its display type (nothing for an unknown type).
    static void createDisplay(Bone* bone, DecorativeDisplay* option);
    /// A skin from the sprite frame "<name without extension>.png" (none when missing).
    static void createSpriteDisplay(Bone* bone, DecorativeDisplay* option);
    /// Anchors the skin at its image's pivot and attaches the image's contours.
    static void initSpriteDisplay(Bone* bone, DecorativeDisplay* option, const std::string& displayName, Skin* skin);
    /// A nested armature of the display's name with the bone as its parent bone.
    static void createArmatureDisplay(Bone* bone, DecorativeDisplay* option);
    /// A particle system from the display's property list (none when it cannot be read).
    static void createParticleDisplay(Bone* bone, DecorativeDisplay* option);
    /// Moves the shown node with its bone (`dirty`: the bone's transform changed).
    static void updateDisplay(Bone* bone, float dt, bool dirty);
    /// Places and advances a particle display.
    static void updateParticleDisplay(Bone* bone, ParticleSystemQuad* system, float dt);
};

}  // namespace engine::studio
