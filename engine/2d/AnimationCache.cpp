/*
 * Keeps one shared table of animations by name, built on first request and registered with the
 * director to be released when it purges.
 */
#include "2d/AnimationCache.h"

#include <new>

#include "2d/Animation.h"
#include "scene/Director.h"

namespace engine {

AnimationCache* AnimationCache::s_instance = nullptr;

AnimationCache* AnimationCache::getInstance()
{
    // The static initialiser runs once per process, so a cache made again after a purge does not
    // add a second hook.
    static const bool s_purgedWithDirector = [] {
        Director::addPurgeHook(&AnimationCache::destroyInstance);
        return true;
    }();
    (void)s_purgedWithDirector;
    if (!s_instance) s_instance = new (std::nothrow) AnimationCache();
    return s_instance;
}

void AnimationCache::destroyInstance()
{
    safeRelease(s_instance);
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    // A null animation is ignored and leaves an entry already stored under that name in place.
    if (animation) _animations.insert(name, animation);
}

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    return _animations.at(name);
}

void AnimationCache::removeAnimation(const std::string& name)
{
    _animations.erase(name);
}

}  // namespace engine
