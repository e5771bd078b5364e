/*
 * Gives each loaded path an integer buffer id and recycles freed ids, last freed first.
 */
#include "audio/CDBufferManager.h"

#include "audio/CDSoundEngine.h"

namespace LegacyAudio {

int CDBufferManager::bufferForFile(const std::string& path, bool create)
{
    auto found = _loadedBuffers.find(path);
    if (found != _loadedBuffers.end()) return found->second;
    if (!create) return -1;
    int soundId = _nextBufferId;
    if (!_freedBuffers.empty()) {
        soundId = _freedBuffers.back();
        _freedBuffers.pop_back();
    } else {
        ++_nextBufferId;
    }
    // The id is taken before the load, so a failure must hand it back: if loading under id 3
    // fails, 3 goes on the free list and the next new path tries it again.
    if (_soundEngine->loadBuffer(soundId, path)) {
        _loadedBuffers[path] = soundId;
        return soundId;
    }
    _freedBuffers.push_back(soundId);
    return -1;
}

void CDBufferManager::releaseBufferForFile(const std::string& path)
{
    const int soundId = bufferForFile(path, false);
    if (soundId == -1) return;
    _soundEngine->unloadBuffer(soundId);
    _loadedBuffers.erase(path);
    _freedBuffers.push_back(soundId);
}

}  // namespace LegacyAudio
