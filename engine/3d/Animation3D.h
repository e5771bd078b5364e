#pragma once

#include <string>
#include <unordered_map>

#include "3d/AnimationCurve.h"
#include "base/Ref.h"

namespace engine {

struct AnimationClipData;

/// One skeletal animation clip of a model file: per bone, up to three key-frame curves.
/// Clips are shared through AnimationClipCache.
class Animation3D : public Ref {
public:
    /// One bone's curves; each may be null.
    struct BoneTracks {
        AnimationCurve<3>* translation = nullptr;
        AnimationCurve<4>* rotation = nullptr;
        AnimationCurve<3>* scale = nullptr;
        BoneTracks() = default;
        BoneTracks(const BoneTracks&) = delete;
        BoneTracks& operator=(const BoneTracks&) = delete;
        ~BoneTracks();
    };

    /// The clip `clipName` (the first when empty) of `fileName`, from the cache or the file;
    /// null (one line logged naming the file) when it cannot be read.
    static Animation3D* create(const std::string& fileName, const std::string& clipName = "");

    /// Reads the clip and caches it; false when the file or clip cannot be read.
    bool initFromFile(const std::string& fileName, const std::string& clipName);
    /// Builds the curves from the records; true.
    bool buildTracks(const AnimationClipData& data);

    /// The bone's tracks, or null.
    const BoneTracks* getBoneTracks(const std::string& boneName) const;
    const std::unordered_map<std::string, BoneTracks>& getTracks() const { return _tracksByBone; }
    /// Clip length in seconds.
    float getDuration() const { return _duration; }

private:
    std::unordered_map<std::string, BoneTracks> _tracksByBone;
    float _duration = 0.0f;
};

/// The process-wide clip cache: "full path#clip name" to clip, each retained.
class AnimationClipCache {
public:
    static AnimationClipCache* getInstance();
    /// The clip under `key`, or null.
    Animation3D* getAnimation(const std::string& key) const;
    /// Stores (retains) the clip unless the key is taken.
    void addAnimation(const std::string& key, Animation3D* clip);
    /// Releases every clip.
    void removeAllAnimations();
    ~AnimationClipCache();

private:
    std::unordered_map<std::string, Animation3D*> _clips;
};

}  // namespace engine
