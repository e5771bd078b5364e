#pragma once

#include <string>
#include <utility>

#include "particle3d/pu/PUTypeFactory.h"
#include "particle3d/pu/script/PUTypePropertyTranslator.h"

namespace engine {

class PUObserver;

/// The process-wide maker of observers by script type name.
class PUObserverManager {
public:
    /// The manager, created on first use with every built-in type registered.
    static PUObserverManager* getInstance();
    /// A new autoreleased observer of that type (its type name recorded), or null.
    PUObserver* createObserver(const std::string& typeName) const;
    /// Registers (or replaces) how a type is made.
    void registerObserver(const std::string& typeName, PUTypeFactory<PUObserver>::Creator creator);
    /// The translator that reads the type's own script properties, or null for an unknown name.
    PUScriptTranslator* getTranslator(const std::string& typeName) const;
    /// Registers (or replaces) the translator of a type.
    void registerTranslator(const std::string& typeName, std::unique_ptr<PUScriptTranslator> translator);

private:
    PUObserverManager();

    PUTypeFactory<PUObserver> _factory;
    PUTypeTranslatorMap _translators;
};

}  // namespace engine
