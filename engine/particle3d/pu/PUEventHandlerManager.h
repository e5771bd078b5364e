#pragma once

#include <string>
#include <utility>

#include "particle3d/pu/PUTypeFactory.h"
#include "particle3d/pu/script/PUTypePropertyTranslator.h"

namespace engine {

class PUEventHandler;

/// The process-wide maker of eventHandlers by script type name.
class PUEventHandlerManager {
public:
    /// The manager, created on first use with every built-in type registered.
    static PUEventHandlerManager* getInstance();
    /// A new autoreleased eventHandler of that type (its type name recorded), or null.
    PUEventHandler* createEventHandler(const std::string& typeName) const;
    /// Registers (or replaces) how a type is made.
    void registerEventHandler(const std::string& typeName, PUTypeFactory<PUEventHandler>::Creator creator);
    /// The translator that reads the type's own script properties, or null for an unknown name.
    PUScriptTranslator* getTranslator(const std::string& typeName) const;
    /// Registers (or replaces) the translator of a type.
    void registerTranslator(const std::string& typeName, std::unique_ptr<PUScriptTranslator> translator);

private:
    PUEventHandlerManager();

    PUTypeFactory<PUEventHandler> _factory;
    PUTypeTranslatorMap _translators;
};

}  // namespace engine
