#pragma once

#include "particle3d/pu/PUEmitter.h"

namespace engine {

/// Emits particles at random points of a box centred on the emitter that turns with the
/// technique. The ranges are always half the box's sides.
class PUBoxEmitter : public PUEmitter {
public:
    /// A new box emitter (100 x 100 x 100), autoreleased; null on failure.
    static PUBoxEmitter* create();
    PUEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void initParticlePosition(PUParticle3D* particle) override;

    void setWidth(float width);
    void setHeight(float height);
    void setDepth(float depth);
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    float getDepth() const { return _depth; }

private:
    float _height = 100.0f;
    float _width = 100.0f;
    float _depth = 100.0f;
    float _xRange = 50.0f;
    float _yRange = 50.0f;
    float _zRange = 50.0f;
};

}  // namespace engine
