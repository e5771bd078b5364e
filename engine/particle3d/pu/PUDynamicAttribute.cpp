/*
 * Computes the values of the four attribute kinds: fixed, random, curved and oscillating. Each
 * kind reads its value through getValue, and clone builds a default object of the same kind and
 * fills it through copyAttributesTo. Curves have an order to keep: add the points, then call
 * finishControlPoints, then read. Linear lookup relies on the sorting done there, and spline
 * lookup on the spline built there.
 */
#include "particle3d/pu/PUDynamicAttribute.h"

#include <algorithm>
#include <cmath>

#include "base/RandomHelper.h"

namespace engine {

float PUDynamicAttributeFixed::getValue(float /*x*/) { return _value; }

void PUDynamicAttributeFixed::copyAttributesTo(PUDynamicAttribute* target) const {
    // The type tag check is what makes the static_cast valid; a null target or one of another kind
    // is left unchanged.
    if (target && target->getType() == getType()) {
        static_cast<PUDynamicAttributeFixed*>(target)->_value = _value;
    }
}

PUDynamicAttribute* PUDynamicAttributeFixed::clone() const {
    auto* copy = new PUDynamicAttributeFixed();
    copyAttributesTo(copy);
    return copy;
}

float PUDynamicAttributeRandom::getValue(float /*x*/) {
    // Scales the draw by 2^-32: a draw of 2147483648 gives u = 0.5, so min 2 and max 6 yield 4.
    // Each call draws again, so the same x gives different values.
    const float u = static_cast<float>(RandomHelper::next()) * (1.0f / 4294967296.0f);
    return _min + (_max - _min) * u;
}

void PUDynamicAttributeRandom::copyAttributesTo(PUDynamicAttribute* target) const {
    if (target && target->getType() == getType()) {
        auto* random = static_cast<PUDynamicAttributeRandom*>(target);
        random->_min = _min;
        random->_max = _max;
    }
}

PUDynamicAttribute* PUDynamicAttributeRandom::clone() const {
    auto* copy = new PUDynamicAttributeRandom();
    copyAttributesTo(copy);
    return copy;
}

float PUDynamicAttributeCurved::getValue(float x) {
    if (_interpolation == PUCurveInterpolation::Spline) {
        // Also the result when spline mode was chosen after finishControlPoints ran, since the
        // spline is filled only there.
        if (_spline.getPointCount() == 0) {
            return 0.0f;
        }
        // With a range of 4, x = 3 reads the spline at 0.75 and x = 6 is capped at 1. A zero
        // range, as with a single point, reads at 1 instead of dividing by zero.
        float fraction = _range != 0.0f ? x / _range : 1.0f;
        fraction = std::min(fraction, 1.0f);
        return _spline.interpolate(fraction).y;
    }
    return linearValue(x);
}

float PUDynamicAttributeCurved::linearValue(float x) const {
    if (_controlPoints.empty()) {
        return 0.0f;
    }
    // Starts at the last point, so an x at or past it finds no greater point and returns the last
    // value. Otherwise the segment ends at the first point beyond x: with (0, 0) and (1, 10), x =
    // 0.25 gives 2.5.
    std::size_t left = _controlPoints.size() - 1;
    for (std::size_t i = 0; i < _controlPoints.size(); ++i) {
        if (_controlPoints[i].first > x) {
            left = i == 0 ? 0 : i - 1;
            break;
        }
    }
    if (left + 1 == _controlPoints.size()) {
        return _controlPoints[left].second;
    }
    const auto& [x1, y1] = _controlPoints[left];
    const auto& [x2, y2] = _controlPoints[left + 1];
    // Avoids dividing by zero when the first two points share an x and the lookup lies before
    // them: (1, 5) and (1, 9) at x = 0 give 5.
    if (x2 == x1) {
        return y1;
    }
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

void PUDynamicAttributeCurved::addControlPoint(float x, float y) { _controlPoints.emplace_back(x, y); }

void PUDynamicAttributeCurved::finishControlPoints() {
    if (_controlPoints.empty()) {
        return;
    }
    std::sort(_controlPoints.begin(), _controlPoints.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Needs the sorted order: points at 1, 3 and 5 give a range of 4.
    _range = _controlPoints.back().first - _controlPoints.front().first;
    if (_interpolation == PUCurveInterpolation::Spline) {
        _spline.clear();
        for (const auto& [x, y] : _controlPoints) {
            _spline.addPoint(Vec3(x, y, 0.0f));
        }
    }
}

void PUDynamicAttributeCurved::copyAttributesTo(PUDynamicAttribute* target) const {
    if (!target || target->getType() != getType()) {
        return;
    }
    auto* curved = static_cast<PUDynamicAttributeCurved*>(target);
    curved->_interpolation = _interpolation;
    curved->_spline = _spline;
    curved->_range = _range;
    curved->_controlPoints.insert(curved->_controlPoints.end(), _controlPoints.begin(), _controlPoints.end());
    // Sorts the target's points and recomputes its range and, in spline mode, its spline from
    // them.
    curved->finishControlPoints();
}

PUDynamicAttribute* PUDynamicAttributeCurved::clone() const {
    auto* copy = new PUDynamicAttributeCurved();
    copyAttributesTo(copy);
    return copy;
}

float PUDynamicAttributeOscillate::getValue(float x) {
    constexpr double kPi = 3.141592653589793;
    // The phase is in radians and the frequency in cycles per unit of x. Frequency 0.5 at x = 0.5
    // with no phase is a quarter cycle, so s = 1; a sine with base 2 and amplitude 3 then returns
    // 5.
    const double s = std::sin(static_cast<double>(_phase) + static_cast<double>(_frequency * x) * 2.0 * kPi);
    switch (_oscillationType) {
    case PUOscillationType::Sine:
        return static_cast<float>(static_cast<double>(_base) + static_cast<double>(_amplitude) * s);
    case PUOscillationType::Square: {
        float square = static_cast<float>(s);
        if (std::fabs(square) < 0.00001f) {
            square = square > 0.0f ? 1.0f : -1.0f;
        }
        return _base + square * _amplitude;
    }
    }
    return 0.0f;
}

void PUDynamicAttributeOscillate::copyAttributesTo(PUDynamicAttribute* target) const {
    if (target && target->getType() == getType()) {
        auto* wave = static_cast<PUDynamicAttributeOscillate*>(target);
        wave->_oscillationType = _oscillationType;
        wave->_frequency = _frequency;
        wave->_phase = _phase;
        wave->_base = _base;
        wave->_amplitude = _amplitude;
    }
}

PUDynamicAttribute* PUDynamicAttributeOscillate::clone() const {
    auto* copy = new PUDynamicAttributeOscillate();
    copyAttributesTo(copy);
    return copy;
}

}  // namespace engine
