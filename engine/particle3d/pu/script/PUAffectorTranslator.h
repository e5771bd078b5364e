#pragma once

#include "particle3d/pu/script/PUScriptTranslator.h"

namespace engine {

class PUAffector;

/// Creates the affector an "affector" block names, adds it to the technique, reads the
/// properties every affector shares and hands the rest to the type's translator.
class PUAffectorTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUAffector* _affector = nullptr;
};

}  // namespace engine
