#pragma once

#include <string>
#include <utility>

#include "particle3d/pu/PUTypeFactory.h"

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

private:
    PUBehaviourManager();

    PUTypeFactory<PUBehaviour> _factory;
};

}  // namespace engine
