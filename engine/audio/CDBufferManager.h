#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace LegacyAudio {

class CDSoundEngine;

/// Maps sound-file paths to buffer ids of a `CDSoundEngine`, reusing the ids of unloaded files.
class CDBufferManager {
public:
    /// A manager for `soundEngine` (not owned; it must outlive the manager).
    explicit CDBufferManager(CDSoundEngine* soundEngine) : _soundEngine(soundEngine) {}

    /// The id of `path`; when it is not loaded and `create` is set, loads it under a freed id
    /// or the next new one. -1 when nothing is loaded (a failed load frees the id again).
    int bufferForFile(const std::string& path, bool create);

    /// Unloads `path` and frees its id; nothing for a path never loaded.
    void releaseBufferForFile(const std::string& path);

private:
    std::unordered_map<std::string, int> _loadedBuffers;
    std::vector<int> _freedBuffers;
    CDSoundEngine* _soundEngine;
    int _nextBufferId = 0;
};

}  // namespace LegacyAudio
