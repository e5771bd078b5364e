#include "particle3d/pu/PUEventHandlerManager.h"

#include "particle3d/pu/PUEventHandler.h"

namespace engine {

PUEventHandlerManager* PUEventHandlerManager::getInstance() {
    static PUEventHandlerManager manager;
    return &manager;
}

PUEventHandlerManager::PUEventHandlerManager() {
}

PUEventHandler* PUEventHandlerManager::createEventHandler(const std::string& typeName) const {
    PUEventHandler* created = _factory.create(typeName);
    if (created) {
        created->setEventHandlerType(typeName);
    }
    return created;
}

void PUEventHandlerManager::registerEventHandler(const std::string& typeName, PUTypeFactory<PUEventHandler>::Creator creator) {
    _factory.add(typeName, std::move(creator));
}

}  // namespace engine
