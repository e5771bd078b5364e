#pragma once

#include "particle3d/pu/script/PUScriptTranslator.h"

namespace engine {

class PUEmitter;

/// Creates the emitter an "emitter" block names, adds it to the technique, reads the properties
/// every emitter shares and hands the rest to the type's translator.
class PUEmitterTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUEmitter* _emitter = nullptr;
};

}  // namespace engine
