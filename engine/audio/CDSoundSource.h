#pragma once

#include <cstdint>

#include "audio/CDAudioInterruptProtocol.h"

namespace LegacyAudio {

class CDSoundEngine;

/// One OpenAL source of a `CDSoundEngine`, held by a caller that controls it directly. The
/// source stays locked (the engine's `playSound` never hands it out) until this object is
/// destroyed. Made by `CDSoundEngine::soundSourceForSound`; it must not outlive its engine.
/// GL thread only.
class CDSoundSource : public CDAudioInterruptProtocol {
public:
    /// A source object for the engine's source `sourceIndex` (named `sourceId` in OpenAL).
    CDSoundSource(std::uint32_t sourceId, int sourceIndex, CDSoundEngine* engine);
    /// Unlocks the source in the engine.
    ~CDSoundSource() override;

    CDSoundSource(const CDSoundSource&) = delete;
    CDSoundSource& operator=(const CDSoundSource&) = delete;

    /// Pitch factor, stereo pan (-1 left .. 1 right), gain and looping of the source.
    float pitch();
    void setPitch(float pitch);
    float pan();
    void setPan(float pan);
    /// The gain (before the engine's master gain); while muted the remembered one.
    float gain();
    void setGain(float gain);
    bool looping();
    void setLooping(bool looping);
    /// Whether the source is playing.
    bool isPlaying();

    /// Plays; false when disabled or OpenAL fails (posting "kCDN_BadAlContext" when no context
    /// is current).
    bool play();
    /// Stop, pause, rewind; false on an OpenAL error.
    bool stop();
    bool pause();
    bool rewind();

    /// Attaches another loaded sound (stopping the source); false for an id outside the table or
    /// an OpenAL error.
    bool setSoundId(int soundId);
    int soundId() const { return _soundId; }
    /// Length of the attached sound; -1 when it is not loaded.
    float durationInSeconds() const;

    bool mute() const override { return _mute; }
    /// Muting remembers the gain and silences the source; unmuting restores the gain.
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    /// Disabling stops the source.
    void setEnabled(bool enabled) override;

    /// The OpenAL error of the last call (0 none).
    int lastError() const { return _lastError; }
    std::uint32_t sourceId() const { return _sourceId; }
    int sourceIndex() const { return _sourceIndex; }

private:
    friend class CDSoundEngine;
    bool recordError();

    std::uint32_t _sourceId;
    int _sourceIndex;
    CDSoundEngine* _engine;
    int _soundId = -1;
    float _preMuteGain = 1.0f;
    bool _enabled = true;
    bool _mute = false;
    int _lastError = 0;
};

}  // namespace LegacyAudio
