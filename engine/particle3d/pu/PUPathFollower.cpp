/*
 * Moves a particle by the difference between two spline points, one for its age now and one for
 * its age after this step, so displacement from other sources is kept.
 */
#include "particle3d/pu/PUPathFollower.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "particle3d/pu/PUParticle3D.h"
#include "particle3d/pu/PUSpline.h"

namespace engine {

PUPathFollower* PUPathFollower::create() {
    auto* affector = new (std::nothrow) PUPathFollower();
    if (affector) {
        affector->autorelease();
    }
    return affector;
}

void PUPathFollower::updatePUAffector(PUParticle3D* particle, float deltaTime) {
    const float total = particle->totalTimeToLive;
    if (_spline.getPointCount() == 0 || total <= 0.0f) {
        return;  // no path, or no life to spread it over
    }
    const float lived = total - particle->timeToLive;
    const float t0 = lived / total;
    // With a total life of 4, 3 left and a step of 0.5, t0 is 0.25 and t1 is 0.375. The cap at 1
    // stops the last step at the spline's end.
    const float t1 = std::min((lived + deltaTime) / total, 1.0f);
    const Vec3 delta = _spline.interpolate(t1) - _spline.interpolate(t0);
    particle->position += Vec3(delta.x * _affectorScale.x, delta.y * _affectorScale.y, delta.z * _affectorScale.z);
}

void PUPathFollower::copyAttributesTo(PUAffector* affector) {
    PUAffector::copyAttributesTo(affector);
    if (auto* path = dynamic_cast<PUPathFollower*>(affector); path && path != this) {
        // Clearing first drops points the target already had; without the self check it would
        // empty the source.
        path->_spline.clear();
        for (unsigned i = 0; i < _spline.getPointCount(); ++i) {
            path->_spline.addPoint(_spline.getPoint(i));
        }
    }
}

}  // namespace engine
