#pragma once

#include "particle3d/pu/script/PUScriptTranslator.h"

namespace engine {

class PURender;

/// Creates the renderer a "renderer" block names, gives it the technique material's texture,
/// depth switches and blend function, reads its properties and attaches it to the technique.
class PURendererTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PURender* _renderer = nullptr;
};

}  // namespace engine
