#pragma once

namespace engine {

class PUObserverManager;

/// Registers the translator of every built-in observer type with `manager`.
void addBuiltInObserverTranslators(PUObserverManager& manager);

}  // namespace engine
