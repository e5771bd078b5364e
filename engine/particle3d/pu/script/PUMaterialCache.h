#pragma once

#include <string>
#include <vector>

#include "particle3d/pu/script/PUMaterial.h"

namespace engine {

/// The process-wide list of materials; the first material of a name wins and none is removed.
class PUMaterialCache {
public:
    ~PUMaterialCache();

    /// The process-wide cache.
    static PUMaterialCache* getInstance();

    /// The material called `name`, or null. The cache keeps ownership.
    PUMaterial* getMaterial(const std::string& name) const;
    /// Retains and appends `material` unless a material of its name is listed.
    void addMaterial(PUMaterial* material);
    /// Compiles a ".material" file and, on its first compilation, reads its materials; false when
    /// the file yields nothing (one logged line names it).
    bool loadMaterials(const std::string& file);
    /// Loads every ".material" file (extension compared in lower case) below `folder`; a missing
    /// folder loads nothing. Returns the number of files that yielded materials.
    int loadMaterialsFromSearchingDir(const std::string& folder);

private:
    std::vector<PUMaterial*> _materials;
};

}  // namespace engine
