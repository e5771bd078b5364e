#include "particle3d/pu/PUObserverManager.h"

#include "particle3d/pu/PUObserver.h"

namespace engine {

PUObserverManager* PUObserverManager::getInstance() {
    static PUObserverManager manager;
    return &manager;
}

PUObserverManager::PUObserverManager() {
}

PUObserver* PUObserverManager::createObserver(const std::string& typeName) const {
    PUObserver* created = _factory.create(typeName);
    if (created) {
        created->setObserverType(typeName);
    }
    return created;
}

void PUObserverManager::registerObserver(const std::string& typeName, PUTypeFactory<PUObserver>::Creator creator) {
    _factory.add(typeName, std::move(creator));
}

}  // namespace engine
