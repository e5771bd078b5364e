/*
 * Implements the particle's own upkeep: its references to behaviours and the carried object, its
 * time fraction, speed and size. The references taken in copyBehaviours and setAttachedObject are
 * given back in the destructor.
 */
#include "particle3d/pu/PUParticle3D.h"

#include <algorithm>

#include "base/Ref.h"
#include "particle3d/pu/PUBehaviour.h"

namespace engine {

PUParticle3D::~PUParticle3D() {
    for (PUBehaviour* behaviour : behaviours) {
        behaviour->release();
    }
    if (attachedObject) {
        attachedObject->release();
    }
}

void PUParticle3D::copyBehaviours(const std::vector<PUBehaviour*>& templates) {
    for (PUBehaviour* behaviourTemplate : templates) {
        // A failed clone is skipped, so the list can end up shorter than the templates.
        if (PUBehaviour* copy = behaviourTemplate->clone()) {
            copy->retain();
            behaviours.push_back(copy);
        }
    }
}

void PUParticle3D::process(float deltaTime) {
    // Set before the behaviours run so that they read this frame's value; a zero lifetime counts
    // as fully elapsed instead of dividing by zero.
    timeFraction = totalTimeToLive != 0.0f ? (totalTimeToLive - timeToLive) / totalTimeToLive : 1.0f;
    for (PUBehaviour* behaviour : behaviours) {
        behaviour->updateBehaviour(this, deltaTime);
    }
}

float PUParticle3D::calculateVelocity() const {
    if (initialScaledDirectionLength != 0.0f) {
        // An initial speed of 10 with a direction grown from length 3 to 6 gives 20.
        return initialSpeed * direction.length() / initialScaledDirectionLength;
    }
    return initialSpeed * direction.length();
}

void PUParticle3D::setOwnDimensions(float newWidth, float newHeight, float newDepth) {
    hasOwnDimensions = true;
    if (newWidth != 0.0f) {
        width = newWidth;
    }
    if (newHeight != 0.0f) {
        height = newHeight;
    }
    if (newDepth != 0.0f) {
        depth = newDepth;
    }
    computeRadius();
}

void PUParticle3D::computeRadius() { radius = 0.5f * std::max({width, height, depth}); }

void PUParticle3D::setAttachedObject(Ref* object) {
    // Retaining before releasing keeps the object alive when the same one is set again.
    if (object) {
        object->retain();
    }
    if (attachedObject) {
        attachedObject->release();
    }
    attachedObject = object;
}

}  // namespace engine
