#pragma once

#include "particle3d/pu/script/PUScriptTranslator.h"

namespace engine {

class PUMaterial;
class PUMaterialCache;

/// Reads a top-level material object (its techniques, passes and texture units) into a new
/// material added to the target cache.
class PUMaterialTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    /// Sets the cache the next translation adds to.
    void setCache(PUMaterialCache* cache) { _cache = cache; }

private:
    PUMaterial* _material = nullptr;
    PUMaterialCache* _cache = nullptr;
};

}  // namespace engine
