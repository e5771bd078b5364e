#pragma once

#include <string>
#include <utility>

#include "particle3d/pu/PUTypeFactory.h"
#include "particle3d/pu/script/PUTypePropertyTranslator.h"

namespace engine {

class PUBehaviour;

/// The process-wide maker of behaviours by script type name.
class PUBehaviourManager {
public:
    /// The manager, created on first use with every built-in type registered.
    static PUBehaviourManager* getInstance();
    /// A new autoreleased behaviour of that type (its type name recorded), or null.
    PUBehaviour* createBehaviour(const std::string& typeName) const;
    /// Registers (or replaces) how a type is made.
    void registerBehaviour(const std::string& typeName, PUTypeFactory<PUBehaviour>::Creator creator);
    /// The translator that reads the type's own script properties, or null for an unknown name.
    PUScriptTranslator* getTranslator(const std::string& typeName) const;
    /// Registers (or replaces) the translator of a type.
    void registerTranslator(const std::string& typeName, std::unique_ptr<PUScriptTranslator> translator);

private:
    PUBehaviourManager();

    PUTypeFactory<PUBehaviour> _factory;
    PUTypeTranslatorMap _translators;
};

}  // namespace engine
