/*
 * Keeps the materials read from scripts and finds them by name. Loading a folder collects the file
 * paths, sorts them and loads them one by one; each file is compiled and, the first time,
 * translated, which adds its materials through addMaterial.
 */
#include "particle3d/pu/script/PUMaterialCache.h"

#include <algorithm>
#include <filesystem>

#include "base/Log.h"
#include "particle3d/pu/script/PUScriptCompiler.h"
#include "particle3d/pu/script/PUTranslateManager.h"
#include "storage/FileUtils.h"

namespace engine {

// Balances the retain in addMaterial, one release for each listed material.
PUMaterialCache::~PUMaterialCache() {
    for (PUMaterial* material : _materials) {
        material->release();
    }
}

PUMaterialCache* PUMaterialCache::getInstance() {
    static PUMaterialCache cache;
    return &cache;
}

PUMaterial* PUMaterialCache::getMaterial(const std::string& name) const {
    auto found = std::find_if(_materials.begin(), _materials.end(),
                              [&name](const PUMaterial* material) { return material->name == name; });
    return found == _materials.end() ? nullptr : *found;
}

void PUMaterialCache::addMaterial(PUMaterial* material) {
    if (!material || getMaterial(material->name)) {
        return;
    }
    // The cache needs its own reference because the translator hands in an autoreleased material.
    material->retain();
    _materials.push_back(material);
}

bool PUMaterialCache::loadMaterials(const std::string& file) {
    bool firstCompile = false;
    const PUAbstractNodeList* nodes = PUScriptCompiler::getInstance()->compile(file, firstCompile);
    if (!nodes || nodes->empty()) {
        log("material file %s holds no material", file.c_str());
        return false;
    }
    // A file compiled before has already been translated, so its materials are not built again;
    // the call still returns true.
    if (firstCompile) {
        PUTranslateManager::getInstance()->translateMaterialSystem(this, nodes);
    }
    return true;
}

int PUMaterialCache::loadMaterialsFromSearchingDir(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> files;
    // The error_code forms report failures without throwing: a folder that cannot be opened ends
    // the loop at once and leaves the list empty.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) &&
            FileUtils::getInstance()->getFileExtension(it->path().string()) == ".material") {
            files.push_back(it->path().string());
        }
    }
    // A fixed order, so that which file wins a duplicated material name does not vary.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const std::string& file : files) {
        loaded += loadMaterials(file) ? 1 : 0;
    }
    return loaded;
}

}  // namespace engine
