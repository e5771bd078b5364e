#pragma once

#include "base/Ref.h"

#include <string>

namespace game {

/// The emission parameters of one burst of game particles (`Particle::spawn`), chosen by
/// preset name. A name outside the table leaves the defaults: a count of 0, nothing emitted.
class ParticlesPreset : public engine::Ref {
public:
    /// Sets the defaults and the variant, then the row of the first preset named `name`.
    ParticlesPreset(const std::string& name, int variant);

    int type = 0;
    int count = 0;
    float life = 0;           // seconds
    float speedMin = 0;       // points per second (may be above speedMax)
    float speedMax = 0;
    float angleMin = 0;       // degrees, counter-clockwise from +x
    float angleMax = 0;
    float endSpeed = 0;       // end speed as a multiple of the start speed
    float scaleMin = 0;
    float scaleMax = 0;
    float endScale = 0;       // end scale as a multiple of the start scale
    bool scalePulse = false;
    float spinMin = 0;        // radians per second
    float spinMax = 0;
    float radius = 0;         // spawn disc, points
    float opacityStart = 1;
    float opacityEnd = 0;
    bool fadePulse = false;
    bool gravity = false;
    float lifeMin = 0.5f;
    int variant = 0;
};

}  // namespace game
