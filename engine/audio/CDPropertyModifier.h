#pragma once

#include "audio/CDFloatInterpolator.h"
#include "audio/CDLongAudioSource.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"

namespace LegacyAudio {

/// Moves one float property of a target from a start value to an end value as a progress t
/// runs from 0 to 1 (a fade, a pan or a pitch bend), optionally stopping the target at the end.
/// The caller drives it with `modify` (for instance once a frame). The base class has no
/// property: it sets nothing, reads 0 and stops nothing; `CDTargetPropertyModifier` picks one.
class CDPropertyModifier {
public:
    CDPropertyModifier(int interpolationType, float startValue, float endValue);
    virtual ~CDPropertyModifier() = default;

    /// Below t = 1 sets the property to the interpolated value; from t = 1 on sets the end
    /// value and, with `stopTargetWhenComplete`, stops the target.
    void modify(float t);

    float startValue() const { return _startValue; }
    void setStartValue(float value);
    float endValue() const { return _endValue; }
    void setEndValue(float value);
    int interpolationType() const { return _interpolator.interpolationType; }
    void setInterpolationType(int type) { _interpolator.interpolationType = type; }

    /// Whether `modify` stops the target when it reaches the end (false at first).
    bool stopTargetWhenComplete = false;

    /// The target's property now (0 for the base class).
    virtual float targetProperty() const { return 0.0f; }

protected:
    virtual void setTargetProperty(float) {}
    virtual void stopTarget() {}

private:
    CDFloatInterpolator _interpolator;
    float _startValue;
    float _endValue;
};

/// A modifier of one property of a `Target` (not owned; it must outlive the modifier): `Get`
/// reads the property, `Set` sets it and `Stop` is the stop action.
template <class Target, auto Get, auto Set, auto Stop>
class CDTargetPropertyModifier : public CDPropertyModifier {
public:
    CDTargetPropertyModifier(Target* target, int type, float startValue, float endValue)
        : CDPropertyModifier(type, startValue, endValue), _target(target) {}
    Target* target() const { return _target; }
    float targetProperty() const override { return (_target->*Get)(); }

protected:
    void setTargetProperty(float value) override { (_target->*Set)(value); }
    void stopTarget() override { (_target->*Stop)(); }

private:
    Target* _target;
};

/// Fades a sound source's gain; stopping stops the source.
using CDSoundSourceFader =
    CDTargetPropertyModifier<CDSoundSource, &CDSoundSource::gain, &CDSoundSource::setGain, &CDSoundSource::stop>;
/// Moves a sound source's pan; stopping stops the source.
using CDSoundSourcePanner =
    CDTargetPropertyModifier<CDSoundSource, &CDSoundSource::pan, &CDSoundSource::setPan, &CDSoundSource::stop>;
/// Bends a sound source's pitch; stopping stops the source.
using CDSoundSourcePitchBender =
    CDTargetPropertyModifier<CDSoundSource, &CDSoundSource::pitch, &CDSoundSource::setPitch, &CDSoundSource::stop>;
/// Fades the sound-effect engine's master gain; stopping stops every sound.
using CDSoundEngineFader = CDTargetPropertyModifier<CDSoundEngine, &CDSoundEngine::masterGain,
                                                    &CDSoundEngine::setMasterGain, &CDSoundEngine::stopAllSounds>;
/// Fades a long-audio source's volume; stopping pauses it.
using CDLongAudioSourceFader = CDTargetPropertyModifier<CDLongAudioSource, &CDLongAudioSource::volume,
                                                        &CDLongAudioSource::setVolume, &CDLongAudioSource::pause>;

}  // namespace LegacyAudio
