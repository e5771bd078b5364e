#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {
namespace experimental {

class AudioCache;

/// One playing instance of the audio engine on one OpenAL source: a short sound plays the
/// cache's single buffer; a long one streams the file through three rotating buffers refilled
/// by a thread of its own. Looping of a stream is done by reading the file again from its start.
class AudioPlayer {
public:
    /// The finish callback: (audio id, file path).
    using FinishCallback = std::function<void(int, const std::string&)>;

    /// Number of rotating buffers of a stream.
    static constexpr int kStreamBufferCount = 3;
    /// Longest sleep of a streaming thread between refills.
    static constexpr int kStreamSleepMilliseconds = 75;

    AudioPlayer(unsigned source, bool loop, float volume);
    /// Ends the streaming thread and frees its buffers.
    ~AudioPlayer();

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /// Starts playback from a ready cache; false (the remove mark set, one logged line on an
    /// OpenAL error) when the cache is not ready, the player was stopped or OpenAL refuses.
    /// The caller holds the lock that guards setVolume, so no volume set meanwhile is lost.
    bool play2d(AudioCache* cache);

    /// Stops the source, ends the streaming thread (waiting for it, so the source is idle when
    /// this returns), detaches every buffer and marks the player discarded. The player never
    /// touches the source afterwards.
    void stopAndDetach();

    /// Asks the streaming thread to continue from `time` seconds (also once the file has been
    /// read to its end, until the sound is reported finished); false for a negative time, a
    /// time at or past the end, or a stopped player.
    bool seekTo(float time);

    /// Whether the sound has played to its end: the source stopped after a successful start
    /// and, for a stream, the file was read to its end with no seek waiting.
    bool hasFinished() const;

    unsigned getSource() const { return _source; }
    AudioCache* getCache() const { return _cache; }
    bool isReady() const { return _ready.load(); }
    bool isStreaming() const { return _streaming; }
    bool hasRemoveMark() const { return _removeMark.load(); }
    /// Marks the player for deletion by the next update pass.
    void setRemoveMark() { _removeMark = true; }

    float getVolume() const { return _volume; }
    void setVolume(float volume) { _volume = volume; }
    const FinishCallback& getFinishCallback() const { return _finishCallback; }
    void setFinishCallback(FinishCallback callback) { _finishCallback = std::move(callback); }

    /// Whether the back end has already given the source back to the free set.
    bool hasReleasedSource() const { return _sourceReleased; }
    void setSourceReleased() { _sourceReleased = true; }

private:
    bool startStreamBuffers();
    void rotateBufferThread(std::int64_t firstFrame);
    void endStreamingThread();

    AudioCache* _cache = nullptr;
    float _volume;
    bool _loop;
    FinishCallback _finishCallback;
    unsigned _source;
    bool _sourceReleased = false;
    bool _sourceDetached = false;

    std::atomic<bool> _discarded{false};
    std::atomic<bool> _removeMark{false};
    std::atomic<bool> _ready{false};
    std::atomic<bool> _streamEnded{false};

    bool _streaming = false;
    unsigned _buffers[kStreamBufferCount] = {0, 0, 0};
    std::thread _streamingThread;
    std::condition_variable _sleepCondition;
    std::mutex _sleepMutex;
    std::atomic<float> _currentTime{0.0f};
    std::atomic<bool> _timeChanged{false};
};

}  // namespace experimental
}  // namespace engine
