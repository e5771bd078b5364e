#pragma once

namespace engine {

class PUEventHandlerManager;

/// Registers the translator of every built-in event-handler type with `manager`.
void addBuiltInEventHandlerTranslators(PUEventHandlerManager& manager);

}  // namespace engine
