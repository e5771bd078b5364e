#include "particle3d/Particle3DAffector.h"

namespace engine {

void Particle3DAffector::updateAffector(Particle3D* /*particle*/, float /*deltaTime*/) {}

}  // namespace engine
