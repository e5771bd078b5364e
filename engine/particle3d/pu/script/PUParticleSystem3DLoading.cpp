// Loading a script-driven particle system from its script file.
#include <set>

#include "base/Log.h"
#include "particle3d/pu/PUParticleSystem3D.h"
#include "particle3d/pu/script/PUMaterialCache.h"
#include "particle3d/pu/script/PUScriptCompiler.h"
#include "particle3d/pu/script/PUTranslateManager.h"
#include "storage/FileUtils.h"

namespace engine {

// Names the materials folder beside the script's folder: a/b/scripts/x.pu gives a/b/materials.
// With fewer than two slashes, as in scripts/x.pu, the result is the relative name materials.
std::string PUParticleSystem3D::materialFolderFor(const std::string& fullPath) {
    auto slash = fullPath.rfind('/');
    if (slash == std::string::npos) return "materials";
    std::string scriptFolder = fullPath.substr(0, slash);
    auto parentSlash = scriptFolder.rfind('/');
    return parentSlash == std::string::npos ? "materials" : scriptFolder.substr(0, parentSlash + 1) + "materials";
}

bool PUParticleSystem3D::initWithFilePath(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    std::string folder = materialFolderFor(full);
    // Shared by all systems in the process: insert().second is true only the first time a folder
    // is seen. Materials are loaded before the script is translated, because PURendererTranslator
    // looks them up in the cache.
    static std::set<std::string> loadedFolders;
    if (loadedFolders.insert(folder).second) {
        PUMaterialCache::getInstance()->loadMaterialsFromSearchingDir(folder);
    }
    if (!initSystem(full)) {
        log("particle script %s holds no system", full.empty() ? path.c_str() : full.c_str());
        return false;
    }
    return true;
}

// Translates the compiler's cached nodes, which later systems from the same file reuse; they are
// neither owned nor freed here.
bool PUParticleSystem3D::initSystem(const std::string& fullPath) {
    bool firstCompile = false;
    const PUAbstractNodeList* nodes = PUScriptCompiler::getInstance()->compile(fullPath, firstCompile);
    if (!nodes || nodes->empty()) {
        return false;
    }
    PUTranslateManager::getInstance()->translateParticleSystem(this, nodes);
    return true;
}

}  // namespace engine
