/*
 * Streams one decoded file through one OpenAL source whose queued buffers are refilled by a
 * thread. load() opens the decoder, startStream() fills the first buffers on the calling thread,
 * and streamThread() then takes over the decoder and the queue. No lock guards the decoder, so
 * whatever moves or replaces it first joins the thread through endStream(). When the file runs
 * out, the thread posts playerDidFinish() to the engine thread, which tells the delegate.
 */
#include "audio/CDLongAudioSource.h"

#include <AL/al.h>

#include <chrono>
#include <vector>

#include "audio/OpenALDevice.h"
#include "base/Log.h"
#include "platform/SoundDecoder.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

namespace LegacyAudio {

namespace {
namespace long_audio_source {

constexpr int kThreadSleepMilliseconds = 20;

ALint sourceInt(ALuint source, ALenum what)
{
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

}  // namespace long_audio_source
}  // namespace

CDLongAudioSource::CDLongAudioSource(bool backgroundMusic)
    : _alive(std::make_shared<CDLongAudioSource*>(this)), _backgroundMusic(backgroundMusic)
{
    _scheduler = engine::Director::getInstance()->getScheduler();
    // The streaming thread posts its finish call through the scheduler, so a reference is held
    // until the destructor has joined that thread.
    _scheduler->retain();
}

CDLongAudioSource::~CDLongAudioSource()
{
    // The thread uses the source and its buffers, so it must have ended before they are deleted.
    endStream();
    if (_source != 0) {
        alDeleteSources(1, &_source);
        alDeleteBuffers(kBufferCount, _buffers);
    }
    _scheduler->release();
}

void CDLongAudioSource::load(const std::string& path)
{
    // The same file keeps its decoder and goes back to frame 0; with the source enabled, rewind()
    // has it streaming again before load() returns.
    if (_state == 1 && path == _filePath) {
        pause();
        rewind();
        return;
    }
    endStream();
    _decoder.reset();
    _filePath = path;
    if (_source == 0 && engine::OpenALDevice::isOpen()) {
        // Clears any older error, so that the check below speaks only for the two calls between.
        alGetError();
        alGenSources(1, &_source);
        alGenBuffers(kBufferCount, _buffers);
        if (alGetError() != AL_NO_ERROR) {
            engine::log("CDLongAudioSource: no OpenAL source for %s", path.c_str());
            _source = 0;
        }
    }
    // A null decoder marks a source that cannot play; resume(), stop(), currentTime() and
    // setCurrentTime() all test for it.
    if (_source != 0) _decoder = engine::SoundDecoder::open(path);
    // fillBuffer() knows just the mono and stereo formats.
    if (_decoder && _decoder->format().channels > 2) {
        engine::log("CDLongAudioSource: %s has more than two channels", path.c_str());
        _decoder.reset();
    }
    _startFrame = 0;
    _playedFrames = 0;
    if (_decoder && _delegate) _delegate->cdAudioSourceFileDidChange(this);
    applyGain();
    _state = 1;
}

void CDLongAudioSource::play()
{
    if (!_enabled) return;
    systemPaused = false;
    _paused = false;
    // Must be cleared first, since resume() refuses a stopped source.
    _stopped = false;
    resume();
}

void CDLongAudioSource::resume()
{
    if (_stopped || !_decoder) return;
    _paused = false;
    // With the thread still running the queue is intact, so a paused source only needs to be set
    // going. Otherwise a new stream starts from _startFrame with a full loop count.
    if (_thread.joinable() && !_threadDone) {
        if (long_audio_source::sourceInt(_source, AL_SOURCE_STATE) == AL_PAUSED) alSourcePlay(_source);
        return;
    }
    endStream();
    _loopsLeft = _numberOfLoops;
    startStream();
}

void CDLongAudioSource::stop()
{
    _paused = false;
    _stopped = true;
    if (!_decoder) return;
    // Read before endStream(): once the thread is joined, currentTime() falls back to the old
    // _startFrame. Stopping at 12.5 s in a 44100 Hz file stores frame 551250, where the next
    // play() begins.
    const double seconds = currentTime();
    endStream();
    setCurrentTime(seconds);
}

void CDLongAudioSource::pause()
{
    _paused = true;
    if (_decoder && _thread.joinable()) alSourcePause(_source);
}

void CDLongAudioSource::rewind()
{
    _paused = false;
    if (_decoder) {
        endStream();
        _startFrame = 0;
        // A disabled channel plays nothing, as play() refuses: it only goes back to the start
        // (disabling rewinds it).
        _loopsLeft = _numberOfLoops;
        if (_enabled) startStream();
    }
    _stopped = false;
}

bool CDLongAudioSource::isPlaying() const
{
    return _decoder && long_audio_source::sourceInt(_source, AL_SOURCE_STATE) == AL_PLAYING;
}

double CDLongAudioSource::currentTime() const
{
    if (!_decoder) return 0.0;
    const engine::SoundDecoder::Format& format = _decoder->format();
    std::int64_t frame = _startFrame;
    if (_thread.joinable()) frame = _playedFrames + long_audio_source::sourceInt(_source, AL_SAMPLE_OFFSET);
    // The sum keeps growing across loops. In a file of 100000 frames, 90000 played plus an offset
    // of 20000 gives 110000, which is frame 10000 of the second pass.
    if (format.frames > 0) frame %= format.frames;
    return static_cast<double>(frame) / format.sampleRate;
}

void CDLongAudioSource::setCurrentTime(double seconds)
{
    if (!_decoder) return;
    const bool streaming = _thread.joinable() && !_threadDone;
    // Sampled before endStream() stops the source, so that a paused stream is paused again at its
    // new position.
    const bool paused = long_audio_source::sourceInt(_source, AL_SOURCE_STATE) == AL_PAUSED;
    const std::int64_t frame = static_cast<std::int64_t>(seconds * _decoder->format().sampleRate);
    if (streaming) endStream();
    _startFrame = frame < 0 ? 0 : frame;
    if (streaming) {
        startStream();
        if (paused) alSourcePause(_source);
    }
}

void CDLongAudioSource::setVolume(float volume)
{
    _volume = volume;
    applyGain();
}

void CDLongAudioSource::setMute(bool mute)
{
    if (mute == _mute) return;
    _mute = mute;
    applyGain();
}

void CDLongAudioSource::setEnabled(bool enabled)
{
    if (enabled == _enabled) return;
    // Stored before rewind(), which would start a stream if it still found the source enabled.
    _enabled = enabled;
    if (!enabled) {
        pause();
        rewind();
    }
}

void CDLongAudioSource::setNumberOfLoops(int loops)
{
    _numberOfLoops = loops;
    // Playing the loaded file again restarts its stream before the caller sets the count.
    _loopsLeft = loops;
}

void CDLongAudioSource::applyGain()
{
    if (_source != 0) alSourcef(_source, AL_GAIN, _mute ? 0.0f : _volume);
}

void CDLongAudioSource::startStream()
{
    // The loops still owed are the caller's: a new play counts them afresh, a move within the
    // file goes on with them.
    _atEnd = false;
    _threadDone = false;
    // A start frame the decoder refuses, such as one past the end, falls back to the beginning.
    if (!_decoder->seekToFrame(_startFrame)) {
        _startFrame = 0;
        _decoder->seekToFrame(0);
    }
    _playedFrames = _startFrame;
    int queued = 0;
    // A short file may fill fewer buffers than there are; if none is filled, no thread is started.
    for (unsigned buffer : _buffers) {
        if (!fillBuffer(buffer)) break;
        alSourceQueueBuffers(_source, 1, &buffer);
        ++queued;
    }
    if (queued == 0) return;
    alSourcePlay(_source);
    _thread = std::thread(&CDLongAudioSource::streamThread, this);
}

void CDLongAudioSource::endStream()
{
    _threadStop = true;
    if (_thread.joinable()) _thread.join();
    // Reset after the join, or the next thread would leave its loop at once.
    _threadStop = false;
    if (_source != 0) {
        // OpenAL lets the queue be detached only from a source that is not playing or paused, so
        // the stop comes first. Detaching frees even the unplayed buffers for refilling.
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
    }
}

bool CDLongAudioSource::fillBuffer(unsigned buffer)
{
    const engine::SoundDecoder::Format& format = _decoder->format();
    const std::int64_t frames = static_cast<std::int64_t>(format.sampleRate * kBufferSeconds);
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames * format.channels));
    std::int64_t read = _decoder->readFrames(pcm.data(), frames);
    // The file wraps only when a read returns nothing, so a short last block is queued as it is. A
    // count of 2 plays the file three times; -1 is not counted down.
    if (read <= 0 && _loopsLeft != 0 && _decoder->seekToFrame(0)) {
        if (_loopsLeft > 0) --_loopsLeft;
        read = _decoder->readFrames(pcm.data(), frames);
    }
    if (read <= 0) {
        _atEnd = true;
        return false;
    }
    alBufferData(buffer, format.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(read * _decoder->bytesPerFrame()), format.sampleRate);
    return true;
}

void CDLongAudioSource::streamThread()
{
    using namespace long_audio_source;
    while (!_threadStop) {
        const ALint state = sourceInt(_source, AL_SOURCE_STATE);
        if (state == AL_PLAYING || state == AL_STOPPED) {
            for (ALint processed = sourceInt(_source, AL_BUFFERS_PROCESSED); processed > 0; --processed) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(_source, 1, &buffer);
                ALint bytes = 0;
                alGetBufferi(buffer, AL_SIZE, &bytes);
                // The buffer still has the size of the block just played, because the refill comes
                // after; this keeps the count right for short blocks too.
                _playedFrames += bytes / _decoder->bytesPerFrame();
                if (!_atEnd && fillBuffer(buffer)) alSourceQueueBuffers(_source, 1, &buffer);
            }
            const ALint queued = sourceInt(_source, AL_BUFFERS_QUEUED);
            // Reading to the end is not enough to finish: the blocks already queued must have
            // played out as well.
            if (state == AL_STOPPED && queued == 0 && _atEnd) break;
            // A source that ran dry while this thread was late plays on.
            if (state == AL_STOPPED && queued > 0) alSourcePlay(_source);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kThreadSleepMilliseconds));
    }
    // A stream ended on request is not reported as finished.
    if (_threadStop) return;
    _threadDone = true;
    // The posted call may run after this source is destroyed; the weak pointer then fails to lock
    // and the call does nothing.
    std::weak_ptr<CDLongAudioSource*> alive = _alive;
    _scheduler->performFunctionInEngineThread([alive]() {
        if (auto source = alive.lock()) (*source)->playerDidFinish();
    });
}

void CDLongAudioSource::playerDidFinish()
{
    // If a new stream was started while the call was waiting, startStream() has cleared the flag
    // and the outdated report is dropped.
    if (!_threadDone) return;
    endStream();
    _startFrame = 0;
    // Comes last because the delegate may destroy this source, as a completion listener that ends
    // the manager does.
    if (_delegate) _delegate->cdAudioSourceDidFinishPlaying(this);
}

}  // namespace LegacyAudio
