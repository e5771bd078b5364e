#include "particle3d/Particle3DEmitter.h"

namespace engine {

void Particle3DEmitter::updateEmitter(Particle3D* /*particle*/, float /*deltaTime*/) {}

void Particle3DEmitter::emit(int /*count*/) {}

}  // namespace engine
