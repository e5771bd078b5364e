#pragma once

#include <string>
#include <utility>

#include "particle3d/pu/PUTypeFactory.h"
#include "particle3d/pu/script/PUTypePropertyTranslator.h"

namespace engine {

class PUEmitter;

/// The process-wide maker of emitters by script type name.
class PUEmitterManager {
public:
    /// The manager, created on first use with every built-in type registered.
    static PUEmitterManager* getInstance();
    /// A new autoreleased emitter of that type (its type name recorded), or null.
    PUEmitter* createEmitter(const std::string& typeName) const;
    /// Registers (or replaces) how a type is made.
    void registerEmitter(const std::string& typeName, PUTypeFactory<PUEmitter>::Creator creator);
    /// The translator that reads the type's own script properties, or null for an unknown name.
    PUScriptTranslator* getTranslator(const std::string& typeName) const;
    /// Registers (or replaces) the translator of a type.
    void registerTranslator(const std::string& typeName, std::unique_ptr<PUScriptTranslator> translator);

private:
    PUEmitterManager();

    PUTypeFactory<PUEmitter> _factory;
    PUTypeTranslatorMap _translators;
};

}  // namespace engine
