/*
 * Loads a clip from a model bundle, turns its key records into per-bone curves and shares the clip
 * through a process-wide cache. A request looks in the cache first; on a miss the file is read,
 * the curves are built and the finished clip is added under its full path and clip name. The cache
 * holds its own reference to each clip until it is emptied.
 */
#include "3d/Animation3D.h"

#include "3d/Bundle3D.h"
#include "base/Log.h"
#include "storage/FileUtils.h"

namespace engine {

namespace {
namespace animation3d {

template <int N, typename Key>
AnimationCurve<N>* curveOf(const std::vector<Key>& keys)
{
    // A null curve marks a channel the clip does not animate for this bone.
    if (keys.empty()) return nullptr;
    std::vector<float> times;
    std::vector<float> values;
    for (const Key& key : keys) {
        times.push_back(key.time);
        // Values are packed N floats per key, the layout the curve indexes by key number times N.
        if constexpr (N == 3) {
            values.insert(values.end(), {key.value.x, key.value.y, key.value.z});
        } else {
            values.insert(values.end(), {key.value.x, key.value.y, key.value.z, key.value.w});
        }
    }
    AnimationCurve<N>* curve = AnimationCurve<N>::create(times.data(), values.data(), static_cast<int>(keys.size()));
    // The curve arrives autoreleased; this reference belongs to the BoneTracks that stores it and
    // is given up in its destructor.
    if (curve) curve->retain();
    return curve;
}

}  // namespace animation3d
}  // namespace

Animation3D::BoneTracks::~BoneTracks()
{
    safeRelease(translation);
    safeRelease(rotation);
    safeRelease(scale);
}

Animation3D* Animation3D::create(const std::string& fileName, const std::string& clipName)
{
    const std::string key = FileUtils::getInstance()->fullPathForFilename(fileName) + "#" + clipName;
    // A cached clip comes back without an extra reference, so a caller keeping it must retain it.
    if (Animation3D* cached = AnimationClipCache::getInstance()->getAnimation(key)) return cached;
    auto* clip = new (std::nothrow) Animation3D();
    if (!clip) return nullptr;
    if (!clip->initFromFile(fileName, clipName)) {
        log("Animation3D: cannot read the clip \"%s\" of \"%s\"", clipName.c_str(), fileName.c_str());
        // Deleting directly is possible because a clip that failed to load was never added to the
        // cache or autoreleased.
        delete clip;
        return nullptr;
    }
    clip->autorelease();
    return clip;
}

bool Animation3D::initFromFile(const std::string& fileName, const std::string& clipName)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    Bundle3D* bundle = Bundle3D::create();
    AnimationClipData data;
    const bool loaded = bundle->load(fullPath) && bundle->loadAnimationData(clipName, &data);
    // Destroyed before the result is tested, so a failed load frees the bundle too.
    Bundle3D::destroy(bundle);
    if (!loaded) return false;
    buildTracks(data);
    AnimationClipCache::getInstance()->addAnimation(fullPath + "#" + clipName, this);
    return true;
}

bool Animation3D::buildTracks(const AnimationClipData& data)
{
    _duration = data.clipLength;
    for (const auto& entry : data.translationTracks) {
        BoneTracks& tracks = _tracksByBone[entry.first];
        // Drops the curve of an earlier build before its pointer is overwritten; a bone entry just
        // created here still holds null.
        safeRelease(tracks.translation);
        tracks.translation = animation3d::curveOf<3>(entry.second);
    }
    for (const auto& entry : data.rotationTracks) {
        BoneTracks& tracks = _tracksByBone[entry.first];
        safeRelease(tracks.rotation);
        tracks.rotation = animation3d::curveOf<4>(entry.second);
    }
    for (const auto& entry : data.scaleTracks) {
        BoneTracks& tracks = _tracksByBone[entry.first];
        safeRelease(tracks.scale);
        tracks.scale = animation3d::curveOf<3>(entry.second);
    }
    return true;
}

const Animation3D::BoneTracks* Animation3D::getBoneTracks(const std::string& boneName) const
{
    auto found = _tracksByBone.find(boneName);
    return found == _tracksByBone.end() ? nullptr : &found->second;
}

AnimationClipCache* AnimationClipCache::getInstance()
{
    static AnimationClipCache cache;
    return &cache;
}

AnimationClipCache::~AnimationClipCache() { removeAllAnimations(); }

Animation3D* AnimationClipCache::getAnimation(const std::string& key) const
{
    auto found = _clips.find(key);
    return found == _clips.end() ? nullptr : found->second;
}

void AnimationClipCache::addAnimation(const std::string& key, Animation3D* clip)
{
    // The first clip stored under a key stays: replacing it here would lose the reference held on
    // it.
    if (!clip || _clips.count(key)) return;
    clip->retain();
    _clips.emplace(key, clip);
}

void AnimationClipCache::removeAllAnimations()
{
    // Gives up only the cache's references, so clips retained elsewhere live on; clearing the map
    // then leaves no pointers to freed clips.
    for (auto& entry : _clips) entry.second->release();
    _clips.clear();
}

}  // namespace engine
