#pragma once

#include <map>
#include <string>

#include "base/Value.h"
#include "math/Quaternion.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"

namespace engine {

/// One particle of a 3D particle system: where it is, how it is turned, its colour, its part
/// of the texture and its size. Script-driven particles extend it (PUParticle3D).
class Particle3D {
public:
    virtual ~Particle3D() = default;

    Vec3 position;
    Quaternion orientation;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    Vec2 texCoordLow{0.0f, 0.0f};
    Vec2 texCoordHigh{1.0f, 1.0f};
    float width = 1.0f;
    float height = 1.0f;
    float depth = 1.0f;
    /// Named values for the program's own use; the particle runtime never touches them.
    std::map<std::string, Value> userValues;
};

}  // namespace engine
