#pragma once

#include <utility>
#include <vector>

#include "base/Ref.h"
#include "particle3d/pu/PUSpline.h"

namespace engine {

enum class PUDynamicAttributeType { Fixed = 0, Random = 1, Curved = 2, Oscillate = 3 };
enum class PUCurveInterpolation { Linear = 0, Spline = 1 };
enum class PUOscillationType { Sine = 0, Square = 1 };

/// A numeric parameter of a particle component that yields a float for an x chosen by its
/// owner (the system's age or a particle's time fraction). An attribute is never shared: its
/// owner holds it by pointer, deletes the one a setter replaces, clones it into copies and
/// deletes it on destruction. The four kinds below are the whole family.
class PUDynamicAttribute : public Ref {
public:
    ~PUDynamicAttribute() override = default;

    /// The value at `x`.
    virtual float getValue(float x) = 0;
    /// Copies the settings into `target` when it is of the same kind; otherwise nothing.
    virtual void copyAttributesTo(PUDynamicAttribute* target) const = 0;
    /// A new attribute of the same kind with the same settings, owned by the caller.
    virtual PUDynamicAttribute* clone() const = 0;

    PUDynamicAttributeType getType() const { return _type; }

protected:
    explicit PUDynamicAttribute(PUDynamicAttributeType type) : _type(type) {}

private:
    PUDynamicAttributeType _type;
};

/// Always the same value (0 by default).
class PUDynamicAttributeFixed : public PUDynamicAttribute {
public:
    PUDynamicAttributeFixed() : PUDynamicAttribute(PUDynamicAttributeType::Fixed) {}
    explicit PUDynamicAttributeFixed(float value) : PUDynamicAttributeFixed() { _value = value; }

    float getValue(float x) override;
    void copyAttributesTo(PUDynamicAttribute* target) const override;
    PUDynamicAttribute* clone() const override;
    virtual void setValue(float value) { _value = value; }

private:
    float _value = 0.0f;
};

/// A uniform draw between min and max from the shared random engine (x is ignored).
class PUDynamicAttributeRandom : public PUDynamicAttribute {
public:
    PUDynamicAttributeRandom() : PUDynamicAttribute(PUDynamicAttributeType::Random) {}

    float getValue(float x) override;
    void copyAttributesTo(PUDynamicAttribute* target) const override;
    PUDynamicAttribute* clone() const override;
    void setMin(float min) { _min = min; }
    void setMax(float max) { _max = max; }
    float getMin() const { return _min; }
    float getMax() const { return _max; }

private:
    float _min = 0.0f;
    float _max = 0.0f;
};

/// A curve through control points, read linearly or along a spline. Points are used in the
/// order added until finishControlPoints() sorts them by x.
class PUDynamicAttributeCurved : public PUDynamicAttribute {
public:
    PUDynamicAttributeCurved() : PUDynamicAttribute(PUDynamicAttributeType::Curved) {}
    explicit PUDynamicAttributeCurved(PUCurveInterpolation interpolation) : PUDynamicAttributeCurved() {
        _interpolation = interpolation;
    }

    float getValue(float x) override;
    void copyAttributesTo(PUDynamicAttribute* target) const override;
    PUDynamicAttribute* clone() const override;
    /// Appends a control point (no sorting).
    virtual void addControlPoint(float x, float y);
    /// Sorts the points by x, sets the range, and rebuilds the spline in spline mode.
    void finishControlPoints();
    void setInterpolation(PUCurveInterpolation interpolation) { _interpolation = interpolation; }
    PUCurveInterpolation getInterpolation() const { return _interpolation; }
    const std::vector<std::pair<float, float>>& getControlPoints() const { return _controlPoints; }
    float getRange() const { return _range; }

private:
    float linearValue(float x) const;

    float _range = 0.0f;
    PUSpline _spline;
    PUCurveInterpolation _interpolation = PUCurveInterpolation::Linear;
    std::vector<std::pair<float, float>> _controlPoints;
};

/// A sine or square wave: base + amplitude * wave(phase + frequency * x * 2 pi).
class PUDynamicAttributeOscillate : public PUDynamicAttribute {
public:
    PUDynamicAttributeOscillate() : PUDynamicAttribute(PUDynamicAttributeType::Oscillate) {}

    float getValue(float x) override;
    void copyAttributesTo(PUDynamicAttribute* target) const override;
    PUDynamicAttribute* clone() const override;
    void setOscillationType(PUOscillationType type) { _oscillationType = type; }
    void setFrequency(float frequency) { _frequency = frequency; }
    void setPhase(float phase) { _phase = phase; }
    void setBase(float base) { _base = base; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }

private:
    PUOscillationType _oscillationType = PUOscillationType::Sine;
    float _frequency = 1.0f;
    float _phase = 0.0f;
    float _base = 0.0f;
    float _amplitude = 1.0f;
};

/// Reads a possibly missing attribute: its value at x, or `fallback` when it is null.
class PUDynamicAttributeEvaluator {
public:
    static float evaluate(PUDynamicAttribute* attribute, float x, float fallback) {
        return attribute ? attribute->getValue(x) : fallback;
    }
};

/// Stores `attribute` in an owner's `slot`, deleting the attribute it held (the owner owns
/// its attributes; storing the one already held changes nothing).
inline void replaceDynamicAttribute(PUDynamicAttribute*& slot, PUDynamicAttribute* attribute) {
    if (slot != attribute) {
        delete slot;
        slot = attribute;
    }
}

}  // namespace engine
