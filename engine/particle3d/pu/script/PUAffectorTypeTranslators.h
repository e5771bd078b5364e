#pragma once

namespace engine {

class PUAffectorManager;

/// Registers the translator of every built-in affector type with `manager`.
void addBuiltInAffectorTranslators(PUAffectorManager& manager);

}  // namespace engine
