#pragma once

#include "particle3d/pu/script/PUScriptTranslator.h"

namespace engine {

/// Reads a nested attribute block ("velocity dyn_random { min 5 max 10 }") into a dynamic
/// attribute left in the node's context; the owning translator takes it from there.
class PUDynamicAttributeTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUDynamicAttribute* _attribute = nullptr;
};

}  // namespace engine
