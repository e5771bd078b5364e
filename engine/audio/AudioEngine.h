#pragma once

#include <functional>
#include <string>

#include "audio/AudioProfile.h"

namespace engine {
namespace experimental {

class AudioEngineImpl;

/// State of a playing instance.
enum class AudioInstanceState {
    INITIALIZING = 0,   ///< started; its player waits for the file's audio
    PLAYING = 1,
    PAUSED = 2,
};

/// The newer sound engine: plays sound files by audio id with a global limit of 24 instances
/// and optional per-profile limits, decodes files on four worker threads and streams long
/// ones. Every operation is called on the GL thread and creates the OpenAL back end on first
/// use. Finish callbacks and preload callbacks run on the GL thread, in scheduler passes.
///
/// Operations on ids that are not (or no longer) playing do nothing.
class AudioEngine {
public:
    /// The id that play2d gives for a refused start.
    static constexpr int INVALID_AUDIO_ID = -1;
    /// Most instances playing at once.
    static constexpr unsigned kMaxInstances = 24;

    /// Creates the back end and the worker pool when missing; false when no OpenAL device can
    /// be used (the next operation tries again).
    static bool lazyInit();

    /// Stops every instance, ends the worker threads and the streaming threads, deletes every
    /// OpenAL source and buffer and gives the shared device back. The next operation starts
    /// afresh.
    static void end();

    /// Starts `filePath`; its audio id, or INVALID_AUDIO_ID (logged) when the file is missing
    /// or known not to decode, a limit refuses it, or no source is free. Volume is clamped to
    /// 0..1.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr);

    /// Clamps to 0..1 and applies the volume when it changed.
    static void setVolume(int audioId, float volume);
    /// The last volume set for the id (0 for an unknown id).
    static float getVolume(int audioId);
    /// Pauses a playing instance / resumes a paused one.
    static void pause(int audioId);
    static void resume(int audioId);
    /// Stops the instance and forgets its id.
    static void stop(int audioId);
    /// Stops every instance.
    static void stopAll();
    /// Forgets an id (the back end's update pass calls this for ended sounds).
    static void remove(int audioId);
    /// Seeks a started instance; false for an id still initializing, an out-of-range time, or
    /// a seek OpenAL refuses.
    static bool setCurrentTime(int audioId, float time);
    /// Stores the callback run on the GL thread with (id, file path) when the sound ends.
    static void setFinishCallback(int audioId,
                                  const std::function<void(int, const std::string&)>& callback);
    /// The loop flag of the id; false (logged) for an unknown id.
    static bool isLoop(int audioId);
    /// The id's state; INITIALIZING for an unknown id as well (see `isPlayingId`).
    static AudioInstanceState getState(int audioId);
    /// Whether the id is known (started and neither stopped nor ended).
    static bool isPlayingId(int audioId);
    /// Number of known ids.
    static unsigned getPlayingAudioCount();

    /// Starts decoding `filePath`; `callback` (may be empty) gets true once it can play, false
    /// when it is missing or no sound device opened (at once) or cannot be decoded or the
    /// engine ends before it was decoded (on the GL thread).
    static void preload(const std::string& filePath, std::function<void(bool)> callback);
    static void preload(const std::string& filePath) { preload(filePath, nullptr); }

    /// Queues a task on the worker threads; dropped when they cannot exist.
    static void addTask(const std::function<void()>& task);

    /// The back end (null before lazyInit succeeds); for diagnostics and tests.
    static AudioEngineImpl* getImpl();

private:
    friend class AudioEngineImpl;
    // The file path of the id's record ("" when none).
    static const std::string& filePathOf(int audioId);
    // The back end reports that the id's player has started.
    static void markPlaying(int audioId);
};

}  // namespace experimental
}  // namespace engine
