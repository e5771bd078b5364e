#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/Map.h"
#include "base/Ref.h"

namespace engine::studio {

class AnimationData;
class ArmatureData;
class TextureData;

/// The one registry of armature data: skeletons, animations and image placement data by
/// name, and per armature file what it added, so that removing the file removes its data.
class ArmatureDataManager : public Ref {
public:
    /// What one armature file added.
    struct RelativeData {
        std::vector<std::string> plistFiles;
        std::vector<std::string> armatures;
        std::vector<std::string> animations;
        std::vector<std::string> textures;
    };

    /// The single manager, created on first use.
    static ArmatureDataManager* getInstance();
    /// Deletes the manager and everything it holds (tests and shutdown); the next
    /// getInstance() makes an empty one.
    static void destroyInstance();

    /// Releases every data entry; true.
    virtual bool init();

    /// Enters skeleton data under `name`, recorded for `configFilePath` (nothing for null).
    void addArmatureData(const std::string& name, ArmatureData* data, const std::string& configFilePath = "");
    /// Enters animation data under `name`, recorded for `configFilePath`.
    void addAnimationData(const std::string& name, AnimationData* data, const std::string& configFilePath = "");
    /// Enters image placement data under `name`, recorded for `configFilePath`.
    void addTextureData(const std::string& name, TextureData* data, const std::string& configFilePath = "");
    /// The data entered under the name, or null.
    ArmatureData* getArmatureData(const std::string& name) const { return _armatureDatas.at(name); }
    AnimationData* getAnimationData(const std::string& name) const { return _animationDatas.at(name); }
    TextureData* getTextureData(const std::string& name) const { return _textureDatas.at(name); }

    /// Reads the armature file (once until removed) and turns sprite-sheet loading on. A file
    /// that cannot be read or parsed adds nothing (one logged line).
    void addArmatureFileInfo(const std::string& configFilePath);
    /// Removes every name and sprite sheet the file added; the file is read again when added.
    virtual void removeArmatureFileInfo(const std::string& configFilePath);
    /// Creates an empty record for the file unless one exists.
    void addRelativeData(const std::string& configFilePath);
    /// The file's record, or null.
    const RelativeData* getRelativeData(const std::string& configFilePath) const;
    /// Loads a sprite sheet for the file and keeps its frames alive while the file is loaded.
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath = "");
    /// Whether the readers load the sprite sheets an armature file lists.
    bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

    const Map<std::string, ArmatureData*>& getArmatureDatas() const { return _armatureDatas; }
    const Map<std::string, AnimationData*>& getAnimationDatas() const { return _animationDatas; }
    const Map<std::string, TextureData*>& getTextureDatas() const { return _textureDatas; }

    ~ArmatureDataManager() override;

private:
    ArmatureDataManager();
    RelativeData& relativeDataFor(const std::string& configFilePath);

    Map<std::string, ArmatureData*> _armatureDatas;
    Map<std::string, AnimationData*> _animationDatas;
    Map<std::string, TextureData*> _textureDatas;
    bool _autoLoadSpriteFile = false;
    std::unordered_map<std::string, RelativeData> _relativeDatas;
};

}  // namespace engine::studio
