#pragma once

namespace engine {

class PUEmitterManager;

/// Registers the translator of every built-in emitter type with `manager`.
void addBuiltInEmitterTranslators(PUEmitterManager& manager);

}  // namespace engine
