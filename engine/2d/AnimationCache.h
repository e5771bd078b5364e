#pragma once

#include <string>

#include "base/Map.h"
#include "base/Ref.h"

namespace engine {

class Animation;

/// The process-wide registry of frame animations by name.
class AnimationCache : public Ref {
public:
    /// The cache, created on first use.
    static AnimationCache* getInstance();
    /// Releases the cache and every animation it holds.
    static void destroyInstance();

    /// Stores `animation` under `name`, releasing any animation stored there before.
    void addAnimation(Animation* animation, const std::string& name);
    /// The animation of that name, or null.
    Animation* getAnimation(const std::string& name) const;
    /// Removes the animation of that name (nothing when absent).
    void removeAnimation(const std::string& name);

private:
    AnimationCache() = default;

    static AnimationCache* s_instance;
    Map<std::string, Animation*> _animations;
};

}  // namespace engine
