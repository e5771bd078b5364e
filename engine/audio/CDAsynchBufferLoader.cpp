#include "audio/CDAsynchBufferLoader.h"

#include <utility>

#include "audio/CDSoundEngine.h"
#include "base/NotificationCenter.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "scene/Scheduler.h"

namespace LegacyAudio {

CDAsynchBufferLoader::CDAsynchBufferLoader(std::vector<CDBufferLoadRequest> requests,
                                           CDSoundEngine* soundEngine)
    : _loadRequests(std::move(requests)),
      _soundEngine(soundEngine),
      _scheduler(engine::Director::getInstance()->getScheduler())
{
    // Paths are resolved here, on the GL thread: the file utilities' cache is not shared with
    // the loading thread. A file not found keeps an empty path (already logged) and fails there.
    for (CDBufferLoadRequest& request : _loadRequests) {
        request.filePath = engine::FileUtils::getInstance()->fullPathForFilename(request.filePath);
    }
}

void CDAsynchBufferLoader::main()
{
    _soundEngine->setAsynchLoadProgress(0.0f);
    if (!_loadRequests.empty()) {
        const float step = 1.0f / static_cast<float>(_loadRequests.size());
        for (const CDBufferLoadRequest& request : _loadRequests) {
            _soundEngine->loadBuffer(request.soundId, request.filePath);
            _soundEngine->setAsynchLoadProgress(_soundEngine->asynchLoadProgress() + step);
        }
    }
    _soundEngine->setAsynchLoadProgress(1.0f);
    _scheduler->performFunctionInEngineThread([]() {
        engine::__NotificationCenter::getInstance()->postNotification("kCDN_AsynchLoadComplete");
    });
}

}  // namespace LegacyAudio
