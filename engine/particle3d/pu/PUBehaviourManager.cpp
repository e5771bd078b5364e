#include "particle3d/pu/PUBehaviourManager.h"

#include "particle3d/pu/PUBehaviour.h"
#include "particle3d/pu/PUSlaveBehaviour.h"

namespace engine {

PUBehaviourManager* PUBehaviourManager::getInstance() {
    static PUBehaviourManager manager;
    return &manager;
}

PUBehaviourManager::PUBehaviourManager() {
    _factory.add("Slave", [] { return PUSlaveBehaviour::create(); });
}

PUBehaviour* PUBehaviourManager::createBehaviour(const std::string& typeName) const {
    PUBehaviour* created = _factory.create(typeName);
    if (created) {
        created->setBehaviourType(typeName);
    }
    return created;
}

void PUBehaviourManager::registerBehaviour(const std::string& typeName, PUTypeFactory<PUBehaviour>::Creator creator) {
    _factory.add(typeName, std::move(creator));
}

}  // namespace engine
