#pragma once

#include <string>
#include <vector>

namespace engine {
class Scheduler;
}

namespace LegacyAudio {

class CDSoundEngine;

/// One sound file to load into a buffer id of a `CDSoundEngine`.
struct CDBufferLoadRequest {
    CDBufferLoadRequest(int id, std::string path) : soundId(id), filePath(std::move(path)) {}
    int soundId;
    std::string filePath;
};

/// Loads a list of sound files into an engine's buffers, in order, reporting progress in the
/// engine's `asynchLoadProgress`; when all are done it posts "kCDN_AsynchLoadComplete" on the
/// GL thread. Made on the GL thread; `main` runs on the engine's loading thread, which the
/// engine joins before it goes away.
class CDAsynchBufferLoader {
public:
    /// A loader of `requests` into `soundEngine` (not owned).
    CDAsynchBufferLoader(std::vector<CDBufferLoadRequest> requests, CDSoundEngine* soundEngine);

    /// Loads every request (a failed one is logged by the engine and skipped), then sets the
    /// progress to 1 and schedules the completion notification.
    void main();

private:
    std::vector<CDBufferLoadRequest> _loadRequests;
    CDSoundEngine* _soundEngine;
    engine::Scheduler* _scheduler;   // the GL thread's, taken where the loader is made
};

}  // namespace LegacyAudio
