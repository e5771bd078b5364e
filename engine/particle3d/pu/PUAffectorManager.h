#pragma once

#include <string>
#include <utility>

#include "particle3d/pu/PUTypeFactory.h"
#include "particle3d/pu/script/PUTypePropertyTranslator.h"

namespace engine {

class PUAffector;

/// The process-wide maker of affectors by script type name.
class PUAffectorManager {
public:
    /// The manager, created on first use with every built-in type registered.
    static PUAffectorManager* getInstance();
    /// A new autoreleased affector of that type (its type name recorded), or null.
    PUAffector* createAffector(const std::string& typeName) const;
    /// Registers (or replaces) how a type is made.
    void registerAffector(const std::string& typeName, PUTypeFactory<PUAffector>::Creator creator);
    /// The translator that reads the type's own script properties, or null for an unknown name.
    PUScriptTranslator* getTranslator(const std::string& typeName) const;
    /// Registers (or replaces) the translator of a type.
    void registerTranslator(const std::string& typeName, std::unique_ptr<PUScriptTranslator> translator);

private:
    PUAffectorManager();

    PUTypeFactory<PUAffector> _factory;
    PUTypeTranslatorMap _translators;
};

}  // namespace engine
