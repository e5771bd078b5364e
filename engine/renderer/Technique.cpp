/*
 * Builds a technique around its passes and keeps the parent links right: the list retains the
 * passes, and each added pass is pointed back at the technique that now holds it.
 */
#include "renderer/Technique.h"

#include "renderer/Material.h"
#include "renderer/Pass.h"

namespace engine {

Technique* Technique::createWithGLProgramState(Material* material, GLProgramState* programState)
{
    return createAutoreleased<Technique>(material, programState);
}

bool Technique::init(Material* material, GLProgramState* programState)
{
    setMaterial(material);
    Pass* pass = Pass::createWithGLProgramState(this, programState);
    if (!pass) return false;
    addPass(pass);
    return true;
}

Technique::~Technique()
{
    // A pass kept by someone else must not find its way up to this technique any more.
    for (Pass* pass : _passes) {
        // A pass added to another technique since then points there already, and that link has to
        // stay.
        if (pass->getParent() == this) pass->setTechnique(nullptr);
    }
}

void Technique::setMaterial(Material* material)
{
    _parent = material;
}

void Technique::addPass(Pass* pass)
{
    if (!pass) return;
    pass->setTechnique(this);
    _passes.pushBack(pass);
}

Technique* Technique::clone() const
{
    Technique* copy = createAutoreleased<Technique>();
    if (!copy) return nullptr;
    RenderState::cloneInto(copy);
    // addPass makes the copy the parent of the cloned pass, so the originals keep this technique
    // as theirs.
    for (const Pass* pass : _passes) copy->addPass(pass->clone());
    return copy;
}

}  // namespace engine
