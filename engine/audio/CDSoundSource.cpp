/*
 * Drives one OpenAL source for a caller. Pitch, pan, looping and the transport calls address
 * OpenAL directly by source name, while gain goes through the engine by source index and attaching
 * a sound is left to the engine. These OpenAL and gain calls end in recordError, so _lastError
 * describes the latest of them. Mute redirects gain reads and writes to a remembered value, and a
 * disabled source refuses to play.
 */
#include "audio/CDSoundSource.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "audio/CDSoundEngine.h"
#include "base/NotificationCenter.h"

namespace LegacyAudio {

CDSoundSource::CDSoundSource(std::uint32_t sourceId, int sourceIndex, CDSoundEngine* engine)
    : _sourceId(sourceId), _sourceIndex(sourceIndex), _engine(engine)
{
    _preMuteGain = gain();
}

CDSoundSource::~CDSoundSource() { _engine->soundSourcePreRelease(this); }

bool CDSoundSource::recordError()
{
    // alGetError also clears the error flag, so an error is picked up by one call only.
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

float CDSoundSource::pitch()
{
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_PITCH, &value);
    recordError();
    return value;
}

void CDSoundSource::setPitch(float pitch)
{
    alSourcef(_sourceId, AL_PITCH, pitch);
    recordError();
}

float CDSoundSource::pan()
{
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(_sourceId, AL_POSITION, &x, &y, &z);
    recordError();
    return x;
}

void CDSoundSource::setPan(float pan)
{
    alSource3f(_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    recordError();
}

float CDSoundSource::gain()
{
    if (_mute) return _preMuteGain;
    // Discards an error left by earlier calls, so the one recorded below belongs to the gain read.
    alGetError();
    const float value = _engine->sourceGain(_sourceIndex);
    recordError();
    return value;
}

void CDSoundSource::setGain(float gain)
{
    if (_mute) {
        _preMuteGain = gain;
        return;
    }
    alGetError();
    _engine->setSourceGain(_sourceIndex, gain);
    recordError();
}

bool CDSoundSource::looping()
{
    ALint value = 0;
    alGetSourcei(_sourceId, AL_LOOPING, &value);
    recordError();
    return value != 0;
}

void CDSoundSource::setLooping(bool looping)
{
    alSourcei(_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    recordError();
}

bool CDSoundSource::isPlaying()
{
    ALint state = 0;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    recordError();
    return state == AL_PLAYING;
}

bool CDSoundSource::play()
{
    if (!_enabled) return false;
    alGetError();
    alSourcePlay(_sourceId);
    if (recordError()) return true;
    if (!alcGetCurrentContext()) engine::__NotificationCenter::getInstance()->postNotification("kCDN_BadAlContext");
    return false;
}

bool CDSoundSource::stop()
{
    alSourceStop(_sourceId);
    return recordError();
}

bool CDSoundSource::pause()
{
    alSourcePause(_sourceId);
    return recordError();
}

bool CDSoundSource::rewind()
{
    alSourceRewind(_sourceId);
    return recordError();
}

bool CDSoundSource::setSoundId(int soundId) { return _engine->soundSourceAttachToBuffer(this, soundId); }

float CDSoundSource::durationInSeconds() const { return _engine->bufferDurationInSeconds(_soundId); }

void CDSoundSource::setMute(bool mute)
{
    if (mute == _mute) return;
    if (mute) {
        _preMuteGain = gain();
        // Must run before _mute is set, since setGain would then only overwrite _preMuteGain and
        // leave the source audible. With a gain of 0.8, 0.8 is remembered and the source gets 0.
        setGain(0.0f);
        _mute = true;
    } else {
        // Cleared first so that setGain reaches the engine again, with any gain set while muted.
        _mute = false;
        setGain(_preMuteGain);
    }
}

void CDSoundSource::setEnabled(bool enabled)
{
    if (enabled == _enabled) return;
    _enabled = enabled;
    // Enabling again does not restart playback.
    if (!enabled) stop();
}

}  // namespace LegacyAudio
