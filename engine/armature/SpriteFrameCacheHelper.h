#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {
class SpriteFrame;
}

namespace engine::studio {

/// Loads sprite sheets for armature files into the sprite frame cache and holds one
/// reference to each frame a sheet added, until the sheet is removed.
class SpriteFrameCacheHelper {
public:
    /// The single helper, created on first use.
    static SpriteFrameCacheHelper* getInstance();
    /// Releases every held frame and deletes the helper.
    static void purge();

    /// Loads the sheet into the sprite frame cache and retains its frames.
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath);
    /// Retains the frames the sheet's "frames" dictionary names (once per sheet); a list
    /// without that dictionary retains nothing.
    void retainSpriteFrames(const std::string& plistPath);
    /// Releases the sheet's frames; nothing when none are held.
    void releaseSpriteFrames(const std::string& plistPath);
    /// Removes the sheet's frames from the sprite frame cache and releases them.
    void removeSpriteFrameFromFile(const std::string& plistPath);
    /// Whether frames of the sheet are held.
    bool holdsSheet(const std::string& plistPath) const { return _usedSpriteFrames.count(plistPath) != 0; }

    ~SpriteFrameCacheHelper();

private:
    SpriteFrameCacheHelper() = default;
    std::map<std::string, std::vector<SpriteFrame*>> _usedSpriteFrames;
};

}  // namespace engine::studio
