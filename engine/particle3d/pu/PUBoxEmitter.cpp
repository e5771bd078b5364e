/*
 * Places new particles at random points of a scaled box around the emitter's derived position. The
 * setters keep a half side next to each full side, and initParticlePosition reads only the halves.
 */
#include "particle3d/pu/PUBoxEmitter.h"

#include <new>

#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUVectorHelper.h"

namespace engine {

PUBoxEmitter* PUBoxEmitter::create() {
    auto* emitter = new (std::nothrow) PUBoxEmitter();
    if (emitter) {
        emitter->autorelease();
    }
    return emitter;
}

PUEmitter* PUBoxEmitter::clone() {
    PUBoxEmitter* copy = create();
    copyAttributesTo(copy);
    return copy;
}

void PUBoxEmitter::copyAttributesTo(PUEmitter* emitter) {
    PUEmitter::copyAttributesTo(emitter);
    auto* box = dynamic_cast<PUBoxEmitter*>(emitter);
    if (!box) {
        return;
    }
    // These writes bypass the setters, so sides and half sides must both be copied to stay in
    // step.
    box->_height = _height;
    box->_width = _width;
    box->_depth = _depth;
    box->_xRange = _xRange;
    box->_yRange = _yRange;
    box->_zRange = _zRange;
}

void PUBoxEmitter::setWidth(float width) {
    _width = width;
    _xRange = width * 0.5f;
}

void PUBoxEmitter::setHeight(float height) {
    _height = height;
    _yRange = height * 0.5f;
}

void PUBoxEmitter::setDepth(float depth) {
    _depth = depth;
    _zRange = depth * 0.5f;
}

void PUBoxEmitter::initParticlePosition(PUParticle3D* particle) {
    // Maps a draw from 0..1 to -1..1 and then to the half side: 0.75 with a range of 50 and scale
    // 1 gives 25.
    const float x = (2.0f * randomUnit() - 1.0f) * _xRange * _emitterScale.x;
    const float y = (2.0f * randomUnit() - 1.0f) * _yRange * _emitterScale.y;
    const float z = (2.0f * randomUnit() - 1.0f) * _zRange * _emitterScale.z;
    PUParticleSystem3D* technique = getTechnique();
    // Only the offset is rotated, before the centre is added, so the box turns about its own
    // centre.
    const Vec3 offset = technique ? PUVectorHelper::rotate(technique->getDerivedOrientation(), Vec3(x, y, z)) : Vec3(x, y, z);
    particle->position = getDerivedPosition() + offset;
    particle->initialPosition = particle->position;
}

}  // namespace engine
