#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace engine {
namespace experimental {

/// Limits for a group of sounds, passed to `AudioEngine::play2d`.
struct AudioProfile {
    std::string name;                   ///< key of the profile in the profile table
    std::uint32_t maxInstances = 0;     ///< most ids playing under it at once; 0: no limit
    double minDelay = 0.0;              ///< least seconds between two starts; <= 0.0001: none
};

/// The bookkeeping of one profile name.
struct AudioProfileUsage {
    AudioProfile profile;               ///< copy of the last profile given under this name
    std::list<int> audioIds;            ///< ids started under it and not yet removed
    double lastPlayTime = 0.0;          ///< wall-clock seconds of the last start; 0: never
};

}  // namespace experimental
}  // namespace engine
