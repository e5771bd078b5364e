/*
 * Plays short sounds by decoding a file to PCM, uploading it into the OpenAL buffer slot of its
 * sound id and starting it on a source taken round-robin from a group. A slot must be marked
 * loaded before playSound accepts it. Loading can run on a second thread, so loading, unloading
 * and playing share one recursive mutex, which lets these methods call each other while holding
 * it. Each source's own gain is kept apart from the master gain and mute, and applyGain combines
 * them. OpenAL holds an error until it is read, so stale errors are cleared before a call whose
 * result matters.
 */
#include "audio/CDSoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "audio/CDAsynchBufferLoader.h"
#include "audio/CDSoundSource.h"
#include "audio/OpenALDevice.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "platform/SoundDecoder.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"
#include "storage/FileUtils.h"

namespace LegacyAudio {

using engine::log;

namespace {
namespace sound_engine {

// 0 means no rate has been chosen; initOpenAL then puts 44100 here.
float g_mixerRate = 0.0f;

ALint sourceState(ALuint source)
{
    // If the query fails, the 0 stays, which is neither AL_PLAYING nor AL_PAUSED, so callers treat
    // the source as idle.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Stops a source whose sound is under way, playing or paused: OpenAL gives a new buffer only to
// an idle source (a paused one refuses it and would resume its old sound).
void stopIfBusy(ALuint source)
{
    const ALint state = sourceState(source);
    if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(source);
}

// The whole file as 16-bit PCM; empty (logged) when it cannot be decoded or is too long.
std::vector<std::int16_t> decodeWholeFile(const std::string& path, int* channels, int* rate)
{
    std::vector<std::int16_t> pcm;
    std::unique_ptr<engine::SoundDecoder> decoder = engine::SoundDecoder::open(path);
    if (!decoder) return pcm;
    const engine::SoundDecoder::Format& format = decoder->format();
    if (format.channels > 2) {
        log("CDSoundEngine: %s has more than two channels", path.c_str());
        return pcm;
    }
    const std::int64_t chunkFrames = 4096;
    std::int64_t frames = 0;
    for (;;) {
        // The test counts the next chunk before the vector grows, so the limit holds for the
        // allocation too. A file ending inside the last chunk below the limit is therefore
        // refused: at 4 bytes a frame, reading goes on only up to 16773120 frames, although
        // 16777216 would fit.
        if ((frames + chunkFrames) * decoder->bytesPerFrame() > CDSoundEngine::kMaxSoundBytes) {
            log("CDSoundEngine: %s is too long for a sound effect", path.c_str());
            return {};
        }
        // Room for a full chunk is added on each pass; the resize after the loop trims what the
        // last reads left unfilled.
        pcm.resize(static_cast<std::size_t>((frames + chunkFrames) * format.channels));
        const std::int64_t read = decoder->readFrames(pcm.data() + frames * format.channels, chunkFrames);
        if (read <= 0) break;
        frames += read;
    }
    pcm.resize(static_cast<std::size_t>(frames * format.channels));
    if (frames == 0) log("CDSoundEngine: %s holds no audio", path.c_str());
    *channels = format.channels;
    *rate = format.sampleRate;
    return pcm;
}

// Frames per byte: a 16-bit stereo frame takes 4 bytes, hence 0.25. An unknown format gives 0, and
// so a duration of 0.
float formatFactor(int format)
{
    switch (format) {
    case AL_FORMAT_MONO8: return 1.0f;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8: return 0.5f;
    case AL_FORMAT_STEREO16: return 0.25f;
    default: return 0.0f;
    }
}

}  // namespace sound_engine
}  // namespace

void CDSoundEngine::setMixerSampleRate(float rate) { sound_engine::g_mixerRate = rate; }

CDSoundEngine::CDSoundEngine()
{
    // The slots must exist before initOpenAL, which generates one OpenAL buffer for each of them.
    // If the device cannot be had they stay without buffers and _functioning stays false.
    _buffers.resize(kInitialBufferTotal);
    if (initOpenAL()) {
        setUpSourceGroups({_sourceTotal});
        _functioning = true;
        _preMuteGain = masterGain();
        testGetGain();
    }
}

CDSoundEngine::~CDSoundEngine()
{
    // The loading thread works on this engine, so it must end before anything is torn down, even
    // when no device was taken.
    joinLoader();
    if (!_deviceTaken) return;
    stopAllSounds();
    for (int i = 0; i < _sourceTotal; ++i) {
        // OpenAL refuses to delete a buffer that is attached to a source, so the sources are
        // detached and deleted before the buffers. The device goes last because all these calls
        // need its context.
        alSourcei(_sources[i].source, AL_BUFFER, 0);
        alDeleteSources(1, &_sources[i].source);
    }
    for (BufferInfo& info : _buffers) {
        if (info.buffer != 0) alDeleteBuffers(1, &info.buffer);
    }
    engine::OpenALDevice::release();
}

bool CDSoundEngine::initOpenAL()
{
    if (sound_engine::g_mixerRate <= 0.0f) sound_engine::g_mixerRate = 44100.0f;
    if (!engine::OpenALDevice::acquire(static_cast<int>(sound_engine::g_mixerRate))) return false;
    _deviceTaken = true;
    generateBuffers(0, static_cast<int>(_buffers.size()) - 1);
    generateSources();
    alGetError();
    return true;
}

void CDSoundEngine::generateBuffers(int first, int last)
{
    if (last < first) return;
    alGetError();
    for (int i = first; i <= last; ++i) {
        alGenBuffers(1, &_buffers[i].buffer);
        // A slot whose buffer could not be generated starts as failed; a later load goes through
        // unloadBuffer, which tries to generate one again.
        _buffers[i].state = alGetError() == AL_NO_ERROR ? kBufferEmpty : kBufferFailed;
    }
}

void CDSoundEngine::generateSources()
{
    // The table gets its full size at once, but only the first _sourceTotal entries hold real
    // sources. The loop ends at the first error, so a device offering fewer than kMaxSources
    // simply gives a smaller total.
    _sources.assign(kMaxSources, SourceInfo{});
    alGetError();
    while (_sourceTotal < kMaxSources) {
        SourceInfo& info = _sources[_sourceTotal];
        alGenSources(1, &info.source);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(info.source, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &info.source);
            break;
        }
        info.usable = true;
        ++_sourceTotal;
    }
}

void CDSoundEngine::testGetGain()
{
    if (_sourceTotal == 0) return;
    const ALuint source = _sources[0].source;
    // Writes two different gains and reads the second back, to learn whether gain queries return
    // what was set. Both sides of the comparison are the same float constant, so exact equality is
    // meant. The probe changes source 0, which is why applyGain restores it afterwards.
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    ALfloat gain = 0.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    _getGainWorks = gain == 0.7f;
    applyGain(_sources[0]);
}

bool CDSoundEngine::setUpSourceGroups(const std::vector<int>& sizes)
{
    // Sizes are checked before the old groups are cleared, so a refused request leaves them as
    // they were.
    int total = 0;
    for (int size : sizes) {
        if (size < 0) return false;
        total += size;
    }
    if (total > _sourceTotal) {
        log("CDSoundEngine: source groups need %d sources, %d exist", total, _sourceTotal);
        return false;
    }
    _sourceGroups.clear();
    int first = 0;
    for (int size : sizes) {
        SourceGroup group;
        // Groups take consecutive sources, and the shift leaves bit 0 clear, meaning unlocked.
        // Sizes 2 and 3 give the statuses 0, 2 and 4, 6, 8, that is sources 0 to 1 and 2 to 4.
        for (int j = 0; j < size; ++j) group.sourceStatuses.push_back((first + j) << 1);
        first += size;
        _sourceGroups.push_back(group);
    }
    return true;
}

bool CDSoundEngine::defineSourceGroups(const std::vector<int>& sizes)
{
    // The sounds stop even if the new sizes are then refused.
    if (!_sourceGroups.empty()) stopAllSounds();
    return setUpSourceGroups(sizes);
}

// Searches one full round from startIndex and returns the first source that may be taken, or -1.
// Locked sources are passed over. In an interruptible group a playing source may be returned, and
// the caller cuts it off; in a non-interruptible one only playing sources are spared, so a paused
// one can be taken.
int CDSoundEngine::sourceIndexForSourceGroup(int sourceGroupId)
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return -1;
    SourceGroup& group = _sourceGroups[sourceGroupId];
    const int total = static_cast<int>(group.sourceStatuses.size());
    if (total == 0) return -1;
    if (group.startIndex >= total) group.startIndex = 0;
    group.currentIndex = group.startIndex;
    do {
        const int status = group.sourceStatuses[group.currentIndex];
        const int index = status >> 1;
        const bool unlocked = (status & 1) == 0;
        if (unlocked && (!group.nonInterruptible ||
                         sound_engine::sourceState(_sources[index].source) != AL_PLAYING)) {
            // The next search begins after the source handed out: in a group of 3, taking position
            // 2 wraps startIndex to 0.
            group.startIndex = group.currentIndex + 1;
            if (group.startIndex >= total) group.startIndex = 0;
            return index;
        }
        group.currentIndex = (group.currentIndex + 1) % total;
    } while (group.currentIndex != group.startIndex);
    return -1;
}

int CDSoundEngine::sourceIndexOf(std::uint32_t sourceId) const
{
    for (int i = 0; i < _sourceTotal; ++i) {
        if (_sources[i].source == sourceId) return i;
    }
    return -1;
}

void CDSoundEngine::applyGain(const SourceInfo& info) const
{
    // OpenAL refuses a negative gain and keeps the source's last one (the previous effect's):
    // below 0 is silence.
    const float gain = std::max(0.0f, info.gain) * std::max(0.0f, _masterGain);
    alSourcef(info.source, AL_GAIN, _mute ? 0.0f : gain);
}

void CDSoundEngine::recordError()
{
    // Reading the error also clears it in OpenAL; with no error pending, the last recorded code is
    // kept.
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) _lastErrorCode = error;
}

std::uint32_t CDSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan,
                                       float gain, bool loop)
{
    // Held to the end so that the loading thread cannot replace the buffer between the check and
    // the start of playback.
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadMutex);
    if (!_enabled || !_functioning || !validateBufferId(soundId)) return kRefusedNotPlayable;
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return kRefusedNoSource;
    if (_sourceGroups[sourceGroupId].enabledFlag) return kRefusedNotPlayable;
    const int index = sourceIndexForSourceGroup(sourceGroupId);
    if (index < 0) return kRefusedNoSource;

    SourceInfo& info = _sources[index];
    alGetError();
    sound_engine::stopIfBusy(info.source);
    alSourcei(info.source, AL_BUFFER, static_cast<ALint>(_buffers[soundId].buffer));
    alSourcef(info.source, AL_PITCH, pitch);
    alSourcei(info.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // The effect's own gain is stored first, because applyGain reads it from here, and later
    // master gain or mute changes recompute from it.
    info.gain = gain;
    applyGain(info);
    // Pan is the x coordinate of the source. OpenAL positions only mono buffers, so it has no
    // effect on a stereo sound.
    alSource3f(info.source, AL_POSITION, pan, 0.0f, 0.0f);
    // Discards errors from the settings above, so only a failure of alSourcePlay itself turns into
    // a refusal.
    alGetError();
    alSourcePlay(info.source);
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) {
        // unloadBuffer finds the sources it must detach through this record.
        info.attachedBuffer = _buffers[soundId].buffer;
        return info.source;
    }
    _lastErrorCode = error;
    if (!alcGetCurrentContext()) engine::__NotificationCenter::getInstance()->postNotification("kCDN_BadAlContext");
    return kRefusedNoSource;
}

void CDSoundEngine::stopSound(std::uint32_t sourceId)
{
    // A name that is not one of this engine's sources is ignored, which protects other sources on
    // the shared context.
    if (!_functioning || sourceIndexOf(sourceId) < 0) return;
    alSourceStop(sourceId);
    alGetError();
}

void CDSoundEngine::pauseSound(std::uint32_t sourceId)
{
    if (!_functioning || sourceIndexOf(sourceId) < 0) return;
    alSourcePause(sourceId);
    alGetError();
}

void CDSoundEngine::resumeSound(std::uint32_t sourceId)
{
    if (!_functioning || sourceIndexOf(sourceId) < 0) return;
    // alSourcePlay would restart a playing source from its beginning and start a stopped one
    // again, so only a paused source gets it.
    if (sound_engine::sourceState(sourceId) == AL_PAUSED) alSourcePlay(sourceId);
    alGetError();
}

void CDSoundEngine::stopAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i) alSourceStop(_sources[i].source);
    alGetError();
}

void CDSoundEngine::pauseAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i) pauseSound(_sources[i].source);
}

void CDSoundEngine::resumeAllSounds()
{
    // Resumes every paused source, including those paused one by one through pauseSound.
    for (int i = 0; i < _sourceTotal; ++i) resumeSound(_sources[i].source);
}

void CDSoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!_functioning || sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return;
    // The shift drops the lock bit, so locked sources of the group are stopped as well.
    for (int status : _sourceGroups[sourceGroupId].sourceStatuses) {
        alSourceStop(_sources[status >> 1].source);
    }
    alGetError();
}

void CDSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool nonInterruptible)
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return;
    _sourceGroups[sourceGroupId].nonInterruptible = nonInterruptible;
}

void CDSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled)
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return;
    _sourceGroups[sourceGroupId].enabledFlag = enabled;
    if (enabled) stopSourceGroup(sourceGroupId);
}

bool CDSoundEngine::sourceGroupEnabled(int sourceGroupId) const
{
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return false;
    return _sourceGroups[sourceGroupId].enabledFlag;
}

bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    // The lock covers the decoding too, so a playSound from another thread waits until the whole
    // file is loaded.
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadMutex);
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(filePath);
    if (fullPath.empty()) return false;   // the file utilities have logged the name
    int channels = 0;
    int rate = 0;
    const std::vector<std::int16_t> pcm = sound_engine::decodeWholeFile(fullPath, &channels, &rate);
    if (pcm.empty()) {
        // The slot is marked failed even if it held a sound before, and playSound then refuses the
        // id. An id beyond the table does not make it grow here.
        if (soundId >= 0 && soundId < bufferTotal()) _buffers[soundId].state = kBufferFailed;
        return false;
    }
    return loadBufferFromData(soundId, pcm.data(), channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                              static_cast<int>(pcm.size() * sizeof(std::int16_t)), rate);
}

bool CDSoundEngine::loadBufferFromData(int soundId, const void* data, int format, int size,
                                       int frequency)
{
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadMutex);
    if (soundId < 0 || !_functioning) return false;
    if (soundId >= bufferTotal()) {
        // Rounds the shortage up to a multiple of 16: id 70 with 64 slots is 7 short, so 16 are
        // added and the table has 80.
        const int missing = soundId - bufferTotal() + 1;
        if (!resizeBuffers((missing + 15) / 16 * 16)) return false;
    }
    // This reference is taken after the growth, since resizing the vector may move its elements.
    BufferInfo& info = _buffers[soundId];
    if (!data) {
        info.state = kBufferFailed;
        return false;
    }
    // A slot in use, or a failed one, first gets a fresh buffer, because OpenAL does not accept
    // new data for a buffer still attached to a source.
    if (info.state != kBufferEmpty && !unloadBuffer(soundId)) return false;
    alGetError();
    alBufferData(info.buffer, format, data, size, frequency);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        _lastErrorCode = error;
        info.state = kBufferFailed;
        return false;
    }
    info.format = format;
    info.size = size;
    info.frequency = frequency;
    info.state = kBufferLoaded;
    return true;
}

bool CDSoundEngine::resizeBuffers(int count)
{
    const int first = bufferTotal();
    _buffers.resize(_buffers.size() + static_cast<std::size_t>(count));
    generateBuffers(first, bufferTotal() - 1);
    return true;
}

bool CDSoundEngine::unloadBuffer(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadMutex);
    if (soundId < 0 || soundId >= bufferTotal()) return false;
    BufferInfo& info = _buffers[soundId];
    for (int i = 0; i < _sourceTotal; ++i) {
        SourceInfo& source = _sources[i];
        // Sources holding this buffer are stopped and detached first, since OpenAL will not delete
        // an attached buffer. This includes locked sources, which are left with no buffer.
        if (source.attachedBuffer != info.buffer) continue;
        alSourceStop(source.source);
        alGetError();
        alSourcei(source.source, AL_BUFFER, 0);
        if (alGetError() == AL_NO_ERROR) source.attachedBuffer = 0;
    }
    alGetError();
    alDeleteBuffers(1, &info.buffer);
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) {
        // A new buffer is generated at once, so an empty slot is ready for the next upload.
        alGenBuffers(1, &info.buffer);
        error = alGetError();
    }
    if (error != AL_NO_ERROR) {
        _lastErrorCode = error;
        info.state = kBufferFailed;
        return false;
    }
    info.state = kBufferEmpty;
    return true;
}

bool CDSoundEngine::validateBufferId(int soundId) const
{
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadMutex);
    return soundId >= 0 && soundId < bufferTotal() && _buffers[soundId].state == kBufferLoaded;
}

float CDSoundEngine::bufferDurationInSeconds(int soundId) const
{
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadMutex);
    if (!validateBufferId(soundId)) return -1.0f;
    const BufferInfo& info = _buffers[soundId];
    // Bytes times frames per byte, divided by the rate: 176400 bytes of 16-bit stereo at 44100 Hz
    // give 0.25 * 176400 / 44100 = 1 second.
    return sound_engine::formatFactor(info.format) * static_cast<float>(info.size) / info.frequency;
}

int CDSoundEngine::bufferSizeInBytes(int soundId) const
{
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadMutex);
    return validateBufferId(soundId) ? _buffers[soundId].size : -1;
}

int CDSoundEngine::bufferFrequencyInHertz(int soundId) const
{
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadMutex);
    return validateBufferId(soundId) ? _buffers[soundId].frequency : -1;
}

float CDSoundEngine::masterGain() const { return _mute ? _preMuteGain : _masterGain; }

void CDSoundEngine::setMasterGain(float gain)
{
    // While muted, a new gain is only remembered and reaches the sources on unmuting. Muted at 0.8
    // and then set to 0.5, masterGain reads 0.5 at once and the sound returns at 0.5.
    if (_mute) {
        _preMuteGain = gain;
        return;
    }
    _masterGain = gain;
    for (int i = 0; i < _sourceTotal; ++i) applyGain(_sources[i]);
    recordError();
}

void CDSoundEngine::setMute(bool mute)
{
    if (mute == _mute) return;
    if (mute) {
        _preMuteGain = _masterGain;
        _mute = true;
        for (int i = 0; i < _sourceTotal; ++i) applyGain(_sources[i]);
    } else {
        // The flag must be cleared before setMasterGain, which would otherwise only store the
        // value and leave the sources silent.
        _mute = false;
        setMasterGain(_preMuteGain);
    }
}

void CDSoundEngine::setEnabled(bool enabled)
{
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (!enabled) stopAllSounds();
}

void CDSoundEngine::setSourceGain(int sourceIndex, float gain)
{
    // The index is not checked, so it must name an existing source.
    _sources[sourceIndex].gain = gain;
    applyGain(_sources[sourceIndex]);
}

void CDSoundEngine::lockSource(int sourceIndex, bool lock)
{
    // Sets or clears bit 0 of the source's status: source 5 is 10 when unlocked and 11 when
    // locked. A source belongs to at most one group, so the search ends at the first match; a
    // source in no group is left alone.
    for (SourceGroup& group : _sourceGroups) {
        for (int& status : group.sourceStatuses) {
            if ((status >> 1) != sourceIndex) continue;
            status = lock ? (status | 1) : (status & ~1);
            return;
        }
    }
}

bool CDSoundEngine::soundSourceAttachToBuffer(CDSoundSource* source, int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(_bufferLoadMutex);
    if (soundId < 0 || soundId >= bufferTotal()) return false;
    SourceInfo& info = _sources[source->sourceIndex()];
    // Playing or paused sound is ended first because OpenAL accepts a new buffer only on an idle
    // source.
    sound_engine::stopIfBusy(info.source);
    alGetError();
    alSourcei(info.source, AL_BUFFER, static_cast<ALint>(_buffers[soundId].buffer));
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        _lastErrorCode = error;
        return false;
    }
    info.attachedBuffer = _buffers[soundId].buffer;
    source->_soundId = soundId;
    return true;
}

void CDSoundEngine::soundSourcePreRelease(CDSoundSource* source) { lockSource(source->sourceIndex(), false); }

std::unique_ptr<CDSoundSource> CDSoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!_functioning) return nullptr;
    const int index = sourceIndexForSourceGroup(sourceGroupId);
    if (index < 0) return nullptr;
    auto source = std::make_unique<CDSoundSource>(_sources[index].source, index, this);
    // Locked before the sound is attached, so the group stops handing this source out for as long
    // as the caller keeps the object.
    lockSource(index, true);
    if (!soundSourceAttachToBuffer(source.get(), soundId)) return nullptr;   // unlocks again
    // An OpenAL source keeps the settings of the last sound played on it, so all four are reset.
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    return source;
}

void CDSoundEngine::loadBuffersAsynchronously(std::vector<CDBufferLoadRequest> requests)
{
    // Waits for an earlier load, which can block the caller; assigning to a thread that is still
    // joinable would end the program.
    joinLoader();
    // Reset before the new thread starts, so that it cannot overwrite progress the loader has
    // already reported.
    _asynchLoadProgress.store(0.0f);
    // The loader posts its end through the director's scheduler, which stays until the loader
    // is joined: a director purged meanwhile would free it under the loading thread.
    _loaderScheduler = engine::Director::getInstance()->getScheduler();
    _loaderScheduler->retain();
    _loaderThread = std::thread([loader = CDAsynchBufferLoader(std::move(requests), this)]() mutable {
        loader.main();
    });
}

void CDSoundEngine::joinLoader()
{
    // The scheduler is released only after the thread has ended. With no load started, or after an
    // earlier join, both tests fail and nothing happens, so repeated calls do no harm.
    if (_loaderThread.joinable()) _loaderThread.join();
    if (_loaderScheduler) {
        _loaderScheduler->release();
        _loaderScheduler = nullptr;
    }
}

}  // namespace LegacyAudio
