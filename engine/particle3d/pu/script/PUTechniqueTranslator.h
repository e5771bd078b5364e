#pragma once

#include "particle3d/pu/script/PUScriptTranslator.h"

namespace engine {

class PUParticleSystem3D;

/// Creates one technique (a child system) per "technique" block and reads its settings; the
/// translators of its components find it in the node's context.
class PUTechniqueTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUParticleSystem3D* _technique = nullptr;
};

}  // namespace engine
