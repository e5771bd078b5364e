/*
 * Resolves art names against the engine's sprite-frame cache, animation cache and file system. A
 * name that is not found goes through reportMissing and comes back as null, so callers must test
 * the result. frameSprite relies on frame for both the lookup and the report.
 */
#include "shell/ArtLookup.h"

#include "2d/AnimationCache.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "storage/FileUtils.h"

#include <set>

namespace game {

engine::SpriteFrame* ArtLookup::frame(const std::string& name)
{
    engine::SpriteFrame* found = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (found == nullptr) reportMissing("sprite frame", name);
    return found;
}

engine::Sprite* ArtLookup::frameSprite(const std::string& name)
{
    engine::SpriteFrame* found = frame(name);
    return found != nullptr ? engine::Sprite::createWithSpriteFrame(found) : nullptr;
}

engine::Sprite* ArtLookup::fileSprite(const std::string& name)
{
    if (!engine::FileUtils::getInstance()->isFileExist(name)) {
        reportMissing("picture file", name);
        return nullptr;
    }
    return engine::Sprite::create(name);
}

engine::Animation* ArtLookup::animation(const std::string& name)
{
    engine::Animation* found = engine::AnimationCache::getInstance()->getAnimation(name);
    if (found == nullptr) reportMissing("animation", name);
    return found;
}

void ArtLookup::reportMissing(const std::string& what, const std::string& name)
{
    // The set lasts for the whole run and is shared by all lookups. The kind is part of the key,
    // so a frame and an animation both named x are logged separately.
    static std::set<std::string> reported;
    if (reported.insert(what + "/" + name).second) {
        engine::log("Board art: %s '%s' is missing", what.c_str(), name.c_str());
    }
}

}  // namespace game
