#pragma once

namespace engine {

class PUBehaviourManager;

/// Registers the translator of every built-in behaviour type with `manager`.
void addBuiltInBehaviourTranslators(PUBehaviourManager& manager);

}  // namespace engine
