/*
 * Decodes one sound file into OpenAL-ready PCM and tells those waiting how it went. readDataTask
 * opens the file, stores its format and picks decodeWhole or decodeQueueBuffers by size; finish
 * then sets _ready or _failed and releases both kinds of callbacks. _readMutex covers the decode,
 * so the destructor can wait for it, and _callbacksMutex covers the callback lists and the change
 * of the flags. The path has to be set before the task starts, and the scheduler must outlive the
 * cache.
 */
#include "audio/AudioCache.h"

#include <AL/al.h>

#include <algorithm>

#include "base/Log.h"
#include "platform/SoundDecoder.h"
#include "scene/Scheduler.h"

namespace engine {
namespace experimental {

namespace {
namespace audio_cache {

constexpr const char* kTaskName = "void engine::experimental::AudioCache::readDataTask()";

// Two channels are assumed for anything but mono, so readDataTask rejects larger counts first.
int openALFormat(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

}  // namespace audio_cache
}  // namespace

AudioCache::AudioCache(Scheduler* scheduler) : _scheduler(scheduler) {}

AudioCache::~AudioCache()
{
    // Must be set before the lock is taken: decodeWhole checks it between chunks, and otherwise
    // the wait would last for the whole decode.
    _stopReading = true;
    {
        // Waits for a decoding task that is still running.
        std::lock_guard<std::mutex> wait(_readMutex);
        if (_buffer != 0) alDeleteBuffers(1, &_buffer);
    }
    // A decode that never ran (its engine ended first) still answers the preloads waiting for
    // it: not ready. A decode that ended has answered already.
    invokeLoadCallbacks();
}

void AudioCache::readDataTask()
{
    using namespace audio_cache;
    bool decoded = false;
    {
        std::lock_guard<std::mutex> lock(_readMutex);
        std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(_fullPath);
        if (decoder) {
            const SoundDecoder::Format& format = decoder->format();
            if (format.channels > 2) {
                log("%s: Unsupported Format, channel count is greater than stereo (%s)", kTaskName,
                    _fullPath.c_str());
            } else if (format.frames == 0) {
                log("%s: %s holds no audio", kTaskName, _fullPath.c_str());
            } else {
                _bytesPerFrame = decoder->bytesPerFrame();
                // At 4 bytes per stereo frame the limit of 1048576 bytes is 262144 frames, about
                // 5.9 seconds at 44100 Hz. Anything longer is streamed.
                _dataSize = format.frames * _bytesPerFrame;
                _format = openALFormat(format.channels);
                _sampleRate = format.sampleRate;
                _duration = static_cast<float>(decoder->duration());
                decoded = _dataSize <= kMaxFullLoadBytes ? decodeWhole(*decoder)
                                                         : decodeQueueBuffers(*decoder);
            }
        }
    }
    finish(decoded);
}

bool AudioCache::decodeWhole(SoundDecoder& decoder)
{
    using namespace audio_cache;
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(_dataSize / 2));
    const std::int64_t frames = _dataSize / _bytesPerFrame;
    std::int64_t done = 0;
    while (done < frames && !_stopReading) {
        // Chunks of about 0.3 seconds, 13231 frames at 44100 Hz, keep the delay before a stop
        // request is noticed short. The 1 added keeps the chunk above zero at very low rates.
        const std::int64_t chunk = std::min<std::int64_t>(frames - done, _sampleRate * 3 / 10 + 1);
        const std::int64_t read =
            decoder.readFrames(pcm.data() + done * decoder.format().channels, chunk);
        // Covers both the end of the data and a read error; what was read up to then is kept.
        if (read <= 0) break;
        done += read;
    }
    if (_stopReading) return false;
    if (done == 0) {
        log("%s: no audio could be decoded from %s", kTaskName, _fullPath.c_str());
        return false;
    }
    // A truncated file plays what it holds.
    _dataSize = done * _bytesPerFrame;
    _duration = static_cast<float>(done) / _sampleRate;

    // Clears an error left by earlier calls, which would otherwise be taken for a failure of
    // alGenBuffers.
    alGetError();
    alGenBuffers(1, &_buffer);
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) {
        alBufferData(_buffer, _format, pcm.data(), static_cast<ALsizei>(_dataSize), _sampleRate);
        error = alGetError();
    }
    if (error != AL_NO_ERROR) {
        log("%s: attaching audio to buffer fail: %x (%s)", kTaskName, error, _fullPath.c_str());
        if (_buffer != 0) alDeleteBuffers(1, &_buffer);
        // Zero keeps the destructor from deleting the buffer a second time.
        _buffer = 0;
        return false;
    }
    return true;
}

bool AudioCache::decodeQueueBuffers(SoundDecoder& decoder)
{
    using namespace audio_cache;
    // At 44100 Hz this is 4410 frames, or 17640 bytes in stereo. The value also serves as the
    // streaming mark read by isStreaming.
    _framesPerQueueBuffer = static_cast<std::uint32_t>(_sampleRate * kQueueBufferSeconds);
    _bytesPerQueueBuffer = _framesPerQueueBuffer * _bytesPerFrame;
    for (std::vector<char>& block : _queueBuffers) {
        block.assign(_bytesPerQueueBuffer, 0);
        const std::int64_t read = decoder.readFrames(reinterpret_cast<std::int16_t*>(block.data()),
                                                     _framesPerQueueBuffer);
        // Shrinks the block to what was read, so a short file leaves later blocks partly filled or
        // empty. A negative result counts as nothing read.
        block.resize(static_cast<std::size_t>(std::max<std::int64_t>(read, 0) * _bytesPerFrame));
    }
    if (_queueBuffers[0].empty()) {
        log("%s: no audio could be decoded from %s", kTaskName, _fullPath.c_str());
        // Back to 0 so that isStreaming does not report a stream after the failure.
        _framesPerQueueBuffer = 0;
        return false;
    }
    return true;
}

void AudioCache::finish(bool decoded)
{
    {
        // Setting the flag under the lock closes a gap: a callback is either queued before this
        // point and run below, or its caller sees the flag and runs it at once.
        std::lock_guard<std::mutex> lock(_callbacksMutex);
        (decoded ? _ready : _failed) = true;
    }
    runPlayCallbacks();
    invokeLoadCallbacks();
}

void AudioCache::queuePlayCallback(std::function<void()> callback)
{
    // A decode that failed after the player checked it still answers: the callback sees the
    // cache is not ready and lets its player go, or the player would hold its source forever.
    std::lock_guard<std::mutex> lock(_callbacksMutex);
    // Runs with the mutex held, so the callback must not queue another callback on this cache:
    // std::mutex is not recursive.
    if (_ready || _failed) callback();
    else _playCallbacks.push_back(std::move(callback));
}

void AudioCache::runPlayCallbacks()
{
    std::lock_guard<std::mutex> lock(_callbacksMutex);
    for (auto& callback : _playCallbacks) callback();
    _playCallbacks.clear();
}

void AudioCache::queueLoadCallback(std::function<void(bool)> callback)
{
    bool ended = false;
    {
        std::lock_guard<std::mutex> lock(_callbacksMutex);
        ended = _ready || _failed;
        if (!ended) _loadCallbacks.push_back(callback);
    }
    // Called after the lock is released, so this callback may use the cache's queue methods.
    if (ended) callback(_ready);
}

void AudioCache::invokeLoadCallbacks()
{
    std::vector<std::function<void(bool)>> callbacks;
    {
        std::lock_guard<std::mutex> lock(_callbacksMutex);
        // Taking the whole list means each callback is answered once, even though both finish and
        // the destructor come through here.
        callbacks.swap(_loadCallbacks);
    }
    if (callbacks.empty()) return;
    // The callbacks travel by value: the cache may be gone when the GL thread runs them.
    const bool ready = _ready;
    _scheduler->performFunctionInEngineThread(
        [callbacks = std::move(callbacks), ready]() {
            for (const auto& callback : callbacks) callback(ready);
        });
}

}  // namespace experimental
}  // namespace engine
