/*
 * Keeps one set of six materials in static storage and answers requests with copies of them.
 * getBuiltInMaterial() builds the set when it finds none, picks the entry for the type and
 * skinning, and returns clone() of it, so changes to a mesh's material leave the set alone.
 * createBuiltInMaterial() and releaseBuiltInMaterials() replace or drop the whole set at once.
 */
#include "3d/Sprite3DMaterial.h"

#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Pass.h"
#include "renderer/Technique.h"

namespace engine {

namespace {
namespace sprite3d_material {

// The shared materials, one reference each; null until built.
struct SharedMaterials {
    Sprite3DMaterial* unlit = nullptr;
    Sprite3DMaterial* unlitSkinned = nullptr;
    Sprite3DMaterial* unlitNoTexture = nullptr;
    Sprite3DMaterial* diffuse = nullptr;
    Sprite3DMaterial* diffuseSkinned = nullptr;
    Sprite3DMaterial* diffuseNoTexture = nullptr;
};

SharedMaterials& shared()
{
    // Constructed on the first call, so the set does not depend on the order in which statics of
    // other files are initialised.
    static SharedMaterials materials;
    return materials;
}

}  // namespace sprite3d_material
}  // namespace

// Returns a material that is not autoreleased: its one reference belongs to the field it is stored
// in. A missing program gives null, while a failed state or init still gives a material, with
// `_type` left at UNLIT.
Sprite3DMaterial* Sprite3DMaterial::createShared(const char* programKey, MaterialType type)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(programKey);
    if (!program) return nullptr;
    GLProgramState* state = GLProgramState::create(program);
    auto* material = new (std::nothrow) Sprite3DMaterial();
    if (!material) return nullptr;
    if (state && material->initWithGLProgramState(state)) material->_type = type;
    return material;
}

void Sprite3DMaterial::createBuiltInMaterial()
{
    // The assignments below overwrite the fields, so the references they hold have to be dropped
    // first.
    releaseBuiltInMaterials();
    auto& materials = sprite3d_material::shared();
    materials.unlitSkinned = createShared(kShader3DSkinPositionTexture, MaterialType::UNLIT);
    materials.diffuseSkinned = createShared(kShader3DSkinPositionNormalTexture, MaterialType::DIFFUSE);
    materials.diffuse = createShared(kShader3DPositionNormalTexture, MaterialType::DIFFUSE);
    materials.unlit = createShared(kShader3DPositionTexture, MaterialType::UNLIT);
    materials.unlitNoTexture = createShared(kShader3DPosition, MaterialType::UNLIT_NOTEX);
    materials.diffuseNoTexture = createShared(kShader3DPositionNormal, MaterialType::DIFFUSE_NOTEX);
}

void Sprite3DMaterial::releaseBuiltInMaterials()
{
    auto& materials = sprite3d_material::shared();
    for (Sprite3DMaterial** material :
         {&materials.unlit, &materials.unlitSkinned, &materials.unlitNoTexture, &materials.diffuse,
          &materials.diffuseSkinned, &materials.diffuseNoTexture}) {
        // The loop walks the addresses of the fields, so safeRelease() is given each field itself
        // and not a copy of the pointer.
        safeRelease(*material);
    }
}

Sprite3DMaterial* Sprite3DMaterial::getBuiltInMaterial(MaterialType type, bool skinned)
{
    auto& materials = sprite3d_material::shared();
    // `diffuse` stands for the whole set, as the six are built together.
    if (!materials.diffuse) createBuiltInMaterial();
    Sprite3DMaterial* source = nullptr;
    // A value without a case, such as 2, leaves `source` null and the caller gets null.
    switch (type) {
    case MaterialType::UNLIT: source = skinned ? materials.unlitSkinned : materials.unlit; break;
    case MaterialType::UNLIT_NOTEX: source = materials.unlitNoTexture; break;
    case MaterialType::DIFFUSE: source = skinned ? materials.diffuseSkinned : materials.diffuse; break;
    case MaterialType::DIFFUSE_NOTEX: source = materials.diffuseNoTexture; break;
    }
    // The technique check turns away a shared material whose init failed in createShared().
    return source && source->getTechnique() ? source->clone() : nullptr;
}

Sprite3DMaterial* Sprite3DMaterial::clone() const
{
    auto* copy = new (std::nothrow) Sprite3DMaterial();
    if (!copy) return nullptr;
    copy->autorelease();
    RenderState::cloneInto(copy);
    for (const Technique* technique : getTechniques()) copy->addTechnique(technique->clone());
    // Selected by name because the copy must use its own clone of the technique, not the one owned
    // by the original.
    if (getTechnique()) copy->setTechnique(getTechnique()->getName());
    copy->_type = _type;
    return copy;
}

}  // namespace engine
