/*
 * Maps type names to observer creators and to script translators. The constructor registers the
 * built-in kinds, so they are available from the first getInstance() call, and further ones can be
 * registered at run time. createObserver() goes through the factory, while translators are owned
 * by a map in the manager.
 */
#include "particle3d/pu/PUObserverManager.h"

#include "particle3d/pu/PUObserver.h"
#include "particle3d/pu/PUOnClearObserver.h"
#include "particle3d/pu/PUOnCollisionObserver.h"
#include "particle3d/pu/PUOnCountObserver.h"
#include "particle3d/pu/PUOnEmissionObserver.h"
#include "particle3d/pu/PUOnEventFlagObserver.h"
#include "particle3d/pu/PUOnExpireObserver.h"
#include "particle3d/pu/PUOnPositionObserver.h"
#include "particle3d/pu/PUOnQuotaObserver.h"
#include "particle3d/pu/PUOnRandomObserver.h"
#include "particle3d/pu/PUOnTimeObserver.h"
#include "particle3d/pu/PUOnVelocityObserver.h"
#include "particle3d/pu/script/PUObserverTypeTranslators.h"

namespace engine {

PUObserverManager* PUObserverManager::getInstance() {
    // A function-local static is constructed once, on first use, even when several threads arrive
    // together.
    static PUObserverManager manager;
    return &manager;
}

PUObserverManager::PUObserverManager() {
    _factory.add("OnClear", [] { return PUOnClearObserver::create(); });
    _factory.add("OnCollision", [] { return PUOnCollisionObserver::create(); });
    _factory.add("OnCount", [] { return PUOnCountObserver::create(); });
    _factory.add("OnEmission", [] { return PUOnEmissionObserver::create(); });
    _factory.add("OnEventFlag", [] { return PUOnEventFlagObserver::create(); });
    _factory.add("OnExpire", [] { return PUOnExpireObserver::create(); });
    _factory.add("OnPosition", [] { return PUOnPositionObserver::create(); });
    _factory.add("OnQuota", [] { return PUOnQuotaObserver::create(); });
    _factory.add("OnRandom", [] { return PUOnRandomObserver::create(); });
    _factory.add("OnTime", [] { return PUOnTimeObserver::create(); });
    _factory.add("OnVelocity", [] { return PUOnVelocityObserver::create(); });
    // Passes *this because calling getInstance() here would re-enter the initialisation of the
    // static object still being constructed.
    addBuiltInObserverTranslators(*this);
}

PUObserver* PUObserverManager::createObserver(const std::string& typeName) const {
    PUObserver* created = _factory.create(typeName);
    if (created) {
        // Stamping the name here means the creators need not set it, and the type always matches
        // the name that was requested.
        created->setObserverType(typeName);
    }
    return created;
}

void PUObserverManager::registerObserver(const std::string& typeName, PUTypeFactory<PUObserver>::Creator creator) {
    _factory.add(typeName, std::move(creator));
}

PUScriptTranslator* PUObserverManager::getTranslator(const std::string& typeName) const {
    auto found = _translators.find(typeName);
    // The manager keeps ownership; the caller only borrows the pointer.
    return found == _translators.end() ? nullptr : found->second.get();
}

void PUObserverManager::registerTranslator(const std::string& typeName, std::unique_ptr<PUScriptTranslator> translator) {
    // Registering a name again destroys the earlier translator, so pointers previously returned
    // for it become invalid.
    _translators[typeName] = std::move(translator);
}

}  // namespace engine
