/*
 * Creates emitters from the type names used in scripts and keeps the translators that read each
 * type's properties. The constructor fills both tables with the built-in types, and the register
 * methods can add to or replace them later. Creation and translator lookup are separate, so a new
 * scripted type needs an entry in each.
 */
#include "particle3d/pu/PUEmitterManager.h"

#include "particle3d/pu/PUBoxEmitter.h"
#include "particle3d/pu/PUCircleEmitter.h"
#include "particle3d/pu/PUEmitter.h"
#include "particle3d/pu/PULineEmitter.h"
#include "particle3d/pu/PUMeshSurfaceEmitter.h"
#include "particle3d/pu/PUPointEmitter.h"
#include "particle3d/pu/PUPositionEmitter.h"
#include "particle3d/pu/PUSlaveEmitter.h"
#include "particle3d/pu/PUSphereSurfaceEmitter.h"
#include "particle3d/pu/script/PUEmitterTypeTranslators.h"

namespace engine {

PUEmitterManager* PUEmitterManager::getInstance() {
    // A function-local static is constructed once, on the first call, even when several threads
    // arrive together.
    static PUEmitterManager manager;
    return &manager;
}

PUEmitterManager::PUEmitterManager() {
    _factory.add("MeshSurface", [] { return PUMeshSurfaceEmitter::create(); });
    _factory.add("Circle", [] { return PUCircleEmitter::create(); });
    _factory.add("Line", [] { return PULineEmitter::create(); });
    _factory.add("SphereSurface", [] { return PUSphereSurfaceEmitter::create(); });
    _factory.add("Position", [] { return PUPositionEmitter::create(); });
    _factory.add("Slave", [] { return PUSlaveEmitter::create(); });
    _factory.add("Point", [] { return PUPointEmitter::create(); });
    _factory.add("Box", [] { return PUBoxEmitter::create(); });
    // The manager is passed as an argument because it is still being constructed; calling
    // getInstance() from here would re-enter the static's initialisation.
    addBuiltInEmitterTranslators(*this);
}

PUEmitter* PUEmitterManager::createEmitter(const std::string& typeName) const {
    PUEmitter* created = _factory.create(typeName);
    if (created) {
        // The name is recorded here rather than by each creator, so types added through
        // registerEmitter() get it too.
        created->setEmitterType(typeName);
    }
    return created;
}

void PUEmitterManager::registerEmitter(const std::string& typeName, PUTypeFactory<PUEmitter>::Creator creator) {
    _factory.add(typeName, std::move(creator));
}

PUScriptTranslator* PUEmitterManager::getTranslator(const std::string& typeName) const {
    auto found = _translators.find(typeName);
    // The map keeps ownership. Registering another translator under the same name destroys this
    // one, so callers should not hold the pointer across that.
    return found == _translators.end() ? nullptr : found->second.get();
}

void PUEmitterManager::registerTranslator(const std::string& typeName, std::unique_ptr<PUScriptTranslator> translator) {
    _translators[typeName] = std::move(translator);
}

}  // namespace engine
