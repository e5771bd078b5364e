#include "particle3d/pu/PUAffectorManager.h"

#include "particle3d/pu/PUAffector.h"

namespace engine {

PUAffectorManager* PUAffectorManager::getInstance() {
    static PUAffectorManager manager;
    return &manager;
}

PUAffectorManager::PUAffectorManager() {
}

PUAffector* PUAffectorManager::createAffector(const std::string& typeName) const {
    PUAffector* created = _factory.create(typeName);
    if (created) {
        created->setAffectorType(typeName);
    }
    return created;
}

void PUAffectorManager::registerAffector(const std::string& typeName, PUTypeFactory<PUAffector>::Creator creator) {
    _factory.add(typeName, std::move(creator));
}

}  // namespace engine
