#pragma once

// Shared body of the armature reader fuzz targets: whatever a document enters into the data
// manager is built into armatures and every movement is played for a few frames.

#include <string>
#include <vector>

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "armature/ArmatureDataModel.h"
#include "armature/DataReaderHelper.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"

namespace armature_fuzzing {

/// Reads with `read`, then builds and plays what was read; the manager is emptied afterwards.
template <typename Read>
void readAndPlay(Read read)
{
    using namespace engine::studio;
    static const bool quiet = (engine::setLogListener([](const std::string&) {}), true);
    (void)quiet;
    ArmatureFileContext context;
    context.fileName = "fuzz/armature";
    context.basePath = "fuzz/";
    if (read(context)) {
        ArmatureDataManager* manager = ArmatureDataManager::getInstance();
        const std::vector<std::string> names = manager->getArmatureDatas().keys();
        for (std::size_t i = 0; i < names.size() && i < 4; ++i) {
            Armature* armature = Armature::create(names[i]);
            if (!armature) continue;
            ArmatureAnimation* animation = armature->getAnimation();
            for (int movement = 0; movement < animation->getMovementCount() && movement < 4; ++movement) {
                animation->playWithIndex(movement, movement % 2 ? 3 : -1, movement % 3 - 1);
                for (int step = 0; step < 20; ++step) armature->update(1.0f / 20.0f);
                animation->gotoAndPlay(1);
                armature->update(1.0f / 60.0f);
            }
        }
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    ArmatureDataManager::destroyInstance();
}

}  // namespace armature_fuzzing
