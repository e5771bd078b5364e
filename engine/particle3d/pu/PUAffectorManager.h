#pragma once

#include <string>
#include <utility>

#include "particle3d/pu/PUTypeFactory.h"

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

private:
    PUAffectorManager();

    PUTypeFactory<PUAffector> _factory;
};

}  // namespace engine
