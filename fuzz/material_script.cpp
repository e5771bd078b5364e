// Material scripts: any bytes must compile to a tree or to nothing and translate into materials
// without crashing; every material read has a name that the cache finds again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/PoolManager.h"
#include "particle3d/pu/script/PUMaterialCache.h"
#include "particle3d/pu/script/PUScriptCompiler.h"
#include "particle3d/pu/script/PUTranslateManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    static const bool quiet = (setLogListener([](const std::string&) {}), true);
    (void)quiet;
    PUScriptCompiler compiler;
    bool first = false;
    const PUAbstractNodeList* nodes =
        compiler.compileText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.material", first);
    if (nodes) {
        PUMaterialCache cache;
        PUTranslateManager::getInstance()->translateMaterialSystem(&cache, nodes);
        for (const auto& node : *nodes) {
            if (node->type == PUAbstractNodeType::Object &&
                !cache.getMaterial(static_cast<const PUObjectAbstractNode*>(node.get())->name)) {
                std::abort();
            }
        }
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
