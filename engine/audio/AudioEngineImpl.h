#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/Ref.h"

namespace engine {
class Scheduler;

namespace experimental {

class AudioCache;
class AudioPlayer;

/// The OpenAL back end of `AudioEngine`: 24 sources on the shared OpenAL context, one cache per
/// sound file and one player per playing id. A pass every 0.05 s on the GL thread (scheduled
/// only while players exist) fires finish callbacks and deletes ended or stopped players.
class AudioEngineImpl : public Ref {
public:
    /// OpenAL sources the back end plays on, and so the most sounds at once.
    static constexpr int kSourceCount = 24;
    /// Seconds between two update passes.
    static constexpr float kUpdateInterval = 0.05f;

    AudioEngineImpl();
    /// Stops every player, deletes sources and caches (with their buffers) and gives the shared
    /// device back.
    ~AudioEngineImpl() override;

    /// Takes the shared OpenAL device and generates the sources; false (logged) on failure.
    bool init();

    /// Finds or starts the cache of `filePath`; `callback` (may be empty) learns whether it
    /// decoded. Never null.
    AudioCache* preload(const std::string& filePath, std::function<void(bool)> callback);

    /// Starts a player for `filePath`; the new audio id, or -1 when no source is free or the
    /// file is already known not to decode.
    int play2d(const std::string& filePath, bool loop, float volume);

    /// Stores the volume and applies it once the player has started.
    void setVolume(int audioId, float volume);
    /// Pauses / resumes the id's source; false (logged) on an OpenAL error.
    bool pause(int audioId);
    bool resume(int audioId);
    /// Stops the id's player and frees its source; the player is deleted by the next pass.
    void stop(int audioId);
    /// Seeks a started player; false when it has not started, the time is out of range or
    /// OpenAL refuses the offset.
    bool setCurrentTime(int audioId, float time);
    /// Stores the callback run (on the GL thread) when the id's sound ends.
    void setFinishCallback(int audioId, const std::function<void(int, const std::string&)>& callback);

    /// The update pass (see the class comment).
    void update(float dt);

    /// Sources not owned by a player; players not yet deleted (for diagnostics and tests).
    int getFreeSourceCount() const;
    std::size_t getPlayerCount() const { return _players.size(); }
    /// The gain the id's source plays at; 0 for an id without a player.
    float getSourceGain(int audioId) const;
    /// Whether the id's player has started playing (its first buffer is on the source). Any
    /// thread.
    bool isPlayerStarted(int audioId);

private:
    void _play2d(AudioCache* cache, int audioId);
    AudioPlayer* findPlayer(int audioId) const;
    void releaseSource(AudioPlayer& player);
    // Takes the player out of the table, frees its source, forgets its id and deletes it.
    void deletePlayer(int audioId);

    unsigned _sources[kSourceCount] = {};
    bool _initialised = false;
    std::unordered_map<unsigned, bool> _sourceInUse;
    std::unordered_map<std::string, std::unique_ptr<AudioCache>> _caches;
    std::unordered_map<int, AudioPlayer*> _players;
    std::mutex _playersMutex;
    Scheduler* _scheduler = nullptr;
};

}  // namespace experimental
}  // namespace engine
