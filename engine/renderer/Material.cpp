/*
 * Manages a material's techniques: adding one retains it and points it back at the material, and
 * that link is cut again on destruction.
 */
#include "renderer/Material.h"

#include "renderer/Technique.h"

namespace engine {

Material* Material::createWithGLStateProgram(GLProgramState* programState)
{
    return createAutoreleased<Material>(programState);
}

bool Material::initWithGLProgramState(GLProgramState* programState)
{
    Technique* technique = Technique::createWithGLProgramState(this, programState);
    // Nothing has been added yet, so a failure leaves the material without a technique.
    if (!technique) return false;
    addTechnique(technique);
    _currentTechnique = technique;
    return true;
}

Material::~Material()
{
    // A technique kept by someone else must not find its way up to this material any more.
    for (Technique* technique : _techniques) {
        // The parent is checked because a technique added to another material since then must keep
        // its new parent.
        if (technique->getParent() == this) technique->setMaterial(nullptr);
    }
}

void Material::addTechnique(Technique* technique)
{
    if (!technique) return;
    technique->setMaterial(this);
    _techniques.pushBack(technique);
}

Technique* Material::getTechniqueByName(const std::string& name) const
{
    for (Technique* technique : _techniques) {
        if (technique->getName() == name) return technique;
    }
    return nullptr;
}

void Material::setTechnique(const std::string& name)
{
    if (Technique* technique = getTechniqueByName(name)) _currentTechnique = technique;
}

Material* Material::clone() const
{
    Material* copy = createAutoreleased<Material>();
    if (!copy) return nullptr;
    RenderState::cloneInto(copy);
    for (const Technique* technique : _techniques) copy->addTechnique(technique->clone());
    // The current technique is looked up by name because the copy holds clones, so this material's
    // own pointer would not belong to it.
    if (_currentTechnique) copy->setTechnique(_currentTechnique->getName());
    return copy;
}

}  // namespace engine
