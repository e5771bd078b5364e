/*
 * Sets up GL for one draw and returns it to defaults afterwards. bind takes the vertex attributes
 * first, then program and uniforms, then the render state chain; unbind follows the draw.
 */
#include "renderer/Pass.h"

#include "math/Mat4.h"
#include "renderer/GLProgramState.h"
#include "renderer/Technique.h"
#include "renderer/VertexAttribBinding.h"

namespace engine {

Pass* Pass::createWithGLProgramState(Technique* technique, GLProgramState* programState)
{
    return createAutoreleased<Pass>(technique, programState);
}

bool Pass::init(Technique* technique, GLProgramState* programState)
{
    // Failing here also makes clone return null for a pass without a program state.
    if (!programState) return false;
    setTechnique(technique);
    assignRetained(_glProgramState, programState);
    return true;
}

Pass::~Pass()
{
    safeRelease(_glProgramState);
    safeRelease(_vertexAttribBinding);
}

void Pass::setTechnique(Technique* technique)
{
    _parent = technique;
}

Pass* Pass::clone() const
{
    GLProgramState* stateCopy = _glProgramState ? _glProgramState->clone() : nullptr;
    // The copy starts without a parent; its new technique has to be set with setTechnique.
    Pass* copy = createWithGLProgramState(nullptr, stateCopy);
    if (!copy) return nullptr;
    RenderState::cloneInto(copy);
    copy->setVertexAttribBinding(_vertexAttribBinding);
    return copy;
}

void Pass::bind(const Mat4& modelView)
{
    bind(modelView, true);
}

void Pass::bind(const Mat4& modelView, bool bindAttributes)
{
    // With bindAttributes false the caller must have the vertex state bound already.
    if (bindAttributes && _vertexAttribBinding) _vertexAttribBinding->bind();
    // Every pass made by this engine owns a program state; one without draws with the current program.
    if (_glProgramState) {
        // Uniforms go to the program in use, so the program comes first.
        _glProgramState->applyGLProgram(modelView);
        _glProgramState->applyUniforms();
    }
    bindStateChain();
}

void Pass::unbind()
{
    StateBlock::restore(0);
    if (_vertexAttribBinding) _vertexAttribBinding->unbind();
}

void Pass::setVertexAttribBinding(VertexAttribBinding* binding)
{
    assignRetained(_vertexAttribBinding, binding);
}

}  // namespace engine
