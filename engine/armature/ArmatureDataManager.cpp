/*
 * Keeps armature, animation and texture data in three maps by name, and beside them one record per
 * configuration file of the names and sprite sheets it brought in. Loading opens the record and
 * hands the path to DataReaderHelper. Entering data writes to both the record and a map, and
 * removal walks the record to undo that. Records are keyed by the path string as given, so a file
 * must be removed under the same spelling it was added with.
 */
#include "armature/ArmatureDataManager.h"

#include <new>

#include "armature/ArmatureDataModel.h"
#include "armature/DataReaderHelper.h"
#include "armature/SpriteFrameCacheHelper.h"

namespace engine::studio {

namespace {
namespace armature_data_manager {
ArmatureDataManager* instance = nullptr;
}  // namespace armature_data_manager
}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance()
{
    // A failed allocation or init() leaves the pointer null, so the caller gets null and the next
    // call tries again.
    if (!armature_data_manager::instance) {
        auto* manager = new (std::nothrow) ArmatureDataManager();
        if (manager && !manager->init()) {
            delete manager;
            manager = nullptr;
        }
        armature_data_manager::instance = manager;
    }
    return armature_data_manager::instance;
}

void ArmatureDataManager::destroyInstance()
{
    if (armature_data_manager::instance) armature_data_manager::instance->release();
    armature_data_manager::instance = nullptr;
    // The reader remembers which files it has read; kept past this point, that memory would make a
    // new, empty manager skip them.
    DataReaderHelper::purge();
    SpriteFrameCacheHelper::purge();
}

ArmatureDataManager::ArmatureDataManager() = default;

ArmatureDataManager::~ArmatureDataManager()
{
    _animationDatas.clear();
    _armatureDatas.clear();
    _textureDatas.clear();
    _relativeDatas.clear();
}

bool ArmatureDataManager::init()
{
    _armatureDatas.clear();
    _animationDatas.clear();
    _textureDatas.clear();
    return true;
}

ArmatureDataManager::RelativeData& ArmatureDataManager::relativeDataFor(const std::string& configFilePath)
{
    // operator[] makes an empty record for an unknown path, which is all addRelativeData needs.
    // The reference holds until that record is erased.
    return _relativeDatas[configFilePath];
}

void ArmatureDataManager::addArmatureData(const std::string& name, ArmatureData* data,
                                          const std::string& configFilePath)
{
    // Null is turned away before the record is touched, so no name is recorded without data behind
    // it.
    if (!data) return;
    relativeDataFor(configFilePath).armatures.push_back(name);
    _armatureDatas.insert(name, data);
}

void ArmatureDataManager::addAnimationData(const std::string& name, AnimationData* data,
                                           const std::string& configFilePath)
{
    if (!data) return;
    relativeDataFor(configFilePath).animations.push_back(name);
    _animationDatas.insert(name, data);
}

void ArmatureDataManager::addTextureData(const std::string& name, TextureData* data,
                                         const std::string& configFilePath)
{
    if (!data) return;
    relativeDataFor(configFilePath).textures.push_back(name);
    _textureDatas.insert(name, data);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath)
{
    addRelativeData(configFilePath);
    // Set before reading starts, because the readers consult this flag while they work.
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->addDataFromFile(configFilePath);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath)
{
    // Works on a copy, so the lists stay intact whatever happens to the record meanwhile. For an
    // unknown path they are empty, and the record created by this lookup is erased again below.
    const RelativeData data = relativeDataFor(configFilePath);
    for (const std::string& name : data.armatures) _armatureDatas.erase(name);
    for (const std::string& name : data.animations) _animationDatas.erase(name);
    for (const std::string& name : data.textures) _textureDatas.erase(name);
    for (const std::string& plist : data.plistFiles) {
        SpriteFrameCacheHelper::getInstance()->removeSpriteFrameFromFile(plist);
    }
    _relativeDatas.erase(configFilePath);
    // Without this the reader would still count the file as read, and adding it again would bring
    // nothing back.
    DataReaderHelper::getInstance()->removeConfigFile(configFilePath);
}

void ArmatureDataManager::addRelativeData(const std::string& configFilePath)
{
    relativeDataFor(configFilePath);
}

const ArmatureDataManager::RelativeData* ArmatureDataManager::getRelativeData(const std::string& configFilePath) const
{
    // Uses find so that asking about a file does not create a record. The pointer survives the
    // adding of other files but not the removal of this one.
    auto found = _relativeDatas.find(configFilePath);
    return found == _relativeDatas.end() ? nullptr : &found->second;
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath)
{
    relativeDataFor(configFilePath).plistFiles.push_back(plistPath);
    SpriteFrameCacheHelper::getInstance()->addSpriteFrameFromFile(plistPath, imagePath);
}

}  // namespace engine::studio
