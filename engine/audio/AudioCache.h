#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
class Scheduler;
class SoundDecoder;

namespace experimental {

/// The decoded audio of one sound file, shared by every player of that file. A worker thread
/// decodes it once (`readDataTask`): a sound of at most 1 MiB of 16-bit PCM goes whole into
/// one OpenAL buffer; a longer one keeps only its first three 0.1 s buffers and each player
/// streams the rest from the file.
///
/// Players wait for readiness through play callbacks (run on the decoding thread); preload
/// callers learn the outcome through load callbacks (run on the GL thread).
class AudioCache {
public:
    /// Largest PCM size decoded whole into one buffer; one byte more streams.
    static constexpr std::int64_t kMaxFullLoadBytes = 1048576;
    /// Streaming buffers and the seconds each one holds.
    static constexpr int kQueueBufferCount = 3;
    static constexpr double kQueueBufferSeconds = 0.1;

    /// A cache whose load callbacks reach the GL thread through `scheduler`.
    explicit AudioCache(Scheduler* scheduler);
    /// Cuts a running decode short and waits for it, then frees the PCM and the buffer. Load
    /// callbacks still waiting (the decode never ran) get false on the GL thread.
    ~AudioCache();

    AudioCache(const AudioCache&) = delete;
    AudioCache& operator=(const AudioCache&) = delete;

    /// Decodes the file at the full path (on a worker thread). Failures log one line naming
    /// the file and leave the cache failed.
    void readDataTask();

    /// Runs `callback` at once when decoding has ended (ready or failed), otherwise keeps it
    /// until decoding ends; the callback asks `isReady` for the outcome. Thread: GL.
    void queuePlayCallback(std::function<void()> callback);

    /// Calls `callback` at once with the outcome when decoding has ended, otherwise keeps it
    /// for the GL thread once decoding ends. Thread: GL.
    void queueLoadCallback(std::function<void(bool)> callback);

    /// Whether the cache can be played / whether decoding failed.
    bool isReady() const { return _ready.load(); }
    bool isFailed() const { return _failed.load(); }
    /// Whether players stream the file (it is longer than a full load).
    bool isStreaming() const { return _framesPerQueueBuffer != 0; }

    /// The file's resolved path (set before decoding starts).
    void setFullPath(const std::string& path) { _fullPath = path; }
    const std::string& getFullPath() const { return _fullPath; }

    /// What the decoded file is: OpenAL format, rate, duration and frame size.
    int getFormat() const { return _format; }
    int getSampleRate() const { return _sampleRate; }
    float getDuration() const { return _duration; }
    int getBytesPerFrame() const { return _bytesPerFrame; }
    std::int64_t getDataSize() const { return _dataSize; }

    /// The OpenAL buffer of a full load (0 when streaming or not ready).
    unsigned getBuffer() const { return _buffer; }
    /// Streaming: frames and bytes per queue buffer, and the first queue buffers' PCM.
    std::uint32_t getFramesPerQueueBuffer() const { return _framesPerQueueBuffer; }
    std::uint32_t getBytesPerQueueBuffer() const { return _bytesPerQueueBuffer; }
    const std::vector<char>& getQueueBuffer(int index) const { return _queueBuffers[index]; }

private:
    // The numbered steps of readDataTask; each false means "failed, logged".
    bool decodeWhole(SoundDecoder& decoder);
    bool decodeQueueBuffers(SoundDecoder& decoder);
    void finish(bool decoded);
    void runPlayCallbacks();
    void invokeLoadCallbacks();

    std::int64_t _dataSize = 0;
    int _format = 0;
    int _sampleRate = 0;
    float _duration = 0.0f;
    int _bytesPerFrame = 0;
    unsigned _buffer = 0;
    std::vector<char> _queueBuffers[kQueueBufferCount];
    std::uint32_t _framesPerQueueBuffer = 0;
    std::uint32_t _bytesPerQueueBuffer = 0;

    std::atomic<bool> _ready{false};
    std::atomic<bool> _failed{false};
    std::atomic<bool> _stopReading{false};

    std::mutex _callbacksMutex;
    std::vector<std::function<void()>> _playCallbacks;
    std::vector<std::function<void(bool)>> _loadCallbacks;
    std::mutex _readMutex;
    std::string _fullPath;
    Scheduler* _scheduler;
};

}  // namespace experimental
}  // namespace engine
