/*
 * Turns a progress value into a property value through the interpolator and hands it to the
 * virtual setter that a derived class overrides.
 */
#include "audio/CDPropertyModifier.h"

namespace LegacyAudio {

CDPropertyModifier::CDPropertyModifier(int interpolationType, float startValue, float endValue)
    : _interpolator(interpolationType, startValue, endValue), _startValue(startValue), _endValue(endValue)
{
}

void CDPropertyModifier::modify(float t)
{
    if (t < 1.0f) {
        setTargetProperty(_interpolator.interpolate(t));
        return;
    }
    setTargetProperty(_endValue);
    if (stopTargetWhenComplete) stopTarget();
}

void CDPropertyModifier::setStartValue(float value)
{
    // The interpolator holds its own copy, so both must change together.
    _startValue = value;
    _interpolator.start = value;
}

void CDPropertyModifier::setEndValue(float value)
{
    _endValue = value;
    _interpolator.end = value;
}

}  // namespace LegacyAudio
