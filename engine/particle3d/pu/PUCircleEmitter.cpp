/*
 * Places particles on a circle whose plane is tilted by a rotation derived from the normal, and
 * can send them outwards from its centre. initParticlePosition picks the angle and leaves its
 * cosine and sine in _circleX and _circleZ, which initParticleDirection reads, so position must be
 * initialised before direction for the same particle. When not random, the running angle carries
 * over from one particle to the next until notifyStart resets it.
 */
#include "particle3d/pu/PUCircleEmitter.h"

#include <cmath>
#include <new>

#include "base/RandomHelper.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/PUVectorHelper.h"

namespace engine {

PUCircleEmitter* PUCircleEmitter::create() {
    auto* emitter = new (std::nothrow) PUCircleEmitter();
    if (emitter) {
        emitter->autorelease();
    }
    return emitter;
}

PUEmitter* PUCircleEmitter::clone() {
    PUCircleEmitter* copy = create();
    copyAttributesTo(copy);
    return copy;
}

void PUCircleEmitter::copyAttributesTo(PUEmitter* emitter) {
    PUEmitter::copyAttributesTo(emitter);
    if (auto* circle = dynamic_cast<PUCircleEmitter*>(emitter)) {
        circle->_radius = _radius;
        circle->_circleAngle = _circleAngle;
        circle->_startCircleAngle = _startCircleAngle;
        circle->_step = _step;
        circle->_random = _random;
        circle->_normal = _normal;
        circle->_normalRotation = _normalRotation;
    }
}

void PUCircleEmitter::notifyStart() { _circleAngle = _startCircleAngle; }

void PUCircleEmitter::setCircleAngle(float angle) {
    _circleAngle = angle;
    _startCircleAngle = angle;
}

void PUCircleEmitter::setNormal(const Vec3& normal) {
    // The unturned circle lies in the x-z plane, so its normal is +y. The x axis is perpendicular
    // to that and serves as the half-turn axis when the normal is -y.
    _normalRotation = rotationBetween(Vec3(0.0f, 1.0f, 0.0f), normal, Vec3(1.0f, 0.0f, 0.0f));
    _normal = normal;
}

Quaternion PUCircleEmitter::rotationBetween(const Vec3& a, const Vec3& b, const Vec3& fallbackAxis) {
    const Vec3 from = a.getNormalized();
    const Vec3 to = b.getNormalized();
    const float d = from.dot(to);
    if (d >= 1.0f) {
        return Quaternion();
    }
    Quaternion result;
    // For nearly opposite vectors both the cross product and s below approach zero, so the axis
    // has to be chosen instead of computed.
    if (d < -0.999999f) {
        Vec3 axis = fallbackAxis;
        if (axis == Vec3()) {
            Vec3::cross(from, Vec3(1.0f, 0.0f, 0.0f), &axis);
            // from is parallel to x, so the cross product vanished; y is then certain to give a
            // usable perpendicular.
            if (axis.lengthSquared() < 1e-12f) {
                Vec3::cross(from, Vec3(0.0f, 1.0f, 0.0f), &axis);
            }
            axis.normalize();
        }
        Quaternion::createFromAxisAngle(axis, 3.14159265f, &result);
        return result;
    }
    // s is twice the cosine of half the angle, so dividing the cross product by it gives the
    // half-angle sine along the axis. For +y onto +z, d = 0 and s is about 1.414, giving x and w
    // of about 0.707, a quarter turn about x.
    const float s = std::sqrt((1.0f + d) * 2.0f);
    Vec3 c;
    Vec3::cross(from, to, &c);
    result = Quaternion(c.x / s, c.y / s, c.z / s, s * 0.5f);
    result.normalize();
    return result;
}

void PUCircleEmitter::initParticlePosition(PUParticle3D* particle) {
    float angle = 0.0f;
    if (_random) {
        const double p = RandomHelper::next();
        const double q = RandomHelper::next();
        // q is the high part and p the low part of one fraction of a turn: q = 2147483648 with p =
        // 0 gives one half, an angle of pi.
        angle = static_cast<float>((p + q * 4294967296.0) * (1.0 / 18446744073709551616.0) * 2.0 * 3.141592653589793);
    } else {
        // The step is added before use, so the first particle after a start sits at the start
        // angle plus one step. Passing a full turn wraps: 6.25 + 0.1 becomes about 0.067.
        _circleAngle += _step;
        if (static_cast<double>(_circleAngle) > 2.0 * 3.141592653589793) {
            _circleAngle -= static_cast<float>(2.0 * 3.141592653589793);
        }
        angle = _circleAngle;
    }
    _circleX = std::cos(angle);
    _circleZ = std::sin(angle);
    PUParticleSystem3D* technique = getTechnique();
    const Quaternion rotation =
        technique ? technique->getDerivedOrientation() * _normalRotation : _normalRotation;
    const Vec3 local(_circleX * _radius * _emitterScale.x, 0.0f, _circleZ * _radius * _emitterScale.z);
    particle->position = getDerivedPosition() + PUVectorHelper::rotate(rotation, local);
    particle->initialPosition = particle->position;
}

void PUCircleEmitter::initParticleDirection(PUParticle3D* particle) {
    if (!_autoDirection) {
        PUEmitter::initParticleDirection(particle);
        return;
    }
    const float angle = generateAngle();
    // Built from the bare cosine and sine, so neither the radius nor the emitter scale affects the
    // length of the direction.
    const Vec3 radial = PUVectorHelper::rotate(_normalRotation, Vec3(_circleX, 0.0f, _circleZ));
    particle->direction = angle != 0.0f ? PUVectorHelper::randomDeviation(radial, angle, _upVector) : radial;
    particle->initialDirection = particle->direction;
}

}  // namespace engine
