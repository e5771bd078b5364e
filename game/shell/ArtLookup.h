#pragma once

#include <string>

namespace engine {
class Animation;
class Sprite;
class SpriteFrame;
}  // namespace engine

namespace game {

/// The board's pictures and frame animations, looked up by the names the resource set gives
/// them. A missing one is logged once per name (boards rebuild their pictures often) and the
/// caller goes on without it.
class ArtLookup {
public:
    /// The sprite-frame cache's frame `name`; null when it is not loaded.
    static engine::SpriteFrame* frame(const std::string& name);
    /// A sprite of the sprite-frame cache's frame `name`; null when the frame is not loaded.
    static engine::Sprite* frameSprite(const std::string& name);
    /// A sprite of the picture file `name`, found through the search paths; null when missing.
    static engine::Sprite* fileSprite(const std::string& name);
    /// The animation cache's animation `name`; null when it is not there.
    static engine::Animation* animation(const std::string& name);
    /// Logs "<what> '<name>' is missing" once per what and name.
    static void reportMissing(const std::string& what, const std::string& name);
};

}  // namespace game
