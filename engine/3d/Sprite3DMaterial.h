#pragma once

#include "renderer/Material.h"

namespace engine {

/// The built-in materials of 3D sprites: unlit or diffuse-lit, with or without a texture,
/// skinned or not, each over one built-in 3D program. The shared ones are made on the first
/// request; every request hands out a clone the mesh may change.
class Sprite3DMaterial : public Material {
public:
    enum class MaterialType { UNLIT = 0, UNLIT_NOTEX = 1, DIFFUSE = 3, DIFFUSE_NOTEX = 4 };

    /// A clone of the shared material for `type` (skinned ignored for the untextured ones);
    /// autoreleased; null for another type or when its program failed to build.
    static Sprite3DMaterial* getBuiltInMaterial(MaterialType type, bool skinned);
    /// (Re)builds the six shared materials.
    static void createBuiltInMaterial();
    /// Releases the six shared materials.
    static void releaseBuiltInMaterials();

    /// A copy with cloned techniques and passes and the same type; autoreleased.
    Sprite3DMaterial* clone() const;
    MaterialType getMaterialType() const { return _type; }

private:
    static Sprite3DMaterial* createShared(const char* programKey, MaterialType type);

    MaterialType _type = MaterialType::UNLIT;
};

}  // namespace engine
