#include "particle3d/pu/PUEmitterManager.h"
#include "particle3d/pu/PUEmitter.h"
#include "particle3d/pu/PUBoxEmitter.h"
#include "particle3d/pu/PUPointEmitter.h"

namespace engine {

PUEmitterManager* PUEmitterManager::getInstance() {
    static PUEmitterManager manager;
    return &manager;
}

PUEmitterManager::PUEmitterManager() {
    _factory.add("Point", [] { return PUPointEmitter::create(); });
    _factory.add("Box", [] { return PUBoxEmitter::create(); });
}

PUEmitter* PUEmitterManager::createEmitter(const std::string& typeName) const {
    PUEmitter* created = _factory.create(typeName);
    if (created) {
        created->setEmitterType(typeName);
    }
    return created;
}

void PUEmitterManager::registerEmitter(const std::string& typeName, PUTypeFactory<PUEmitter>::Creator creator) {
    _factory.add(typeName, std::move(creator));
}

}  // namespace engine
