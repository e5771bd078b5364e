#include "particle3d/pu/script/PUBehaviourTypeTranslators.h"

#include "particle3d/pu/PUBehaviour.h"
#include "particle3d/pu/PUBehaviourManager.h"

namespace engine {

void addBuiltInBehaviourTranslators(PUBehaviourManager& manager) {
    // The slave behaviour has no properties of its own.
    manager.registerTranslator("Slave", std::make_unique<PUTypePropertyTranslator<PUBehaviour, PUBehaviour>>());
}

}  // namespace engine
