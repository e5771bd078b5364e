/*
 * Creates event handlers from their script type names and looks up the translators that read their
 * properties. One shared manager holds a table of creators and a table of translators, both filled
 * with the built-in types on construction. Later registrations go into the same tables, so a
 * replaced creator affects only handlers made afterwards.
 */
#include "particle3d/pu/PUEventHandlerManager.h"

#include "particle3d/pu/PUDoAffectorEventHandler.h"
#include "particle3d/pu/PUDoEnableComponentEventHandler.h"
#include "particle3d/pu/PUDoExpireEventHandler.h"
#include "particle3d/pu/PUDoFreezeEventHandler.h"
#include "particle3d/pu/PUDoPlacementParticleEventHandler.h"
#include "particle3d/pu/PUDoScaleEventHandler.h"
#include "particle3d/pu/PUDoStopSystemEventHandler.h"
#include "particle3d/pu/PUEventHandler.h"
#include "particle3d/pu/script/PUEventHandlerTypeTranslators.h"

namespace engine {

PUEventHandlerManager* PUEventHandlerManager::getInstance() {
    // Built on the first call and shared by later ones; the language guarantees a single
    // construction even with concurrent first calls.
    static PUEventHandlerManager manager;
    return &manager;
}

PUEventHandlerManager::PUEventHandlerManager() {
    _factory.add("DoAffector", [] { return PUDoAffectorEventHandler::create(); });
    _factory.add("DoEnableComponent", [] { return PUDoEnableComponentEventHandler::create(); });
    _factory.add("DoExpire", [] { return PUDoExpireEventHandler::create(); });
    _factory.add("DoFreeze", [] { return PUDoFreezeEventHandler::create(); });
    _factory.add("DoPlacementParticle", [] { return PUDoPlacementParticleEventHandler::create(); });
    _factory.add("DoScale", [] { return PUDoScaleEventHandler::create(); });
    _factory.add("DoStopSystem", [] { return PUDoStopSystemEventHandler::create(); });
    // Takes the manager by reference because getInstance() must not be called again while its
    // static is still being initialised.
    addBuiltInEventHandlerTranslators(*this);
}

PUEventHandler* PUEventHandlerManager::createEventHandler(const std::string& typeName) const {
    PUEventHandler* created = _factory.create(typeName);
    // A null result is passed on to the caller; otherwise the requested name is stamped on the
    // handler, including those made by custom creators.
    if (created) {
        created->setEventHandlerType(typeName);
    }
    return created;
}

void PUEventHandlerManager::registerEventHandler(const std::string& typeName, PUTypeFactory<PUEventHandler>::Creator creator) {
    _factory.add(typeName, std::move(creator));
}

PUScriptTranslator* PUEventHandlerManager::getTranslator(const std::string& typeName) const {
    // Uses find() because indexing would insert an empty entry for an unknown name, which a const
    // method cannot do.
    auto found = _translators.find(typeName);
    return found == _translators.end() ? nullptr : found->second.get();
}

void PUEventHandlerManager::registerTranslator(const std::string& typeName, std::unique_ptr<PUScriptTranslator> translator) {
    // Assigning over an existing entry destroys the previous translator, so pointers obtained
    // earlier from getTranslator() for that name become invalid.
    _translators[typeName] = std::move(translator);
}

}  // namespace engine
