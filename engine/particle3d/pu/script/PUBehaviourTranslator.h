#pragma once

#include "particle3d/pu/script/PUScriptTranslator.h"

namespace engine {

class PUBehaviour;

/// Creates the behaviour a "behaviour" block names and adds it to the technique's templates.
class PUBehaviourTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUBehaviour* _behaviour = nullptr;
};

}  // namespace engine
