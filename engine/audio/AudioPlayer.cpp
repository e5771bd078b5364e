/*
 * Plays one sound on an OpenAL source handed to it, either from the cache's single buffer or, when
 * streaming, from a rotating queue of the player's own buffers. For a stream, play2d queues the
 * first blocks and starts a thread in rotateBufferThread, which refills played buffers from its
 * own decoder. seekTo only leaves a request for that thread. The discard flag ends it, set under
 * the same mutex that play2d holds while starting.
 */
#include "audio/AudioPlayer.h"

#include <AL/al.h>

#include <chrono>
#include <memory>
#include <vector>

#include "audio/AudioCache.h"
#include "base/Log.h"
#include "platform/SoundDecoder.h"

namespace engine {
namespace experimental {

namespace {
namespace audio_player {

constexpr const char* kPlayName =
    "bool engine::experimental::AudioPlayer::play2d(engine::experimental::AudioCache *)";
constexpr const char* kRotateName = "void engine::experimental::AudioPlayer::rotateBufferThread(int)";

ALint sourceInt(ALuint source, ALenum what)
{
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

}  // namespace audio_player
}  // namespace

AudioPlayer::AudioPlayer(unsigned source, bool loop, float volume)
    : _volume(volume), _loop(loop), _source(source)
{
}

AudioPlayer::~AudioPlayer()
{
    endStreamingThread();
    if (_streaming) {
        // A source already given back may play another sound by now: it is left alone.
        if (!_sourceDetached) {
            // OpenAL refuses to delete a buffer that is still attached to a source, so the queue
            // is emptied first.
            alSourceStop(_source);
            alSourcei(_source, AL_BUFFER, 0);
        }
        alDeleteBuffers(kStreamBufferCount, _buffers);
    }
}

bool AudioPlayer::play2d(AudioCache* cache)
{
    using namespace audio_player;
    if (!cache->isReady()) {
        _removeMark = true;
        return false;
    }
    _cache = cache;
    // The source may have played another sound before, so its buffer, pitch, gain and looping are
    // all set anew.
    alSourcei(_source, AL_BUFFER, 0);
    alSourcef(_source, AL_PITCH, 1.0f);
    alSourcef(_source, AL_GAIN, _volume);
    alSourcei(_source, AL_LOOPING, AL_FALSE);
    if (cache->isStreaming()) {
        if (!startStreamBuffers()) {
            _removeMark = true;
            return false;
        }
    } else if (_loop) {
        // Only a sound in a single buffer loops in OpenAL. A looping source never reports queued
        // buffers as processed, so a stream loops by rewinding its decoder instead.
        alSourcei(_source, AL_LOOPING, AL_TRUE);
    }

    ALenum error = AL_NO_ERROR;
    {
        // With the discard flag checked and the thread created under one lock, a concurrent stop
        // either prevents the start or finds a thread to join.
        std::lock_guard<std::mutex> lock(_sleepMutex);
        if (_discarded) {
            _removeMark = true;
            return false;
        }
        if (_streaming) {
            alSourceQueueBuffers(_source, kStreamBufferCount, _buffers);
            // The blocks held by the cache are already decoded, so the thread reads on from the
            // first frame after them.
            const std::int64_t firstFrame =
                static_cast<std::int64_t>(AudioCache::kQueueBufferCount) *
                cache->getFramesPerQueueBuffer();
            _streamingThread = std::thread(&AudioPlayer::rotateBufferThread, this, firstFrame);
        } else {
            alSourcei(_source, AL_BUFFER, static_cast<ALint>(cache->getBuffer()));
        }
        // OpenAL keeps an error until it is read; clearing it here makes the next check speak for
        // alSourcePlay alone.
        alGetError();
        alSourcePlay(_source);
        error = alGetError();
    }
    if (error != AL_NO_ERROR) {
        log("%s:alSourcePlay error code:%x (%s)", kPlayName, error, cache->getFullPath().c_str());
        _removeMark = true;
        return false;
    }
    _ready = true;
    return true;
}

bool AudioPlayer::startStreamBuffers()
{
    using namespace audio_player;
    alGetError();
    alGenBuffers(kStreamBufferCount, _buffers);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        log("%s:alGenBuffers error code:%x (%s)", kPlayName, error, _cache->getFullPath().c_str());
        return false;
    }
    for (int i = 0; i < kStreamBufferCount; ++i) {
        const std::vector<char>& block = _cache->getQueueBuffer(i);
        alBufferData(_buffers[i], _cache->getFormat(), block.data(),
                     static_cast<ALsizei>(block.size()), _cache->getSampleRate());
    }
    // Set only once the buffers exist, because the destructor deletes them on the strength of this
    // flag.
    _streaming = true;
    return true;
}

void AudioPlayer::endStreamingThread()
{
    {
        std::lock_guard<std::mutex> lock(_sleepMutex);
        _discarded = true;
    }
    _sleepCondition.notify_all();
    // Not joinable when no thread was started or an earlier call has joined it, so repeated calls
    // do no harm.
    if (_streamingThread.joinable()) _streamingThread.join();
}

void AudioPlayer::stopAndDetach()
{
    // The thread must be gone before the source is stopped, or it could queue buffers or start
    // playback again afterwards.
    endStreamingThread();
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, 0);
    _sourceDetached = true;
    // Read before the ready flag is cleared. A player that never started gets no mark here;
    // AudioEngineImpl::stop sets it itself.
    if (_ready) _removeMark = true;
    _ready = false;
}

bool AudioPlayer::seekTo(float time)
{
    if (time < 0.0f || _discarded || !_cache || time >= _cache->getDuration()) return false;
    // The time is stored before the flag, so a thread that sees the flag finds the new time. True
    // means the request was accepted, not that the decoder has moved.
    _currentTime = time;
    _timeChanged = true;
    return true;
}

bool AudioPlayer::hasFinished() const
{
    if (!_ready) return false;
    // A seek not yet taken by the streaming thread goes on playing. The thread clears the
    // end before the seek, so the seek is read first.
    if (_streaming && (_timeChanged || !_streamEnded)) return false;
    // For a stream, a stopped source alone proves nothing, as it may merely have run dry; hence
    // the check above that the stream has ended.
    return audio_player::sourceInt(_source, AL_SOURCE_STATE) == AL_STOPPED;
}

void AudioPlayer::rotateBufferThread(std::int64_t firstFrame)
{
    using namespace audio_player;
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(_cache->getFullPath());
    // The file may have been replaced since the cache decoded it: frames of another layout
    // would overrun the buffers sized for the decoded one.
    const bool sameLayout = decoder && decoder->bytesPerFrame() == _cache->getBytesPerFrame() &&
                            decoder->format().sampleRate == _cache->getSampleRate();
    if (!sameLayout) {
        log("%s: the stream of %s ends early", kRotateName, _cache->getFullPath().c_str());
        decoder.reset();   // nothing more is read: a seek is dropped and the sound ends
        _streamEnded = true;
    }
    const std::int64_t frames = _cache->getFramesPerQueueBuffer();
    const int bytesPerFrame = _cache->getBytesPerFrame();
    const float duration = _cache->getDuration();
    // Samples are 16-bit, so the size in bytes is halved: 1000 frames of 4 bytes need 2000
    // elements.
    std::vector<std::int16_t> scratch(static_cast<std::size_t>(frames * bytesPerFrame / 2));
    if (decoder && firstFrame != 0) decoder->seekToFrame(firstFrame);

    while (!_discarded) {
        const ALint state = sourceInt(_source, AL_SOURCE_STATE);
        // Once the file is read to its end the thread stays until the player goes: a seek
        // taken meanwhile reads on from the new time (and plays again a source run dry).
        if (_streamEnded && _timeChanged) {
            if (decoder) _streamEnded = false;
            else _timeChanged = false;
        }
        if (!_streamEnded && (state == AL_PLAYING || state == AL_STOPPED)) {
            ALint processed = sourceInt(_source, AL_BUFFERS_PROCESSED);
            while (processed-- > 0 && !_streamEnded) {
                if (_timeChanged.exchange(false)) {
                    // Seconds become frames through the sample rate: 2.5 s at 44100 Hz is frame
                    // 110250.
                    if (!decoder->seekToFrame(static_cast<std::int64_t>(
                            _currentTime.load() * _cache->getSampleRate()))) {
                        log("%s: cannot seek in %s", kRotateName, _cache->getFullPath().c_str());
                    }
                } else {
                    // The position advances by one block per refill, so it follows what is
                    // decoded, not what is heard. If a block lasted 0.5 s, 9.8 s in a 10 s sound
                    // would become 10.3 s, then 0 when looping or 10 otherwise.
                    float time = _currentTime + static_cast<float>(AudioCache::kQueueBufferSeconds);
                    if (time > duration) time = _loop ? 0.0f : duration;
                    _currentTime = time;
                }
                std::int64_t read = decoder->readFrames(scratch.data(), frames);
                if (read <= 0 && _loop && decoder->seekToFrame(0)) {
                    read = decoder->readFrames(scratch.data(), frames);
                }
                if (read <= 0) {
                    // Noticed before a buffer is unqueued, so the played buffers stay on the
                    // source and still count as processed when a later seek needs them refilled.
                    _streamEnded = true;
                    break;
                }
                ALuint buffer = 0;
                alSourceUnqueueBuffers(_source, 1, &buffer);
                // Only the frames really read are uploaded, so a short block at the end of the
                // file plays at its true length.
                alBufferData(buffer, _cache->getFormat(), scratch.data(),
                             static_cast<ALsizei>(read * bytesPerFrame), _cache->getSampleRate());
                alSourceQueueBuffers(_source, 1, &buffer);
            }
            // A source that ran dry while this thread was late plays on.
            if (state == AL_STOPPED && !_streamEnded) alSourcePlay(_source);
        }
        std::unique_lock<std::mutex> lock(_sleepMutex);
        // Checked again under the lock: a discard set since the loop test would otherwise have
        // sent its notification before the wait began, delaying the exit by a full sleep.
        if (_discarded) break;
        _sleepCondition.wait_for(lock, std::chrono::milliseconds(kStreamSleepMilliseconds));
    }
}

}  // namespace experimental
}  // namespace engine
