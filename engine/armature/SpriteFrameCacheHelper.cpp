/*
 * Loads sprite sheets into the shared frame cache and keeps their frames alive with references of
 * its own. A map from sheet path to frames records what was retained, so a later release gives
 * back exactly those references. The same path string must be used for adding and removing, since
 * it is the key.
 */
#include "armature/SpriteFrameCacheHelper.h"

#include <new>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Value.h"
#include "storage/FileUtils.h"

namespace engine::studio {

namespace {
namespace sprite_frame_cache_helper {
SpriteFrameCacheHelper* instance = nullptr;
}  // namespace sprite_frame_cache_helper
}  // namespace

SpriteFrameCacheHelper* SpriteFrameCacheHelper::getInstance()
{
    if (!sprite_frame_cache_helper::instance) {
        // A failed allocation leaves the pointer null, and the next call tries again.
        sprite_frame_cache_helper::instance = new (std::nothrow) SpriteFrameCacheHelper();
    }
    return sprite_frame_cache_helper::instance;
}

void SpriteFrameCacheHelper::purge()
{
    delete sprite_frame_cache_helper::instance;
    // Cleared so that a later getInstance builds a new, empty helper.
    sprite_frame_cache_helper::instance = nullptr;
}

SpriteFrameCacheHelper::~SpriteFrameCacheHelper()
{
    for (auto& entry : _usedSpriteFrames) {
        for (SpriteFrame* frame : entry.second) {
            if (frame) frame->release();
        }
    }
}

void SpriteFrameCacheHelper::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath)
{
    // The sheet must be in the cache first, because retainSpriteFrames looks its frames up there
    // by name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
    retainSpriteFrames(plistPath);
}

void SpriteFrameCacheHelper::retainSpriteFrames(const std::string& plistPath)
{
    // Adding a sheet twice still holds one reference per frame, so a single release is enough.
    if (_usedSpriteFrames.count(plistPath)) return;
    FileUtils* files = FileUtils::getInstance();
    const ValueMap sheet = files->getValueMapFromFile(files->fullPathForFilename(plistPath));
    std::vector<SpriteFrame*> frames;
    auto found = sheet.find("frames");
    if (found != sheet.end() && found->second.getType() == Value::Type::MAP) {
        for (const auto& entry : found->second.asValueMap()) {
            SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(entry.first);
            if (frame) frame->retain();
            // A name the cache does not know is stored as null, which is why the release loops
            // check each entry.
            frames.push_back(frame);
        }
    }
    // Recorded even when no frames were found, so holdsSheet is true and later calls do not read
    // the file again.
    _usedSpriteFrames[plistPath] = std::move(frames);
}

void SpriteFrameCacheHelper::releaseSpriteFrames(const std::string& plistPath)
{
    auto found = _usedSpriteFrames.find(plistPath);
    if (found == _usedSpriteFrames.end()) return;
    for (SpriteFrame* frame : found->second) {
        if (frame) frame->release();
    }
    _usedSpriteFrames.erase(found);
}

void SpriteFrameCacheHelper::removeSpriteFrameFromFile(const std::string& plistPath)
{
    // The helper's references keep the frames alive while the cache drops its own; they are
    // released afterwards.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plistPath);
    releaseSpriteFrames(plistPath);
}

}  // namespace engine::studio
