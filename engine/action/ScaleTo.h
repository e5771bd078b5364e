#pragma once

#include "action/ActionInterval.h"

namespace engine {

/// Scales a node to factors on x, y and z.
class ScaleTo : public ActionInterval {
public:
    /// A scale to (s, s, s).
    static ScaleTo* create(float duration, float scale);
    /// A scale to (sx, sy, 1).
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    bool initWithDuration(float duration, float scaleX, float scaleY, float scaleZ);

    ScaleTo* clone() const override;
    /// Null: a scale to a value has no opposite.
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startScaleX = 1.0f;
    float _startScaleY = 1.0f;
    float _startScaleZ = 1.0f;
    float _endScaleX = 1.0f;
    float _endScaleY = 1.0f;
    float _endScaleZ = 1.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    float _deltaZ = 0.0f;
};

/// Multiplies a node's scales by factors (held in the end-scale fields).
class ScaleBy : public ScaleTo {
public:
    /// A scale by (s, s, s).
    static ScaleBy* create(float duration, float scale);
    /// A scale by the three factors.
    static ScaleBy* create(float duration, float scaleX, float scaleY, float scaleZ);

    ScaleBy* clone() const override;
    /// A scale by the reciprocal factors.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

}  // namespace engine
