/*
 * Maps behaviour type names to makers and script translators, held in one shared instance. The
 * constructor registers the built-in entries; later calls can add or replace them.
 */
#include "particle3d/pu/PUBehaviourManager.h"

#include "particle3d/pu/PUBehaviour.h"
#include "particle3d/pu/PUSlaveBehaviour.h"
#include "particle3d/pu/script/PUBehaviourTypeTranslators.h"

namespace engine {

PUBehaviourManager* PUBehaviourManager::getInstance() {
    static PUBehaviourManager manager;
    return &manager;
}

PUBehaviourManager::PUBehaviourManager() {
    _factory.add("Slave", [] { return PUSlaveBehaviour::create(); });
    // Takes *this because getInstance() must not be re-entered while its static is still being
    // constructed.
    addBuiltInBehaviourTranslators(*this);
}

PUBehaviour* PUBehaviourManager::createBehaviour(const std::string& typeName) const {
    PUBehaviour* created = _factory.create(typeName);
    if (created) {
        // Records the name the behaviour was registered under, once creation has succeeded.
        created->setBehaviourType(typeName);
    }
    return created;
}

void PUBehaviourManager::registerBehaviour(const std::string& typeName, PUTypeFactory<PUBehaviour>::Creator creator) {
    _factory.add(typeName, std::move(creator));
}

PUScriptTranslator* PUBehaviourManager::getTranslator(const std::string& typeName) const {
    auto found = _translators.find(typeName);
    return found == _translators.end() ? nullptr : found->second.get();
}

void PUBehaviourManager::registerTranslator(const std::string& typeName, std::unique_ptr<PUScriptTranslator> translator) {
    // Replacing an entry destroys the old translator and leaves earlier getTranslator results for
    // that name dangling.
    _translators[typeName] = std::move(translator);
}

}  // namespace engine
